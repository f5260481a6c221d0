#pragma once

#include <string>

using SSL_CTX = struct ssl_ctx_st;

namespace kestros::webserver {

// The server's side of TLS: its certificate chain and private key, read once
// at start and checked against each other, and the protocol versions it
// accepts (TLS 1.2 and later). Owns its OpenSSL context.
class TlsContext {
public:
    // Throws ConfigError naming the file and what is wrong with it.
    TlsContext(const std::string& certificateFile, const std::string& keyFile);
    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* get() const { return ctx_; }

    // Loads the certificate chain and key into `ctx` and sets the accepted
    // versions. Throws ConfigError.
    static void configure(SSL_CTX& ctx, const std::string& certificateFile, const std::string& keyFile);

private:
    SSL_CTX* ctx_;
};

} // namespace kestros::webserver
