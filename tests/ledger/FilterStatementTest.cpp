/*
 * Checks the SQL text and the wording a filter produces, comparing strings without any database. A
 * FilterChoice of field, condition and typed values goes into filteredStatement, which places a
 * condition in an existing statement; the column name, the literal and the number check behind it
 * are also tested by themselves. A fixed workstation format and a fixed year keep the dates
 * independent of the machine and the day. Input that cannot be written is expected to throw:
 * FilterValueError for bad numbers, line breaks or a missing field, ConversionError for unreadable
 * dates and times.
 */
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBQuery.h"
#include "ledger/FilterStatement.h"
#include "ledger/LedgerQuery.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kestros {
namespace {

const WorkstationFormat kBrazil; // the defaults are Brazil's
// Handed to the calls that build literals, so that a short year as in "5/3/12" gives 2012 whatever
// the real date is.
constexpr int kThisYear = 2012;

// Splits the text as the query itself does. A closing line break adds no empty line: the ledger
// statement below ends in one and still counts three lines.
std::vector<std::string> linesOf(const std::string& text) {
    TTavikIBQuery q;
    q.setSQLText(text);
    return q.sql();
}

// The ledger's fields, with the origins a load gives them.
class FilterText : public ::testing::Test {
protected:
    // The load follows the definitions because it gives the defined fields their origins. Without
    // an origin the column would be the bare field name, VALOR in place of KESTROS.VALOR.
    void SetUp() override {
        defineLedgerFields(q);
        q.loadData(emptyLedgerTable());
    }

    // value2 may be left out for the conditions that take one value; ENTRE needs both.
    std::string narrowed(const std::string& statement, const char* field, FilterCondition condition,
                         const std::string& value1, const std::string& value2 = {}) const {
        return filteredStatement(statement, FilterChoice{&q.fieldByName(field), condition, value1, value2}, kBrazil,
                                 kThisYear);
    }

    TTavikIBQuery q;
    // The expected lines below repeat parts of this text, so a change here has to be made in each
    // whereLine too.
    const std::string ledger = "select * from kestros\r\nwhere (data between :xdata1 and :xdata2)\r\norder by data, hora\r\n";
};

// One case of the table below. whereLine is the complete second line of the result, with the
// period that was there before, not just the added condition.
struct ConditionCase {
    const char* name;
    const char* field;
    FilterCondition condition;
    const char* value1;
    const char* value2;
    const char* whereLine;

