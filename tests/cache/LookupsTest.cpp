/*
 * Runs one-value queries through the lookup functions on the fixture's scratch database and
 * compares the answers with the rows inserted there. The model passed in supplies the database
 * name and parameters and stays unconnected itself. A query without a value gives a neutral
 * result, while a failing one throws.
 */
#include "CacheFixture.h"

#include "cache/Lookups.h"
#include "data/fb/DatabaseError.h"

namespace kestros {
namespace {

using Lookups = test::CacheFixture;

TEST_F(Lookups, AnswerTheFirstColumnOfTheFirstRow) {
    EXPECT_EQ(lookup::text(model, "select nome from favorecidos_kestros where codigo = 7"), "ZÉLIA");
    EXPECT_EQ(lookup::integer(model, "select codigo, nome from favorecidos_kestros order by codigo"), 3);
    EXPECT_DOUBLE_EQ(lookup::number(model, "select sum(percentual) from favorecidos_kestros"), 3.5);
    EXPECT_FALSE(model.connected());
}

TEST_F(Lookups, NoRowOrNullGivesEmptyZeroOrZero) {
    EXPECT_EQ(lookup::text(model, "select nome from favorecidos_kestros where codigo = -1"), "");
    EXPECT_EQ(lookup::integer(model, "select codigo from favorecidos_kestros where codigo = -1"), 0);
    // A sum over no rows still returns one row, holding NULL, so this takes another path than the
    // empty results above.
    EXPECT_EQ(lookup::number(model, "select sum(percentual) from favorecidos_kestros where codigo = -1"), 0.0);
    EXPECT_EQ(lookup::integer(model, "select count(codigo) from favorecidos_kestros where nome like 'X%'"), 0);
}

TEST_F(Lookups, ErrorsReachTheCaller) {
    EXPECT_THROW(lookup::number(model, "select sum(nothing) from favorecidos_kestros"), DatabaseError);
    model.setDatabaseName((db.dir() / "missing.fdb").string());
    EXPECT_THROW(lookup::text(model, "select 1 from rdb$database"), DatabaseError);
}

} // namespace
} // namespace kestros
