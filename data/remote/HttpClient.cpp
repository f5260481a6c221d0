#include "data/remote/HttpClient.h"

#include "data/remote/HttpFailure_p.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ServerAddress.h"

#include <curl/curl.h>

#include <exception>
#include <fstream>
#include <iterator>
#include <optional>

namespace kestros::remote {
namespace {

// curl's own receive buffer; large pieces mean few calls for big replies.
constexpr long kReceiveBuffer = 512 * 1024;

// State of one exchange, shared by post and the curl callbacks. The sinks are borrowed from post's
// caller. An exception from a sink waits in failure, because it must not unwind through curl's C
// code.
struct Exchange {
    CURL* handle = nullptr;
    const HttpClient::BodySink* sink = nullptr;
    const HttpClient::HeaderSink* headers = nullptr;
    // Stays 0 until a status line arrives, which statusOk counts as not successful.
    long status = 0;
    std::string reason;
    std::exception_ptr failure;
    bool statusOk() const { return status >= 200 && status <= 299; }
};

// "HTTP/1.1 404 Not Found": the status and its reason, from each status line
// (a proxy may send one of its own before the server's).
std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& ex = *static_cast<Exchange*>(user);
    // The data carries no terminating NUL, so the view is bounded by the size curl gives.
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        const std::size_t sp = line.find(' ');
        if (sp != std::string_view::npos) {
            std::string_view rest = line.substr(sp + 1);
            ex.status = 0;
            std::size_t i = 0;
            while (i < rest.size() && rest[i] >= '0' && rest[i] <= '9')
                ex.status = ex.status * 10 + (rest[i++] - '0');
            rest = rest.substr(i);
            while (!rest.empty() && (rest.front() == ' '))
                rest.remove_prefix(1);
            while (!rest.empty() && (rest.back() == '\r' || rest.back() == '\n' || rest.back() == ' '))
                rest.remove_suffix(1);
            // "HTTP/1.1 404 Not Found\r\n" leaves status 404 and reason "Not Found"; a later
            // status line replaces both.
            ex.reason = std::string(rest);
        }
    } else if (const std::size_t colon = line.find(':'); colon != std::string_view::npos && ex.headers &&
                                                         *ex.headers && ex.statusOk()) {
        // Reached only under a 2xx status with a header sink present, so the headers of an error
        // reply are not reported.
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
            value.remove_prefix(1);
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n' || value.back() == ' '))
            value.remove_suffix(1);
        try {
            (*ex.headers)(line.substr(0, colon), value);
        } catch (...) {
            ex.failure = std::current_exception();
            return 0; // ends the exchange; the failure is raised after it
        }
    }
    return size * count;
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& ex = *static_cast<Exchange*>(user);
    const std::size_t n = size * count;
    // Claiming the bytes as consumed lets the transfer finish normally, so post can report the
    // status instead of a write error.
    if (!ex.statusOk())
        return n; // an error reply's body is not the caller's business
    try {
        // curl gives -1 when the reply states no length; the sink then gets 0, meaning unknown.
        curl_off_t length = -1;
        curl_easy_getinfo(ex.handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
        (*ex.sink)(std::string_view(data, n), length > 0 ? static_cast<std::uint64_t>(length) : 0);
        return n;
    } catch (...) {
        ex.failure = std::current_exception();
        return CURL_WRITEFUNC_ERROR;
    }
}

// An option that fails to set stops the request here, since going on would run it under curl's
// default for that option.
void check(CURLcode rc) {
    if (rc != CURLE_OK)
        throw HttpError(std::string("Não foi possível preparar o cliente HTTP: ") + curl_easy_strerror(rc), 0,
                        HttpError::Kind::Setup);
}

// An empty file counts as read, so callers must look at the contents themselves.
bool readWhole(const std::string& file, std::string& into) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return false;
    into.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// curl does not take 0 as an immediate timeout but as no limit, or its own default for connecting,
// so zero and negative values become one second. 30 s gives 30000.
long milliseconds(std::chrono::seconds s) {
    return s.count() > 0 ? static_cast<long>(s.count()) * 1000L : 1000L;
}

void routeThroughProxy(CURL* h, const std::optional<ProxySettings>& proxy) {
    if (!proxy) {
        check(curl_easy_setopt(h, CURLOPT_PROXY, "")); // and no proxy from the environment
        return;
    }
    check(curl_easy_setopt(h, CURLOPT_PROXY, proxy->host.c_str()));
    check(curl_easy_setopt(h, CURLOPT_PROXYPORT, static_cast<long>(proxy->port)));
    check(curl_easy_setopt(h, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP)));
    // An empty list sends every host through the proxy, whatever no_proxy says.
    check(curl_easy_setopt(h, CURLOPT_NOPROXY, ""));
    if (!proxy->user.empty()) {
        check(curl_easy_setopt(h, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC)));
        check(curl_easy_setopt(h, CURLOPT_PROXYUSERNAME, proxy->user.c_str()));
        check(curl_easy_setopt(h, CURLOPT_PROXYPASSWORD, proxy->password.c_str()));
    }
}

