#include "data/fb/FbAttachment.h"

#include "data/fb/DatabaseError.h"

#include <ibase.h>

namespace kestros::fb {
namespace {

class DpbBuilder {
public:
    explicit DpbBuilder(Status& st)
        : st_(st), b_(util()->getXpbBuilder(&st, Firebird::IXpbBuilder::DPB, nullptr, 0)) {}
    ~DpbBuilder() { b_->dispose(); }
    DpbBuilder(const DpbBuilder&) = delete;
    DpbBuilder& operator=(const DpbBuilder&) = delete;

    void text(unsigned char tag, const std::string& value) {
        if (!value.empty())
            b_->insertString(&st_, tag, value.c_str());
    }
    void number(unsigned char tag, int value) { b_->insertInt(&st_, tag, value); }
    unsigned length() { return b_->getBufferLength(&st_); }
    const unsigned char* buffer() { return b_->getBuffer(&st_); }

private:
    Status& st_;
    Firebird::IXpbBuilder* b_;
};

// Firebird takes these as C strings: a NUL would cut them, and the cut text
// could name another database or be a shorter, other password.
void checkNoNul(const std::string& connectionString, const AttachOptions& o) {
    for (const std::string* text : {&connectionString, &o.user, &o.password, &o.charset, &o.config})
        if (text->find('\0') != std::string::npos)
            throw DatabaseError("O nome do banco de dados, o usuário ou a senha têm um caractere nulo; a conexão não "
                                "foi tentada.",
                                0, 0, "");
}

void fill(DpbBuilder& dpb, const AttachOptions& o) {
    dpb.text(isc_dpb_user_name, o.user);
    dpb.text(isc_dpb_password, o.password);
    dpb.text(isc_dpb_lc_ctype, o.charset);
    dpb.text(isc_dpb_config, o.config);
}

} // namespace

Attachment Attachment::attach(const std::string& connectionString, const AttachOptions& options) {
    checkNoNul(connectionString, options);
    Status st;
    DpbBuilder dpb(st);
    fill(dpb, options);
    Ref<Firebird::IProvider> provider(master()->getDispatcher());
    Firebird::IAttachment* att =
        provider->attachDatabase(&st, connectionString.c_str(), dpb.length(), dpb.buffer());
    return Attachment(att);
}

Attachment Attachment::create(const std::string& connectionString, const AttachOptions& options,
                              unsigned pageSize) {
    checkNoNul(connectionString, options);
    Status st;
    DpbBuilder dpb(st);
    fill(dpb, options);
    dpb.number(isc_dpb_sql_dialect, 3);
    dpb.number(isc_dpb_page_size, static_cast<int>(pageSize));
    dpb.text(isc_dpb_set_db_charset, "UTF8");
    Ref<Firebird::IProvider> provider(master()->getDispatcher());
    Firebird::IAttachment* att =
        provider->createDatabase(&st, connectionString.c_str(), dpb.length(), dpb.buffer());
    return Attachment(att);
}

Attachment& Attachment::operator=(Attachment&& o) noexcept {
    if (this != &o) {
        detachQuietly();
        att_ = std::move(o.att_);
    }
    return *this;
}

Attachment::~Attachment() { detachQuietly(); }

void Attachment::detach() {
    if (!att_)
        return;
    Status st;
    att_->detach(&st); // releases the interface on success
    att_.releaseOwnership();
}

void Attachment::dropDatabase() {
    if (!att_)
        return;
    Status st;
    att_->dropDatabase(&st);
    att_.releaseOwnership();
}

void Attachment::detachQuietly() noexcept {
    try {
        detach();
    } catch (...) {
        // A broken connection cannot be detached cleanly; dropping our reference frees it.
        att_.reset();
    }
}

} // namespace kestros::fb
