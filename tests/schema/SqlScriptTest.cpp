/*
 * Checks how splitSqlScript cuts a script into statements, chiefly where a semicolon does not end
 * one: inside text, quoted names and comments. Each case compares the full list, so the count, the
 * trimming and the dropped comments are tested together.
 */
#include "schema/SqlScript.h"

#include <gtest/gtest.h>

namespace kestros::demo {
namespace {

struct SplitCase {
    const char* name;
    const char* script;
    std::vector<std::string> statements;
};

// Names the case in test output instead of dumping its bytes.
void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class SplitSqlScript : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSqlScript, FindsEachStatement) {
    EXPECT_EQ(splitSqlScript(GetParam().script), GetParam().statements);
}

// A block comment is replaced by one space: with the spaces on either side of it, x and integer
// end up three spaces apart. A script of bare semicolons yields an empty list.
const SplitCase kSplitCases[] = {
    {"Plain", "create table a (x integer);\ncreate index i on a (x);\n",
     {"create table a (x integer)", "create index i on a (x)"}},
    {"LastWithoutSemicolon", "select 1 from a; select 2 from a", {"select 1 from a", "select 2 from a"}},
    {"SemicolonInText", "insert into a values ('x;y'); insert into a values ('it''s; ok');",
     {"insert into a values ('x;y')", "insert into a values ('it''s; ok')"}},
    {"SemicolonInQuotedName", "create table \"a;b\" (x integer);", {"create table \"a;b\" (x integer)"}},
    {"LineComments", "-- first; not a statement\ncreate table a (x integer); -- after;\n-- only a comment;\n",
     {"create table a (x integer)"}},
    {"BlockComments", "/* a; b */ create table a (x /* ; */ integer);", {"create table a (x   integer)"}},
    {"CommentMarksInsideText", "insert into a values ('-- no; /* no */');",
     {"insert into a values ('-- no; /* no */')"}},
    {"EmptyStatements", ";;  ;\n", {}},
    {"Accents", "insert into a values ('NÃO');", {"insert into a values ('NÃO')"}},
};

// gtest accepts only letters, digits and underscores in these names, and they must be unique.
INSTANTIATE_TEST_SUITE_P(Cases, SplitSqlScript, ::testing::ValuesIn(kSplitCases),
                         [](const auto& c) { return std::string(c.param.name); });

} // namespace
} // namespace kestros::demo
