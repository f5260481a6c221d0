/*
 * Keeps one entry per socket under a single mutex, which the private shut and makeRoom expect
 * their caller to hold. An entry goes from admit through pairs of setBusy calls to remove.
 * Shutting it takes it out of counted_ and perAddress_ at once, but it stays in entries_ until its
 * owner calls remove, and that is what waitUntilEmpty waits for.
 */
#include "webserver/ConnectionTable.h"

#include <sys/socket.h>

namespace kestros::webserver {

// Takes effect once per entry; the shut flag also tells remove that the counts have already been
// lowered. Without it they would drop twice and, being unsigned, could wrap.
void ConnectionTable::shut(int socket, Entry& e) {
    if (e.shut)
        return;
    // Wakes the owner's wait or read; the owner closes the socket itself.
    ::shutdown(socket, SHUT_RDWR);
    e.shut = true;
    --counted_;
    if (--perAddress_[e.address] == 0)
        perAddress_.erase(e.address);
}

// With a null address every client's connections are candidates. The freed place counts
// immediately, before the owner has noticed the shutdown.
bool ConnectionTable::makeRoom(const std::string* address) {
    Entry* oldest = nullptr;
    int oldestSocket = -1;
    for (auto& [s, e] : entries_)
        if (!e.busy && !e.shut && (!address || e.address == *address) && (!oldest || e.idleSince < oldest->idleSince)) {
            oldest = &e;
            oldestSocket = s;
        }
    if (!oldest)
        return false;
    shut(oldestSocket, *oldest);
    ++madeRoom_;
    return true;
}

ConnectionTable::Admission ConnectionTable::admit(int socket, const std::string& address) {
    std::lock_guard lock(mutex_);
    if (closing_)
        return Admission::Closing;
    const auto mine = perAddress_.find(address);
    // A client at its own limit gives up one of its own connections, so the total is unchanged and
    // the server's limit needs no second check: 64 drops to 63 and returns to 64. The iterator
    // must not be used after makeRoom, which may erase the element it points to.
    if (mine != perAddress_.end() && mine->second >= limitPerAddress_) {
        if (!makeRoom(&address))
            return Admission::AddressFull;
    } else if (counted_ >= limit_ && !makeRoom(nullptr)) {
        return Admission::Full;
    }
    entries_[socket] = Entry{address, false, false, std::chrono::steady_clock::now()};
    ++counted_;
    ++perAddress_[address];
    ++admitted_;
    return Admission::Admitted;
}

bool ConnectionTable::setBusy(int socket, bool busy) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(socket);
    if (it == entries_.end() || it->second.shut)
        return false;
    it->second.busy = busy;
    if (!busy) {
        // close() passed over this connection while it was busy, so it has to be shut here, or it
        // would go back to waiting for another request during the shutdown.
        if (closing_) {
            shut(socket, it->second);
            return false;
        }
        it->second.idleSince = std::chrono::steady_clock::now();
    }
    return true;
}

void ConnectionTable::remove(int socket) {
    std::lock_guard lock(mutex_);
    const auto it = entries_.find(socket);
    if (it == entries_.end())
        return;
    if (!it->second.shut) {
        --counted_;
        if (--perAddress_[it->second.address] == 0)
            perAddress_.erase(it->second.address);
    }
    entries_.erase(it);
    if (entries_.empty())
        emptied_.notify_all();
}

void ConnectionTable::close() {
    std::lock_guard lock(mutex_);
    closing_ = true;
    for (auto& [s, e] : entries_)
        if (!e.busy)
            shut(s, e);
}

void ConnectionTable::shutAll() {
    std::lock_guard lock(mutex_);
    for (auto& [s, e] : entries_)
        shut(s, e);
}

bool ConnectionTable::waitUntilEmpty(Deadline deadline) {
    std::unique_lock lock(mutex_);
    // The wait releases the mutex, which lets owners get into remove; the last one to leave wakes
    // it.
    return emptied_.wait_until(lock, deadline, [this] { return entries_.empty(); });
}

bool ConnectionTable::closing() const {
    std::lock_guard lock(mutex_);
    return closing_;
}

std::size_t ConnectionTable::open() const {
    std::lock_guard lock(mutex_);
    return counted_;
}

std::size_t ConnectionTable::busy() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const auto& [s, e] : entries_)
        n += e.busy && !e.shut ? 1 : 0;
    return n;
}

std::uint64_t ConnectionTable::admitted() const {
    std::lock_guard lock(mutex_);
    return admitted_;
}

std::uint64_t ConnectionTable::madeRoom() const {
    std::lock_guard lock(mutex_);
    return madeRoom_;
}

} // namespace kestros::webserver
