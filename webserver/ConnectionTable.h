#pragma once

#include "webserver/Transport.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>

namespace kestros::webserver {

// The open client connections, by socket: how many there are, which of them
// are waiting for a request and since when. When the limit is reached, a new
// connection takes the place of the one that has waited longest without a
// request, so idle connections - hundreds of them, if a client opens that
// many - cannot keep anyone else out; only when every connection is in the
// middle of a request is a new one refused.
//
// A socket stays registered until its owner removes it, and only then is it
// closed, so a socket shut from here is never one that was closed and reused.
class ConnectionTable {
public:
    explicit ConnectionTable(std::size_t limit) : limit_(limit) {}

    enum class Admission { Admitted, Full, Closing };
    // Registers `socket` as waiting for its first request, making room when
    // needed. Not registered unless Admitted.
    Admission admit(int socket);
    // The owner starts (true) or ends (false) a request. False when the
    // connection is to end instead: it was shut to make room, or the server
    // is closing.
    bool setBusy(int socket, bool busy);
    void remove(int socket);

    // From now on nothing is admitted, and every connection that waits for a
    // request is shut; those in the middle of one end after it.
    void close();
    // Shuts every connection left, in a request or not.
    void shutAll();
    // True once no connection is left; false when the deadline came first.
    bool waitUntilEmpty(Deadline deadline);

    bool closing() const;
    std::size_t open() const; // connections counted against the limit
    std::size_t busy() const; // of which in the middle of a request
    std::uint64_t madeRoom() const;
    std::uint64_t admitted() const;

private:
    struct Entry {
        bool busy = false;
        bool shut = false;
        Deadline idleSince{};
    };
    void shut(int socket, Entry& e);

    const std::size_t limit_;
    mutable std::mutex mutex_;
    std::condition_variable emptied_;
    std::map<int, Entry> entries_;
    std::size_t counted_ = 0; // entries not shut
    bool closing_ = false;
    std::uint64_t madeRoom_ = 0;
    std::uint64_t admitted_ = 0;
};

} // namespace kestros::webserver
