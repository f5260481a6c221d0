#pragma once

#include "data/tavik/TTavikIBDatabase.h"
#include "support/HostEnvironment.h"
#include "support/ScratchDatabase.h"

#include <gtest/gtest.h>

namespace kestros::test {

// A scratch database with bank accounts and payees, a model connection to it
// (never connected by the code under test), and the host's places in a temp folder.
class CacheFixture : public ::testing::Test {
protected:
    void SetUp() override {
        db.run("create table contas_bancarias (id integer, nome_banco varchar(40), agencia varchar(10), "
               "conta varchar(20))");
        db.run("insert into contas_bancarias values (1, 'Banco do Brasil', '1234-5', '99887-1')");
        db.run("insert into contas_bancarias values (2, 'Caixa Econômica', '0001', '12-3')");
        db.run("create table favorecidos_kestros (codigo integer, nome varchar(60), percentual numeric(9,2), "
               "ativo varchar(3), cod_fornecedor integer)");
        db.run("insert into favorecidos_kestros values (7, 'ZÉLIA', 1.5, 'SIM', 70)");
        db.run("insert into favorecidos_kestros values (12000, 'ANA', 2, 'SIM', 120)");
        db.run("insert into favorecidos_kestros values (3, 'BRUNO', 0, 'NÃO', 30)");
        model.setDatabaseName(db.path());
        model.params() = {"user_name=SYSDBA", "password=masterkey"};
    }

    HostEnvironment host;
    ScratchDatabase db;
    TTavikIBDatabase model;
};

} // namespace kestros::test
