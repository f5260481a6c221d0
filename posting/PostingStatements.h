#pragma once

#include "data/tavik/Params.h"
#include "data/tavik/SqlStatement.h"
#include "posting/PostingRecords.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The statements of the posting window and of a post. Values that come from
// the user go in as quoted literals (inner quotes doubled) or as parameters;
// a text that holds control characters or is no valid UTF-8 never reaches a
// statement: building one with it raises PostingError.
namespace kestros::posting {

// The payee's name by its typed code, "select nome from favorecidos_kestros
// where codigo = 0" followed by the typed digits (an empty box asks for 0).
// nullopt when the text is no code any payee can have (it holds something
// other than digits, or is too large for a code), so nothing is asked.
std::optional<std::string> payeeByCodeStatement(std::string_view typed);

// The payee's code by its name.
std::string payeeByNameStatement(std::string_view name);

// The cost centres offered for posting: those under the configured root, in code order.
const std::vector<std::string>& costCentreQuery();

// The cost centre of a code, every column.
std::string costCentreStatement(std::string_view code);

// How many cost centres are the code itself or lie below it ("code." and
// more): exactly 1 for a leaf. A code that merely starts with the same
// characters ("2.01.10" for "2.01.1") is not counted, and the code is
// compared as written, so "%" and "_" in it are no wildcards.
std::string leafCountStatement(std::string_view code);

// A payee's supplier code; no row when no payee has that code.
std::string supplierStatement(std::int32_t payeeCode);

// The database server's date.
std::string serverDateStatement();

// The ledger insert, two lines with the parameters xcoddh, xcodigo_favorecido,
// xhistorico, xvalor, xcentro_custo and xdocumento, and the values for them.
const std::vector<std::string>& ledgerInsert();
std::vector<Param> ledgerInsertValues(const LedgerEntry& entry);

// The cash-book insert as one text with every value written in.
std::string cashBookInsert(const CashBookRecord& record);

// The statements of a whole post, to run all or nothing: the ledger insert
// with its values, then, when there is a record, the cash-book insert, which
// carries its values in its text.
std::vector<SqlStatement> postStatements(const LedgerEntry& entry, const std::optional<CashBookRecord>& cashBook);

} // namespace kestros::posting
