#pragma once

#include "webserver/RequestLog.h"
#include "webserver/RequestSlots.h"
#include "webserver/ServerConfig.h"
#include "webserver/SqlService.h"
#include "webserver/TrustedProxies.h"

#include <httplib.h>

#include <chrono>
#include <string>

namespace kestros::webserver {

// One POST, from its body to its reply: the body is read within the size
// limit, its form fields decoded and checked, and the statement run or the
// login checked - with a request slot held until the reply is written - and
// one line is logged. Every refusal is the error page with a 4xx status.
class RequestHandler {
public:
    RequestHandler(const ServerConfig& config, SqlService& service, RequestSlots& slots, RequestLog& log);

    void operator()(const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) const;

private:
    std::string sqlPath_;
    std::string loginPath_;
    std::size_t maxBody_;
    std::chrono::milliseconds requestTimeout_;
    TrustedProxies proxies_;
    SqlService& service_;
    RequestSlots& slots_;
    RequestLog& log_;
};

} // namespace kestros::webserver
