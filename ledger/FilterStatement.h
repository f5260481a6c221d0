#pragma once

#include "data/dataset/Field.h"
#include "data/dataset/MemTable.h"
#include "data/format/WorkstationFormat.h"
#include "data/table/DataType.h"
#include "ledger/LedgerError.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

// The filter's rewriting of a statement: one condition on one field, written as
// text into the WHERE clause. Plain text work; the query is LedgerFilter's.
namespace kestros {

// The conditions of the filter dialog, in the order of its list.
enum class FilterCondition : unsigned char {
    ExactlyEqual,
    Contains,
    DoesNotContain, // for a text: does not contain, which is not the same as "is not equal"
    Less,
    Greater,
    LessOrEqual,
    GreaterOrEqual,
    Between,
};
inline constexpr std::size_t kFilterConditionCount = 8;

// "EXATAMENTE IGUAL", "CONTENHA", "DIFERENTE", "MENOR", "MAIOR",
// "MENOR OU IGUAL", "MAIOR OU IGUAL", "ENTRE": the list's texts, by condition.
const std::array<std::string_view, kFilterConditionCount>& filterConditionNames();

// A value that cannot go into the filter: a text that is no plain number for a
// number field, or one that the data layer would read as more than a literal.
// The message says why, for the user.
class FilterValueError : public LedgerError {
public:
    using LedgerError::LedgerError;
};

// What the dialog hands over. `field` belongs to the query being filtered.
struct FilterChoice {
    const Field* field = nullptr;
    FilterCondition condition = FilterCondition::ExactlyEqual;
    std::string value1;
    std::string value2; // "ENTRE" only
};

// The same choice by the field's name, a plain value that outlives the
// query (a saved view keeps it); choiceOn finds the field again in a table,
// and gives nullopt when the table has no field of that name.
struct FilterSetting {
    std::string fieldName;
    FilterCondition condition = FilterCondition::ExactlyEqual;
    std::string value1;
    std::string value2;
    friend bool operator==(const FilterSetting&, const FilterSetting&) = default;
};
FilterSetting filterSettingOf(const FilterChoice& choice);
std::optional<FilterChoice> choiceOn(const MemTable& table, const FilterSetting& setting);

// The column a condition names: the field's origin without its double quotes
// ("KESTROS"."VALOR" gives KESTROS.VALOR), or the field's name when that
// leaves nothing.
std::string filterColumn(std::string_view origin, std::string_view fieldName);

// How a text column is compared, so that a condition finds its value whatever
// the letter case and the accents, as the quick search does ("COMISS" finds
// "Comissão"): the column read as UTF-8 under Firebird's case- and
// accent-insensitive collation, still one expression in the condition:
//   cast(<column> as varchar(<characters>) character set utf8) collate unicode_ci_ai
// `characters` is the field's size; 0 (unknown) takes the widest UTF-8 varchar.
std::string caseAndAccentBlind(std::string_view column, std::int32_t characters);

// An optional "-" and one or more digits; with decimals, optionally a "." and
// one or more digits after them.
bool isPlainNumber(std::string_view text, bool decimals);

// A typed value as the literal the condition writes, by the field's kind:
//   texts                    prefix + text + suffix, quoted (inner quotes doubled)
//   whole and decimal numbers the text as typed, when it is a plain number;
//                            no prefix or suffix, so "contains" on a number
//                            column compares with the number itself
//   dates                    prefix + 'mm/dd/yyyy' + suffix, quoted
//   times                    prefix + 'hh:nn:ss' + suffix, quoted
//   dates with a time        the date part, as for dates
//   any other kind           the text, quoted
// Dates and times are read in the workstation's format. The empty text gives
// the empty text for every kind but the dates and times, whose reading fails.
// Throws ConversionError for a date or time that cannot be read, and
// FilterValueError for a number field's text that is not empty and no plain
// number (it never reaches a statement).
std::string filterLiteral(DataType kind, std::string_view text, std::string_view prefix, std::string_view suffix,
                          const WorkstationFormat& format, int thisYear);

// " (" column operator value(s) ") ", as the condition's table writes it:
// =, like '%…%', not like '%…%', <, >, <=, >=, between … and ….
std::string filterConditionText(FilterCondition condition, std::string_view column, std::string_view value1,
                                std::string_view value2);

// The statement with the condition in its WHERE clause: right after the word
// WHERE, joined by " and " to the conditions there; else as " WHERE " and the
// condition just before the character that precedes ORDER BY (on a statement
// of lines, a line of its own); else " WHERE " and the condition at the end.
// "WHERE " and "ORDER BY " are found without regard to case.
std::string insertFilterCondition(std::string_view statement, std::string_view condition);

// The condition in words, for the user: the field's display label, the
// condition and the values as typed, texts in double quotes:
//   Valor maior que 100
//   Histórico contém "JOAO"
//   Data entre 01/12/2012 e 31/12/2012
std::string describeFilter(const FilterChoice& choice);

// The statement narrowed by the choice. Every value is read and checked here,
// before anything is done to a query. A text field is compared through
// caseAndAccentBlind. Besides the errors of filterLiteral, a
// condition in which the data layer would find more than literal text (quotes
// that its placeholder scan pairs differently from SQL, a ":name" of one of the
// statement's parameters, a line break) raises FilterValueError.
std::string filteredStatement(std::string_view statement, const FilterChoice& choice,
                              const WorkstationFormat& format, int thisYear);

} // namespace kestros
