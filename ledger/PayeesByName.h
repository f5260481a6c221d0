#pragma once

#include "data/table/TableData.h"

#include <optional>
#include <string>
#include <vector>

namespace kestros {

// The payees of several centres by name. A payee's code belongs to one
// centre's database (the same person has another code, or none, elsewhere),
// so a list of every centre holds names, and a name chosen in it stands for
// the payee of that name in each centre. Names match when they are the same
// without regard to letter case and the blanks around them; the list shows
// each name once, as the first centre spells it, in a Portuguese reader's
// order. Where one centre has two active payees of one name (which posting,
// looking payees up by name, cannot tell apart either), the lower code counts.
class PayeesByName {
public:
    PayeesByName() = default;

    // From each centre's payees, in the order of the centres: tables with
    // the columns CODIGO and NOME (other columns are ignored); a null table
    // is a centre whose payees are unknown.
    static PayeesByName of(const std::vector<const TableData*>& centres);

    const std::vector<std::string>& names() const { return names_; }
    std::size_t centreCount() const { return codes_.size(); }
    // The code, as a statement writes it, of the payee called names()[name]
    // in centre `centre`; nullopt where that centre has none of that name.
    std::optional<std::string> codeIn(std::size_t centre, std::size_t name) const;
    // The place of a name in names() (matched as above); nullopt when absent.
    std::optional<std::size_t> find(const std::string& name) const;

private:
    std::vector<std::string> names_;
    std::vector<std::vector<std::optional<std::int64_t>>> codes_; // [centre][name]
};

} // namespace kestros
