/*
 * Makes the test certificates by running openssl and leaving the files in the given directory. The
 * authority signs itself first, because its certificate and key then sign the two server pairs;
 * the stranger signs itself and so has no link to that authority. A command that fails throws, so
 * a finished object means that each one succeeded.
 */
#include "tests/webserver/TestCertificates.h"

#include "bench/soak/RunCommand.h"

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestros::test {
namespace {

void openssl(std::vector<std::string> args) {
    // Putting the program name in front moves the subcommand to args[1], where the error text
    // reads it.
    args.insert(args.begin(), "openssl");
    if (soak::runCommand(args) != 0)
        throw std::runtime_error("openssl " + args[1] + " failed");
}

// EC keys: quick to make, and every TLS 1.2 client takes them.
const std::vector<std::string> kNewKey = {"-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"};

void selfSigned(const std::filesystem::path& dir, const std::string& name, const std::string& subject,
                const std::string& altNames, std::filesystem::path& cert, std::filesystem::path& key) {
    cert = dir / (name + ".pem");
    key = dir / (name + ".key");
    std::vector<std::string> args = {"req", "-x509"};
    args.insert(args.end(), kNewKey.begin(), kNewKey.end());
    args.insert(args.end(), {"-keyout", key.string(), "-out", cert.string(), "-subj", subject, "-days", "2"});
    if (!altNames.empty())
        args.insert(args.end(), {"-addext", "subjectAltName=" + altNames});
    openssl(args);
}

CertificatePair signedBy(const std::filesystem::path& dir, const std::filesystem::path& caCert,
                         const std::filesystem::path& caKey, const std::string& name, const std::string& altNames) {
    CertificatePair p{dir / (name + ".pem"), dir / (name + ".key")};
    const auto request = dir / (name + ".csr");
    const auto extensions = dir / (name + ".ext");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(extensions) << "subjectAltName=" << altNames << "\nextendedKeyUsage=serverAuth\n";
    std::vector<std::string> args = {"req"};
    args.insert(args.end(), kNewKey.begin(), kNewKey.end());
    args.insert(args.end(), {"-keyout", p.key.string(), "-out", request.string(), "-subj", "/CN=" + name});
    openssl(args);
    // By default openssl x509 takes no extensions over from the request, so the host names must
    // come from the extension file.
    openssl({"x509", "-req", "-in", request.string(), "-CA", caCert.string(), "-CAkey", caKey.string(),
             "-CAcreateserial", "-out", p.certificate.string(), "-days", "2", "-extfile", extensions.string()});
    return p;
}

} // namespace

TestCertificates::TestCertificates(const std::filesystem::path& dir) {
    std::filesystem::path caKey;
    selfSigned(dir, "autoridade", "/CN=Autoridade de Teste Kestros", "", authority, caKey);
    server = signedBy(dir, authority, caKey, "servidor", "IP:127.0.0.1,DNS:localhost");
    // Signed by the trusted authority, so what is left for a client to refuse is the host name.
    otherName = signedBy(dir, authority, caKey, "outro", "DNS:outro.exemplo");
    selfSigned(dir, "estranho", "/CN=127.0.0.1", "IP:127.0.0.1", stranger.certificate, stranger.key);
}

} // namespace kestros::test
