#include "webserver/ReplyWriter.h"

#include <mutex>

namespace kestros::webserver {

void writeReply(const Reply& reply, const httplib::Request& request, httplib::Response& response,
                std::function<void()> finished, std::shared_ptr<void> held) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name.c_str(), value);
    // An HTTP/1.0 connection ends after its reply unless the client asked to
    // keep it (httplib's rule, to the letter); said out loud, so no client
    // holds on to a connection the server has left.
    const bool http10 = request.version == "HTTP/1.0";
    if (http10 && request.get_header_value("Connection") != "Keep-Alive")
        response.set_header("Connection", "close");
    if (!reply.stream) {
        response.set_content(reply.body, reply.contentType.c_str());
        return;
    }
    // Logged as soon as the body is written, before the connection closes and
    // the client sees the end; or when the response goes unwritten.
    auto once = std::make_shared<std::once_flag>();
    auto report = [once, finished = std::move(finished)] {
        if (finished)
            std::call_once(*once, finished);
    };
    const bool chunked = request.version == "HTTP/1.1";
    // Returning false from the provider ends the connection, whatever the
    // client asked for: how an unchunked body without a length has to end.
    auto provider = [stream = reply.stream, report, chunked](std::size_t, httplib::DataSink& sink) {
        const bool whole = stream->writeTo([&](std::string_view bytes) {
            return sink.is_writable() && sink.write(bytes.data(), bytes.size());
        });
        report();
        if (whole && chunked)
            sink.done();
        return whole && chunked;
    };
    auto release = [report, held = std::move(held)](bool) mutable {
        report();
        held.reset();
    };
    if (chunked) {
        response.set_chunked_content_provider(reply.contentType.c_str(), std::move(provider), std::move(release));
    } else {
        if (!response.has_header("Connection"))
            response.set_header("Connection", "close");
        response.set_content_provider(reply.contentType.c_str(), std::move(provider), std::move(release));
    }
}

} // namespace kestros::webserver
