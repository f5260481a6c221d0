#pragma once

#include <firebird/Interface.h>

namespace kestros::fb {

// The status every Firebird call is given. Firebird's wrapper template calls
// checkException after each call, so this is the one place where a failed call
// turns into a DatabaseError carrying the server's message.
class Status : public Firebird::BaseStatusWrapper<Status> {
public:
    Status();
    ~Status();
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;

    static void checkException(Status* status);

private:
    [[noreturn]] void raise();
};

Firebird::IMaster* master();
Firebird::IUtil* util();

// Owns one reference to a reference-counted Firebird interface.
template <typename T> class Ref {
public:
    Ref() = default;
    explicit Ref(T* p) : p_(p) {}
    ~Ref() { reset(); }
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    Ref& operator=(Ref&& o) noexcept {
        if (this != &o) {
            reset();
            p_ = o.p_;
            o.p_ = nullptr;
        }
        return *this;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() {
        if (p_)
            p_->release();
        p_ = nullptr;
    }
    // For calls (commit, detach, close) that release the interface themselves on success.
    T* releaseOwnership() {
        T* p = p_;
        p_ = nullptr;
        return p;
    }

private:
    T* p_ = nullptr;
};

} // namespace kestros::fb
