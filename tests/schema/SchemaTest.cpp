/*
 * Runs the two demo schema scripts on scratch databases and checks what Firebird then reports. One
 * test compares column types read back from the system tables with a fixed list, one compares the
 * cash book's column order, and one prepares and runs statements against the result. The databases
 * are built once for the suite and shared, so the tests must leave them as they found them: two
 * only read, and the third rolls its work back.
 */
#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "schema/DemoData.h"
#include "schema/SchemaScripts.h"
#include "schema/SqlScript.h"
#include "support/ScratchDatabase.h"
#include "tests/schema/DbQuery.h"

#include <gtest/gtest.h>

#include <map>

namespace kestros::demo {
namespace {

// The column as Firebird describes it, in DDL words.
std::string describeColumn(const TableData& t, std::size_t r) {
    // The row must follow the select list of columnsOf: 1 is the type code, 2 the length in
    // characters, 3 the scale and 4 the precision.
    const int type = t.value(r, 1).asInteger();
    const int scale = t.value(r, 3).asInteger();
    const int precision = t.value(r, 4).asInteger();
    // Firebird stores a numeric as a scaled integer, with the scale as a negative power of ten:
    // precision 9 and scale -2 read numeric(9,2). This has to come before the switch, where type 8
    // would be called a plain integer whatever its scale.
    if (scale < 0 && (type == 7 || type == 8 || type == 16))
        return "numeric(" + std::to_string(precision) + "," + std::to_string(-scale) + ")";
    switch (type) {
    case 8: return "integer";
    case 12: return "date";
    case 13: return "time";
    case 27: return "double precision";
    case 35: return "timestamp";
    case 37: return "varchar(" + std::to_string(t.value(r, 2).asInteger()) + ")";
    // A type without a name here yields its code, as in "type 261", which matches no entry in the
    // expected list, so the failure message shows what was found.
    default: return "type " + std::to_string(type);
    }
}

// Column name -> description, in the table's column order as a second view.
struct TableColumns {
    std::map<std::string, std::string> types;
    std::vector<std::string> order;
};

TableColumns columnsOf(const std::string& database, const std::string& table) {
    // The name is compared as stored, so it must be in upper case for tables created without
    // quotes. The trim matters because Firebird pads system names with blanks, and a padded key
    // would not match a lookup for "DATA".
    const TableData t = test::query(database,
        "select trim(rf.RDB$FIELD_NAME), f.RDB$FIELD_TYPE, f.RDB$CHARACTER_LENGTH, f.RDB$FIELD_SCALE, "
        "f.RDB$FIELD_PRECISION from RDB$RELATION_FIELDS rf join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
        "where rf.RDB$RELATION_NAME = '" + table + "' order by rf.RDB$FIELD_POSITION");
    TableColumns out;
    // A table that does not exist gives no rows and an empty result, not an error. The tests then
    // see it as a missing column or an order that differs.
    for (std::size_t r = 0; r < t.rowCount; ++r) {
        out.types[t.value(r, 0).asString()] = describeColumn(t, r);
        out.order.push_back(t.value(r, 0).asString());
    }
    return out;
}

class SchemaTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Static members outlive the fixture object that gtest makes for each test, so the scripts
        // run once and not per test.
        main_ = std::make_unique<test::ScratchDatabase>("main.fdb");
        support_ = std::make_unique<test::ScratchDatabase>("support.fdb");
        runSqlScript(main_->attach(), mainDatabaseScript());
        runSqlScript(support_->attach(), supportDatabaseScript());
    }
    static void TearDownTestSuite() {
        main_.reset();
        support_.reset();
    }
    static inline std::unique_ptr<test::ScratchDatabase> main_;
    static inline std::unique_ptr<test::ScratchDatabase> support_;
};

struct ExpectedColumn {
    bool inMain;
    const char* table;
    const char* column;
    const char* type;
};

