/*
 * Moves whole packets between tables and files, leaving the format to encode and decode.
 */
#include "data/packet/AtomicFile.h"
#include "data/packet/PacketError.h"
#include "data/packet/ResultPacket.h"

namespace kestros::packet {

void saveFile(const TableData& table, const std::filesystem::path& file, const AtomicWriteFaultPoint& faultPoint) {
    // The table is encoded before the call begins, so one that cannot be encoded throws with the
    // file untouched.
    writeFileAtomically(file, encode(table), faultPoint);
}

TableData loadFile(const std::filesystem::path& file) {
    const std::string bytes = readFileSharingReplace(file);
    try {
        return decode(bytes);
    } catch (const PacketError& e) {
        // Keeps the offset and detail and adds the path, which decode does not know.
        throw PacketError(e, file);
    }
}

} // namespace kestros::packet
