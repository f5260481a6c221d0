#include "data/packet/AtomicFile.h"
#include "data/packet/PacketError.h"
#include "data/packet/ResultPacket.h"

#include <cerrno>
#include <fstream>
#include <system_error>

namespace kestros::packet {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void failRead(const fs::path& file, std::error_code error) {
    throw fs::filesystem_error("Não é possível ler", file, error);
}

std::error_code lastError() {
    return std::error_code(errno != 0 ? errno : EIO, std::generic_category());
}

std::string readWholeFile(const fs::path& file) {
    std::error_code error;
    const auto size = fs::file_size(file, error);
    if (error)
        failRead(file, error);
    errno = 0;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        failRead(file, lastError());
    // Sized by the file so the bytes are read once into exactly their room.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        failRead(file, lastError());
    // A file that grew while it was read is being written by someone else.
    if (in.peek() != std::ifstream::traits_type::eof())
        failRead(file, std::make_error_code(std::errc::file_too_large));
    return bytes;
}

} // namespace

void saveFile(const TableData& table, const std::filesystem::path& file, const AtomicWriteFaultPoint& faultPoint) {
    writeFileAtomically(file, encode(table), faultPoint);
}

TableData loadFile(const std::filesystem::path& file) {
    const std::string bytes = readWholeFile(file);
    try {
        return decode(bytes);
    } catch (const PacketError& e) {
        throw PacketError(e, file);
    }
}

} // namespace kestros::packet
