#pragma once

#include "posting/CostCentreTree.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kestros {
class TTavikIBDatabase;
}

// The posting window's lookups. Each runs on a private connection modelled on
// the given one (which is neither used nor changed), so none of them disturbs
// the shared query and transaction. Database errors reach the caller.
namespace kestros::posting {

// The name of the payee with the typed code on the main database; empty when
// there is none. A text that can be no code (a pasted letter, a number beyond
// any code) finds nothing without asking.
std::string payeeNameByCode(const TTavikIBDatabase& mainDb, std::string_view typed);

// The code of the payee with that name, as text; empty when there is none.
std::string payeeCodeByName(const TTavikIBDatabase& mainDb, std::string_view name);

// What a cost centre proposes for an entry on it; both empty when the code is
// no cost centre.
struct CostCentreProposal {
    std::string debCre;
    std::string despesa;
};

// The cost-centre check of the box's text, on the support database: the
// centre its code names, and the text the box takes instead when it is too
// short to be a chosen node (at most 6 characters) and the tree has nodes.
struct CostCentreCheck {
    CostCentreProposal proposal;
    std::optional<std::string> boxText;
};
CostCentreCheck checkCostCentre(const TTavikIBDatabase& supportDb, std::string_view boxText,
                                const CostCentreTree& tree);

// The leaf check's count for a cost-centre code, on the support database.
std::int32_t leafCount(const TTavikIBDatabase& supportDb, std::string_view code);

} // namespace kestros::posting
