/*
 * Runs a statement either on the Firebird attachment or through the application web server, as the
 * database's mode says. The text is kept as lines, and a change to it scans the placeholders again
 * and empties the parameters, so the text must be set before the values. Locally, prepareLocal
 * makes sure of a connection and a transaction, then the statement is prepared and run inside
 * onAttachment. open commits that transaction, while execSQL leaves it open, and runAtomically
 * builds on this to run a whole list as one unit.
 */
#include "data/tavik/TTavikIBQuery.h"

#include "data/remote/RemoteErrors.h"
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/tavik/TTavikIBTransaction.h"

#include <exception>

namespace kestros {
namespace {

// Each line, the last one too, ends in CR LF: {"a", "b"} gives "a\r\nb\r\n".
std::string joinLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& l : lines) {
        text += l;
        text += "\r\n";
    }
    return text;
}

// Rolls back what a scope leaves uncommitted, also when the scope ends by an
// error; a broken connection takes its transaction with it.
class UncommittedRollsBack {
public:
    explicit UncommittedRollsBack(TTavikIBTransaction& t) : t_(t) {}
    ~UncommittedRollsBack() {
        try {
            // After a successful commit no transaction is open, so this acts only when the scope
            // ended early.
            if (t_.inTransaction())
                t_.rollback();
        } catch (...) {
            // Nothing is left to undo over a dead attachment.
        }
    }
    UncommittedRollsBack(const UncommittedRollsBack&) = delete;
    UncommittedRollsBack& operator=(const UncommittedRollsBack&) = delete;

private:
    TTavikIBTransaction& t_;
};

// Puts the query's placeholder reading back as it was when the scope ends.
class ParamCheckRestored {
public:
    // Remembers the setting at construction, so it must be created before the first setStatement,
    // which may switch it.
    explicit ParamCheckRestored(TTavikIBQuery& q) : q_(q), was_(q.paramCheck()) {}
    ~ParamCheckRestored() {
        try {
            // Restoring an unchanged setting would still rebuild the parameters and lose their
            // values.
            if (q_.paramCheck() != was_)
                q_.setParamCheck(was_);
        } catch (...) {
            // Reading the last statement for placeholders again cannot fail but by memory.
        }
    }
    ParamCheckRestored(const ParamCheckRestored&) = delete;
    ParamCheckRestored& operator=(const ParamCheckRestored&) = delete;

private:
    TTavikIBQuery& q_;
    bool was_;
};

} // namespace

TTavikIBQuery::TTavikIBQuery() = default;
TTavikIBQuery::~TTavikIBQuery() = default;

void TTavikIBQuery::setSQL(const std::vector<std::string>& lines) {
    // Setting the same text again keeps the parameters with the values already given.
    if (joinLines(lines) == sqlText())
        return;
    lines_ = lines;
    rebuildParams();
}

void TTavikIBQuery::sqlAdd(std::string line) {
    lines_.push_back(std::move(line));
    // The whole text is scanned again for each added line, which drops the values given so far;
    // add all lines first.
    rebuildParams();
}

void TTavikIBQuery::sqlClear() {
    lines_.clear();
    rebuildParams();
}

// Splits at CR, LF or CR LF: "a\r\nb\n\nc" gives "a", "b", "" and "c". A line break at the very
// end adds no empty line.
void TTavikIBQuery::setSQLText(std::string_view text) {
    lines_.clear();
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines_.emplace_back(text.substr(start));
            break;
        }
        lines_.emplace_back(text.substr(start, end - start));
        // CR LF is stepped over as one break; taken singly, it would leave an empty line between
        // every two.
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    rebuildParams();
}

std::string TTavikIBQuery::sqlText() const { return joinLines(lines_); }

void TTavikIBQuery::setParamCheck(bool on) {
    paramCheck_ = on;
    rebuildParams();
}

// With placeholder reading on, "A = :X or B = :X" becomes "A = ? or B = ?"; off, the text goes out
// unchanged.
std::string TTavikIBQuery::localText() const {
    return paramCheck_ ? scanPlaceholders(sqlText()).positionalText : sqlText();
}

void TTavikIBQuery::rebuildParams() {
    params().clear();
    if (!paramCheck_)
        return;
    // A name used twice gets two parameters, so their count and order match the "?" marks of
    // localText.
    for (auto& name : scanPlaceholders(sqlText()).names)
        params().add(Param(std::move(name)));
}

// A query without a database counts as local, and prepareLocal then reports what is missing.
bool TTavikIBQuery::isRemote() const { return database_ && database_->isMultiTier(); }

