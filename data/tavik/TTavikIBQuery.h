#pragma once

#include "data/fb/FbStatement.h"
#include "data/tavik/SqlStatement.h"
#include "data/tavik/TQNVAppDataSet.h"

#include <string>
#include <string_view>
#include <vector>

namespace kestros {

class TTavikIBDatabase;
class TTavikIBTransaction;

// The module's one query. Open runs the statement and keeps every row in memory
// as a read-only table; ExecSQL runs a statement that returns nothing. At each
// call the connection's mode decides whether the statement goes to Firebird or
// to the application web server; callers read the same columns either way.
//
// The connection and transaction are referred to, not owned, and must outlive
// the query's use of them. Single-threaded.
class TTavikIBQuery : public TQNVAppDataSet {
public:
    TTavikIBQuery();
    ~TTavikIBQuery() override;

    // The statement, as lines. Every change of the lines rebuilds the parameter
    // list from the new text, dropping the values given before.
    const std::vector<std::string>& sql() const { return lines_; }
    void setSQL(const std::vector<std::string>& lines); // only when the joined text differs
    void sqlAdd(std::string line);
    void sqlClear();
    void setSQLText(std::string_view text); // split into lines at CR LF, LF or CR
    std::string sqlText() const;            // the lines, each followed by CR LF

    TTavikIBDatabase* database() const { return database_; }
    void setDatabase(TTavikIBDatabase* database) { database_ = database; }
    TTavikIBTransaction* transaction() const { return transaction_; }
    void setTransaction(TTavikIBTransaction* transaction) { transaction_ = transaction; }

    // Whether the statement is read for placeholders (on by default). Off, the
    // text has no parameters and runs locally exactly as it stands: a
    // statement that carries its values as literals may hold user text whose
    // colons and quote characters the placeholder rules would misread. (A
    // remote run still goes through the protocol's rewriting of the text.)
    bool paramCheck() const { return paramCheck_; }
    void setParamCheck(bool on);

    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    bool isRemote() const;
    void open();
    void execSQL();
    // open() for a caller whose user reads the web server's own words as the
    // failure: when the server answered with its error page, the failure is
    // that page (remote::ServerError), not a query that had no rows.
    void openRaisingServerPages();

    // Runs the statements all or nothing on the query's database, which
    // decides how. Locally they run in one transaction of the query's
    // transaction component, started afresh (what it had open is rolled back
    // first), committed at the end and rolled back when one fails; through
    // the web server they go as one statement (asOneStatement), which the
    // server runs in one transaction. A statement's failure reaches the
    // caller: DatabaseError, or remote::ServerError with the server's page.
    // The query is left with the last statement it ran.
    void runAtomically(const std::vector<SqlStatement>& statements);

private:
    void rebuildParams();
    void setStatement(const SqlStatement& statement);
    void copyRemoteSettings();
    std::vector<fb::BoundParam> boundParams() const;
    void prepareLocal();
    std::string localText() const;

    std::vector<std::string> lines_;
    TTavikIBDatabase* database_ = nullptr;
    TTavikIBTransaction* transaction_ = nullptr;
    int tag_ = 0;
    bool paramCheck_ = true;
};

} // namespace kestros
