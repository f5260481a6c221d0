#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

// Edits that break a packet laid out by hand at one known place.
namespace kestros::test {

using ByteEdit = std::function<void(std::string&)>;

inline ByteEdit setByte(std::size_t at, char value) {
    return [=](std::string& b) { b[at] = value; };
}

inline ByteEdit setU32(std::size_t at, std::uint32_t value) {
    return [=](std::string& b) { std::memcpy(b.data() + at, &value, 4); };
}

inline ByteEdit setU64(std::size_t at, std::uint64_t value) {
    return [=](std::string& b) { std::memcpy(b.data() + at, &value, 8); };
}

} // namespace kestros::test
