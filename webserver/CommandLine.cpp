#include "webserver/CommandLine.h"

#include <charconv>

namespace kestros::webserver {

const char* const kUsage =
    "usage: qnv-webserver [options]\n"
    "\n"
    "Serves the module's multi-tier requests: POST /<module>/sql and /<module>/login.\n"
    "\n"
    "  --listen ADDRESS        address to listen on (default 127.0.0.1)\n"
    "  --port N                TCP port (default 8080; 0 picks a free one)\n"
    "  --module NAME           path segment of the requests (default iqnvwebserver.dll)\n"
    "  --threads N             requests served at once (default 16)\n"
    "  --max-body BYTES        largest request body taken; larger ones get 413 (default 4194304)\n"
    "  --compression-level N   zlib level of compressed replies, 1 fastest to 9 smallest (default 1)\n"
    "  --wire-crypt on|off     Firebird wire encryption towards the database server (default on)\n"
    "  --max-idle N            idle database attachments kept for reuse (default 64)\n"
    "  --idle-timeout SECONDS  an idle attachment is closed after this long (default 60)\n"
    "  --embedded              DEMOS AND TESTS ONLY: open database files in this process, where\n"
    "                          Firebird checks no password; only loopback addresses may be used\n"
    "  --quiet                 no line per request on standard error\n"
    "  --help                  this text\n"
    "\n"
    "Without --embedded every database is reached through a Firebird server (a\n"
    "connection string such as localhost:/data/qnv.fdb), which checks each user and\n"
    "password. Passwords and statements never appear in the log.\n";

namespace {

long long number(const std::string& option, const std::string& text, long long min, long long max) {
    long long v = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || v < min || v > max)
        throw UsageError(option + " needs a whole number from " + std::to_string(min) + " to " +
                         std::to_string(max) + ", not \"" + text + "\"");
    return v;
}

} // namespace

ServerConfig parseCommandLine(const std::vector<std::string>& args, bool& help) {
    ServerConfig c;
    help = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size())
                throw UsageError(arg + " needs a value");
            return args[++i];
        };
        if (arg == "--listen") {
            c.listen = value();
        } else if (arg == "--port") {
            c.port = static_cast<int>(number(arg, value(), 0, 65535));
        } else if (arg == "--module") {
            c.moduleName = value();
        } else if (arg == "--threads") {
            c.threads = static_cast<int>(number(arg, value(), 1, 1024));
        } else if (arg == "--max-body") {
            c.maxBodyBytes = static_cast<std::size_t>(number(arg, value(), 64, 1LL << 40));
        } else if (arg == "--compression-level") {
            c.compressionLevel = static_cast<int>(number(arg, value(), 1, 9));
        } else if (arg == "--wire-crypt") {
            const std::string& v = value();
            if (v != "on" && v != "off")
                throw UsageError("--wire-crypt takes on or off, not \"" + v + "\"");
            c.wireCrypt = v == "on";
        } else if (arg == "--max-idle") {
            c.maxIdleAttachments = static_cast<std::size_t>(number(arg, value(), 0, 100000));
        } else if (arg == "--idle-timeout") {
            c.idleTimeout = std::chrono::seconds(number(arg, value(), 1, 86400));
        } else if (arg == "--embedded") {
            c.embedded = true;
        } else if (arg == "--quiet") {
            c.quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            help = true;
        } else {
            throw UsageError("unknown option " + arg);
        }
    }
    return c;
}

} // namespace kestros::webserver
