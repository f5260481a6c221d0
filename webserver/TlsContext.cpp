/*
 * Sets up the OpenSSL context that the server's connections share. The constructor creates it and
 * leaves the settings and files to configure(), which also works on a context owned by someone
 * else. Each failing step throws a ConfigError, most of them with the reasons drained from
 * OpenSSL's error queue.
 */
#include "webserver/TlsContext.h"

#include "webserver/ServerConfig.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace kestros::webserver {
namespace {

// OpenSSL's own reasons, oldest first, emptying its error queue.
std::string openSslReasons() {
    std::string out;
    // ERR_get_error() removes what it returns, so a second call finds the queue empty. Two queued
    // errors come out as "first; second".
    while (const unsigned long e = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(e, text, sizeof text);
        out += out.empty() ? "" : "; ";
        out += text;
    }
    return out.empty() ? "motivo desconhecido" : out;
}

// Listed for both ECDSA and RSA, so a certificate of either kind finds a suite.
constexpr const char* kTls12Suites = "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                    "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                    "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305";
constexpr const char* kTls13Suites = "TLS_AES_128_GCM_SHA256:TLS_AES_256_GCM_SHA384:TLS_CHACHA20_POLY1305_SHA256";

// Tried before OpenSSL opens the file, so a wrong path or missing permission is reported with the
// system's plain reason.
void requireReadable(const std::string& file, const char* what) {
    std::ifstream in(file);
    if (!in)
        throw ConfigError(std::string("não foi possível ler ") + what + " " + file + ": " + std::strerror(errno));
}

} // namespace

void TlsContext::configure(SSL_CTX& ctx, const std::string& certificateFile, const std::string& keyFile) {
    requireReadable(certificateFile, "o certificado TLS");
    requireReadable(keyFile, "a chave privada TLS");
    // Drops errors left on this thread by earlier calls, which would otherwise show up in the
    // messages below.
    ERR_clear_error();
    if (SSL_CTX_set_min_proto_version(&ctx, TLS1_2_VERSION) != 1)
        throw ConfigError("o OpenSSL não aceitou TLS 1.2 como versão mínima: " + openSslReasons());
    // With the server's preference set, the order of the suite lists above matters.
    SSL_CTX_set_options(&ctx, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
    // Every request carries a database password: a recorded session must stay
    // sealed should the server's key leak later (forward secrecy, ECDHE), and
    // only authenticated encryption is offered. TLS 1.3 has nothing else.
    if (SSL_CTX_set_cipher_list(&ctx, kTls12Suites) != 1 || SSL_CTX_set_ciphersuites(&ctx, kTls13Suites) != 1)
        throw ConfigError("o OpenSSL não aceitou as cifras do servidor: " + openSslReasons());
    if (SSL_CTX_use_certificate_chain_file(&ctx, certificateFile.c_str()) != 1)
        throw ConfigError("o arquivo " + certificateFile + " não traz um certificado PEM válido: " + openSslReasons());
    // The certificate has to be loaded already: OpenSSL compares the key with it here, so a
    // mismatch can surface as a failed load. The reason is peeked at, not taken, to leave it in
    // the queue for openSslReasons().
    if (SSL_CTX_use_PrivateKey_file(&ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) {
        if (ERR_GET_REASON(ERR_peek_last_error()) == X509_R_KEY_VALUES_MISMATCH)
            throw ConfigError("a chave " + keyFile + " não é a do certificado " + certificateFile + ": " +
                              openSslReasons());
        throw ConfigError("o arquivo " + keyFile + " não traz uma chave privada PEM sem senha: " + openSslReasons());
    }
    if (SSL_CTX_check_private_key(&ctx) != 1)
        throw ConfigError("a chave " + keyFile + " não é a do certificado " + certificateFile + ": " +
                          openSslReasons());
}

TlsContext::TlsContext(const std::string& certificateFile, const std::string& keyFile)
    : ctx_(SSL_CTX_new(TLS_server_method())) {
    if (!ctx_)
        throw ConfigError("o OpenSSL não criou o contexto TLS: " + openSslReasons());
    try {
        configure(*ctx_, certificateFile, keyFile);
    } catch (...) {
        // A constructor that throws gets no destructor call, so the context is freed here.
        SSL_CTX_free(ctx_);
        throw;
    }
}

TlsContext::~TlsContext() { SSL_CTX_free(ctx_); }

} // namespace kestros::webserver
