#pragma once

#include "data/packet/PacketError.h"
#include "data/packet/PacketFormat.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kestros::packet {

// A cursor over untrusted bytes. Every read checks what remains first and throws
// PacketError naming the offset, so the decoder never looks past the buffer and
// can test a declared count against the remaining bytes before it allocates.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}
    // Bytes that start at offset `base` of a longer stream: offsets, in errors
    // too, count from the stream's start.
    ByteReader(std::string_view bytes, std::size_t base) : bytes_(bytes), base_(base) {}

    std::size_t offset() const noexcept { return base_ + pos_; }
    std::size_t remaining() const noexcept { return bytes_.size() - pos_; }
    bool atEnd() const noexcept { return pos_ == bytes_.size(); }

    [[noreturn]] void fail(std::string detail) const { throw PacketError(offset(), std::move(detail)); }
    [[noreturn]] void failAt(std::size_t offset, std::string detail) const {
        throw PacketError(offset, std::move(detail));
    }

    // Throws unless `count` bytes remain; `what` names them in the message.
    void require(std::size_t count, std::string_view what) const {
        if (count > remaining())
            fail("truncado: esperados " + std::to_string(count) + " bytes de " + std::string(what) + ", restam " +
                 std::to_string(remaining()));
    }

    // `count` items of `itemBytes` each, checked without overflowing the product.
    void requireItems(std::uint64_t count, std::size_t itemBytes, std::string_view what) const {
        if (count > remaining() / itemBytes)
            fail("truncado: " + std::to_string(count) + " itens de " + std::string(what) + " com " + std::to_string(itemBytes) +
                 " bytes cada não cabem nos " + std::to_string(remaining()) + " bytes que restam");
    }

    std::string_view bytes(std::size_t count, std::string_view what) {
        require(count, what);
        const std::string_view out = bytes_.substr(pos_, count);
        pos_ += count;
        return out;
    }

    template <typename T> T number(std::string_view what) {
        T v;
        std::memcpy(&v, bytes(sizeof(T), what).data(), sizeof(T));
        return v;
    }

    // A string with a u16 length in front.
    std::string_view shortString(std::string_view what) {
        const auto length = number<std::uint16_t>(what);
        return bytes(length, what);
    }

private:
    std::string_view bytes_;
    std::size_t base_ = 0;
    std::size_t pos_ = 0;
};

} // namespace kestros::packet