// What went over the connection in the exchange just done, headers included
// (the request size counts the body already).
ExchangeBytes bytesOf(CURL* h) {
    curl_off_t received = 0;
    long headerBytes = 0, requestBytes = 0;
    curl_easy_getinfo(h, CURLINFO_SIZE_DOWNLOAD_T, &received);
    curl_easy_getinfo(h, CURLINFO_HEADER_SIZE, &headerBytes);
    curl_easy_getinfo(h, CURLINFO_REQUEST_SIZE, &requestBytes);
    return {static_cast<std::uint64_t>(requestBytes),
            static_cast<std::uint64_t>(received) + static_cast<std::uint64_t>(headerBytes)};
}

// The headers of every request; freed when the exchange's frame ends.
struct RequestHeaders {
    curl_slist* list = nullptr;
    RequestHeaders() = default;
    RequestHeaders(const RequestHeaders&) = delete;
    RequestHeaders& operator=(const RequestHeaders&) = delete;
    ~RequestHeaders() { curl_slist_free_all(list); }
};

// The options that point into one exchange's frame (its body, headers, error
// text and callbacks' data) are cleared when the frame ends, whichever way it
// ends: the handle outlives it, and nothing may be left pointing at what is gone.
class FramePointersCleared {
public:
    explicit FramePointersCleared(CURL* h) : h_(h) {}
    FramePointersCleared(const FramePointersCleared&) = delete;
    FramePointersCleared& operator=(const FramePointersCleared&) = delete;
    ~FramePointersCleared() {
        curl_easy_setopt(h_, CURLOPT_ERRORBUFFER, nullptr);
        curl_easy_setopt(h_, CURLOPT_HTTPHEADER, nullptr);
        curl_easy_setopt(h_, CURLOPT_HEADERDATA, nullptr);
        curl_easy_setopt(h_, CURLOPT_WRITEDATA, nullptr);
        curl_easy_setopt(h_, CURLOPT_POSTFIELDS, nullptr);
        curl_easy_setopt(h_, CURLOPT_CAINFO_BLOB, nullptr);
    }

private:
    CURL* h_;
};

// Where the request goes, as messages name it; refuses, before anything is
// sent, settings that may not be used.
failure::Where checkedRoute(const std::string& url, const ServerAddress& address,
                            const std::optional<ProxySettings>& proxy, const TransportSettings& transport) {
    failure::Where where;
    where.address = shownAddress(url);
    where.transport = transport;
    if (proxy) {
        for (const std::string* text : {&proxy->host, &proxy->user, &proxy->password})
            if (text->find('\0') != std::string::npos)
                throw HttpError("As configurações de proxy (ProxyHost, ProxyUsuario, ProxySenha) do QNV.ini têm "
                                "um caractere nulo. Nada foi enviado.",
                                0, HttpError::Kind::Refused);
        where.proxy = shownAddress(proxy->host) + ":" + std::to_string(proxy->port);
    }
    checkPlainHttpAllowed(address, proxy.has_value(), proxy ? proxyHostOf(proxy->host) : std::string(),
                          transport.allowPlainHttp, url);
    return where;
}

void setRequest(CURL* h, const std::string& url, std::string_view body, RequestHeaders& headers, Exchange& ex,
                char* errorText, const TransportSettings& transport) {
    headers.list = curl_slist_append(headers.list, "Content-Type: application/x-www-form-urlencoded");
    // Some proxies hold a bare POST back waiting for "100 Continue"; HTTP/1.0 has none.
    headers.list = curl_slist_append(headers.list, "Expect:");

    check(curl_easy_setopt(h, CURLOPT_URL, url.c_str()));
    check(curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https"));
    check(curl_easy_setopt(h, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_0)));
    check(curl_easy_setopt(h, CURLOPT_POST, 1L));
    check(curl_easy_setopt(h, CURLOPT_POSTFIELDS, body.data()));
    check(curl_easy_setopt(h, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())));
    check(curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list));
    check(curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 0L));
    check(curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L));
    check(curl_easy_setopt(h, CURLOPT_BUFFERSIZE, kReceiveBuffer));
    check(curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText));
    check(curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, &onHeader));
    check(curl_easy_setopt(h, CURLOPT_HEADERDATA, &ex));
    check(curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &onBody));
    check(curl_easy_setopt(h, CURLOPT_WRITEDATA, &ex));
    check(curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, milliseconds(transport.connectTimeout)));
    check(curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, milliseconds(transport.timeout)));
    check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(h, CURLOPT_SSL_VERIFYHOST, 2L));
    check(curl_easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYPEER, 1L));
    check(curl_easy_setopt(h, CURLOPT_PROXY_SSL_VERIFYHOST, 2L));
}

