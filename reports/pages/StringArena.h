#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestros::reports {

// Texts kept back to back in one buffer and named by number, so that a
// prepared report holds each text once and a page refers to it with four
// bytes. Append-only; not for use from two threads while it grows.
class StringArena {
public:
    using Id = std::uint32_t;
    static constexpr Id kNone = 0xffffffffu;

    Id add(std::string_view text);
    std::string_view at(Id id) const {
        return {bytes_.data() + offsets_[id], offsets_[id + 1] - offsets_[id]};
    }
    std::size_t size() const { return offsets_.size() - 1; }
    std::size_t memoryBytes() const;

private:
    std::string bytes_;
    std::vector<std::uint32_t> offsets_{0};
};

} // namespace kestros::reports
