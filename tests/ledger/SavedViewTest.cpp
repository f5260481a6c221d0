// Saved views: the period kept as a rule and made into days on the day a
// view is applied, the one line of text a view is kept as, and the per-user
// record of views, where a damaged one is left out and the others load.
#include "ledger/GridColumnRecord.h"
#include "ledger/LedgerError.h"
#include "ledger/PeriodRule.h"
#include "ledger/SavedView.h"
#include "ledger/SavedViewStore.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kestros {
namespace {

using Kind = PeriodRule::Kind;
// First day of the week as periodOf takes it, with Sunday as 1. Counting from Monday, the week of
// Sunday 2024-03-10 starts on the 4th; counting from Sunday, that of Wednesday the 6th starts on
// the 3rd.
constexpr int kSunday = 1, kMonday = 2;

DateTime day(int y, int m, int d) { return DateTime::fromDate(y, m, d); }
// For rules that hold no dates of their own. The day count matters to LastDays; fixed periods are
// written out in full because they need both dates.
PeriodRule rule(Kind kind, int days = 0) { return PeriodRule{kind, days, {}, {}}; }

// One rule, the day it is applied on and the days it must give, both ends included. The name also
// becomes the name of the test, so it must be unique and made of letters and digits.
struct PeriodCase {
    const char* name;
    PeriodRule rule;
    DateTime today;
    int firstDayOfWeek;
    Period expected;
};

// GoogleTest finds this overload by the argument's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const PeriodCase& c, std::ostream* os) { *os << c.name; }

class PeriodOfRule : public ::testing::TestWithParam<PeriodCase> {};

// Each case goes through three steps: rule to days, rule to text and back, and days to rule.
// LastDays 30 on 2024-03-06 starts on 6 February: 24 days of that leap-year month and 6 of March,
// today counted.
TEST_P(PeriodOfRule, GivesTheDaysOfTheDayItIsApplied) {
    const PeriodCase& c = GetParam();
    EXPECT_EQ(periodOf(c.rule, c.today, c.firstDayOfWeek), c.expected);
    // Read back from its text, the rule is the same.
    EXPECT_EQ(readPeriodRule(periodRuleText(c.rule)), c.rule);
    // And the days mean that rule again, unless another comes first.
    if (c.rule.kind != Kind::Fixed && c.rule.kind != Kind::LastDays) {
        // Only the kind is compared. Fixed and LastDays are left out because their days may
        // equally be those of a named period, which would then be the answer.
        EXPECT_EQ(ruleOfDays(c.expected, c.today, c.firstDayOfWeek).kind, c.rule.kind);
    }
}

// 2024-03-06 is a Wednesday; 2024 is a leap year.
INSTANTIATE_TEST_SUITE_P(
    Rules, PeriodOfRule,
    ::testing::Values(
        PeriodCase{"Today", rule(Kind::Today), day(2024, 3, 6), kSunday, {day(2024, 3, 6), day(2024, 3, 6)}},
        PeriodCase{"WeekFromSunday", rule(Kind::ThisWeek), day(2024, 3, 6), kSunday, {day(2024, 3, 3), day(2024, 3, 6)}},
        PeriodCase{"WeekFromMondayOnASunday", rule(Kind::ThisWeek), day(2024, 3, 10), kMonday,
                   {day(2024, 3, 4), day(2024, 3, 10)}},
        PeriodCase{"MonthSoFar", rule(Kind::ThisMonth), day(2024, 3, 6), kSunday, {day(2024, 3, 1), day(2024, 3, 6)}},
        PeriodCase{"LastMonthAcrossTheYear", rule(Kind::LastMonth), day(2024, 1, 15), kSunday,
                   {day(2023, 12, 1), day(2023, 12, 31)}},
        PeriodCase{"LastMonthLeapFebruary", rule(Kind::LastMonth), day(2024, 3, 31), kSunday,
                   {day(2024, 2, 1), day(2024, 2, 29)}},
        PeriodCase{"Last30Days", rule(Kind::LastDays, 30), day(2024, 3, 6), kSunday, {day(2024, 2, 6), day(2024, 3, 6)}},
        PeriodCase{"FixedDays", {Kind::Fixed, 0, day(2023, 7, 1), day(2023, 9, 30)}, day(2024, 3, 6), kSunday,
                   {day(2023, 7, 1), day(2023, 9, 30)}}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(PeriodRule, OtherDaysEndingTodayAreTheLastDaysAndTheRestAreFixed) {
    const DateTime today = day(2024, 3, 6);
    // From 26 to 29 February is 4 days and from 1 to 6 March is 6, which makes 10 with both ends
    // counted.
    EXPECT_EQ(ruleOfDays({day(2024, 2, 26), today}, today, kSunday), rule(Kind::LastDays, 10));
    // This period is ten days long as well, but it does not end today, so it stays fixed to its
    // dates.
    EXPECT_EQ(ruleOfDays({day(2024, 2, 1), day(2024, 2, 10)}, today, kSunday),
              (PeriodRule{Kind::Fixed, 0, day(2024, 2, 1), day(2024, 2, 10)}));
    EXPECT_EQ(describePeriod(rule(Kind::LastDays, 10)), "Últimos 10 dias");
    EXPECT_EQ(describePeriod({Kind::Fixed, 0, day(2024, 2, 1), day(2024, 2, 10)}), "01/02/2024 a 10/02/2024");
    // Refused are an empty text, an unknown word, counts of 0 and 3661, a letter after the number,
    // a day that February does not have, a missing end and a month of one digit.
    for (const char* bad : {"", "semanas", "ultimos:0", "ultimos:3661", "ultimos:7x", "dias:2024-02-30:2024-03-01",
                            "dias:2024-02-01", "dias:2024-2-01:2024-03-01"})
        EXPECT_FALSE(readPeriodRule(bad).has_value()) << bad;
}

// A view whose texts contain the characters the saved line itself uses as separators, ; = : and ,
// along with the percent sign and accented letters. Written out unescaped, they would split the
// line in the wrong places.
SavedView awkwardView() {
    SavedView v;
    v.name = "Comissões; março=10%";
    v.period = rule(Kind::LastDays, 45);
    v.centre = "CD: Norte, 2";
    v.payee = "D'Ávila & Filhos: 50%";
    v.filter = FilterSetting{"HISTORICO", FilterCondition::Between, "a;b=c", "x:y,z%"};
    GridColumn valor;
    valor.fieldName = "VALOR";
    valor.width = 120;
    GridColumn hidden;
    hidden.fieldName = "CODDH";
    hidden.visible = false;
    // The order of the columns is part of the view, and the hidden one is kept in the list and not
    // dropped.
    v.columns = {valor, hidden};
    v.sort = SavedView::Sort{"VALOR", true};
    return v;
}

TEST(SavedView, ReadsBackWhatItWroteWhateverTheTextsHold) {
    const SavedView v = awkwardView();
    const std::string text = savedViewText(v);
    // The view is stored as a single line, so no line break may come out of the writer.
    EXPECT_EQ(text.find('\n'), std::string::npos);
    EXPECT_EQ(readSavedView(v.name, text), v);

    SavedView every;
    every.name = "Todos";
    every.allCentres = true;
    EXPECT_EQ(readSavedView("Todos", savedViewText(every)), every);
    // The semicolons on both sides make sure that the whole entry is the star, and not a centre
    // whose name merely starts with one.
    EXPECT_NE(savedViewText(every).find(";cd=*;"), std::string::npos);
}

TEST(SavedView, ADamagedTextSaysWhy) {
    const std::string good = savedViewText(awkwardView());
    struct Damage {
        std::string text;
        // Null where the exact reason depends on where the text was cut; then any reason will do,
        // but there must be one.
        const char* why;
    };
    for (const Damage& d : {Damage{"", "sem versão"},
                            Damage{"v=2;periodo=mes", "versão desconhecida (2)"},
                            Damage{"v=1", "sem período"},
                            Damage{"v=1;periodo=mes;colunas=VALOR:1", "colunas ilegíveis"},
                            Damage{"v=1;periodo=mes;colunas=VALOR:2:0", "colunas ilegíveis"},
                            Damage{"v=1;periodo=mes;filtro=VALOR:9:1:", "filtro ilegível"},
                            Damage{"v=1;periodo=mes;ordem=VALOR:up", "ordem ilegível"},
                            Damage{"v=1;periodo=mes;favorecido=ANA%2", "favorecido ilegível"},
                            Damage{"v=1;periodo=mes;lixo", "um trecho sem \"=\""},
                            Damage{good.substr(0, good.size() / 2), nullptr}}) {
        // Declared inside the loop, so a reason left by the previous text cannot pass for this
        // one's.
        std::string why;
        EXPECT_FALSE(readSavedView("x", d.text, &why).has_value()) << d.text;
        if (d.why) {
            EXPECT_EQ(why, d.why) << d.text;
        } else {
            EXPECT_FALSE(why.empty()) << d.text;
        }
    }
    // What a later version adds is passed over.
    EXPECT_TRUE(readSavedView("x", "v=1;periodo=hoje;cor=azul").has_value());
}

// Refused are an empty name, a blank at either end, slashes, the equals sign, brackets, the
// semicolon and control characters such as a tab. Blanks, hyphens and parentheses inside the name
// are fine.
TEST(SavedView, ANameIsPlainText) {
    for (const char* good : {"Mensal", "Comissões de março", "CD-1 (norte)"})
        EXPECT_TRUE(isPlainViewName(good)) << good;
    for (const char* bad : {"", " Mensal", "Mensal ", "a/b", "a\\b", "a=b", "[a]", "a;b", "a\tb"})
        EXPECT_FALSE(isPlainViewName(bad)) << bad;
    // Letters of two bytes count as one each.
    std::string sixtyAccents;
    // Sixty of these letters take 120 bytes and are still accepted, while one more character is
    // refused: the limit is 60 characters, whatever their size in bytes.
    for (int i = 0; i < 60; ++i)
        sixtyAccents += "ç";
    EXPECT_TRUE(isPlainViewName(sixtyAccents));
    EXPECT_FALSE(isPlainViewName(sixtyAccents + "a"));
}

TEST(SavedViewRecord, KeepsEachViewUnderItsNameAndLeavesADamagedOneOut) {
    // It must exist before the store is used and live until the end of the test, so that nothing
    // is read from or written to the real user's settings.
    const test::HostEnvironment user; // a settings folder of this test's own
    const SavedViewStore store("FormPrincipal");
    EXPECT_TRUE(store.load().views.empty());
    SavedView monthly;
    monthly.name = "Mensal";
    monthly.centre = "BORVEX";
    SavedView awkward = awkwardView();
    // The name given by awkwardView has a semicolon and an equals sign, which a plain name may not
    // contain, so it is replaced before saving.
    awkward.name = "Comissões de março";
    store.save(monthly);
    store.save(awkward);
    // A value another program (or a broken disk) left there.
    GridColumnRecord(store.subkey()).writeText("Quebrada", "v=1;periodo=semanas");

    SavedViewStore::Loaded loaded = store.load();
    ASSERT_EQ(loaded.views.size(), 2u);
    // Mensal comes before Comissões, so the views keep the order in which they were saved and are
    // not sorted by name.
    EXPECT_EQ(loaded.views[0], monthly);
    EXPECT_EQ(loaded.views[1], awkward);
    EXPECT_EQ(loaded.damaged, std::vector<std::string>{"Quebrada: período ilegível"});

    monthly.period = rule(Kind::Today);
    store.save(monthly);
    store.remove("Quebrada");
    // Removing a name that was never saved does nothing and raises no error.
    store.remove("Nenhuma");
    loaded = store.load();
    ASSERT_EQ(loaded.views.size(), 2u);
    EXPECT_EQ(loaded.views[0], monthly) << "replaced in place";
    EXPECT_TRUE(loaded.damaged.empty());

    SavedView bad = monthly;
    bad.name = "a/b";
    // The name is checked when saving, so one that could not be stored never reaches the record.
    EXPECT_THROW(store.save(bad), LedgerError);
}

} // namespace
} // namespace kestros
