#pragma once

#include "ledger/FilterStatement.h"
#include "ledger/GridColumns.h"
#include "ledger/PeriodRule.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestros {

// What a user saves under a name and applies again ("Visões"): the ledger
// window's choices, as plain values.
struct SavedView {
    std::string name;
    PeriodRule period;
    bool allCentres = false;
    std::string centre; // the centre list's entry, unless allCentres
    std::string payee;  // the payee's name; empty for every payee ("TODOS")
    std::optional<FilterSetting> filter;
    std::vector<GridColumn> columns; // in the grid's order, hidden ones included; empty: as they stand
    struct Sort {
        std::string fieldName;
        bool descending = false;
        friend bool operator==(const Sort&, const Sort&) = default;
    };
    std::optional<Sort> sort;

    friend bool operator==(const SavedView&, const SavedView&) = default;
};

// A view as one line of text, the value its record keeps:
//   v=1;periodo=mes;cd=BORVEX;favorecido=ANA;filtro=VALOR:4:100:;colunas=DATA:1:0,...;ordem=VALOR:desc
// "cd=*" is every centre; a text value has "%", ";", "=", ",", ":" and the
// control characters written as %XX, so any name or typed value goes through;
// a column is FIELD:shown(1/0):width, and a filter FIELD:condition:value1:value2,
// the condition by its place in the filter's list. The name is not in it (the
// record's value is named after the view).
std::string savedViewText(const SavedView& view);

// The reading of such a text; nullopt, with `why` said, when it is damaged:
// no "v=1", a period that is no rule, a column, filter or sort that does not
// read. Keys that are not known are passed over.
std::optional<SavedView> readSavedView(std::string name, std::string_view text, std::string* why = nullptr);

// Whether a text can name a view: one to sixty characters, no blank at
// either end, and none of / \ = [ ] ; or control characters (the record's
// value names take it as it is).
bool isPlainViewName(std::string_view name);

} // namespace kestros
