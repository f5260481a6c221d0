#pragma once

#include "data/packet/AtomicFile.h"

#include "data/table/TableData.h"

#include <filesystem>
#include <string>
#include <string_view>

// The result packet: one binary form of a whole table (its columns' descriptions,
// every row, the NULLs), laid out column by column so that loading one is a few
// block copies per column plus checks. Snapshot files of the cache folder use it,
// and so will the replies of the application web server. The layout is in
// docs/packet-format.md.
namespace kestros::packet {

// The table's bytes. Throws DataSetError for a table whose columns disagree
// with its row count or fields, or whose names do not fit the format.
std::string encode(const TableData& table);

// Reads a packet back. Throws PacketError (with the offset) for anything that is
// not a complete, well-formed packet: nothing is read past `bytes`, and nothing
// is allocated that the remaining bytes could not fill. The table's vectors get
// their exact sizes, so its memory stays close to its raw bytes.
TableData decode(std::string_view bytes);

// Writes the table's packet to `file`, replacing it atomically: a failure or a
// crash leaves either the old file or the new one, never a mix. Throws
// std::filesystem::filesystem_error naming the file and the system's error.
// The fault point is the writer's (data/packet/AtomicFile.h), for tests.
void saveFile(const TableData& table, const std::filesystem::path& file, const AtomicWriteFaultPoint& faultPoint = {});

// Reads and decodes `file`. Throws std::filesystem::filesystem_error when it
// cannot be read, PacketError (naming the file) when its bytes are no packet.
TableData loadFile(const std::filesystem::path& file);

} // namespace kestros::packet
