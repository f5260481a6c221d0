/*
 * Turns a filter chosen on screen into a condition and splices it into an SQL statement.
 * filteredStatement leads the way: it writes the values as literals for the field's type, names
 * the column, joins them with the operator and hands the condition to insertFilterCondition. A
 * choice points at a Field of a table, while a setting holds the field's name, so a setting can be
 * matched again with a table through choiceOn. Values that cannot be written raise an error before
 * the statement is touched.
 */
#include "ledger/FilterStatement.h"

#include "data/format/DateTimeFormat.h"
#include "data/sql/SqlLiterals.h"
#include "data/table/Errors.h"

#include <algorithm>

namespace kestros {
namespace {

// Changes a to z and nothing else, byte for byte, so a position found in the result is the same
// position in the original text.
std::string upperAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    return out;
}

// The statement travels as lines: a line break inside a value would come back
// as the statement's own CR LF and no longer be the text the user typed.
bool holdsLineBreak(std::string_view condition) { return condition.find_first_of("\r\n") != std::string_view::npos; }

} // namespace

const std::array<std::string_view, kFilterConditionCount>& filterConditionNames() {
    static constexpr std::array<std::string_view, kFilterConditionCount> kNames{
        "EXATAMENTE IGUAL", "CONTENHA",       "DIFERENTE",      "MENOR",
        "MAIOR",            "MENOR OU IGUAL", "MAIOR OU IGUAL", "ENTRE",
    };
    return kNames;
}

// Drops the quotes from the origin, so "T"."NOME" becomes T.NOME; an empty origin falls back on
// the field's name.
std::string filterColumn(std::string_view origin, std::string_view fieldName) {
    std::string column;
    column.reserve(origin.size());
    for (const char c : origin)
        if (c != '"')
            column += c;
    return column.empty() ? std::string(fieldName) : column;
}

// For NOME with 40 characters this gives cast(NOME as varchar(40) character set utf8) collate
// unicode_ci_ai. A size of zero or less takes the widest width, 8191, as 8191 * 4 = 32764 bytes
// still fits.
std::string caseAndAccentBlind(std::string_view column, std::int32_t characters) {
    // 32,765 bytes is the widest varchar; a UTF-8 character takes up to four.
    constexpr std::int32_t kWidestUtf8Varchar = 8191;
    const std::int32_t width = characters > 0 ? characters : kWidestUtf8Varchar;
    return "cast(" + std::string(column) + " as varchar(" + std::to_string(width) +
           ") character set utf8) collate unicode_ci_ai";
}

FilterSetting filterSettingOf(const FilterChoice& choice) {
    return {choice.field ? choice.field->fieldName() : std::string(), choice.condition, choice.value1, choice.value2};
}

// The choice returned points at the table's own field, so it must not be used after that field is
// gone. A name the table does not have gives nullopt.
std::optional<FilterChoice> choiceOn(const MemTable& table, const FilterSetting& setting) {
    const Field* field = table.findField(setting.fieldName);
    if (!field)
        return std::nullopt;
    return FilterChoice{field, setting.condition, setting.value1, setting.value2};
}

// Shows the values as they were typed, with text in quotes: Valor entre 10 e 20, or Nome contém
// "SUL".
std::string describeFilter(const FilterChoice& choice) {
    if (choice.field == nullptr)
        return {};
    const bool text = valueKind(choice.field->dataType()) == ValueKind::Text;
    const auto value = [text](const std::string& v) { return text ? "\"" + v + "\"" : v; };
    std::string words;
    switch (choice.condition) {
    case FilterCondition::ExactlyEqual:
        words = "igual a";
        break;
    case FilterCondition::Contains:
        words = "contém";
        break;
    case FilterCondition::DoesNotContain:
        words = "não contém";
        break;
    case FilterCondition::Less:
        words = "menor que";
        break;
    case FilterCondition::Greater:
        words = "maior que";
        break;
    case FilterCondition::LessOrEqual:
        words = "menor ou igual a";
        break;
    case FilterCondition::GreaterOrEqual:
        words = "maior ou igual a";
        break;
    case FilterCondition::Between:
        words = "entre";
        break;
    }
    std::string out = choice.field->displayLabel() + " " + words + " " + value(choice.value1);
    if (choice.condition == FilterCondition::Between)
        out += " e " + value(choice.value2);
    return out;
}