    // GoogleTest finds this friend through the argument's type and prints the case's name in its
    // messages instead of the bytes of the struct.
    friend void PrintTo(const ConditionCase& c, std::ostream* os) { *os << c.name; }
};

class FilterConditionText : public FilterText, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(FilterConditionText, GoesFirstInTheWhereClauseJoinedToThePeriod) {
    const ConditionCase& c = GetParam();
    const auto lines = linesOf(narrowed(ledger, c.field, c.condition, c.value1, c.value2));
    // Fatal, because the lines are indexed next. It also shows that the condition joined the WHERE
    // line and did not add one of its own.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "select * from kestros");
    EXPECT_EQ(lines[1], c.whereLine);
    EXPECT_EQ(lines[2], "order by data, hora");
}

// VALOR, Greater and "100" become (KESTROS.VALOR > 100), placed right after "where" and joined to
// the period by an "and" with two spaces on each side. Text columns are cast to UTF-8 with a
// collation that ignores case and accents, at length 100 for HISTORICO and 20 for USUARIO. Dates
// are read day first and written month first, so "5/3/12" gives '03/05/2012'. The case names end
// up in the test names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Conditions, FilterConditionText,
    ::testing::Values(
        ConditionCase{"MaiorOnValor", "VALOR", FilterCondition::Greater, "100", "",
                      "where (KESTROS.VALOR > 100)  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"ContenhaOnHistorico", "HISTORICO", FilterCondition::Contains, "JOAO", "",
                      "where (cast(KESTROS.HISTORICO as varchar(100) character set utf8) collate "
                      "unicode_ci_ai like '%JOAO%')  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"DiferenteIsNotLike", "HISTORICO", FilterCondition::DoesNotContain, "JOAO", "",
                      "where (cast(KESTROS.HISTORICO as varchar(100) character set utf8) collate "
                      "unicode_ci_ai not like '%JOAO%')  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"ContenhaOnANumberHasNoPercent", "LOTE", FilterCondition::Contains, "12", "",
                      "where (KESTROS.LOTE like 12)  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"EntreOnDataReadDayFirst", "DATA", FilterCondition::Between, "01/12/2012", "31/12/2012",
                      "where (KESTROS.DATA between '12/01/2012' and '12/31/2012')  and  (data between :xdata1 "
                      "and :xdata2)"},
        ConditionCase{"HoraGetsItsSeconds", "HORA", FilterCondition::ExactlyEqual, "08:30", "",
                      "where (KESTROS.HORA = '08:30:00')  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"AnApostropheIsDoubled", "HISTORICO", FilterCondition::ExactlyEqual, "D'AVILA", "",
                      "where (cast(KESTROS.HISTORICO as varchar(100) character set utf8) collate "
                      "unicode_ci_ai = 'D''AVILA')  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"Menor", "CODIGO_FAVORECIDO", FilterCondition::Less, "-7", "",
                      "where (KESTROS.CODIGO_FAVORECIDO < -7)  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"MenorOuIgual", "VENDA", FilterCondition::LessOrEqual, "0.5", "",
                      "where (KESTROS.VENDA <= 0.5)  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"MaiorOuIgualOnADate", "DATA", FilterCondition::GreaterOrEqual, "5/3/12", "",
                      "where (KESTROS.DATA >= '03/05/2012')  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"ContenhaOnADate", "DATA", FilterCondition::Contains, "25/12/2012", "",
                      "where (KESTROS.DATA like '%12/25/2012%')  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"EqualOnAUserName", "USUARIO", FilterCondition::ExactlyEqual, "ANA", "",
                      "where (cast(KESTROS.USUARIO as varchar(20) character set utf8) collate "
                      "unicode_ci_ai = 'ANA')  and  (data between :xdata1 and :xdata2)"},
        // An empty value leaves the operand out; the database says what it thinks of that.
        ConditionCase{"EmptyText", "HISTORICO", FilterCondition::ExactlyEqual, "", "",
                      "where (cast(KESTROS.HISTORICO as varchar(100) character set utf8) collate "
                      "unicode_ci_ai = )  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"EmptyNumber", "LOTE", FilterCondition::Greater, "", "",
                      "where (KESTROS.LOTE > )  and  (data between :xdata1 and :xdata2)"},
        // Text that would end the literal stays inside it.
        ConditionCase{"AQuoteThatTriesToCloseTheLiteral", "HISTORICO", FilterCondition::ExactlyEqual,
                      "X') OR (1=1) --", "",
                      "where (cast(KESTROS.HISTORICO as varchar(100) character set utf8) collate "
                      "unicode_ci_ai = 'X'') OR (1=1) --')  and  (data between :xdata1 and :xdata2)"},
        ConditionCase{"ColonsAndPairedQuotesInAText", "HISTORICO", FilterCondition::Contains, "\"ROTA\" 08:30", "",
                      "where (cast(KESTROS.HISTORICO as varchar(100) character set utf8) collate "
                      "unicode_ci_ai like '%\"ROTA\" 08:30%')  and  (data between :xdata1 and "
                      ":xdata2)"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(FilterText, TheConditionGoesWhereTheStatementHasRoomForIt) {
    struct Case {
        const char* statement;
        std::vector<std::string> lines;
    };
    // The added condition is the same in all six cases; the keywords and line breaks around it
    // differ. "Where" is recognised in any mix of capitals and keeps its spelling. If the
    // statement ends in a line break, the new WHERE stands on the next line; without the break it
    // continues the last one. The expected lines include the blanks around the clause, so spacing
    // is part of the check.
    const Case cases[] = {
        // A WHERE: right after it, in front of what was there.
        {"select * from kestros where codigo_favorecido = 7\r\n",
         {"select * from kestros where (KESTROS.VALOR > 100)  and  codigo_favorecido = 7"}},
        {"select * from kestros\r\nWhere (lote = 1)\r\n",
         {"select * from kestros", "Where (KESTROS.VALOR > 100)  and  (lote = 1)"}},
        // Only ORDER BY: a line of its own before it.
        {"select * from kestros\r\norder by data, hora\r\n",
         {"select * from kestros", " WHERE  (KESTROS.VALOR > 100) ", "order by data, hora"}},
        {"select * from kestros ORDER BY data\r\n", {"select * from kestros WHERE  (KESTROS.VALOR > 100)  ORDER BY data"}},
        // Neither: at the end.
        {"select * from kestros\r\n", {"select * from kestros", " WHERE  (KESTROS.VALOR > 100) "}},
        {"select * from kestros", {"select * from kestros WHERE  (KESTROS.VALOR > 100) "}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(linesOf(narrowed(c.statement, "VALOR", FilterCondition::Greater, "100")), c.lines) << c.statement;
}

TEST(FilterColumn, IsTheOriginWithoutQuotesOrElseTheFieldName) {
    EXPECT_EQ(filterColumn("\"KESTROS\".\"VALOR\"", "VALOR"), "KESTROS.VALOR");
    EXPECT_EQ(filterColumn("", "TOTAL"), "TOTAL");
    // An origin made only of quotes is empty once they are removed, so the fallback to the field
    // name has to be decided after the removal.
    EXPECT_EQ(filterColumn("\"\"", "TOTAL"), "TOTAL");
}

// prefix and suffix are what the caller wants around the text, such as the percent signs of a
// LIKE; literal is the full SQL expected, its own quotes included.
struct LiteralCase {
    DataType kind;
    const char* text;
    const char* prefix;
    const char* suffix;
    const char* literal;
};

TEST(FilterLiteral, IsWrittenByTheFieldsKind) {
    // The kind decides both the quoting and whether prefix and suffix count. Strings, dates and
    // times take them inside the quotes, numbers drop them and stay unquoted, and Memo and Boolean
    // are quoted but drop them too. Empty strings, numbers and memos give an empty literal without
    // quotes. Two typed apostrophes are doubled to four, and the enclosing pair makes six. A
    // DateTime keeps only its date: "25/12/2012 10:15" becomes '12/25/2012'.
    const LiteralCase cases[] = {
        {DataType::String, "JOAO", "%", "%", "'%JOAO%'"},
        {DataType::FixedChar, "AB", "", "", "'AB'"},
        {DataType::WideString, "AÇÃO", "%", "%", "'%AÇÃO%'"},
        {DataType::String, "O'BRIEN", "%", "%", "'%O''BRIEN%'"},
        {DataType::String, "''", "", "", "''''''"},
        {DataType::String, "", "%", "%", ""},
        {DataType::Integer, "12", "%", "%", "12"},
        {DataType::Integer, "-0012", "", "", "-0012"},
        {DataType::LargeInt, "1099511627776", "", "", "1099511627776"},
        {DataType::SmallInt, "", "", "", ""},
        {DataType::Float, "1234.5", "%", "%", "1234.5"},
        {DataType::Float, "-0.125", "", "", "-0.125"},
        {DataType::Currency, "10", "", "", "10"},
        {DataType::Date, "01/12/2012", "", "", "'12/01/2012'"},
        {DataType::Date, "1/2/12", "%", "%", "'%02/01/2012%'"},
        {DataType::Time, "08:30", "", "", "'08:30:00'"},
        {DataType::Time, "23:59:59", "%", "", "'%23:59:59'"},
        {DataType::DateTime, "25/12/2012 10:15", "", "", "'12/25/2012'"},
        {DataType::TimeStamp, "25/12/2012", "", "%", "'12/25/2012%'"},
        {DataType::Memo, "O'BRIEN", "%", "%", "'O''BRIEN'"},
        {DataType::Boolean, "1", "%", "%", "'1'"},
        {DataType::Memo, "", "%", "%", ""},
    };
    for (const LiteralCase& c : cases)
        EXPECT_EQ(filterLiteral(c.kind, c.text, c.prefix, c.suffix, kBrazil, kThisYear), c.literal)
            << dataTypeName(c.kind) << " \"" << c.text << '"';
}

// A number goes into the statement without quotes, so whatever passed this check would be read as
// SQL; the parenthesis of "12)" would close the one opened around the condition.
TEST(FilterLiteral, ANumberFieldTakesOnlyPlainNumbers) {
    // An integer field refuses "1.5" although a Float field accepts decimals, and blanks on either
    // side are refused, not trimmed.
    for (const char* text : {"1,5", "1.5", "12 ", " 12", "1e3", "0x10", "12)", "1; delete from kestros", "--1", "-",
                             "abc", "1.2.3"})
        EXPECT_THROW(filterLiteral(DataType::Integer, text, "", "", kBrazil, kThisYear), FilterValueError) << text;
    // A decimal needs digits on both sides of a point, so ".5" and "5." fail, and so does the
    // comma of "1,5".
    for (const char* text : {"1,5", ".5", "5.", "1.2.3", "1 000", "NAN", "1) or (1=1"})
        EXPECT_THROW(filterLiteral(DataType::Float, text, "", "", kBrazil, kThisYear), FilterValueError) << text;
    // The loop above already checks that "1,5" throws; this block reads the message, which
    // EXPECT_THROW does not hand over.
    try {
        filterLiteral(DataType::Float, "1,5", "", "", kBrazil, kThisYear);
    } catch (const FilterValueError& e) {
        EXPECT_STREQ(e.what(), "o valor não é um número");
    }
}

TEST(FilterLiteral, ADateOrTimeThatCannotBeReadIsAConversionError) {
    // Unlike strings and numbers, an empty date or time is an error. "12/31/2012" fails because
    // the day comes first, which would make the month 31, and 31 February does not exist. The last
    // case starts with a valid date, so text left over after the date must cause a refusal.
    const std::pair<DataType, const char*> cases[] = {
        {DataType::Date, ""},          {DataType::Date, "31/02/2012"}, {DataType::Date, "12/31/2012"},
        {DataType::Date, "HOJE"},      {DataType::Time, ""},           {DataType::Time, "8H30"},
        {DataType::Time, "25:00"},     {DataType::DateTime, ""},       {DataType::TimeStamp, "2012-12-25"},
        {DataType::Date, "01/12/2012') or ('1'='1"},
    };
    for (const auto& [kind, text] : cases)
        EXPECT_THROW(filterLiteral(kind, text, "", "", kBrazil, kThisYear), ConversionError)
            << dataTypeName(kind) << " \"" << text << '"';
}

TEST(FilterLiteral, WritesDatesAsTheDatabaseReadsThemWhateverTheWorkstationsSeparator) {
    // The patterns affect only how the value is read. "25.12.2012" still comes out with slashes
    // and the month first, and "08.30" with colons and its seconds added.
    WorkstationFormat dotted;
    dotted.shortDatePattern = "dd.MM.yyyy";
    dotted.longTimePattern = "HH.mm.ss";
    EXPECT_EQ(filterLiteral(DataType::Date, "25.12.2012", "", "", dotted, kThisYear), "'12/25/2012'");
    EXPECT_EQ(filterLiteral(DataType::Time, "08.30", "", "", dotted, kThisYear), "'08:30:00'");
}

// The second argument says whether decimals are allowed. The three groups are numbers accepted
// either way, those accepted only with decimals allowed, and those refused in both modes.
TEST(PlainNumber, IsAnOptionalMinusDigitsAndForDecimalsAPointAndDigits) {
    for (const char* text : {"0", "12", "-12", "007"}) {
        EXPECT_TRUE(isPlainNumber(text, false)) << text;
        EXPECT_TRUE(isPlainNumber(text, true)) << text;
    }
    for (const char* text : {"1.5", "-0.125"}) {
        EXPECT_FALSE(isPlainNumber(text, false)) << text;
        EXPECT_TRUE(isPlainNumber(text, true)) << text;
    }
    // Only the digits 0 to 9 count, so Arabic-Indic digits are refused. A plus sign, a trailing
    // blank and a point without digits on both sides fail as well.
    for (const char* text : {"", "-", "+1", "1-", "1.", ".1", "-.1", "1..2", "١٢", "1 "}) {
        EXPECT_FALSE(isPlainNumber(text, false)) << text;
        EXPECT_FALSE(isPlainNumber(text, true)) << text;
    }
}

// Values the data layer would read more into than a literal: the placeholder
// scan pairs ', " and ` as one kind of quote, and a remote statement replaces
// every whole-word ":name" of its parameters and spaces "=:".
// Quotes and colons typed into a value stay text inside its literal: the data
// layer reads quoted stretches as the database does. Only line breaks, which
// the statement's lines would change, are refused.
TEST_F(FilterText, QuotesAndColonsInAValueStayInsideItsLiteral) {
    const struct {
        const char* value;
        const char* literal;
    } cases[] = {
        {"TELA 15\"", "'TELA 15\"'"},
        {"`", "'`'"},
        {"\":X", "'\":X'"},
        {"\"A:B\"", "'\"A:B\"'"},
        {"X :XDATA1 OR 1=1 OR :XDATA2 X", "'X :XDATA1 OR 1=1 OR :XDATA2 X'"},
        {"(:xdata2)", "'(:xdata2)'"},
        {"A=:XDATA1", "'A=:XDATA1'"},
        {"O'BRIEN :XDATA1", "'O''BRIEN :XDATA1'"},
    };
    // Two things are checked for each value. The placeholder scan must find just the statement's
    // own xdata1 and xdata2, in that order, even where the value holds ":XDATA1" itself. Then the
    // column expression and the whole literal must stand together between the condition's
    // parentheses, with only the apostrophe doubled.
    for (const auto& c : cases) {
        const std::string statement = narrowed(ledger, "HISTORICO", FilterCondition::ExactlyEqual, c.value);
        const ScannedStatement scanned = scanPlaceholders(statement);
        EXPECT_EQ(scanned.names, (std::vector<std::string>{"xdata1", "xdata2"})) << c.value;
        EXPECT_NE(statement.find("(" + caseAndAccentBlind("KESTROS.HISTORICO", 100) + " = " + c.literal + ")"),
                  std::string::npos)
            << statement;
    }
    // Each kind of line break is tried alone, since either one must be refused without the other.
    for (const char* value : {"LINHA\nOUTRA", "LINHA\rOUTRA"})
        EXPECT_THROW(narrowed(ledger, "HISTORICO", FilterCondition::ExactlyEqual, value), FilterValueError) << value;
}

// The sentence uses the field's label, "Histórico" for HISTORICO, and the values as typed, so
// dates stay day first. Text is put in double quotes, while numbers and dates stand bare, and
// ENTRE joins its two values with "e".
TEST_F(FilterText, SaysTheConditionInWords) {
    const auto field = [&](const char* name) { return &q.fieldByName(name); };
    const struct {
        FilterChoice choice;
        const char* words;
    } cases[] = {
        {{field("VALOR"), FilterCondition::Greater, "100", ""}, "Valor maior que 100"},
        {{field("VALOR"), FilterCondition::LessOrEqual, "-2.5", ""}, "Valor menor ou igual a -2.5"},
        {{field("HISTORICO"), FilterCondition::Contains, "JOAO", ""}, "Histórico contém \"JOAO\""},
        {{field("HISTORICO"), FilterCondition::DoesNotContain, "JOAO", ""}, "Histórico não contém \"JOAO\""},
        {{field("USUARIO"), FilterCondition::ExactlyEqual, "ANA", ""}, "Usuário igual a \"ANA\""},
        {{field("DATA"), FilterCondition::Between, "01/12/2012", "31/12/2012"},
         "Data entre 01/12/2012 e 31/12/2012"},
        {{field("LOTE"), FilterCondition::Less, "7", ""}, "Lote menor que 7"},
        {{field("VENDA"), FilterCondition::GreaterOrEqual, "0", ""}, "Venda maior ou igual a 0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(describeFilter(c.choice), c.words);
    // Without a field there is nothing to describe and the result is empty, whereas
    // filteredStatement throws for the same choice.
    EXPECT_EQ(describeFilter(FilterChoice{}), "");
}

// The order is a rule and not just presentation: the dialog's tests use a condition's numeric
// value as its place in the list, so names and FilterCondition values have to change together.
TEST(FilterConditions, AreTheEightOfTheListInOrder) {
    const auto& names = filterConditionNames();
    const std::vector<std::string> expected{"EXATAMENTE IGUAL", "CONTENHA",       "DIFERENTE",      "MENOR",
                                            "MAIOR",            "MENOR OU IGUAL", "MAIOR OU IGUAL", "ENTRE"};
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.end()), expected);
}

// A default choice names no field, so there is no column to compare. It is refused with an error;
// the statement is not handed back unfiltered.
TEST(FilterChoiceWithoutAField, IsRefused) {
    EXPECT_THROW(filteredStatement("select 1 from rdb$database", FilterChoice{}, kBrazil, kThisYear), FilterValueError);
}

} // namespace
} // namespace kestros
