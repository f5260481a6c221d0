// The exports of the Kestros module library. They only translate the C face
// into calls of the module; docs/module-abi.md gives the contract.
#include "module/ModuleAbi.h"

#include "data/ui/UserMessages.h"
#include "data/ui/WaitIndicator.h"
#include "data/widgets/QtUserMessages.h"
#include "data/widgets/QtWaitIndicator.h"
#include "module/ForeignHost.h"
#include "module/ModuleLauncher.h"

#include <QApplication>

namespace {

constexpr std::int32_t kCategoryIcon = 3;
constexpr std::int32_t kSelectIcon = 38;
// Static storage: the host may keep the pointers for as long as the library is loaded.
constexpr char16_t kCategory[] = u"Financeiro";
constexpr char16_t kDescription[] = u"Kestros";

// The library keeps its own copy of the message and wait sinks, hidden from
// the host's; they live as long as the library.
void installQtSinks() {
    static kestros::QtUserMessages messages;
    static kestros::QtWaitIndicator wait;
    kestros::installUserMessages(&messages);
    kestros::installWaitIndicator(&wait);
}

} // namespace

KESTROS_ABI_EXPORT std::int32_t CategoryIcon() { return kCategoryIcon; }

KESTROS_ABI_EXPORT std::int32_t SelectIcon() { return kSelectIcon; }

KESTROS_ABI_EXPORT const char16_t* Category() { return kCategory; }

KESTROS_ABI_EXPORT const char16_t* Description() { return kDescription; }

KESTROS_ABI_EXPORT void NewPosition() { kestros::newPosition(); }

KESTROS_ABI_EXPORT void CallProc(const char* caption, std::uintptr_t parentWindow, std::int32_t instance,
                                 std::int32_t /*reserved*/, const char* databaseName, const char* userName,
                                 const char* password, const char* /*reserved2*/) {
    // A host that is no Qt program gets an application that lives in its loop;
    // without one, CallProc can only say so on standard error.
    try {
        kestros::ensureQtApplication();
    } catch (...) {
    }
    // The module's messages appear as dialogs of the host's application.
    try {
        if (QApplication::instance() != nullptr)
            installQtSinks();
    } catch (...) {
        // Without the dialogs the messages go to standard error; the module still opens.
    }
    kestros::callProc({caption, parentWindow, instance, databaseName, userName, password});
}
