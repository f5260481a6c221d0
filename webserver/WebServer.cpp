#include "webserver/WebServer.h"

#include "webserver/AttachmentPool.h"
#include "webserver/ConnectionServer.h"
#include "webserver/ReplyWriter.h"
#include "webserver/RequestHandler.h"
#include "webserver/RequestLog.h"
#include "webserver/RequestSlots.h"
#include "webserver/SqlService.h"
#include "webserver/TlsContext.h"

#include <httplib.h>

#include <atomic>

namespace kestros::webserver {
namespace {

fb::AttachOptions attachOptions(const ServerConfig& c) {
    fb::AttachOptions o;
    o.charset = "UTF8";
    // Without --embedded only the remote provider may attach, so every
    // attachment goes through a server that checks the password.
    if (!c.embedded)
        o.config += "Providers = Remote\n";
    o.config += c.wireCrypt ? "WireCrypt = Enabled\n" : "WireCrypt = Disabled\n";
    // Compressing Firebird's wire between here and the database costs more than
    // it saves on the links this server sits on; its own replies compress better.
    o.config += "WireCompression = false\n";
    return o;
}

PoolOptions poolOptions(const ServerConfig& c) {
    PoolOptions p;
    p.base = attachOptions(c);
    p.maxIdle = c.maxIdleAttachments;
    p.maxIdlePerKey = std::max<std::size_t>(1, std::min<std::size_t>(c.maxIdleAttachments, 16));
    p.idleTimeout = c.idleTimeout;
    return p;
}

ConnectionOptions connectionOptions(const ServerConfig& c, const TlsContext* tls, RequestSlots& slots) {
    ConnectionOptions o;
    o.maxConnections = c.maxConnections;
    o.maxConnectionsPerClient = c.connectionsPerClient();
    o.keepAliveTimeout = c.keepAliveTimeout;
    o.headerTimeout = c.headerTimeout;
    o.requestTimeout = c.requestTimeout;
    o.writeTimeout = c.writeTimeout;
    o.maxBody = c.maxBodyBytes;
    o.tls = tls ? tls->get() : nullptr;
    o.writeWaits = [&slots](const std::string& connection, bool waiting) { slots.clientWait(connection, waiting); };
    return o;
}

std::unique_ptr<TlsContext> tlsContext(const ServerConfig& c) {
    return c.tls() ? std::make_unique<TlsContext>(c.tlsCertificate, c.tlsKey) : nullptr;
}

} // namespace

struct WebServer::Impl {
    Impl(const ServerConfig& c, std::ostream* logStream)
        : pool(poolOptions(c)), service(pool, c.embedded, c.compressionLevel, DatabaseHosts(allowedDatabaseHosts(c))), log(logStream),
          slots(static_cast<std::size_t>(c.threads)), tls(tlsContext(c)),
          server(connectionOptions(c, tls.get(), slots), [this](const std::string& line) { log.write(line); }),
          handler(c, service, slots, log) {}

    AttachmentPool pool;
    SqlService service;
    RequestLog log;
    RequestSlots slots;
    std::unique_ptr<TlsContext> tls;
    ConnectionServer server;
    RequestHandler handler;
    bool shutDown = false;
    std::atomic<bool> listenEnded{false};
};

WebServer::WebServer(ServerConfig config, std::ostream* log) : config_(std::move(config)) {
    validate(config_);
    impl_ = std::make_unique<Impl>(config_, config_.quiet ? nullptr : log);
    httplib::Server& svr = impl_->server;
    svr.set_payload_max_length(config_.maxBodyBytes);
    // What the replies' Keep-Alive header says; the connections keep to it.
    svr.set_keep_alive_max_count(ConnectionOptions{}.maxRequestsPerConnection);
    svr.set_keep_alive_timeout(config_.keepAliveTimeout.count());
    // Replies go out as headers and body in separate writes; without this the
    // body of a small reply waits for the client's delayed acknowledgement.
    svr.set_tcp_nodelay(true);
    Impl* impl = impl_.get();

    // A body we would have to inflate first could grow past any limit.
    svr.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const std::string encoding = req.get_header_value("Content-Encoding");
        if (!encoding.empty() && encoding != "identity") {
            res.status = 415;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    svr.Post(".*", [impl](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& reader) {
        impl->handler(req, res, reader);
    });

    // Everything that is not a POST, and errors found by the HTTP layer itself
    // (413 for a body announced too large, 400 for a broken request), answer
    // the error page too.
    svr.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        writeReply(refusal(405, "O servidor web só aceita pedidos POST."), req, res);
        impl->log.write(req.remote_addr + " " + req.method + " " + RequestLog::printable(req.path) + " 405");
    });
    svr.set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& res) {
        if (!res.body.empty())
            return httplib::Server::HandlerResponse::Unhandled;
        std::string message = "O pedido foi recusado (status HTTP " + std::to_string(res.status) + ").";
        if (res.status == 413)
            message = "O pedido é maior do que este servidor web aceita.";
        else if (res.status == 415)
            message = "O corpo do pedido não pode vir compactado.";
        const Reply r = refusal(res.status, message);
        res.set_content(r.body, r.contentType.c_str());
        return httplib::Server::HandlerResponse::Handled;
    }));
    svr.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        const Reply r = refusal(500, "O servidor web falhou neste pedido.");
        res.status = 500;
        res.set_content(r.body, r.contentType.c_str());
    });
}

WebServer::~WebServer() { stop(); }

int WebServer::start(std::function<void()> ended) {
    httplib::Server& svr = impl_->server;
    int port = config_.port;
    if (port == 0) {
        port = svr.bind_to_any_port(config_.listen);
        if (port < 0)
            throw ConfigError("não foi possível escutar em " + config_.listen);
    } else if (!svr.bind_to_port(config_.listen, port)) {
        throw ConfigError("não foi possível escutar em " + config_.listen + " na porta " + std::to_string(port));
    }
    impl_->server.widenBacklog();
    Impl* impl = impl_.get();
    thread_ = std::thread([impl, ended = std::move(ended)] {
        impl->server.listen_after_bind();
        impl->listenEnded = true;
        if (ended)
            ended();
    });
    // stop() only reaches a server that is already listening.
    while (!svr.is_running() && !impl->listenEnded)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void WebServer::shutdown(std::chrono::milliseconds grace) {
    if (!impl_ || impl_->shutDown)
        return;
    impl_->shutDown = true;
    Impl* impl = impl_.get();
    // New connections are turned away with 503 while the listening socket is
    // still open, so nobody meets a refused connection during the grace time.
    impl->server.closeConnections(grace, [impl] {
        impl->slots.close();
        impl->pool.cancelActive();
    });
    impl->server.stop();
    if (thread_.joinable())
        thread_.join();
}

std::size_t WebServer::idleAttachments() const { return impl_->pool.idleCount(); }
std::uint64_t WebServer::attachmentsMade() const { return impl_->pool.attachmentsMade(); }
std::size_t WebServer::openConnections() const { return impl_->server.openConnections(); }
std::size_t WebServer::busyConnections() const { return impl_->server.busyConnections(); }
std::uint64_t WebServer::connectionsAccepted() const { return impl_->server.connectionsAccepted(); }
std::uint64_t WebServer::connectionsClosedToMakeRoom() const { return impl_->server.connectionsClosedToMakeRoom(); }

} // namespace kestros::webserver
