#pragma once

#include "data/table/TableData.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestros::webserver {

// What the server sends back for one request.
struct Reply {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
    // When set, the body is this table's result packet, sent straight from its
    // columns (body is then empty).
    std::shared_ptr<const TableData> table;
    std::vector<std::pair<std::string, std::string>> headers;

    // For the request log: what happened, never any request data.
    std::string outcome;
    std::size_t rows = 0;
};

// The error page with status 200: the module shows the message to the user.
Reply errorPageReply(const std::string& message, std::string outcome);
// The error page for a request the server does not take at all (a 4xx status).
Reply refusal(int status, const std::string& message);

} // namespace kestros::webserver
