/*
 * Builds the message once from offset and detail, and again with the file's path when a load
 * fails.
 */
#include "data/packet/PacketError.h"

#include "data/platform/Utf8Path.h"

#include <utility>

namespace kestros {

PacketError::PacketError(std::size_t offset, std::string detail)
    : DataSetError("Pacote de dados inválido na posição " + std::to_string(offset) + ": " + detail), offset_(offset),
      detail_(std::move(detail)) {}

// Starts from the cause's detail, not its what(), so the introductory words and the position are
// not repeated.
PacketError::PacketError(const PacketError& cause, std::filesystem::path file)
    : DataSetError("Pacote de dados inválido em " + platform::utf8FromPath(file) + " na posição " + std::to_string(cause.offset()) + ": " +
                   cause.detail()),
      offset_(cause.offset()), detail_(cause.detail()), file_(std::move(file)) {}

} // namespace kestros
