#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestros::webserver {

// A body that is written while it is still being made, so its length is not
// known when the headers go out.
class ReplyStream {
public:
    virtual ~ReplyStream() = default;
    // Writes the whole body through `write`, which returns false once the
    // client is gone; returns false when the body could not be sent whole.
    virtual bool writeTo(const std::function<bool(std::string_view)>& write) = 0;
    // For the request log, once written: what happened, and how many rows went out.
    virtual std::string outcome() const = 0;
    virtual std::size_t rows() const = 0;
};

// What the server sends back for one request.
struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    // When set, the body is written by the stream (body is then empty).
    std::shared_ptr<ReplyStream> stream;
    std::vector<std::pair<std::string, std::string>> headers;

    // For the request log: what happened, never any request data.
    std::string outcome;
    std::optional<std::size_t> rows; // for a query's reply
};

// The error page with status 200: the module shows the message to the user.
Reply errorPageReply(const std::string& message, std::string outcome);
// The error page for a request the server does not take at all (a 4xx status).
Reply refusal(int status, const std::string& message);

} // namespace kestros::webserver
