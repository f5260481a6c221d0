#pragma once

#include "data/fb/FbAttachment.h"

namespace kestros::fb {

// One Firebird transaction. Rolls back in its destructor unless committed or
// rolled back before; move-only.
class Transaction {
public:
    Transaction() = default;
    [[nodiscard]] static Transaction start(const Attachment& attachment);

    Transaction(Transaction&&) noexcept = default;
    Transaction& operator=(Transaction&&) noexcept;
    ~Transaction();

    void commit();
    void rollback();
    bool isActive() const { return static_cast<bool>(tra_); }
    Firebird::ITransaction* get() const { return tra_.get(); }

private:
    explicit Transaction(Firebird::ITransaction* tra) : tra_(tra) {}
    void rollbackQuietly() noexcept;

    Ref<Firebird::ITransaction> tra_;
};

} // namespace kestros::fb
