#pragma once

#include "data/fb/FbStatus.h"
#include "data/table/TableData.h"

namespace kestros::webserver {

class PacketCompressor;

// Runs a prepared query (without parameters) and fetches every row into a new
// table. Firebird's client spends most of a large fetch in its own calls, so
// the rows are decoded into columns - and handed to `compressor`, when there is
// one - on a second thread while this one goes on fetching. Small results, and
// results with blob columns (read with calls on the same attachment), are
// decoded on this thread alone. Throws DatabaseError with Firebird's message.
TableData fetchAllRows(Firebird::IAttachment& att, Firebird::ITransaction& tra, Firebird::IStatement& statement,
                       PacketCompressor* compressor);

} // namespace kestros::webserver
