#pragma once

#include "ledger/LedgerQuery.h"
#include "module/UKestros.h"

#include <memory>

namespace kestros::bench {

// The module's main window over every row of the ledger in `database`, in
// local mode whatever the machine's settings file says, not yet shown.
inline std::unique_ptr<TFormPrincipal> ledgerWindow(const char* database) {
    auto form = std::make_unique<TFormPrincipal>();
    form->setAttribute(Qt::WA_DeleteOnClose, false);
    form->AIBQNV().setUseRegProps(false);
    form->AIBQNV().setDatabaseName(database);
    form->AIBQNV().params() = {"user_name=SYSDBA", "password=masterkey"};
    form->AIBQNV().setConnected(true);
    form->Tr_Kestros().setActive(true);
    prepareLedgerStatement(form->Qry_Kestros(), 0, "", DateTime::fromDate(1900, 1, 1), DateTime::fromDate(2100, 12, 31));
    form->Qry_Kestros().open();
    form->resize(1016, 562);
    return form;
}

} // namespace kestros::bench
