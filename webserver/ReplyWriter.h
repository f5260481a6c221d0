#pragma once

#include "webserver/Reply.h"

#include <httplib.h>

#include <functional>
#include <memory>

namespace kestros::webserver {

// Puts a Reply into httplib's response for `request`. A streamed body, whose
// length is unknown when the headers go out, is sent chunked to an HTTP/1.1
// client, so its connection can carry the next request; an HTTP/1.0 client -
// the module - gets it as HTTP/1.0 replies end, with the connection's end,
// and the connection is then really closed. Every HTTP/1.0 reply says
// "Connection: close" unless the client asked to keep the connection.
//
// `finished` runs once a streamed body is written or given up (for the log),
// `held` (a request slot) is let go with the reply.
void writeReply(const Reply& reply, const httplib::Request& request, httplib::Response& response,
                std::function<void()> finished = nullptr, std::shared_ptr<void> held = nullptr);

} // namespace kestros::webserver
