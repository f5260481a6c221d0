#pragma once

#include <cstring>
#include <string>

namespace kestros::packet {

// Appends `v` as the packet stores numbers: its bytes as the host keeps them,
// which PacketFormat.h makes sure is little-endian.
template <typename T> void put(std::string& out, T v) {
    char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    out.append(b, sizeof(T));
}

} // namespace kestros::packet