// Accepts one leading minus and, with decimals, one point with digits on both sides: -12.5 passes,
// while "-", "12.", ".5" and "1.2.3" do not. A comma is refused in either case.
bool isPlainNumber(std::string_view text, bool decimals) {
    if (!text.empty() && text.front() == '-')
        text.remove_prefix(1);
    const auto digits = [](std::string_view s) {
        return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const std::size_t point = decimals ? text.find('.') : std::string_view::npos;
    if (point == std::string_view::npos)
        return digits(text);
    return digits(text.substr(0, point)) && digits(text.substr(point + 1));
}

// Writes a typed value as the SQL literal its field's type needs. Prefix and suffix go inside the
// quotes for text, dates and times; numbers are written bare, without them.
std::string filterLiteral(DataType kind, std::string_view text, std::string_view prefix, std::string_view suffix,
                          const WorkstationFormat& format, int thisYear) {
    const ValueKind k = valueKind(kind);
    const auto join = [&](std::string_view middle) {
        std::string s(prefix);
        s += middle;
        s += suffix;
        return sql::quoted(s);
    };
    switch (k) {
    case ValueKind::Date:
    // A time typed along with the date is read but dropped, so the literal holds the day alone.
    case ValueKind::DateAndTime: {
        const auto day = k == ValueKind::Date ? readDate(text, format, thisYear)
                                              : readDateAndTime(text, format, thisYear);
        if (!day)
            throw ConversionError("'" + std::string(text) + "' não é uma data válida");
        return join(sql::dateText(day->dateOnly()));
    }
    case ValueKind::Time: {
        const auto time = readTime(text, format);
        if (!time)
            throw ConversionError("'" + std::string(text) + "' não é uma hora válida");
        return join(sql::timeText(*time));
    }
    default:
        break;
    }
    // Dates and times have returned or thrown by now, so an empty value gives an empty literal for
    // the other types, without quotes, prefix or suffix.
    if (text.empty())
        return {};
    switch (k) {
    case ValueKind::Text:
        return join(text);
    case ValueKind::Integer:
    case ValueKind::Decimal:
        // Numbers go into the statement unquoted, so this check is what keeps other text out of
        // it.
        if (!isPlainNumber(text, k == ValueKind::Decimal))
            throw FilterValueError("o valor não é um número");
        return std::string(text);
    default:
        return sql::quoted(text);
    }
}

// The blanks around the parentheses keep the condition apart from the words it is spliced between,
// as in " (VALOR between 1 and 5) ". value2 is read for Between alone.
std::string filterConditionText(FilterCondition condition, std::string_view column, std::string_view value1,
                                std::string_view value2) {
    std::string op;
    switch (condition) {
    case FilterCondition::ExactlyEqual:
        op = " = ";
        break;
    case FilterCondition::Contains:
        op = " like ";
        break;
    case FilterCondition::DoesNotContain:
        op = " not like ";
        break;
    case FilterCondition::Less:
        op = " < ";
        break;
    case FilterCondition::Greater:
        op = " > ";
        break;
    case FilterCondition::LessOrEqual:
        op = " <= ";
        break;
    case FilterCondition::GreaterOrEqual:
        op = " >= ";
        break;
    case FilterCondition::Between:
        op = " between ";
        break;
    }
    std::string text = " (";
    text += column;
    text += op;
    text += value1;
    if (condition == FilterCondition::Between) {
        text += " and ";
        text += value2;
    }
    text += ") ";
    return text;
}

std::string insertFilterCondition(std::string_view statement, std::string_view condition) {
    const std::string upper = upperAscii(statement);
    const std::size_t where = upper.find("WHERE ");
    std::string out(statement);
    if (where != std::string::npos) {
        std::string joined(condition);
        joined += " and ";
        // Five is the length of WHERE, so the condition lands right after the word and before its
        // blank: WHERE A = 1 becomes WHERE (B = 2) and A = 1, give or take blanks.
        out.insert(where + 5, joined);
        return out;
    }
    const std::string clause = " WHERE " + std::string(condition);
    const std::size_t orderBy = upper.find("ORDER BY ");
    if (orderBy != std::string::npos) {
        // Goes in before the character that precedes ORDER BY, which then still separates the two
        // clauses; at position zero there is no such character, and subtracting one would wrap
        // around.
        out.insert(orderBy == 0 ? 0 : orderBy - 1, clause);
        return out;
    }
    return out + clause;
}

std::string filteredStatement(std::string_view statement, const FilterChoice& choice,
                              const WorkstationFormat& format, int thisYear) {
    if (choice.field == nullptr)
        throw FilterValueError("nenhum campo foi escolhido");
    const Field& field = *choice.field;
    const bool around = choice.condition == FilterCondition::Contains ||
                        choice.condition == FilterCondition::DoesNotContain;
    // Contains and its negation look for the value anywhere, so the text SUL becomes '%SUL%'; the
    // other conditions add nothing around it.
    const std::string value1 =
        filterLiteral(field.dataType(), choice.value1, around ? "%" : "", around ? "%" : "", format, thisYear);
    const std::string value2 = choice.condition == FilterCondition::Between
                                   ? filterLiteral(field.dataType(), choice.value2, "", "", format, thisYear)
                                   : std::string();
    std::string column = filterColumn(field.origin(), field.fieldName());
    if (valueKind(field.dataType()) == ValueKind::Text)
        column = caseAndAccentBlind(column, field.size());
    const std::string condition = filterConditionText(choice.condition, column, value1, value2);
    // Tested on the finished condition, which covers the column and both values at once.
    if (holdsLineBreak(condition))
        throw FilterValueError("o valor contém quebras de linha, que o filtro não pode usar");
    return insertFilterCondition(statement, condition);
}

} // namespace kestros
