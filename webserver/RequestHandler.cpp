/*
 * Takes a request through its path, body, form fields and slot to the service, and turns what goes
 * wrong on the way into a refusal. The steps run from cheap to costly: an unknown path is refused
 * before the body is read, and bad credentials fields before a slot is taken. Form errors travel
 * as remote::FormError to one catch, which answers 400. The log line is put together before the
 * reply is handed over, but for a streamed reply it is written when the stream reports its end.
 */
#include "webserver/RequestHandler.h"

#include "data/remote/FormDecoding.h"
#include "data/remote/RemoteErrors.h"
#include "webserver/ReplyWriter.h"

#include <optional>

namespace kestros::webserver {
namespace {

// The fields of one request, each at most once.
class RequestFields {
public:
    explicit RequestFields(remote::FormFields fields) : fields_(std::move(fields)) {}

    // Goes through all fields instead of stopping at the first match, which is how a repeated name
    // is found. Only names that are asked for are checked, so an unknown field may repeat.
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
    // A field that is present but empty passes; only a missing one throws.
    std::string require(const std::string& name) const {
        auto v = get(name);
        if (!v)
            throw remote::FormError("falta o campo de formulário \"" + name + "\"");
        return *v;
    }

private:
    remote::FormFields fields_;
};

// Braced initialisers are evaluated from left to right, so when several fields are missing the
// message names the first in this order.
Credentials credentialsOf(const RequestFields& f) {
    return Credentials{f.require("db"), f.require("u"), f.require("p")};
}

} // namespace

// The service, the slots and the log are kept by reference and must outlive the handler.
RequestHandler::RequestHandler(const ServerConfig& c, SqlService& service, RequestSlots& slots, RequestLog& log)
    : sqlPath_("/" + c.moduleName + "/sql"), loginPath_("/" + c.moduleName + "/login"), maxBody_(c.maxBodyBytes),
      requestTimeout_(c.requestTimeout), service_(service), slots_(slots), log_(log) {}

void RequestHandler::operator()(const httplib::Request& req, httplib::Response& res,
                                const httplib::ContentReader& reader) const {
    // Taken before the body is read, so the logged time includes the upload and getting a slot.
    const auto started = std::chrono::steady_clock::now();
    Reply reply;
    std::string who;
    // Declared out here so that it outlives the try block and is still held when the reply is
    // handed over.
    RequestSlots::Slot slot;
    if (req.path != sqlPath_ && req.path != loginPath_) {
        reply = refusal(404, "Não há nada em " + req.path + ": o servidor web atende " + sqlPath_ + " e " +
                                 loginPath_ + ".");
    } else {
        std::string body;
        bool tooLarge = false;
        const bool read = reader([&](const char* data, std::size_t n) {
            // Checked before appending, so body never passes the limit: with a limit of 100 and 90
            // bytes held, a piece of 20 stops the reading at 90.
            if (body.size() + n > maxBody_) {
                tooLarge = true;
                return false;
            }
            body.append(data, n);
            return true;
        });
        // httplib refuses a body beyond its own limit (the same size) itself.
        if (tooLarge || (!read && res.status == 413)) {
            reply = refusal(413, "O pedido é maior do que este servidor web aceita (" + std::to_string(maxBody_) +
                                     " bytes).");
        } else if (!read) {
            reply = refusal(408, "O corpo do pedido não chegou inteiro em " +
                                     std::to_string(requestTimeout_.count() / 1000) + " s.");
        } else {
            try {
                const RequestFields fields(remote::formDecode(body));
                const Credentials credentials = credentialsOf(fields);
                // Set as soon as the credentials are known, so later refusals are logged with
                // them; a request refused earlier is logged without.
                who = " user=" + RequestLog::printable(credentials.user) +
                      " db=" + RequestLog::printable(credentials.database);
                std::optional<std::string> z;
                if (req.path == sqlPath_) {
                    // Only the sql path looks at this field. Left out, it counts as false below,
                    // but the log then shows no z at all.
                    z = fields.get("z");
                    if (z && *z != "true" && *z != "false")
                        throw remote::FormError("o campo de formulário \"z\" deve ser \"true\" ou \"false\"");
                }
                // An empty slot means the server is shutting down. The field q is asked for only
                // after this, so a request without it holds a slot until its 400 is made.
                slot = slots_.acquire(RequestSlots::connectionOf(req.remote_addr, req.remote_port));
                if (!slot)
                    reply = refusal(503, "O servidor web está encerrando.");
                else if (req.path == sqlPath_)
                    reply = service_.runSql(SqlRequest{z && *z == "true", credentials, fields.require("q")});
                else
                    reply = service_.login(credentials);
                if (z)
                    who += *z == "true" ? " z=true" : " z=false";
            } catch (const remote::FormError& e) {
                reply = refusal(400, std::string("Pedido malformado: ") + e.what() + ".");
            }
        }
    }
    const std::string line = req.remote_addr + " " + req.method + " " + RequestLog::printable(req.path) + " " +
                             std::to_string(reply.status) + who + " ";
    RequestLog& log = log_;
    // Captures copies of the line and the start time because a streamed reply calls it after this
    // function has returned and req may be gone. The duration is taken at the call, so it covers
    // the writing of the body.
    const auto logOutcome = [&log, line, started](const std::string& outcome, std::optional<std::size_t> rows) {
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count();
        log.write(line + outcome + (rows ? " rows=" + std::to_string(*rows) : "") + " " + std::to_string(ms) + "ms");
    };
    // The slot moves along with the reply; left here, it would be let go on return, before the
    // body is streamed. The callback can hold a plain pointer because writeReply's provider shares
    // ownership of the stream.
    if (reply.stream) {
        writeReply(
            reply, req, res,
            [logOutcome, stream = reply.stream.get()] { logOutcome(stream->outcome(), stream->rows()); },
            std::move(slot));
        return;
    }
    writeReply(reply, req, res);
    logOutcome(reply.outcome, reply.rows);
}

} // namespace kestros::webserver
