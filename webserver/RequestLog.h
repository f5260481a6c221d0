#pragma once

#include <mutex>
#include <ostream>
#include <string>

namespace kestros::webserver {

// One line per request, written whole even when many requests end at once.
// Lines carry the client, path, status, user and database and what happened,
// never a password and never the statement text, which may hold private data.
class RequestLog {
public:
    explicit RequestLog(std::ostream* out) : out_(out) {}
    void write(const std::string& line);

private:
    std::ostream* out_; // not owned; nullptr writes nothing
    std::mutex mutex_;
};

} // namespace kestros::webserver
