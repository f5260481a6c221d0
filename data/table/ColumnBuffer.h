#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace kestros {

// A contiguous array of plain values, grown and trimmed in place where the
// allocator can: the storage of a column, which fills row by row to millions
// of rows and is then trimmed to its size. std::vector copies everything at
// each doubling and once more to trim, holding both copies meanwhile; this
// array is resized with realloc, which the C library does for a large block
// by moving its pages rather than its bytes, and which trims a block where it
// lies. So a fetch of a million rows copies nothing as its columns grow, the
// room not yet written costs no memory, and the trim gives the tail back.
// Readers see one array, as with std::vector.
template <typename T> class ColumnBuffer {
    static_assert(std::is_trivially_copyable_v<T>, "ColumnBuffer moves its values as bytes");

public:
    ColumnBuffer() = default;
    ColumnBuffer(std::initializer_list<T> values) { assign(values.begin(), values.end()); }
    ColumnBuffer(const ColumnBuffer& other) { assign(other.begin(), other.end()); }
    ColumnBuffer(ColumnBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    ColumnBuffer& operator=(const ColumnBuffer& other) {
        if (this != &other)
            assign(other.data(), other.data() + other.size());
        return *this;
    }
    ColumnBuffer& operator=(ColumnBuffer&& other) noexcept {
        if (this != &other) {
            std::free(data_);
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    ~ColumnBuffer() { std::free(data_); }

    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    bool empty() const { return size_ == 0; }
    T* data() { return data_; }
    const T* data() const { return data_; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T& front() { return data_[0]; }
    const T& front() const { return data_[0]; }
    T& back() { return data_[size_ - 1]; }
    const T& back() const { return data_[size_ - 1]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }

    void reserve(std::size_t n) {
        if (n > capacity_)
            setCapacity(n);
    }
    void resize(std::size_t n) { resize(n, T{}); }
    void resize(std::size_t n, T value) {
        if (n > size_) {
            grow(n);
            std::fill(data_ + size_, data_ + n, value);
        }
        size_ = n;
    }
    // New values left as they are, for a caller that writes them all next.
    // Takes no more room than asked for.
    void resizeForOverwrite(std::size_t n) {
        reserve(n);
        size_ = n;
    }
    // Room for n more values at the end, grown as append grows; left as it is,
    // for the caller to write.
    T* extend(std::size_t n) {
        grow(size_ + n);
        T* at = data_ + size_;
        size_ += n;
        return at;
    }
    void push_back(T value) { // by value: it may be one of ours, which growing moves
        if (size_ == capacity_)
            grow(size_ + 1);
        data_[size_++] = value;
    }
    void append(const T* values, std::size_t n) {
        if (n == 0)
            return;
        grow(size_ + n);
        std::memcpy(static_cast<void*>(data_ + size_), values, n * sizeof(T));
        size_ += n;
    }
    // From any contiguous values of T's size (chars into bytes, say).
    template <std::contiguous_iterator It>
        requires(sizeof(std::iter_value_t<It>) == sizeof(T))
    void assign(It first, It last) {
        const auto n = static_cast<std::size_t>(last - first);
        size_ = 0;
        resizeForOverwrite(n);
        if (n != 0)
            std::memcpy(static_cast<void*>(data_), std::to_address(first), n * sizeof(T));
    }
    void assign(std::size_t n, T value) {
        size_ = 0;
        reserve(n);
        resize(n, value);
    }
    void clear() { size_ = 0; }
    void shrink_to_fit() {
        if (capacity_ != size_)
            setCapacity(size_);
    }

    friend bool operator==(const ColumnBuffer& a, const ColumnBuffer& b) {
        return a.size_ == b.size_ && (a.size_ == 0 || std::memcmp(a.data_, b.data_, a.size_ * sizeof(T)) == 0);
    }

private:
    void grow(std::size_t needed) {
        if (needed > capacity_)
            setCapacity(std::max({needed, 2 * capacity_, std::size_t{16}}));
    }
    void setCapacity(std::size_t n) {
        if (n == 0) {
            std::free(std::exchange(data_, nullptr));
        } else {
            void* block = std::realloc(data_, n * sizeof(T));
            if (!block)
                throw std::bad_alloc();
            data_ = static_cast<T*>(block);
        }
        capacity_ = n;
    }

    T* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace kestros