// Copied again before each remote statement, so a change to the database's settings or credentials
// counts from the next one on. Needs database_ set, which isRemote has checked.
void TTavikIBQuery::copyRemoteSettings() {
    const TTavikMultiTierProps& p = database_->tavikMultiTierProps();
    QNVAppSettings& s = settings();
    s.url = p.url;
    s.dataBaseName = database_->databaseName();
    s.webServer = p.webServer;
    s.altWebServer = p.altWebServer;
    s.user = paramValue(database_->params(), "user_name");
    s.password = paramValue(database_->params(), "password");
    s.proxyHost = p.proxyHost;
    s.proxyPass = p.proxyPass;
    s.proxyPort = p.proxyPort;
    s.proxyUser = p.proxyUser;
    s.useProxy = p.useProxy;
    s.compressed = p.compressed;
    s.transport = p.transport;
}

// Values are bound by position, so the list order must stay that of the placeholders in the text.
std::vector<fb::BoundParam> TTavikIBQuery::boundParams() const {
    std::vector<fb::BoundParam> bound;
    bound.reserve(params().count());
    for (const Param& p : params())
        bound.push_back(fb::BoundParam{p.dataType(), p.value()});
    return bound;
}

void TTavikIBQuery::prepareLocal() {
    if (!database_)
        throw DataSetError("Banco de dados não atribuído");
    if (!transaction_)
        throw DataSetError("Transação não atribuída");
    if (!database_->connected())
        database_->setConnected(true);
    // A transaction already open is joined rather than restarted, which is how several execSQL
    // calls share one.
    if (!transaction_->inTransaction())
        transaction_->baseStart();
}

void TTavikIBQuery::open() {
    if (isRemote()) {
        copyRemoteSettings();
        std::exception_ptr serverPage;
        try {
            remoteStatement(sqlText(), database_->tavikMultiTierProps().showWait);
        } catch (const remote::ServerError&) {
            // Held back so that the caller gets the same DataSetError for a refusal as for a reply
            // without rows, with the server's page as its cause. Transport failures are not caught
            // here.
            serverPage = std::current_exception();
        }
        // Nothing loaded: the server refused the statement, or it is no query.
        if (!isActive())
            throw DataSetError("Missing data provider or data packet", serverPage);
        return;
    }
    prepareLocal();
    const fb::Transaction& tra = transaction_->handle();
    // All rows are fetched before the commit below, since the fetch works inside that transaction.
    TableData rows = database_->onAttachment([&] {
        return fb::Statement::prepare(database_->attachment(), tra, localText())
            .fetchAll(tra, boundParams(), rowProgress());
    });
    loadData(std::move(rows));
    // A local open ends its transaction: whatever else the caller did in it is committed too.
    transaction_->baseCommit();
}

void TTavikIBQuery::openRaisingServerPages() {
    try {
        open();
    } catch (const DataSetError& e) {
        // Only a server's page is carried as a cause; without one the error goes on unchanged.
        if (e.cause())
            std::rethrow_exception(e.cause());
        throw;
    }
}

void TTavikIBQuery::setStatement(const SqlStatement& statement) {
    close();
    setSQL(statement.lines);
    // A statement that carries its values is read for no placeholders: it runs as it stands.
    const bool literal = statement.values.empty();
    // The two flags are opposites when all is in order, so equality means a switch is due: values
    // given with reading off turns it on, no values with reading on turns it off.
    if (paramCheck() == literal)
        setParamCheck(!literal);
    // Must come last, because both setSQL and setParamCheck may rebuild the parameters and empty
    // them.
    assignByName(params(), statement.values);
}

void TTavikIBQuery::runAtomically(const std::vector<SqlStatement>& statements) {
    if (statements.empty())
        return;
    const ParamCheckRestored restored(*this);
    if (isRemote()) {
        // One request is one transaction on the server, so the list has to travel as a single
        // block to succeed or fail together.
        setStatement(asOneStatement(statements));
        execSQL();
        return;
    }
    if (!transaction_)
        throw DataSetError("Transação não atribuída");
    transaction_->setActive(false);
    transaction_->startTransaction();
    // Created once the transaction has started: if the third of three statements fails, the first
    // two are undone on the way out.
    const UncommittedRollsBack scope(*transaction_);
    for (const SqlStatement& s : statements) {
        setStatement(s);
        // Finds the transaction started above still open and adds to it without committing.
        execSQL();
    }
    transaction_->commit();
}

void TTavikIBQuery::execSQL() {
    if (isRemote()) {
        copyRemoteSettings();
        // A server's error page reaches the caller directly here, not wrapped as in open.
        remoteStatement(sqlText(), database_->tavikMultiTierProps().showWait);
        return;
    }
    prepareLocal();
    const fb::Transaction& tra = transaction_->handle();
    database_->onAttachment([&] {
        fb::Statement::prepare(database_->attachment(), tra, localText())
            .execute(tra, boundParams());
    });
}

} // namespace kestros