// What the ledger browser, the posting window, the cache refreshes and the host
// rely on; the types are those the ledger query's fixed fields expect.
const ExpectedColumn kExpectedColumns[] = {
    {true, "KESTROS", "CODDH", "varchar(30)"},
    {true, "KESTROS", "DATA", "date"},
    {true, "KESTROS", "HORA", "time"},
    {true, "KESTROS", "CODIGO_FAVORECIDO", "integer"},
    {true, "KESTROS", "LOTE", "integer"},
    {true, "KESTROS", "HISTORICO", "varchar(100)"},
    {true, "KESTROS", "VALOR", "double precision"},
    {true, "KESTROS", "USUARIO", "varchar(20)"},
    {true, "KESTROS", "DOCUMENTO", "varchar(20)"},
    {true, "KESTROS", "VENDA", "double precision"},
    {true, "KESTROS", "MOTORISTA", "varchar(50)"},
    {true, "KESTROS", "CENTRO_CUSTO", "varchar(50)"},
    {true, "FAVORECIDOS_KESTROS", "CODIGO", "integer"},
    {true, "FAVORECIDOS_KESTROS", "NOME", "varchar(60)"},
    {true, "FAVORECIDOS_KESTROS", "PERCENTUAL", "numeric(9,2)"},
    {true, "FAVORECIDOS_KESTROS", "ATIVO", "varchar(3)"},
    {true, "FAVORECIDOS_KESTROS", "COD_FORNECEDOR", "integer"},
    {true, "CUSTO", "ID", "integer"},
    {true, "CUSTO", "REFERENCIA", "date"},
    {true, "CUSTO", "QUANT", "double precision"},
    {true, "CUSTO", "VALOR_BRUTO", "double precision"},
    {true, "CUSTO", "PRODUTO", "varchar(80)"},
    {true, "CUSTO", "CODIGO_FAVORECIDO", "integer"},
    {false, "CONTAS_BANCARIAS", "ID", "integer"},
    {false, "CONTAS_BANCARIAS", "NOME_BANCO", "varchar(60)"},
    {false, "CONTAS_BANCARIAS", "AGENCIA", "varchar(20)"},
    {false, "CONTAS_BANCARIAS", "CONTA", "varchar(20)"},
    {false, "CENTRO_CUSTOS", "CODIGO", "varchar(30)"},
    {false, "CENTRO_CUSTOS", "DESCRICAO", "varchar(60)"},
    {false, "CENTRO_CUSTOS", "DEB_CRE", "varchar(7)"},
    {false, "CENTRO_CUSTOS", "DESPESA", "varchar(3)"},
    {false, "CONFIGURACOES", "RAIZ_CENTRO_CUSTO_MOVIMENTO", "varchar(30)"},
    {false, "CONFIGURACOES", "MOVIMENTO_BANCARIO", "varchar(40)"},
    {false, "TIPOS_MOVIMENTO", "DESCRICAO", "varchar(40)"},
    {false, "CENTROS_DISTRIBUICAO", "NOME", "varchar(40)"},
    {false, "CENTROS_DISTRIBUICAO", "DB", "varchar(255)"},
};

TEST_F(SchemaTest, EveryColumnTheModuleUsesExistsWithItsType) {
    std::map<std::string, TableColumns> tables;
    for (const ExpectedColumn& e : kExpectedColumns) {
        const std::string key = std::string(e.inMain ? "main:" : "support:") + e.table;
        // Columns are read once per table and kept under a key such as "main:CUSTO". The prefix
        // keeps tables of the same name in the two databases apart.
        if (!tables.count(key))
            tables[key] = columnsOf(e.inMain ? main_->path() : support_->path(), e.table);
        const auto& types = tables[key].types;
        const auto it = types.find(e.column);
        // A missing column ends the test, since the iterator cannot be dereferenced below. A wrong
        // type is only recorded, and the loop goes on to the next column.
        ASSERT_NE(it, types.end()) << key << "." << e.column << " is missing";
        EXPECT_EQ(it->second, e.type) << key << "." << e.column;
    }
}

TEST_F(SchemaTest, CashBookHasExactlyThe23ColumnsPostingWritesInItsOrder) {
    // Comparing whole vectors makes position and count matter: an added, missing or swapped column
    // fails. Types are not compared here.
    const std::vector<std::string> expected = {
        "DATA",      "DATA_HORA", "USUARIO",  "DEB_CRE",      "DESPESA", "VALOR",  "DESCRICAO",  "MOVIMENTO",
        "ORIGEM",    "NF",        "COD_FORNECEDOR", "ANTECIPADO", "DOCUMENTO", "TPPAGTO", "FECHADO", "CODDH",
        "CENTRO_CUSTO", "PREST",  "PEDIDO",   "NOME_BANCO",   "AGENCIA", "CONTA",  "CD"};
    EXPECT_EQ(columnsOf(main_->path(), "CAIXAEMPRESARIAL").order, expected);
}

