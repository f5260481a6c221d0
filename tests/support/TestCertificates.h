#pragma once

#include "support/TempDir.h"

#include <filesystem>
#include <string>

namespace kestros::test {

// Certificates made for one test with the openssl tool: an authority of our
// own, a server certificate it signed for 127.0.0.1 and localhost, one it
// signed for another name, and a second authority that signed nothing we
// serve. Keys are EC P-256, so making them takes milliseconds.
class TestCertificates {
public:
    TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    static bool available(); // the openssl tool is installed

    std::filesystem::path caCertificate() const { return dir_ / "ca.crt"; }
    std::filesystem::path otherCaCertificate() const { return dir_ / "other-ca.crt"; }
    std::filesystem::path serverCertificate() const { return dir_ / "server.crt"; }
    std::filesystem::path serverKey() const { return dir_ / "server.key"; }
    // Signed by the same authority, for "outro.example" only.
    std::filesystem::path wrongNameCertificate() const { return dir_ / "wrong-name.crt"; }
    std::filesystem::path wrongNameKey() const { return dir_ / "wrong-name.key"; }
    const std::filesystem::path& folder() const { return dir_.path(); }

private:
    void run(const std::string& command) const;
    void makeAuthority(const std::string& name, const std::string& subject) const;
    void makeServer(const std::string& name, const std::string& subject, const std::string& altNames) const;

    TempDir dir_;
};

} // namespace kestros::test
