#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace kestros::test {

// A tiny HTTP/1.0 server on loopback that keeps every request exactly as it
// arrived and answers each with a reply the test chose, byte for byte. It lets
// tests see what the module really sends and feed it replies our own web server
// would never give (a redirect, a broken zlib stream).
class RecordingServer {
public:
    struct Request {
        std::string requestLine; // "POST /x/sql HTTP/1.0"
        std::vector<std::pair<std::string, std::string>> headers;
        std::string body;
        // The first header of that name (compared without regard to case), or "".
        std::string header(std::string_view name) const;
    };

    // On loopback, or on every address of the machine when asked.
    explicit RecordingServer(bool everyAddress = false);
    ~RecordingServer();
    RecordingServer(const RecordingServer&) = delete;
    RecordingServer& operator=(const RecordingServer&) = delete;

    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }

    // The raw reply (status line, headers, body) for the requests to come.
    void respondWith(std::string rawReply);
    // A reply with the given status, a Content-Length and this body.
    static std::string reply(int status, std::string_view body, std::string_view extraHeaders = {});

    std::vector<Request> requests() const;
    // Runs on the server's thread when a request has been read, before the reply.
    void onRequest(std::function<void()> callback);

private:
    void serve();
    void handle(int client);

    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stopping_{false};
    mutable std::mutex mutex_;
    std::string reply_;
    std::vector<Request> requests_;
    std::function<void()> onRequest_;
    std::thread thread_;
};

} // namespace kestros::test
