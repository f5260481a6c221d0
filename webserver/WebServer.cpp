#include "webserver/WebServer.h"

#include "data/remote/FormDecoding.h"
#include "data/remote/RemoteErrors.h"
#include "webserver/AttachmentPool.h"
#include "webserver/RequestLog.h"
#include "webserver/SqlService.h"

#include <httplib.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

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

// The fields of one request, each at most once.
class RequestFields {
public:
    explicit RequestFields(remote::FormFields fields) : fields_(std::move(fields)) {}

    std::optional<std::string> get(const std::string& name) const {
        std::optional<std::string> found;
        for (const auto& [n, v] : fields_) {
            if (n != name)
                continue;
            if (found)
                throw remote::FormError("o campo de formulário \"" + name + "\" veio duas vezes");
            found = v;
        }
        return found;
    }
    std::string require(const std::string& name) const {
        auto v = get(name);
        if (!v)
            throw remote::FormError("falta o campo de formulário \"" + name + "\"");
        return *v;
    }

private:
    remote::FormFields fields_;
};

Credentials credentialsOf(const RequestFields& f) {
    return Credentials{f.require("db"), f.require("u"), f.require("p")};
}

// `finished` runs once a streamed body is written (or given up), for the log.
void apply(const Reply& reply, httplib::Response& res, std::function<void()> finished = nullptr) {
    res.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        res.set_header(name.c_str(), value);
    if (reply.stream) {
        // Logged as soon as the body is written, before the connection closes
        // and the client sees the end; or when the response goes unwritten.
        auto once = std::make_shared<std::once_flag>();
        auto report = [once, finished] {
            if (finished)
                std::call_once(*once, finished);
        };
        // Without a length the body ends when the connection closes, which is
        // how an HTTP/1.0 reply ends anyway; an HTTP/1.1 client is told so.
        res.set_header("Connection", "close");
        res.set_content_provider(
            reply.contentType.c_str(),
            [stream = reply.stream, report](std::size_t, httplib::DataSink& sink) {
                const bool whole = stream->writeTo([&](std::string_view bytes) {
                    return sink.is_writable() && sink.write(bytes.data(), bytes.size());
                });
                report();
                if (whole)
                    sink.done();
                return whole;
            },
            [report](bool) { report(); });
        return;
    }
    res.set_content(reply.body, reply.contentType.c_str());
}

} // namespace

struct WebServer::Impl {
    Impl(const ServerConfig& c, std::ostream* logStream)
        : pool(poolOptions(c)), service(pool, c.embedded, c.compressionLevel), log(logStream) {}

    AttachmentPool pool;
    SqlService service;
    RequestLog log;
    httplib::Server server;
    bool bound = false;
};

