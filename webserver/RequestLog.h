#pragma once

#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

namespace kestros::webserver {

// One line per request, written whole even when many requests end at once.
// Lines carry the client, path, status, user and database and what happened,
// never a password and never the statement text, which may hold private data.
class RequestLog {
public:
    explicit RequestLog(std::ostream* out) : out_(out) {}
    void write(const std::string& line);

    // A value a client chose (a user name, a path) as it may stand in a line:
    // control characters as \xHH, so no value can start a line of its own,
    // and at most 120 bytes.
    static std::string printable(std::string_view value);

private:
    std::ostream* out_; // not owned; nullptr writes nothing
    std::mutex mutex_;
};

} // namespace kestros::webserver