HttpError transportFailure(CURL* h, CURLcode rc, const Exchange& ex, const char* errorText,
                           const ServerAddress& address, failure::Where where, const TransportSettings& transport) {
    // A proxy's refusal of a tunnel comes as a status line of its own.
    if (ex.status != 0 && !ex.statusOk())
        return failure::fromStatus(static_cast<int>(ex.status), ex.reason, where);
    // Which limit ran out: the connection's, unless it was set up, or the
    // exchange lasted as long as the whole exchange may.
    curl_off_t connectedAt = 0, total = 0;
    curl_easy_getinfo(h, address.https() ? CURLINFO_APPCONNECT_TIME_T : CURLINFO_CONNECT_TIME_T, &connectedAt);
    curl_easy_getinfo(h, CURLINFO_TOTAL_TIME_T, &total);
    where.connected = connectedAt > 0 || ex.status != 0 || total >= curl_off_t{milliseconds(transport.timeout)} * 1000;
    return failure::fromTransport(rc, errorText[0] ? errorText : curl_easy_strerror(rc), where);
}

} // namespace

struct HttpClient::Curl {
    CURL* handle = curl_easy_init();
    // curl takes one bundle of trusted certificates, so an extra CA file goes
    // in one with the system's own, which is read once.
    std::optional<std::string> systemBundle;
    // A member and not a local, because curl is given a pointer to these bytes and reads them
    // during the exchange.
    std::string trusted;
    ~Curl() {
        if (handle)
            curl_easy_cleanup(handle);
    }
    const std::string& trustWith(const std::string& caFile);
};

// Joins the system's certificates with those of caFile. The extra file is read on each call, so a
// replaced file counts from the next exchange on. The returned reference is valid until the next
// call, which rewrites trusted.
const std::string& HttpClient::Curl::trustWith(const std::string& caFile) {
    std::string extra;
    // A NUL would cut the path short when it is opened and so name a different file.
    if (caFile.find('\0') != std::string::npos || !readWhole(caFile, extra) ||
        extra.find("-----BEGIN CERTIFICATE-----") == std::string::npos)
        throw HttpError("O arquivo de certificados WebServerCAFile (" + shownAddress(caFile) +
                            ") não pôde ser lido ou não traz certificados em formato PEM.",
                        0, HttpError::Kind::Certificate);
    // Set even when no bundle can be read, so the search is made once per client.
    if (!systemBundle) {
        systemBundle.emplace();
        char* path = nullptr;
        if (curl_easy_getinfo(handle, CURLINFO_CAINFO, &path) == CURLE_OK && path != nullptr)
            readWhole(path, *systemBundle); // a system without a bundle trusts the extra file alone
        // Without the line break the last END marker and the first BEGIN marker of the extra file
        // would share a line, which is not valid PEM.
        if (!systemBundle->empty() && systemBundle->back() != '\n')
            *systemBundle += '\n';
    }
    trusted = *systemBundle + extra;
    return trusted;
}

HttpClient::HttpClient() : curl_(std::make_unique<Curl>()) {
    if (!curl_->handle)
        throw HttpError("Não foi possível criar o cliente HTTP", 0, HttpError::Kind::Setup);
}

// Defined here, where Curl is a complete type, as the unique_ptr needs in order to delete it.
HttpClient::~HttpClient() = default;

// Gathers the whole reply through the streaming post; when that throws, the part received so far
// is dropped.
std::string HttpClient::post(const std::string& url, std::string_view body) {
    std::string reply;
    post(url, body, [&](std::string_view piece, std::uint64_t hint) {
        // Only the first piece reserves room, and a hint of 0 reserves nothing.
        if (reply.empty() && hint > reply.capacity())
            reply.reserve(static_cast<std::size_t>(hint));
        reply.append(piece);
    });
    return reply;
}

void HttpClient::post(const std::string& url, std::string_view body, const BodySink& sink,
                      const HeaderSink& headerSink) {
    // Nothing leaves before the address and the settings have passed their checks.
    const ServerAddress address = parseServerAddress(url);
    failure::Where where = checkedRoute(url, address, proxy_, transport_);

    CURL* h = curl_->handle;
    curl_easy_reset(h);
    bytes_ = {};
    Exchange ex;
    ex.handle = h;
    ex.sink = &sink;
    ex.headers = &headerSink;
    char errorText[CURL_ERROR_SIZE] = {};
    RequestHeaders headers;
    // Declared after everything it points at, so it goes first.
    const FramePointersCleared cleared(h);

    setRequest(h, url, body, headers, ex, errorText, transport_);
    if (address.https() && !transport_.caFile.empty()) {
        const std::string& trusted = curl_->trustWith(transport_.caFile);
        curl_blob blob{const_cast<char*>(trusted.data()), trusted.size(), CURL_BLOB_NOCOPY};
        check(curl_easy_setopt(h, CURLOPT_CAINFO_BLOB, &blob));
    }
    routeThroughProxy(h, proxy_);

    const CURLcode rc = curl_easy_perform(h);
    bytes_ = bytesOf(h);
    if (ex.failure)
        std::rethrow_exception(ex.failure);
    if (rc != CURLE_OK)
        throw transportFailure(h, rc, ex, errorText, address, std::move(where), transport_);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (status < 200 || status > 299)
        throw failure::fromStatus(static_cast<int>(status), ex.reason, where);
}

} // namespace kestros::remote