WebServer::WebServer(ServerConfig config, std::ostream* log) : config_(std::move(config)) {
    validate(config_);
    impl_ = std::make_unique<Impl>(config_, config_.quiet ? nullptr : log);
    httplib::Server& svr = impl_->server;
    const int threads = config_.threads;
    svr.new_task_queue = [threads] { return new httplib::ThreadPool(static_cast<std::size_t>(threads)); };
    svr.set_payload_max_length(config_.maxBodyBytes);
    svr.set_keep_alive_max_count(100);
    // Replies go out as headers and body in separate writes; without this the
    // body of a small reply waits for the client's delayed acknowledgement.
    svr.set_tcp_nodelay(true);

    const std::string sqlPath = "/" + config_.moduleName + "/sql";
    const std::string loginPath = "/" + config_.moduleName + "/login";
    Impl* impl = impl_.get();
    const std::size_t maxBody = config_.maxBodyBytes;

    // A body we would have to inflate first could grow past any limit.
    svr.set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
        const std::string encoding = req.get_header_value("Content-Encoding");
        if (!encoding.empty() && encoding != "identity") {
            res.status = 415;
            return httplib::Server::HandlerResponse::Handled;
        }
        return httplib::Server::HandlerResponse::Unhandled;
    });

    svr.Post(".*", [impl, sqlPath, loginPath, maxBody](const httplib::Request& req, httplib::Response& res,
                                                      const httplib::ContentReader& reader) {
        const auto started = std::chrono::steady_clock::now();
        Reply reply;
        std::string who;
        if (req.path != sqlPath && req.path != loginPath) {
            reply = refusal(404, "Não há nada em " + req.path + ": o servidor web atende " + sqlPath +
                                     " e " + loginPath + ".");
        } else {
            std::string body;
            bool tooLarge = false;
            const bool read = reader([&](const char* data, std::size_t n) {
                if (body.size() + n > maxBody) {
                    tooLarge = true;
                    return false;
                }
                body.append(data, n);
                return true;
            });
            // httplib refuses a body beyond its own limit (the same size) itself.
            if (tooLarge || (!read && res.status == 413)) {
                reply = refusal(413, "O pedido é maior do que este servidor web aceita (" + std::to_string(maxBody) +
                                         " bytes).");
            } else if (!read) {
                reply = refusal(400, "Não foi possível ler o corpo do pedido.");
            } else {
                try {
                    const RequestFields fields(remote::formDecode(body));
                    const Credentials credentials = credentialsOf(fields);
                    who = " user=" + credentials.user + " db=" + credentials.database;
                    if (req.path == sqlPath) {
                        const auto z = fields.get("z");
                        if (z && *z != "true" && *z != "false")
                            throw remote::FormError("o campo de formulário \"z\" deve ser \"true\" ou \"false\"");
                        reply = impl->service.runSql(SqlRequest{z && *z == "true", credentials, fields.require("q")});
                        who += z && *z == "true" ? " z=true" : " z=false";
                    } else {
                        reply = impl->service.login(credentials);
                    }
                } catch (const remote::FormError& e) {
                    reply = refusal(400, std::string("Pedido malformado: ") + e.what() + ".");
                }
            }
        }
        const std::string line = req.remote_addr + " " + req.method + " " + req.path + " " +
                                 std::to_string(reply.status) + who + " ";
        const auto logOutcome = [impl, line, started](const std::string& outcome, std::optional<std::size_t> rows) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                                  started)
                                .count();
            impl->log.write(line + outcome + (rows ? " rows=" + std::to_string(*rows) : "") + " " +
                            std::to_string(ms) + "ms");
        };
        if (reply.stream) {
            apply(reply, res, [logOutcome, stream = reply.stream.get()] {
                logOutcome(stream->outcome(), stream->rows());
            });
            return;
        }
        apply(reply, res);
        logOutcome(reply.outcome, reply.rows);
    });

    // Everything that is not a POST, and errors found by the HTTP layer itself
    // (413 for a body announced too large, 400 for a broken request), answer
    // the error page too.
    svr.Get(".*", [impl](const httplib::Request& req, httplib::Response& res) {
        apply(refusal(405, "O servidor web só aceita pedidos POST."), res);
        impl->log.write(req.remote_addr + " " + req.method + " " + req.path + " 405");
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

int WebServer::bind() {
    httplib::Server& svr = impl_->server;
    int port = config_.port;
    if (port == 0) {
        port = svr.bind_to_any_port(config_.listen);
        if (port < 0)
            throw ConfigError("não foi possível escutar em " + config_.listen);
    } else if (!svr.bind_to_port(config_.listen, port)) {
        throw ConfigError("não foi possível escutar em " + config_.listen + " na porta " + std::to_string(port));
    }
    impl_->bound = true;
    return port;
}

void WebServer::run() { impl_->server.listen_after_bind(); }

int WebServer::start() {
    const int port = bind();
    thread_ = std::thread([this] { run(); });
    // stop() only reaches a server that is already listening.
    while (!impl_->server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return port;
}

void WebServer::stop() {
    if (impl_)
        impl_->server.stop();
    if (thread_.joinable())
        thread_.join();
}

std::size_t WebServer::idleAttachments() const { return impl_->pool.idleCount(); }
std::uint64_t WebServer::attachmentsMade() const { return impl_->pool.attachmentsMade(); }

} // namespace kestros::webserver
