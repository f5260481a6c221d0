/*
 * Gives each Status its own Firebird status object, obtained through one shared master interface,
 * and converts errors recorded there into a DatabaseError.
 */
#include "data/fb/FbStatus.h"

#include "data/fb/DatabaseError.h"
#include "data/fb/FbClient.h"

#include <firebird/Interface.h>
#include <ibase.h>

#include <string>

namespace kestros::fb {

Firebird::IMaster* master() {
    // Initialised on first use, even with threads racing; if client() throws, the next call tries
    // again.
    static Firebird::IMaster* const m = client().getMasterInterface();
    return m;
}

Firebird::IUtil* util() { return master()->getUtilInterface(); }

Status::Status() : BaseStatusWrapper(master()->getStatus()) {}

Status::~Status() { status->dispose(); }

void Status::checkException(Status* s) {
    // A status holding only warnings passes without a throw.
    if (s->dirty && (s->getState() & Firebird::IStatus::STATE_ERRORS))
        s->raise();
}

void Status::raise() {
    char text[2048];
    util()->formatStatus(text, sizeof text, status);
    std::string message(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r'))
        message.pop_back();

    const intptr_t* errors = status->getErrors();
    // The code follows its tag, so {isc_arg_gds, 42} gives 42; another first tag gives 0.
    const std::intptr_t gds = errors[0] == isc_arg_gds ? errors[1] : 0;
    // isc_sqlcode and fb_sqlstate read an ISC_STATUS vector, which is what getErrors hands out.
    const auto* vector = reinterpret_cast<const ISC_STATUS*>(errors);
    const auto sqlCode = static_cast<std::int32_t>(client().sqlCode(vector));
    char state[FB_SQLSTATE_SIZE] = {};
    client().sqlState(state, vector);
    // Resets the status, so it must follow every read through errors and vector.
    clearException();
    throw DatabaseError(message, gds, sqlCode, state);
}

} // namespace kestros::fb
