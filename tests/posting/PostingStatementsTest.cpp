/*
 * Compares the SQL built for a post and for its lookups with the expected text, character by
 * character; no statement is executed. Records filled in by hand become either a finished
 * cash-book insert or lines with named values, which pass through a query's parameters and are
 * then written into the text. Both routes must end in the same cash-book text, so the first serves
 * as the expected value for the second.
 */
#include "data/tavik/ParamInlining.h"
#include "data/tavik/TTavikIBQuery.h"
#include "posting/PostingError.h"
#include "posting/PostingStatements.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestros {
namespace {

using namespace posting;

// A complete record without bank data: nomeBanco, agencia and conta stay unset and show up as ''
// in the insert. The tests change single fields of a copy.
CashBookRecord sampleRecord() {
    CashBookRecord r;
    r.data = DateTime::fromDate(2024, 3, 5);
    r.debCre = "DÉBITO";
    r.despesa = "NÃO";
    r.valor = 150;
    r.descricao = "PGTO DE KESTRO: JOÃO D'ÁVILA";
    r.movimento = "CAIXA GERAL";
    r.codFornecedor = 3015;
    r.documento = "NF-123456789012";
    r.tpPagto = "P";
    r.coddh = "202403030905070431MV";
    r.centroCusto = "2.01.1";
    r.cd = "BORVEX";
    return r;
}

constexpr const char* kColumns =
    "insert into caixaempresarial(DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, DESCRICAO, MOVIMENTO, ORIGEM, "
    "NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, FECHADO, CODDH, CENTRO_CUSTO, PREST, PEDIDO, NOME_BANCO, "
    "AGENCIA, CONTA, CD) values(";

TEST(PostingStatements, CashBookRecordIsOneTextWithEveryValueWrittenIn) {
    // The date is written month first, so 5 March becomes 03/05/2024. Amounts get four decimals
    // and an apostrophe is doubled.
    EXPECT_EQ(cashBookInsert(sampleRecord()),
              std::string(kColumns) +
                  "'03/05/2024',current_timestamp, current_user,'DÉBITO','NÃO',150.0000,'PGTO DE KESTRO: JOÃO "
                  "D''ÁVILA','CAIXA GERAL','COMISSAO','0',3015,'NÃO','NF-123456789012','P','NÃO',"
                  "'202403030905070431MV','2.01.1',0,0,'','','','BORVEX')");

    CashBookRecord r = sampleRecord();
    r.valor = 1234.5;
    r.nomeBanco = "BANCO DO BRASIL";
    r.agencia = "3344-5";
    r.conta = "10.234-7";
    const std::string text = cashBookInsert(r);
    // 1234.5 must come out with a decimal point and no thousands separator, whatever format the
    // window shows.
    EXPECT_NE(text.find(",1234.5000,"), std::string::npos) << text;
    EXPECT_NE(text.find(",'BANCO DO BRASIL','3344-5','10.234-7','BORVEX')"), std::string::npos) << text;
}

TEST(PostingStatements, RemotePostCarriesTheSameTextsOnceItsValuesAreWrittenIn) {
    LedgerEntry e;
    e.coddh = "202403030905070421PL";
    e.codigoFavorecido = 15;
    // The history holds words that look like parameters and a lone quote. Both must arrive as
    // plain text: a value already written in may not be searched for parameters again.
    e.historico = "PGTO :XHISTORICO =:xvalor 'X";
    e.valor = -150;
    e.centroCusto = "2.01.1";
    e.documento = "NF-123456789012345";
    CashBookRecord r = sampleRecord();
    r.descricao = e.historico;

    // What the web server receives: the query's own parameter rules, then the
    // remote protocol's inlining.
    TTavikIBQuery q;
    const SqlStatement both = asOneStatement(postStatements(e, r));
    q.setSQL(both.lines);
    // The values are matched to q.params() by name, so the SQL has to be set first.
    assignByName(q.params(), both.values);
    const std::string sent = remote::inlineParams(q.sqlText(), q.params());

    const std::string ledger =
        "insert into kestros(CODDH, DATA, CODIGO_FAVORECIDO, HISTORICO, VALOR, USUARIO, HORA, CENTRO_CUSTO, "
        "DOCUMENTO)  values('202403030905070421PL', current_date, 15, 'PGTO :XHISTORICO =:xvalor ''X', -150.0000, "
        "current_user, current_time, '2.01.1', 'NF-123456789012345');";
    EXPECT_EQ(sent, "execute block as  begin  " + ledger + "  " + cashBookInsert(r) + ";  end  ");

    // Without a cash-book record there is no block around the insert, and its closing semicolon
    // goes too. The query is used again, so nothing of the first text may remain.
    const SqlStatement alone = asOneStatement(postStatements(e, std::nullopt));
    q.setSQL(alone.lines);
    assignByName(q.params(), alone.values);
    EXPECT_EQ(remote::inlineParams(q.sqlText(), q.params()), ledger.substr(0, ledger.size() - 1) + "  ");
}

TEST(PostingStatements, LookupStatements) {
    // A 0 is put before the code, which leaves its value alone (015 is 15) and turns an empty code
    // into the valid number 0.
    EXPECT_EQ(payeeByCodeStatement("15"), "select nome from favorecidos_kestros where codigo = 015");
    EXPECT_EQ(payeeByCodeStatement(""), "select nome from favorecidos_kestros where codigo = 0");
    EXPECT_EQ(payeeByCodeStatement("007"), "select nome from favorecidos_kestros where codigo = 0007");
    EXPECT_EQ(payeeByCodeStatement("0002147483647"), "select nome from favorecidos_kestros where codigo = 00002147483647");
    // Anything but digits gives no statement, and neither does a value above 2147483647, the
    // largest signed 32-bit number. Leading zeros do not count towards that limit.
    for (const char* noCode : {"1a", "7 ", "-7", "7;drop table kestros", "2147483648", "99999999999"})
        EXPECT_EQ(payeeByCodeStatement(noCode), std::nullopt) << noCode;

    EXPECT_EQ(payeeByNameStatement("JOÃO D'ÁVILA"), "select codigo from favorecidos_kestros where nome = 'JOÃO D''ÁVILA'");
    EXPECT_EQ(costCentreStatement("2.01'1"), "select * from centro_custos where codigo = '2.01''1'");
    // The prefix ends in a dot, so 2.01.10 is not taken for a child of 2.01.1. A centre without
    // children counts 1, itself.
    EXPECT_EQ(leafCountStatement("2.01.1"),
              "select count(codigo) from centro_custos where codigo = '2.01.1' or codigo starting with '2.01.1.'");
    // The explicit length keeps the zero byte in the string; built from the literal alone, it
    // would end before it.
    EXPECT_THROW(costCentreStatement(std::string("2.01\0", 5)), PostingError);
    EXPECT_THROW(payeeByNameStatement("A\nB"), PostingError);
}

} // namespace
} // namespace kestros
