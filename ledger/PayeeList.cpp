#include "ledger/PayeeList.h"

#include "data/table/Errors.h"
#include "ledger/FixedWidth.h"

namespace kestros {
namespace {

constexpr std::string_view kSeparator = " - ";
constexpr std::size_t kCodeDigits = 4;

} // namespace

std::string payeeEntry(std::string_view code, std::string_view name) {
    // Padding only ever widens here: a code longer than four digits keeps all of
    // them. Only digits are padded: zeros in front of anything else (an empty
    // code, a "-5") would make it another payee's code or none.
    const bool digits = !code.empty() && code.find_first_not_of("0123456789") == std::string_view::npos;
    std::string entry =
        digits && utf8Length(code) < kCodeDigits ? padFixed(code, '0', 'A', kCodeDigits) : std::string(code);
    entry.append(kSeparator);
    entry.append(name);
    return entry;
}

std::vector<std::string> payeeListEntries(MemTable& payees) {
    if (!payees.isActive())
        throw DataSetError(kClosedDataSetMessage); // a missing snapshot, as the list's first read would report it
    const Field& code = payees.fieldByName("CODIGO");
    const Field& name = payees.fieldByName("NOME");
    std::vector<std::string> entries;
    while (!payees.eof()) {
        entries.push_back(payeeEntry(code.asString(), name.asString()));
        payees.next();
    }
    return entries;
}

std::vector<std::string> payeeListWithTodos(MemTable& payees) {
    std::vector<std::string> entries = payeeListEntries(payees);
    entries.insert(entries.begin(), std::string(kAllPayees));
    return entries;
}

std::string payeeCodeOf(std::string_view entry) { return std::string(entry.substr(0, entry.find(kSeparator))); }

} // namespace kestros
