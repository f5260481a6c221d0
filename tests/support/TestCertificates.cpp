/*
 * Builds a small set of test certificates on disk by running the openssl tool through the shell.
 * The constructor makes the authorities first, because makeServer signs with the key and
 * certificate of "ca". Each step names its files after its first argument, and the accessors in
 * the header rely on those names. A failing command throws, so a constructed object has been
 * through every step.
 */
#include "support/TestCertificates.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace kestros::test {
namespace {

constexpr const char* kOpenssl = "/usr/bin/openssl";
// -nodes leaves the keys unencrypted, so that no command stops to ask for a passphrase.
constexpr const char* kEcKey = "-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";

std::string quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

} // namespace

bool TestCertificates::available() { return ::access(kOpenssl, X_OK) == 0; }

TestCertificates::TestCertificates() {
    makeAuthority("ca", "/O=Kestros Teste/CN=Autoridade de teste");
    makeAuthority("other-ca", "/O=Outra/CN=Outra autoridade");
    makeServer("server", "/O=Kestros Teste/CN=127.0.0.1", "IP:127.0.0.1,DNS:localhost");
    makeServer("wrong-name", "/O=Kestros Teste/CN=outro.example", "DNS:outro.example");
}

void TestCertificates::run(const std::string& command) const {
    // Each command overwrites the log, so after a failure it holds the output of the one that
    // failed.
    const std::string line = std::string(kOpenssl) + " " + command + " >" + quoted(dir_ / "openssl.log") + " 2>&1";
    if (std::system(line.c_str()) != 0)
        throw std::runtime_error("openssl failed: " + command);
}

void TestCertificates::makeAuthority(const std::string& name, const std::string& subject) const {
    run(std::string("req -x509 ") + kEcKey + " -days 2 -subj '" + subject + "' -keyout " +
        quoted(dir_ / (name + ".key")) + " -out " + quoted(dir_ / (name + ".crt")) +
        " -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign");
}

void TestCertificates::makeServer(const std::string& name, const std::string& subject,
                                  const std::string& altNames) const {
    const auto ext = dir_ / (name + ".ext");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(ext) << "basicConstraints=CA:FALSE\nkeyUsage=digitalSignature\nextendedKeyUsage=serverAuth\n"
                       << "subjectAltName=" << altNames << "\n";
    run(std::string("req ") + kEcKey + " -subj '" + subject + "' -keyout " + quoted(dir_ / (name + ".key")) +
        " -out " + quoted(dir_ / (name + ".csr")));
    run("x509 -req -days 2 -in " + quoted(dir_ / (name + ".csr")) + " -CA " + quoted(caCertificate()) +
        " -CAkey " + quoted(dir_ / "ca.key") + " -CAcreateserial -extfile " + quoted(ext) + " -out " +
        quoted(dir_ / (name + ".crt")));
}

} // namespace kestros::test
