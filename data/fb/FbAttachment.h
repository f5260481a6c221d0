#pragma once

#include "data/fb/FbStatus.h"

#include <string>

namespace kestros::fb {

struct AttachOptions {
    std::string user;
    std::string password;
    std::string charset = "UTF8"; // every text of the module travels as UTF-8
    std::string config;           // isc_dpb_config lines, e.g. "WireCrypt = Disabled"
};

// One attachment to a Firebird database. A connection string with a host part
// ("server:/path/db.fdb") goes through the server; a plain file path opens the
// file in this process (embedded). Move-only; detaches when it goes.
class Attachment {
public:
    // Throws DatabaseError - with isc_login, as for wrong credentials - for an
    // empty user name or password, or one longer than Firebird takes, without
    // sending it.
    [[nodiscard]] static Attachment attach(const std::string& connectionString, const AttachOptions& options);
    // Creates a new SQL dialect 3 database whose default character set is UTF8.
    [[nodiscard]] static Attachment create(const std::string& connectionString, const AttachOptions& options,
                                           unsigned pageSize = 8192);

    Attachment() = default; // empty: not attached
    Attachment(Attachment&&) noexcept = default;
    Attachment& operator=(Attachment&&) noexcept;
    ~Attachment();

    void detach();         // throws on failure; afterwards the object is empty
    void dropDatabase();   // removes the database file; afterwards the object is empty
    bool isAttached() const { return static_cast<bool>(att_); }
    Firebird::IAttachment* get() const { return att_.get(); }

private:
    explicit Attachment(Firebird::IAttachment* att) : att_(att) {}
    void detachQuietly() noexcept;

    Ref<Firebird::IAttachment> att_;
};

} // namespace kestros::fb
