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
    void tag(unsigned char tag) { b_->insertTag(&st_, tag); }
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

// Firebird 3 names users with at most 31 bytes, and a longer name does not
// just fail: it aborts the database server (an assertion in its login code).
// A password goes into a DPB item of at most 255 bytes. Either is refused here
// as the wrong credentials it is, before the server sees it.
constexpr std::size_t kMaxUserNameBytes = 31;
constexpr std::size_t kMaxPasswordBytes = 255;

void checkCredentials(const AttachOptions& o) {
    std::string why;
    // Left out of the parameter block, an empty user name or password is
    // taken by the client library from ISC_USER and ISC_PASSWORD - an
    // administrator's, where the server's environment holds them.
    if (o.user.empty())
        why = "O nome de usuário está vazio; a conexão não foi tentada.";
    else if (o.password.empty())
        why = "A senha está vazia; a conexão não foi tentada.";
    else if (o.user.size() > kMaxUserNameBytes)
        why = "O nome de usuário tem " + std::to_string(o.user.size()) + " bytes; o Firebird aceita no máximo " +
              std::to_string(kMaxUserNameBytes) + ".";
    else if (o.password.size() > kMaxPasswordBytes)
        why = "A senha tem " + std::to_string(o.password.size()) + " bytes; o Firebird aceita no máximo " +
              std::to_string(kMaxPasswordBytes) + ".";
    if (!why.empty())
        throw DatabaseError(why, isc_login, -902, "28000");
}

void fill(DpbBuilder& dpb, const AttachOptions& o) {
    checkCredentials(o);
    // Our texts are UTF-8. Without this Firebird reads a user name or password
    // in the process's character type - ASCII under the C locale - and fails
    // on any accent with "Bad international character in tag isc_dpb_user_name"
    // instead of checking the credentials.
    dpb.tag(isc_dpb_utf8_filename);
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
