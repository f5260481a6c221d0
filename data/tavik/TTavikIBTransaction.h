#pragma once

#include "data/fb/FbTransaction.h"

namespace kestros {

class TTavikIBDatabase;

// A transaction that follows its connection's mode: in multi-tier mode it never
// starts or commits anything and always reads as inactive, so the same calling
// code works in both modes. In local mode it is a Firebird transaction on the
// default database's attachment. Rolls back in its destructor when still open.
class TTavikIBTransaction {
public:
    TTavikIBTransaction() = default;
    ~TTavikIBTransaction();
    TTavikIBTransaction(const TTavikIBTransaction&) = delete;
    TTavikIBTransaction& operator=(const TTavikIBTransaction&) = delete;

    TTavikIBDatabase* defaultDatabase() const { return database_; }
    void setDefaultDatabase(TTavikIBDatabase* database); // not owned; must outlive its use here

    bool isMultiTier() const;
    bool active() const;
    void setActive(bool value);
    void startTransaction();
    void commit();
    void rollback();

    // The platform's own view, below the mode rules: whether a Firebird
    // transaction is open, starting one, and committing it.
    bool inTransaction() const { return tra_.isActive(); }
    void baseStart();
    void baseCommit();
    const fb::Transaction& handle() const { return tra_; }

private:
    friend class TTavikIBDatabase;
    void databaseGone() { database_ = nullptr; }
    void rollbackIfOpen() noexcept;
    template <typename Work> void onAttachment(Work&& work);

    TTavikIBDatabase* database_ = nullptr;
    fb::Transaction tra_;
};

} // namespace kestros
