/*
 * Pings, one after another, the databases the pool reports as recently opened, and turns the
 * failures into one result. A single failure makes the whole result negative, while having no
 * databases to ask counts as success.
 */
#include "webserver/HealthCheck.h"

#include "data/fb/DatabaseError.h"
#include "webserver/SqlService.h"

namespace kestros::webserver {

HealthCheck::Result HealthCheck::run() {
    // A second caller gets a negative result at once instead of queueing behind a ping that may be
    // slow. The lock is held until the function returns.
    const std::unique_lock running(running_, std::try_to_lock);
    if (!running.owns_lock())
        return {false, "Uma verificação anterior ainda espera os bancos responderem.\n", "verificação anterior em curso"};
    const std::vector<Credentials> databases = pool_.recentlyOpened();
    std::string unreachable;
    std::size_t failed = 0;
    for (const Credentials& c : databases) {
        try {
            AttachmentPool::Lease lease = pool_.acquire(c);
            try {
                lease.attachment().ping();
            } catch (const DatabaseError&) {
                // The lease is out of scope in the outer handler, so it has to be discarded here
                // before rethrowing; a failing acquire goes straight to the outer one.
                lease.discard(); // and the idle ones of this database with it
                throw;
            }
        } catch (const DatabaseError& e) {
            // Refused credentials (a password changed since) still show the server answering.
            if (!loginRefused(e)) {
                ++failed;
                unreachable += (unreachable.empty() ? "sem acesso a " : "; ") + c.database + ": " + e.what();
            }
        }
    }
    // Database names and error texts go only into the last field; the message gives just the
    // counts, with the noun following the total, as in "1 de 3 bancos".
    if (failed > 0)
        return {false, "Sem acesso a " + std::to_string(failed) + " de " + std::to_string(databases.size()) +
                           (databases.size() == 1 ? " banco.\n" : " bancos.\n"), unreachable};
    if (databases.empty())
        return {true, "OK: nenhum banco aberto nos últimos minutos.\n", {}};
    return {true, "OK: " + std::to_string(databases.size()) +
                      (databases.size() == 1 ? " banco responde.\n" : " bancos respondem.\n"),
            {}};
}

} // namespace kestros::webserver
