/*
 * Changes a database's forced-writes setting by attaching once with the new value in the parameter
 * buffer and detaching again, and wraps this in a scope object that switches it off when built and
 * on again through finish() or else its destructor.
 */
#include "schema/ForcedWrites.h"

#include "data/fb/FbStatus.h"

#include <ibase.h>

namespace kestros::demo {

void setForcedWrites(const std::string& connectionString, const fb::AttachOptions& options, bool on) {
    fb::Status st;
    Firebird::IXpbBuilder* dpb = fb::util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0);
    try {
        dpb->insertString(&st, isc_dpb_user_name, options.user.c_str());
        dpb->insertString(&st, isc_dpb_password, options.password.c_str());
        dpb->insertInt(&st, isc_dpb_force_write, on ? 1 : 0);
        fb::Ref<Firebird::IProvider> provider(fb::master()->getDispatcher());
        fb::Ref<Firebird::IAttachment> att(provider->attachDatabase(&st, connectionString.c_str(),
                                                                    dpb->getBufferLength(&st), dpb->getBuffer(&st)));
        att->detach(&st); // releases the interface on success
        // A successful detach has already released the interface, so the Ref must let go of it or
        // it would be released twice. If detach throws, the Ref still owns it.
        att.releaseOwnership();
    } catch (...) {
        dpb->dispose();
        throw;
    }
    dpb->dispose();
}

AsyncWritesScope::AsyncWritesScope(std::string connectionString, fb::AttachOptions options)
    : connectionString_(std::move(connectionString)), options_(std::move(options)) {
    setForcedWrites(connectionString_, options_, false);
}

AsyncWritesScope::~AsyncWritesScope() {
    if (!active_)
        return;
    try {
        setForcedWrites(connectionString_, options_, true);
    } catch (...) {
        // Already unwinding from the load's own error, which matters more.
    }
}

void AsyncWritesScope::finish() {
    // Cleared before the call, so that a failure reaches the caller once and the destructor does
    // not try again.
    active_ = false;
    setForcedWrites(connectionString_, options_, true);
}

} // namespace kestros::demo
