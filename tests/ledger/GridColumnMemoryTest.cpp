/*
 * Checks that a grid's column order, widths and visibility are read back as they were recorded,
 * and that bad records fall back to the defaults. Two records work together: one holds a shown
 * flag for each field, the other a place and a width as text. The first test feeds recall() from
 * maps and touches no file, while the second goes through the settings files.
 */
#include "ledger/GridColumnMemory.h"
#include "ledger/GridColumnRecord.h"
#include "support/HostEnvironment.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace kestros {
namespace {

using columnmemory::recall;

std::vector<std::string> names(const std::vector<GridColumn>& columns) {
    std::vector<std::string> out;
    for (const GridColumn& c : columns)
        out.push_back(c.fieldName);
    return out;
}

// The reference points into the vector passed in, so that vector must outlive its use.
const GridColumn& column(const std::vector<GridColumn>& columns, const std::string& field) {
    for (const GridColumn& c : columns)
        if (c.fieldName == field)
            return c;
    throw std::runtime_error("no column " + field);
}

// Makes a lookup that owns its map, so it can outlast the argument. A name not in the map gives
// nullopt, meaning nothing was recorded.
columnmemory::Lookup from(std::map<std::string, std::string> values) {
    return [values = std::move(values)](const std::string& name) -> std::optional<std::string> {
        const auto it = values.find(name);
        return it == values.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
}

TEST(GridColumnMemory, ReadsOrderWidthsAndVisibilityAndIgnoresWhatIsDamagedFieldByField) {
    const std::vector<GridColumn> defaults = ledgerWindowColumns();
    // Nothing recorded: the defaults as they are.
    EXPECT_EQ(recall(defaults, from({}), from({})), defaults);

    const auto got = recall(defaults,
                            from({{"VALOR", "0"}, {"SALDO", "1"}, {"LOTE", "sim"}, {"NO_SUCH_FIELD", "0"}}),
                            from({{"SALDO", "5,130"},       // beside Valor, 130 wide
                                  {"DATA", "12,0"},         // last, its default width
                                  {"HISTORICO", "2,-5"},    // a negative width: damaged
                                  {"MOTORISTA", "x,176"},   // no number: damaged
                                  {"CODDH", "7,90000"},     // wider than any screen: damaged
                                  {"USUARIO", "9"},         // no width: damaged
                                  {"GHOST", "0,10"}}));
    // NO_SUCH_FIELD and GHOST belong to no default column and must not add one.
    ASSERT_EQ(got.size(), defaults.size());
    EXPECT_FALSE(column(got, "VALOR").visible);
    EXPECT_TRUE(column(got, "SALDO").visible);
    EXPECT_TRUE(column(got, "LOTE").visible) << "neither 1 nor 0";
    EXPECT_EQ(column(got, "SALDO").width, 130);
    EXPECT_EQ(column(got, "HISTORICO").width, 425);
    // A damaged entry is dropped whole: CODDH also keeps its place after CENTRO_CUSTO, although
    // the 7 in its entry is readable.
    EXPECT_EQ(column(got, "CODDH").width, 156);
    // SALDO, recorded at 5, goes ahead of DOCUMENTO, whose default place is 5. It ends at index 4
    // because DATA has left the front for the end.
    EXPECT_EQ(names(got), (std::vector<std::string>{"CODIGO_FAVORECIDO", "HISTORICO", "VENDA", "VALOR", "SALDO",
                                                    "DOCUMENTO", "LOTE", "MOTORISTA", "CENTRO_CUSTO", "CODDH",
                                                    "USUARIO", "DATA"}));
}

// The per-user settings root in a temporary folder.
class GridColumnMemoryFiles : public ::testing::Test {
protected:
    test::HostEnvironment host;
};

TEST_F(GridColumnMemoryFiles, WhatIsRememberedIsRecalledAndTheChoosersRecordStaysAsItWas) {
    const std::string shown = gridColumnSubkey("FormPrincipal", "Grade");
    const std::string layout = gridLayoutSubkey("FormPrincipal", "Grade");
    EXPECT_EQ(layout, "GridColumnLayout.FormPrincipal.Grade");
    std::vector<GridColumn> columns = ledgerWindowColumns();
    std::swap(columns[0], columns[11]); // the balance first, the date last
    columns[0].visible = true;
    columns[4].width = 97;
    columns[2].visible = false;
    rememberGridColumns(columns, shown, layout);

    // Starts from fresh defaults, so the swap, the width and both visibility changes can only come
    // from the two records.
    EXPECT_EQ(recallGridColumns(ledgerWindowColumns(), shown, layout), columns);
    // The chooser's record holds "1" and "0" under field names, as it always has.
    EXPECT_EQ(GridColumnRecord(shown).read("HISTORICO"), false);
    EXPECT_EQ(GridColumnRecord(shown).read("SALDO"), true);
    // VALOR is at index 4, counted from 0, with its new width of 97.
    EXPECT_EQ(GridColumnRecord(layout).readText("VALOR"), "4,97");

    // A record that cannot be read leaves the window its own columns.
    ::setenv("XDG_CONFIG_HOME", (host.userSettingsDir() / "no" / "such").c_str(), 1);
    // The settings root now lies below a plain file, so its folder can be neither opened nor
    // created. GridColumnRecord throws in such a case, but recallGridColumns() has to return the
    // defaults.
    std::ofstream(host.userSettingsDir() / "no") << "a file where a folder should be";
    EXPECT_EQ(recallGridColumns(ledgerWindowColumns(), shown, layout), ledgerWindowColumns());
}

} // namespace
} // namespace kestros
