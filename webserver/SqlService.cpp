/*
 * Answers a client's SQL statement or login check with a Reply, turning database errors into error
 * pages. Both entry points go through refusesDatabase() first, so a refused connection string
 * never reaches the pool. runSql() then leases an attachment, starts a transaction and prepares
 * the text. A query passes all three on to a SelectStream, which may outlive the call; any other
 * accepted statement is executed and committed before it returns.
 */
#include "webserver/SqlService.h"

#include "data/fb/DatabaseError.h"
#include "data/fb/FbTransaction.h"
#include "webserver/ConnectionLoss.h"
#include "webserver/ConnectionString.h"
#include "webserver/SelectStream.h"

#include <ibase.h>

#include <optional>
#include <vector>

namespace kestros::webserver {
namespace {

constexpr std::intptr_t kLoginRefused = isc_login;

// Names the statement in the reply's outcome, as in "insert, confirmado". Types not listed here
// fall to "statement".
std::string statementClass(unsigned type) {
    switch (type) {
    case isc_info_sql_stmt_select:
    case isc_info_sql_stmt_select_for_upd:
        return "select";
    case isc_info_sql_stmt_insert:
        return "insert";
    case isc_info_sql_stmt_update:
        return "update";
    case isc_info_sql_stmt_delete:
        return "delete";
    case isc_info_sql_stmt_ddl:
        return "ddl";
    case isc_info_sql_stmt_exec_procedure:
        return "procedure";
    default:
        return "statement";
    }
}

} // namespace

// Writes `reply` only when it returns true. The host list is checked before embedded_, so a server
// that is not allowed is refused in embedded mode too. A string without a server passes only when
// embedded_ is set.
bool SqlService::refusesDatabase(const Credentials& c, Reply& reply) const {
    const std::optional<std::string> host = databaseServerHost(c.database);
    if (host && !hosts_.allows(*host)) {
        reply = errorPageReply("Este servidor web não abre bancos no servidor \"" + *host +
                                   "\": só nos servidores de banco que o operador autorizou (--allow-db-host).",
                               "recusado: servidor de banco não autorizado");
        return true;
    }
    if (embedded_ || host)
        return false;
    reply = errorPageReply("Este servidor web só abre bancos por um servidor Firebird, que confere o usuário e a "
                           "senha: indique o banco como servidor:caminho (por exemplo "
                           "localhost:/data/qnv.fdb).",
                           "recusado: sem servidor na string de conexão");
    return true;
}

Reply SqlService::runSql(const SqlRequest& request) {
    Reply reply;
    if (refusesDatabase(request.credentials, reply))
        return reply;
    try {
        // Optional, so that a broken lease can be ended before its replacement is asked for.
        std::optional<AttachmentPool::Lease> lease(pool_.acquire(request.credentials));
        // Declared after the lease and so destroyed before it: the transaction must end while its
        // attachment is still held.
        fb::Transaction tra;
        try {
            tra = fb::Transaction::start(lease->attachment());
        } catch (const DatabaseError& e) {
            // An idle attachment whose server went away fails at its first call,
            // before anything ran: one fresh attachment is tried instead.
            if (!connectionBroken(e))
                throw;
            lease->discard();
            lease.reset();
            lease.emplace(pool_.attachFresh(request.credentials));
            // This second start is not retried: if it fails as well, the exception reaches the
            // outer handlers and becomes the error page.
            tra = fb::Transaction::start(lease->attachment());
        }
        try {
            const fb::Attachment& att = lease->attachment();
            fb::Status st;
            // The 3 is the SQL dialect. Prefetching the metadata brings the type and the message
            // formats along with the prepare, sparing the calls below further round trips.
            fb::Ref<Firebird::IStatement> stmt(att.get()->prepare(&st, tra.get(),
                                                                 static_cast<unsigned>(request.statement.size()),
                                                                 request.statement.c_str(), 3,
                                                                 Firebird::IStatement::PREPARE_PREFETCH_METADATA));
            const unsigned type = stmt->getType(&st);
            // Such a statement would interfere with the transaction that this method starts and
            // commits itself.
            if (type == isc_info_sql_stmt_start_trans || type == isc_info_sql_stmt_commit ||
                type == isc_info_sql_stmt_rollback)
                return errorPageReply("Comandos de transação não passam pelo servidor web: cada comando é confirmado "
                                      "sozinho.",
                                      "recusado: comando de transação");
            fb::Ref<Firebird::IMessageMetadata> input(stmt->getInputMetadata(&st));
            // execute() below is given no input message, so a statement expecting values has to be
            // turned away before it runs.
            if (input->getCount(&st) != 0)
                return errorPageReply("O comando tem parâmetros (\"?\"); o servidor web roda comandos com os valores "
                                      "escritos no texto.",
                                      "recusado: parâmetros");

            if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
                reply.contentType = "application/octet-stream";
                // The stream takes over lease, transaction and statement, because rows may still
                // be fetched after this method has returned. From here on the locals are moved
                // from and must not be used. Level 0 stands for an uncompressed reply.
                auto select = std::make_shared<SelectStream>(std::move(*lease), std::move(tra), std::move(stmt),
                                                             request.compressed ? level_ : 0);
                // A result already fetched to its end goes out as a plain body with its row count;
                // otherwise the reply carries the stream, and the rest is produced while it is
                // sent.
                if (select->fetchedAll()) {
                    reply.body = select->wholeBody();
                    reply.rows = select->rows();
                    reply.outcome = select->outcome();
                } else {
                    reply.stream = std::move(select);
                }
                return reply;
            }

            // Procedures may answer with one row; it is read and dropped.
            fb::Ref<Firebird::IMessageMetadata> output(stmt->getOutputMetadata(&st));
            // One byte extra keeps the buffer from being empty: a plain INSERT returns no columns,
            // so its length 0 becomes 1 and data() points at real storage.
            std::vector<unsigned char> outBuffer(output->getMessageLength(&st) + 1);
            stmt->execute(&st, tra.get(), nullptr, nullptr, output.get(), outBuffer.data());
            // Must come before "OK" is written: a commit that fails throws, and the client gets
            // the error page instead of a false success.
            tra.commit();
            reply.body = "OK";
            reply.outcome = statementClass(type) + ", confirmado";
            return reply;
        } catch (const DatabaseError& e) {
            // Only a lost connection discards the attachment; an ordinary error such as a syntax
            // mistake does not. Either way the exception goes on to the outer handler, which
            // builds the page.
            if (connectionBroken(e))
                lease->discard();
            throw;
        }
    } catch (const DatabaseError& e) {
        return errorPageReply(e.what(), "erro do banco " + std::to_string(e.gdsCode()));
    } catch (const std::exception& e) {
        return errorPageReply(e.what(), "falhou");
    }
}

Reply SqlService::login(const Credentials& credentials) {
    Reply reply;
    if (refusesDatabase(credentials, reply))
        return reply;
    try {
        // Attaches afresh instead of calling acquire(), so the credentials are put to Firebird now
        // and not matched with an idle attachment. The lease is needed only for this check and
        // ends with the block.
        AttachmentPool::Lease lease = pool_.attachFresh(credentials);
        reply.body = "true";
        reply.outcome = "login aceito";
    } catch (const DatabaseError& e) {
        // Either sign of a refused login is enough: the error code, or SQLSTATE 28000 (invalid
        // authorization). An unreachable server shows neither and gets the error page, so "false"
        // is kept for bad credentials.
        if (e.gdsCode() == kLoginRefused || e.sqlState() == "28000") {
            reply.body = "false";
            reply.outcome = "login recusado";
        } else {
            reply = errorPageReply(e.what(), "erro do banco " + std::to_string(e.gdsCode()));
        }
    } catch (const std::exception& e) {
        reply = errorPageReply(e.what(), "falhou");
    }
    return reply;
}

} // namespace kestros::webserver
