#pragma once

#include "data/table/DateTime.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestros {

class MemTable;

// What a statement is a statement of: the distribution centre, the payee (or
// every payee) and the period. Two statements of the same scope and the same
// rows carry the same verification code.
struct StatementScope {
    std::string centre;                 // the centre's name as the centre list writes it
    std::optional<std::int32_t> payee;  // the payee's code; nullopt for every payee ("TODOS")
    DateTime firstDay;
    DateTime lastDay;

    friend bool operator==(const StatementScope&, const StatementScope&) = default;
};

// The verification code a statement carries in its footer: a hash of the
// scope and of every row's identifier (CODDH), date and amount (to the
// cent), in a form a person can read out over the telephone: ten characters
// of an alphabet without look-alikes, in two groups, "K7M2Q-9XH4B". Rows are
// hashed one by one and combined so that their order does not count: a
// statement sorted another way keeps its code, while a cent more or a row
// more or less changes it.
//
// Not a signature: anyone can work a code out. What makes a statement
// trustworthy is the record that the module issued that code (IssuedStatements).
class StatementCodeBuilder {
public:
    // Amounts are read to the cent; NULLs (no date, no amount) count as
    // values of their own, apart from any date or amount.
    void addRow(std::string_view coddh, std::optional<DateTime> day, std::optional<double> amount);
    std::size_t rows() const { return rows_; }
    std::string code(const StatementScope& scope) const;

private:
    std::uint64_t sum_ = 0;   // the rows' hashes, added: the same whatever their order
    std::uint64_t mixed_ = 0; // a second hash of each row, added, so that the code keeps 50 good bits
    std::size_t rows_ = 0;
};

// The code of the visible rows of a ledger table (fields CODDH, DATA and
// VALOR), with its filter in force. Never moves the table's cursor.
std::string statementCode(const StatementScope& scope, const MemTable& ledger);

inline constexpr std::size_t kStatementCodeChars = 10; // without the group separator

// A code as a person types it, brought to the printed form: blanks and
// dashes dropped, lower case raised, and the look-alikes the alphabet leaves
// out read as what they look like (O as 0, I and L as 1). nullopt when what
// is left is not ten characters of the alphabet.
std::optional<std::string> readStatementCode(std::string_view typed);

} // namespace kestros
