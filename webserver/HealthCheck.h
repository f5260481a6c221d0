#pragma once

#include "webserver/AttachmentPool.h"

#include <mutex>
#include <string>

namespace kestros::webserver {

// Whether this server still reaches the databases it serves, for a balancer
// to send requests elsewhere while it does not. Each database opened lately
// is opened again with the credentials that last opened it (an idle
// attachment when there is one) and pinged. Nothing a client merely names
// counts: a database that never opened cannot take a server out of service.
// One check runs at a time; while one waits for an unanswering server the
// others say so at once rather than pile up on it. Thread-safe.
class HealthCheck {
public:
    explicit HealthCheck(AttachmentPool& pool) : pool_(pool) {}

    struct Result {
        bool healthy = false;
        std::string text;   // the answer, which anyone may read: no database named
        std::string detail; // for the log: which database failed, and how
    };
    Result run();

private:
    AttachmentPool& pool_;
    std::mutex running_;
};

} // namespace kestros::webserver
