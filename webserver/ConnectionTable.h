#pragma once

#include "webserver/Transport.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

namespace kestros::webserver {

// The open client connections, by socket: how many there are, from which
// client address, which of them are waiting for a request (or still sending
// its head) and since when. When a limit is reached - the server's, or the
// one of each client address - a new connection takes the place of the one
// that has waited longest without a whole request head, so connections that
// idle or trickle their headers - hundreds of them, if a client opens that
// many - cannot keep anyone else out; only when every such connection is in
// the middle of a request is a new one refused. No address holds more than
// its own limit, so one client never takes every place from the others.
//
// A socket stays registered until its owner removes it, and only then is it
// closed, so a socket shut from here is never one that was closed and reused.
class ConnectionTable {
public:
    ConnectionTable(std::size_t limit, std::size_t limitPerAddress)
        : limit_(limit), limitPerAddress_(limitPerAddress) {}

    enum class Admission { Admitted, Full, AddressFull, Closing };
    // Registers `socket`, from client `address`, as waiting for its first
    // request, making room when needed. Not registered unless Admitted.
    Admission admit(int socket, const std::string& address);
    // The owner starts (true: the request's head is in) or ends (false) a
    // request. False when the connection is to end instead: it was shut to
    // make room, or the server is closing.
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
        std::string address;
        bool busy = false;
        bool shut = false;
        Deadline idleSince{};
    };
    void shut(int socket, Entry& e);
    // Shuts the connection that has waited longest without a request head, of
    // `address` alone when given; false when every one is in a request.
    bool makeRoom(const std::string* address);

    const std::size_t limit_;
    const std::size_t limitPerAddress_;
    std::map<std::string, std::size_t> perAddress_; // entries not shut
    mutable std::mutex mutex_;
    std::condition_variable emptied_;
    std::map<int, Entry> entries_;
    std::size_t counted_ = 0; // entries not shut
    bool closing_ = false;
    std::uint64_t madeRoom_ = 0;
    std::uint64_t admitted_ = 0;
};

} // namespace kestros::webserver
