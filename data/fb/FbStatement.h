#pragma once

#include "data/fb/FbAttachment.h"
#include "data/fb/FbTransaction.h"
#include "data/table/DataType.h"
#include "data/table/RowProgress.h"
#include "data/table/TableData.h"
#include "data/table/Value.h"

#include <string>
#include <vector>

namespace kestros::fb {

// A value for one positional placeholder ("?"). The type says how a date-time
// travels (a date, a time of day, or both); other values travel as what they hold,
// and Firebird converts them to the placeholder's own type.
struct BoundParam {
    DataType type = DataType::Unknown;
    Value value;
};

// One prepared SQL dialect 3 statement. Move-only; frees itself when it goes.
class Statement {
public:
    [[nodiscard]] static Statement prepare(const Attachment& attachment, const Transaction& transaction,
                                           const std::string& sql);
    Statement(Statement&&) noexcept = default;
    Statement& operator=(Statement&&) noexcept = default;
    ~Statement();

    bool returnsRows() const;
    // The statement's kind as Firebird gives it (isc_info_sql_stmt_select, ...).
    unsigned type() const;
    // How many positional placeholders ("?") it has.
    unsigned placeholderCount() const;
    // The prepared statement itself, for a caller that fetches its own way;
    // it stays owned here.
    Firebird::IStatement* get() const { return stmt_.get(); }

    // Runs a statement that returns no rows.
    void execute(const Transaction& transaction, const std::vector<BoundParam>& params);
    // Runs a query and fetches every row into a new table, telling `progress`
    // (when set) every kRowProgressStep rows.
    TableData fetchAll(const Transaction& transaction, const std::vector<BoundParam>& params,
                       const RowProgress& progress = {});

private:
    Statement(Firebird::IAttachment* att, Firebird::IStatement* stmt) : att_(att), stmt_(stmt) {}

    Firebird::IAttachment* att_ = nullptr; // not owned; the attachment outlives its statements
    Ref<Firebird::IStatement> stmt_;
};

} // namespace kestros::fb
