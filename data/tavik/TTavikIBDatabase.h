#pragma once

#include "data/fb/ConnectionLoss.h"
#include "data/fb/FbAttachment.h"
#include "data/tavik/ConnectionParams.h"
#include "data/tavik/TextRoute.h"
#include "data/tavik/TTavikMultiTierProps.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kestros {

class TTavikIBTransaction;

// The module's database connection. In local mode it attaches to Firebird with
// the user and password of its parameter list; in multi-tier mode it attaches
// nothing and only remembers whether its last connect succeeded, since every
// statement then goes to the application web server. The mode is read from the
// host's INI file at every connect (unless useRegProps is off).
//
// Transactions that name the connection as their default database register
// with it; disconnecting rolls back those still open. Single-threaded.
class TTavikIBDatabase {
public:
    TTavikIBDatabase();
    ~TTavikIBDatabase(); // disconnects first
    TTavikIBDatabase(const TTavikIBDatabase&) = delete;
    TTavikIBDatabase& operator=(const TTavikIBDatabase&) = delete;

    const std::string& databaseName() const { return databaseName_; }
    void setDatabaseName(std::string name) { databaseName_ = std::move(name); }
    ConnectionParams& params() { return params_; }
    const ConnectionParams& params() const { return params_; }
    bool loginPrompt() const { return loginPrompt_; }
    void setLoginPrompt(bool on) { loginPrompt_ = on; }
    int sqlDialect() const { return sqlDialect_; }
    void setSqlDialect(int dialect) { sqlDialect_ = dialect; }

    bool useRegProps() const { return useRegProps_; }
    void setUseRegProps(bool on) { useRegProps_ = on; }
    bool alwaysConnected() const { return alwaysConnected_; }
    void setAlwaysConnected(bool on) { alwaysConnected_ = on; }
    TTavikMultiTierProps& tavikMultiTierProps() { return props_; }
    const TTavikMultiTierProps& tavikMultiTierProps() const { return props_; }
    bool isMultiTier() const { return props_.active; }

    // What the connection's mode means to the code above it, which never asks
    // for the mode itself. Through the web server every read is a request over
    // the network while the window waits, so reads the user did not ask for
    // (the first ledger query at start, the balances' lookups after a query)
    // wait for the user's click; locally they run at once.
    bool readsEagerly() const { return !props_.active; }
    TextRoute textRoute() const { return props_.active ? TextRoute::WebServer : TextRoute::Direct; }

    bool connected() const;
    void setConnected(bool value);

    // Called around connects and disconnects, as the platform's connection did.
    std::function<void()> beforeConnect, afterConnect, beforeDisconnect, afterDisconnect;

    // The Firebird attachment of a local-mode connection; throws when not attached.
    const fb::Attachment& attachment() const;

    // Runs `work`, a call on this connection's attachment. When Firebird says
    // the attachment is gone (the server stopped or the network broke), the
    // dead attachment and the transactions open on it are dropped, so the
    // connection reads as disconnected and its next use connects again: after
    // a server restart the window goes on without being reopened. The caller
    // then gets a ConnectionLostError that says so in Portuguese.
    template <typename Work>
    decltype(auto) onAttachment(Work&& work) {
        try {
            return std::forward<Work>(work)();
        } catch (const DatabaseError& e) {
            if (fb::connectionLost(e))
                dropLostAttachment(e);
            throw;
        }
    }

    // A private connection for one operation: same database name and a copy of
    // the whole parameter list, login prompt off, not yet connected.
    std::unique_ptr<TTavikIBDatabase> makePrivateCopy() const;

private:
    friend class TTavikIBTransaction;
    void registerTransaction(TTavikIBTransaction* t);
    void unregisterTransaction(TTavikIBTransaction* t);

    void connectStep();
    void disconnectStep();
    [[noreturn]] void dropLostAttachment(const DatabaseError& e);
    void readSettings();

    std::string databaseName_;
    ConnectionParams params_;
    bool loginPrompt_ = false;
    int sqlDialect_ = 3;
    bool useRegProps_ = true;
    bool alwaysConnected_ = false;
    TTavikMultiTierProps props_;
    bool multiTierConnected_ = false;
    fb::Attachment attachment_;
    std::vector<TTavikIBTransaction*> transactions_; // not owned; each unregisters itself
};

} // namespace kestros
