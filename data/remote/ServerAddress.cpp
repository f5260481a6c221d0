#include "data/remote/ServerAddress.h"

#include "data/remote/RemoteErrors.h"

#include <curl/curl.h>

#ifdef _WIN32
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#endif

#include <algorithm>
#include <memory>

namespace kestros::remote {
namespace {

struct UrlFree {
    void operator()(CURLU* u) const noexcept { curl_url_cleanup(u); }
};
struct TextFree {
    void operator()(char* p) const noexcept { curl_free(p); }
};
using Text = std::unique_ptr<char, TextFree>;

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return s;
}

bool hasControlOrBlank(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b <= 0x20 || b == 0x7F;
    });
}

[[noreturn]] void invalidAddress(std::string_view url, const char* why) {
    throw HttpError("O endereço do servidor de aplicação (URLBase) não é válido: " + shownAddress(url) + " (" + why +
                        ").",
                    0, HttpError::Kind::Refused);
}

// Host and scheme as curl itself will read them, so the check and the request agree.
bool partsOf(const std::string& url, std::string& scheme, std::string& host) {
    std::unique_ptr<CURLU, UrlFree> u(curl_url());
    if (!u || curl_url_set(u.get(), CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return false;
    char* s = nullptr;
    char* h = nullptr;
    if (curl_url_get(u.get(), CURLUPART_SCHEME, &s, 0) != CURLUE_OK)
        return false;
    Text schemeText(s);
    if (curl_url_get(u.get(), CURLUPART_HOST, &h, 0) != CURLUE_OK)
        return false;
    Text hostText(h);
    scheme = lowered(schemeText.get());
    host = lowered(hostText.get());
    return !host.empty();
}

} // namespace

ServerAddress parseServerAddress(std::string_view url) {
    if (hasControlOrBlank(url))
        invalidAddress(url, "tem espaços ou caracteres de controle");
    ServerAddress a;
    if (!partsOf(std::string(url), a.scheme, a.host))
        invalidAddress(url, "não se entende o servidor");
    if (a.scheme != "http" && a.scheme != "https")
        invalidAddress(url, "só http:// e https:// são aceitos");
    return a;
}

std::string proxyHostOf(std::string_view proxy) {
    if (proxy.empty() || hasControlOrBlank(proxy))
        return {};
    std::string text(proxy);
    if (text.find("://") == std::string::npos)
        text = "http://" + text;
    std::string scheme, host;
    return partsOf(text, scheme, host) ? host : std::string();
}

bool isLoopbackHost(std::string_view hostText) {
    std::string host = lowered(std::string(hostText));
    if (host == "localhost")
        return true;
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']')
        host = host.substr(1, host.size() - 2);
    in_addr v4{};
    if (inet_pton(AF_INET, host.c_str(), &v4) == 1)
        return (ntohl(v4.s_addr) >> 24) == 127;
    in6_addr v6{};
    if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
        if (IN6_IS_ADDR_LOOPBACK(&v6))
            return true;
        return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
    }
    return false;
}

std::string shownAddress(std::string_view url) {
    std::string out(url);
    // "scheme://user:password@host..." loses everything from the scheme to the '@'.
    const std::size_t start = out.find("://");
    const std::size_t from = start == std::string::npos ? 0 : start + 3;
    const std::size_t end = out.find_first_of("/?#", from);
    const std::size_t at = out.rfind('@', end == std::string::npos ? std::string::npos : end);
    if (at != std::string::npos && at >= from)
        out.erase(from, at + 1 - from);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7F)
            c = '?';
    }
    return out;
}

void checkPlainHttpAllowed(const ServerAddress& address, bool usesProxy, std::string_view proxyHost,
                           bool allowPlainHttp, std::string_view url) {
    if (address.https() || allowPlainHttp)
        return;
    // A proxy whose host cannot be read is taken for another machine.
    const bool leaves = !isLoopbackHost(address.host) || (usesProxy && !isLoopbackHost(proxyHost));
    if (!leaves)
        return;
    throw HttpError("O endereço do servidor de aplicação (URLBase=" + shownAddress(url) +
                        ") usa HTTP sem criptografia para outra máquina, e a senha do banco de dados iria aberta pela "
                        "rede. Nada foi enviado. Use um endereço https:// ou, numa rede de confiança, "
                        "WebServerAllowHttp=1 no QNV.ini.",
                    0, HttpError::Kind::Refused);
}

} // namespace kestros::remote