struct ModuleStatement {
    const char* name;
    bool inMain;
    const char* sql;
    std::vector<fb::BoundParam> params;
};

// The module's statements as it runs them, literal forms included: each must
// prepare and run against these tables unchanged.
const std::vector<ModuleStatement>& moduleStatements() {
    // Literals keep the spelling they are sent with: zero-padded codes such as 015, which SQL
    // reads as decimal 15, dates with the month first, and apostrophes doubled inside text. A
    // bound value has a single apostrophe, because it is not parsed as SQL.
    static const std::vector<ModuleStatement> kStatements = {
        {"LedgerQuery", true,
         "select * from kestros\nwhere (data between ? and ?)\nand (codigo_favorecido = 0007)\norder by data, hora",
         {{DataType::DateTime, DateTime::fromDate(2024, 3, 1)}, {DataType::DateTime, DateTime::fromDate(2024, 3, 31)}}},
        {"LedgerInsert", true,
         "insert into kestros(CODDH, DATA, CODIGO_FAVORECIDO, HISTORICO, VALOR, USUARIO, HORA, CENTRO_CUSTO, DOCUMENTO)\n"
         "values(?, current_date, ?, ?, ?, current_user, current_time, ?, ?)",
         {{DataType::String, "202403151012301236PL"},
          {DataType::Integer, 15},
          {DataType::String, "PGTO DE KESTRO: JOÃO D'ÁVILA"},
          {DataType::Float, -150.0},
          {DataType::String, "2.01.01.001"},
          {DataType::String, "DOCUMENTO-1234567890"}}},
        {"CashBookInsert", true,
         "insert into caixaempresarial(DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, DESCRICAO, MOVIMENTO, "
         "ORIGEM, NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, FECHADO, CODDH, CENTRO_CUSTO, PREST, PEDIDO, "
         "NOME_BANCO, AGENCIA, CONTA, CD) values('12/30/1899',current_timestamp, current_user,'DÉBITO','NÃO',"
         "150.0000,'PGTO DE KESTRO: JOÃO D''ÁVILA','MOVIMENTO BANCÁRIO','COMISSAO','0',3015,'NÃO','DOCUMENTO-12345',"
         "'P','NÃO','202403151012301456MV','2.01.01.001',0,0,'','','','BORVEX')",
         {}},
        {"AllTimeBalance", true, "select sum(valor) from kestros where (codigo_favorecido = 0007)", {}},
        {"PeriodSales", true, "select sum(quant * valor_bruto) from custo where referencia between '03/01/2024' and '03/31/2024'", {}},
        {"PayeeRefresh", true, "select codigo, nome, percentual from favorecidos_kestros\nwhere ativo = 'SIM'\norder by nome", {}},
        {"PayeeByCode", true, "select nome from favorecidos_kestros where codigo = 015", {}},
        {"PayeeByName", true, "select codigo from favorecidos_kestros where nome = 'JOÃO D''ÁVILA'", {}},
        {"BankAccountRefresh", false, "select * from contas_bancarias", {}},
        {"CostCentreTree", false,
         "select * from centro_custos where codigo like (select raiz_centro_custo_movimento from configuracoes)||'%'\n"
         "order by codigo",
         {}},
        {"CostCentreCheck", false, "select * from centro_custos where codigo = '2.01.01.001'", {}},
        {"CostCentreLeafCount", false, "select count(codigo) from centro_custos where codigo like '2.01.01%'", {}},
    };
    return kStatements;
}

TEST_F(SchemaTest, TheModulesStatementsRunUnchanged) {
    for (const ModuleStatement& s : moduleStatements()) {
        SCOPED_TRACE(s.name);
        // Declared in this order so that, at the end of the pass, the statement is destroyed
        // first, then its transaction, then the attachment.
        fb::Attachment att = (s.inMain ? main_ : support_)->attach();
        fb::Transaction tra = fb::Transaction::start(att);
        // Unknown tables or columns surface here, as an exception that ends the test; a failure
        // while running is recorded and the next statement still gets its turn.
        fb::Statement st = fb::Statement::prepare(att, tra, s.sql);
        if (st.returnsRows())
            EXPECT_NO_THROW((void)st.fetchAll(tra, s.params));
        else
            EXPECT_NO_THROW(st.execute(tra, s.params));
        // Undoes the two inserts, so the other tests and later statements see the tables as the
        // scripts left them.
        tra.rollback();
    }
}

} // namespace
} // namespace kestros::demo
