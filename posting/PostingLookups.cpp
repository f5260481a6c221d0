/*
 * Answers the posting window's questions by pairing each statement builder with a lookup that runs
 * it. The cost-centre check needs two columns of a row, so it works on a query directly; the
 * others take a single value.
 */
#include "posting/PostingLookups.h"

#include "cache/Lookups.h"
#include "cache/PrivateQuery.h"
#include "ledger/FixedWidth.h"
#include "posting/CostCentreCode.h"
#include "posting/PostingStatements.h"

namespace kestros::posting {

std::string payeeNameByCode(const TTavikIBDatabase& mainDb, std::string_view typed) {
    const std::optional<std::string> statement = payeeByCodeStatement(typed);
    return statement ? lookup::text(mainDb, *statement) : std::string();
}

std::string payeeCodeByName(const TTavikIBDatabase& mainDb, std::string_view name) {
    return lookup::text(mainDb, payeeByNameStatement(name));
}

CostCentreCheck checkCostCentre(const TTavikIBDatabase& supportDb, std::string_view boxText,
                                const CostCentreTree& tree) {
    CostCentreCheck check;
    {
        cache::PrivateQuery pq(supportDb);
        TTavikIBQuery& q = pq.query();
        q.close();
        // The looser reading of the box is used here, so a code typed without " - " is looked up
        // too.
        q.setSQLText(costCentreStatement(lookedUpCostCentreCode(boxText)));
        q.open();
        if (!q.isEmpty()) {
            check.proposal.debCre = q.fieldByName("DEB_CRE").asString();
            check.proposal.despesa = q.fieldByName("DESPESA").asString();
        }
    }
    // This applies whether or not the query found a centre: "1.2.3" (5 characters) gives way to
    // the first node's text, "1.02.03" (7) is kept.
    if (utf8Length(boxText) <= 6 && !tree.empty())
        check.boxText = tree.firstNodeText();
    return check;
}

std::int32_t leafCount(const TTavikIBDatabase& supportDb, std::string_view code) {
    return lookup::integer(supportDb, leafCountStatement(code));
}

} // namespace kestros::posting
