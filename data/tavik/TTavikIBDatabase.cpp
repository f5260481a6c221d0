/*
 * Opens and closes the connection in either of its two modes and keeps the transactions that
 * depend on it in step. setConnected runs the callbacks around connectStep and disconnectStep, and
 * connectStep reads the settings first because they decide the mode. The list of registered
 * transactions is shared by disconnecting, losing the attachment and destruction, each of which
 * goes through it before the attachment is gone or forgotten.
 */
#include "data/tavik/TTavikIBDatabase.h"

#include "data/platform/IniFile.h"
#include "data/platform/PlatformPaths.h"
#include "data/remote/FormEncoding.h"
#include "data/remote/LoginRequest.h"
#include "data/remote/RemoteErrors.h"
#include "data/table/Errors.h"
#include "data/tavik/TTavikIBTransaction.h"

#include <algorithm>
#include <cctype>

namespace kestros {
namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which a
// plain char above 127 can be.
std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

} // namespace

TTavikIBDatabase::TTavikIBDatabase() = default;

TTavikIBDatabase::~TTavikIBDatabase() {
    // An exception leaving a destructor would end the program, and the disconnect callbacks and
    // rollbacks run in here.
    try {
        setConnected(false);
    } catch (...) {
        // Nothing sensible to report from a destructor; the attachment is dropped below.
    }
    for (auto* t : transactions_)
        t->databaseGone();
}

bool TTavikIBDatabase::connected() const { return props_.active ? multiTierConnected_ : attachment_.isAttached(); }

void TTavikIBDatabase::setConnected(bool value) {
    // Asking for the state already held does nothing, so the callbacks run once per change.
    if (value == connected())
        return;
    if (value) {
        if (beforeConnect)
            beforeConnect();
        // When this throws, afterConnect is not called.
        connectStep();
        if (afterConnect)
            afterConnect();
    } else {
        if (beforeDisconnect)
            beforeDisconnect();
        disconnectStep();
        if (afterDisconnect)
            afterDisconnect();
    }
}

void TTavikIBDatabase::readSettings() {
    if (!useRegProps_)
        return;
    readMultiTierSettings(IniFile::load(platform::iniFilePath()), props_);
}

void TTavikIBDatabase::connectStep() {
    readSettings();
    if (!props_.active) {
        fb::AttachOptions options;
        options.user = paramValue(params_, "user_name");
        options.password = paramValue(params_, "password");
        // Without an "lc_ctype" line the character set that AttachOptions starts with stays.
        if (const std::string charset = paramValue(params_, "lc_ctype"); !charset.empty())
            options.charset = charset;
        attachment_ = fb::Attachment::attach(databaseName_, options);
        return;
    }

    const remote::FormFields fields = {{"db", databaseName_},
                                       {"u", paramValue(params_, "user_name")},
                                       {"p", paramValue(params_, "password")}};
    // With alwaysConnected_ off no request is sent, and this starting answer alone marks the
    // connection as connected.
    std::string answer = "true";
    if (alwaysConnected_) {
        remote::checkFieldsTravelExactly(fields);
        answer = remote::postLoginRequest(props_.url + "/" + props_.webServer + "/login",
                                          remote::formEncode(fields), props_.transport);
    }
    const std::string lower = lowered(answer);
    // Compared in lower case, so "True" and "TRUE" both count. The flag is set before the throw
    // below, so a refused login reads as disconnected.
    multiTierConnected_ = lower == "true";
    if (lower == "false")
        throw remote::LoginRefused("Não foi possível conectar. Usuário/Senha inválidos\r" + answer);
}

void TTavikIBDatabase::disconnectStep() {
    if (props_.active) {
        multiTierConnected_ = false;
        return;
    }
    // Work left open when the connection goes is undone, never committed by accident.
    for (auto* t : transactions_)
        t->rollbackIfOpen();
    // Comes after the rollbacks, which need the attachment still alive.
    attachment_.detach();
}

void TTavikIBDatabase::dropLostAttachment(const DatabaseError& e) {
    // Nothing can be rolled back or detached over a dead attachment; the
    // server has undone the open work already.
    for (auto* t : transactions_)
        t->rollbackIfOpen();
    // An empty attachment makes connected() false, which is what lets the next prepareLocal of a
    // query connect again.
    attachment_ = fb::Attachment{};
    throw ConnectionLostError("A conexão com o banco de dados caiu (" + databaseName_ +
                                  "); o que estava em andamento não foi gravado. A próxima operação conecta de novo.\r" +
                                  e.what(),
                              e.gdsCode(), e.sqlCode(), e.sqlState());
}

const fb::Attachment& TTavikIBDatabase::attachment() const {
    if (!attachment_.isAttached())
        throw DataSetError("Banco de dados não conectado");
    return attachment_;
}

std::unique_ptr<TTavikIBDatabase> TTavikIBDatabase::makePrivateCopy() const {
    // The mode settings are not copied: the new object has useRegProps on by default and reads
    // them from the INI file at its own connect.
    auto copy = std::make_unique<TTavikIBDatabase>();
    copy->setLoginPrompt(false);
    copy->setDatabaseName(databaseName_);
    copy->params() = params_;
    return copy;
}

void TTavikIBDatabase::registerTransaction(TTavikIBTransaction* t) {
    // A transaction registered twice keeps one entry, so a single unregister removes it fully.
    if (std::find(transactions_.begin(), transactions_.end(), t) == transactions_.end())
        transactions_.push_back(t);
}

void TTavikIBDatabase::unregisterTransaction(TTavikIBTransaction* t) { std::erase(transactions_, t); }

} // namespace kestros
