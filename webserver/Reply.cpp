/*
 * Wraps a message in an HTML error page, along with an outcome for the log; a refusal is the same
 * page with its status replaced.
 */
#include "webserver/Reply.h"

#include "data/remote/ErrorPage.h"

namespace kestros::webserver {

Reply errorPageReply(const std::string& message, std::string outcome) {
    Reply r;
    r.contentType = "text/html; charset=utf-8";
    r.body = remote::buildErrorPage(message);
    r.outcome = std::move(outcome);
    return r;
}

Reply refusal(int status, const std::string& message) {
    Reply r = errorPageReply(message, "recusado");
    r.status = status;
    return r;
}

} // namespace kestros::webserver
