/*
 * Checks the text that results when parameter values are written into a statement in place of
 * their :name placeholders. Small setter functions build a ParamList, inlineParams turns the
 * statement and the list into the text to send, and paramLiteral is checked by itself for the
 * literal each data type gives. Two tables drive the parameterised tests, and the last tests cover
 * values for which a ConversionError is expected instead of any text. No database is involved.
 */
#include "data/tavik/ParamInlining.h"
#include "data/table/Errors.h"

#include <gtest/gtest.h>

#include <functional>

namespace kestros::remote {
namespace {

// Runs the setters in the order given, so the parameters stand in the list in that same order.
ParamList paramsOf(std::initializer_list<std::function<void(ParamList&)>> setters) {
    ParamList list;
    for (const auto& set : setters)
        set(list);
    return list;
}

// The lambda copies the name as a pointer, so the characters must outlive the returned function;
// the string literals passed here do.
std::function<void(ParamList&)> integer(const char* name, std::int32_t v) {
    return [=](ParamList& l) {
        Param p(name);
        p.setAsInteger(v);
        l.add(p);
    };
}
// The value is captured as a string of its own, so the function can run after the argument is
// gone.
std::function<void(ParamList&)> text(const char* name, std::string v) {
    return [=](ParamList& l) {
        Param p(name);
        p.setAsString(v);
        l.add(p);
    };
}
std::function<void(ParamList&)> number(const char* name, double v) {
    return [=](ParamList& l) {
        Param p(name);
        p.setAsFloat(v);
        l.add(p);
    };
}
std::function<void(ParamList&)> when(const char* name, DateTime v) {
    return [=](ParamList& l) {
        Param p(name);
        p.setAsDateTime(v);
        l.add(p);
    };
}
// Calls no setter on the parameter, so it reaches inlineParams with the type and value a new Param
// starts with.
std::function<void(ParamList&)> unset(const char* name) {
    return [=](ParamList& l) { l.add(Param(name)); };
}

// The parameters come from a function and not as a ready list, so each list is built inside the
// test body and not while the cases are being registered.
struct InlineCase {
    const char* what;
    const char* statement;
    std::function<ParamList()> params;
    const char* sent;
};

class Inlining : public ::testing::TestWithParam<InlineCase> {};

TEST_P(Inlining, WritesEachValueIntoTheText) {
    const InlineCase& c = GetParam();
    EXPECT_EQ(inlineParams(c.statement, c.params()), c.sent) << c.what;
}

const DateTime kMarch5 = DateTime::fromDate(2008, 3, 5);
// The same day as kMarch5 with a time added: both must give '03/05/2008', month first.
const DateTime kMarch5Afternoon = DateTime::fromParts(2008, 3, 5, 15, 30, 7);

// A name is replaced only if it ends at a delimiter: a blank, a comma, a closing parenthesis, a
// point, ! and ? count, while | and ; do not, so :p|| and :p; stay. Outside quotes \r\n becomes
// two blanks, one for each character. An inserted value is not scanned again: :a holding the text
// :b gives ':b', and only the real :b becomes 2. After =: a blank goes before the value, so a=:a
// gives a= 1. Tests are named by index because the descriptions hold characters googletest does
// not accept in a name.
INSTANTIATE_TEST_SUITE_P(
    Cases, Inlining,
    ::testing::Values(
        InlineCase{"integer after =:", "select * from x where (codigo =:c)", [] { return paramsOf({integer("c", 7)}); },
                   "select * from x where (codigo = 7)"},
        InlineCase{"quote doubled", "select * from x where (codigo =:c)",
                   [] { return paramsOf({text("c", "O'Brien")}); }, "select * from x where (codigo = 'O''Brien')"},
        InlineCase{"date without time", "where d = :d", [] { return paramsOf({when("d", kMarch5)}); },
                   "where d = '03/05/2008'"},
        InlineCase{"date-time drops its time", "where d = :d", [] { return paramsOf({when("d", kMarch5Afternoon)}); },
                   "where d = '03/05/2008'"},
        InlineCase{"float", "v = :v", [] { return paramsOf({number("v", 1234.5)}); }, "v = 1234.5000"},
        InlineCase{"negative float", "v = :v", [] { return paramsOf({number("v", -0.125)}); }, "v = -0.1250"},
        InlineCase{"a million", "v = :v", [] { return paramsOf({number("v", 1e6)}); }, "v = 1000000.0000"},
        InlineCase{"prefix of a longer name", "between :xdata1 and :xdata10",
                   [] { return paramsOf({integer("xdata1", 1), integer("xdata10", 10)}); }, "between 1 and 10"},
        InlineCase{"followed by a non-delimiter", "select 'a'||:p||'b', :p; from t",
                   [] { return paramsOf({integer("p", 5)}); }, "select 'a'||:p||'b', :p; from t"},
        InlineCase{"name in another case", "where a = :CODIGO", [] { return paramsOf({integer("codigo", 3)}); },
                   "where a = 3"},
        InlineCase{"literal holding a later placeholder", "where a = :a and b = :b",
                   [] { return paramsOf({text("a", ":b"), integer("b", 2)}); }, "where a = ':b' and b = 2"},
        InlineCase{"never given a value", "where a = :a", [] { return paramsOf({unset("a")}); }, "where a = ''"},
        InlineCase{"line breaks become blanks", "select *\r\nfrom t\nwhere a=:a\r",
                   [] { return paramsOf({integer("a", 1)}); }, "select *  from t where a= 1 "},
        InlineCase{"every occurrence, delimiters around", "(:a,:a).:a!:a?",
                   [] { return paramsOf({integer("a", 9)}); }, "(9,9).9!9?"},
        InlineCase{"a word merely starting with the name", "where :ab = :a", [] { return paramsOf({integer("a", 1)}); },
                   "where :ab = 1"},
        InlineCase{"a literal typed into the statement is left as it is",
                   "where h = 'A\" :a OR 1=1 =:a\r\nB' and a =:a", [] { return paramsOf({text("a", "x'y")}); },
                   "where h = 'A\" :a OR 1=1 =:a\r\nB' and a = 'x''y'"},
        InlineCase{"a quoted name stays", "select \"A:B\" from t where a = :a",
                   [] { return paramsOf({integer("a", 4)}); }, "select \"A:B\" from t where a = 4"},
        InlineCase{"no parameters", "select 1 from rdb$database", [] { return ParamList(); },
                   "select 1 from rdb$database"}),
    [](const ::testing::TestParamInfo<InlineCase>& param) { return "case" + std::to_string(param.index); });

struct LiteralCase {
    const char* what;
    std::function<Param()> make;
    const char* literal;
};

class Literals : public ::testing::TestWithParam<LiteralCase> {};

TEST_P(Literals, FollowTheParametersType) {
    EXPECT_EQ(paramLiteral(GetParam().make()), GetParam().literal) << GetParam().what;
}

// Type and value are set apart, so a case can make them disagree, as with an Integer that holds
// the text 42. The name matches the :p in the statements of the failure tests.
Param typed(DataType type, Value v) {
    Param p("p");
    p.setDataType(type);
    p.setValue(std::move(v));
    return p;
}

// Integers and currency are written bare, the other types here in quotes. 1 << 40 is
// 1099511627776, which needs 64 bits. A null Integer gives empty text, but a null String gives a
// pair of quotes. Bytes become two hexadecimal digits each: a is 61, the quote 27 and the last
// byte 01, hence X'612701' with no quote to double.
INSTANTIATE_TEST_SUITE_P(
    Types, Literals,
    ::testing::Values(
        LiteralCase{"large integer", [] { return typed(DataType::LargeInt, std::int64_t{1} << 40); }, "1099511627776"},
        LiteralCase{"null integer is empty", [] { return typed(DataType::Integer, Value()); }, ""},
        LiteralCase{"integer given as text", [] { return typed(DataType::Integer, "42"); }, "42"},
        LiteralCase{"memo", [] { return typed(DataType::Memo, "it's"); }, "'it''s'"},
        LiteralCase{"null string", [] { return typed(DataType::String, Value()); }, "''"},
        LiteralCase{"currency", [] { return typed(DataType::Currency, 10.0); }, "10.0000"},
        LiteralCase{"time of day", [] { return typed(DataType::Time, DateTime::fromTime(8, 5, 9)); }, "'08:05:09'"},
        LiteralCase{"time stamp", [] { return typed(DataType::TimeStamp, DateTime::fromParts(1999, 12, 31, 23, 0, 0)); },
                    "'12/31/1999'"},
        LiteralCase{"boolean as other types", [] { return typed(DataType::Boolean, true); }, "'True'"},
        LiteralCase{"bytes as hexadecimal", [] { return typed(DataType::VarBytes, std::string("a'\x01", 3)); },
                    "X'612701'"},
        LiteralCase{"accents kept", [] { return typed(DataType::String, "Ação"); }, "'Ação'"}),
    [](const ::testing::TestParamInfo<LiteralCase>& param) { return "type" + std::to_string(param.index); });

// A value that cannot be written stops the statement before it is sent; a value
// that is written as a number can never carry SQL text in with it.
TEST(InliningFailures, ValuesThatCannotBeWrittenFailWithAConversionError) {
    // A null of these types has no literal, unlike a null Integer or String, so each must throw.
    for (DataType t : {DataType::Float, DataType::Currency, DataType::Date, DataType::Time, DataType::DateTime}) {
        ParamList list;
        list.add(typed(t, Value()));
        EXPECT_THROW(inlineParams("select :p from t", list), ConversionError) << dataTypeName(t);
    }
    ParamList injected;
    // Text in an Integer parameter passes only when it reads as a number, as 42 does in the
    // literal cases.
    injected.add(typed(DataType::Integer, "1; delete from t"));
    EXPECT_THROW(inlineParams("select * from t where id = :p", injected), ConversionError);
}

TEST(InliningFailures, EveryLiteralIsFormedEvenWithoutAPlaceholder) {
    ParamList list;
    list.add(typed(DataType::Float, Value()));
    // The statement holds no :p, so the exception can only come from forming the literal of the
    // unused parameter.
    EXPECT_THROW(inlineParams("select 1 from t", list), ConversionError);
}

} // namespace
} // namespace kestros::remote
