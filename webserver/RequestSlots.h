#pragma once

#include <condition_variable>
#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kestros::webserver {

// How many requests do database work at once (--threads). A request holds its
// slot from the moment its body is in until its reply is written - a streamed
// reply keeps it while it streams - so the connections waiting for a client,
// however many, never take a database's capacity. Nor do slow readers: while
// a reply waits for its client to take bytes, its slot serves another
// request, and the reply waits for a slot again before it goes on.
//
// A slot is held for a connection, known by its client's address and port
// (connectionOf): the request handler has them from httplib's request, the
// connection's writes - on whichever thread they run - from its socket.
class RequestSlots {
public:
    explicit RequestSlots(std::size_t count) : free_(count) {}

    static std::string connectionOf(const std::string& address, int port) {
        return address + " " + std::to_string(port);
    }

    // Held while it lives; the slot is free again when the last copy goes.
    using Slot = std::shared_ptr<void>;
    // Waits for a free slot for `connection`; an empty Slot once the server
    // is closing.
    Slot acquire(const std::string& connection);
    // The reply of `connection` starts (true) or stops (false) waiting for its
    // client. Stopping waits for a free slot, unless the server is closing.
    // Nothing happens for a connection that holds no slot.
    void clientWait(const std::string& connection, bool waiting);
    // Wakes every waiter with an empty Slot, now and from now on.
    void close();

private:
    void release(const std::string& connection);

    std::mutex mutex_;
    std::condition_variable freed_;
    std::size_t free_;
    // Each holder, and whether its slot is lent out while it waits.
    std::map<std::string, bool> holders_;
    bool closed_ = false;
};

} // namespace kestros::webserver
