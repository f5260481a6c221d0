#pragma once

#include <filesystem>

namespace kestros::test {

// A server certificate and its key, as PEM files.
struct CertificatePair {
    std::filesystem::path certificate;
    std::filesystem::path key;
};

// Certificates made with the openssl command line for one test, in `dir`: an
// authority of the test's own and what it signed, so a client can be told to
// trust exactly that authority.
struct TestCertificates {
    explicit TestCertificates(const std::filesystem::path& dir);

    std::filesystem::path authority;  // the authority's certificate, for the client to trust
    CertificatePair server;           // signed by it, for 127.0.0.1 and localhost
    CertificatePair otherName;        // signed by it, for outro.exemplo alone
    CertificatePair stranger;         // for 127.0.0.1, but signed by nobody the client trusts
};

} // namespace kestros::test
