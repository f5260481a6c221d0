#include "data/tavik/TQNVAppDataSet.h"

#include "data/remote/FormEncoding.h"
#include "data/remote/HttpClient.h"
#include "data/remote/RemoteErrors.h"
#include "data/remote/ReplyReader.h"
#include "data/remote/StatementKind.h"
#include "data/table/TextCollation.h"
#include "data/tavik/ParamInlining.h"
#include "data/ui/SecretText.h"
#include "data/ui/WaitIndicator.h"

#include <memory>
#include <optional>

namespace kestros {
namespace {

std::optional<remote::ProxySettings> proxyOf(const QNVAppSettings& s) {
    if (!s.useProxy)
        return std::nullopt;
    remote::ProxySettings p;
    p.host = s.proxyHost;
    p.port = s.proxyPort;
    if (!s.proxyUser.empty()) {
        p.user = s.proxyUser;
        p.password = s.proxyPass;
    }
    return p;
}

} // namespace

TQNVAppDataSet::TQNVAppDataSet() : http_(std::make_unique<remote::HttpClient>()) {}
TQNVAppDataSet::~TQNVAppDataSet() = default;

void TQNVAppDataSet::remoteStatement(const std::string& statementText, bool showWait) {
    // The request blocks this thread, so the window is shown and painted first;
    // it closes when this function ends, also by an error.
    std::unique_ptr<WaitNotice> wait;
    if (showWait)
        wait = waitIndicator().showWait("Aguarde...", "Conectando ao WebServer");

    remote::HttpClient& client = *http_;
    client.setProxy(proxyOf(settings_));
    client.setTransport(settings_.transport);

    // Every literal is formed here, so a value that cannot be written fails
    // before the table is touched or anything is sent.
    const std::string q = remote::inlineParams(statementText, params_);
    close();

    const bool query = remote::isSelectStatement(q);
    const bool compressedExchange = settings_.compressed && query;
    const remote::FormFields fields = {{"z", compressedExchange ? "true" : "false"},
                                       {"db", settings_.dataBaseName},
                                       {"u", settings_.user},
                                       {"p", settings_.password},
                                       {"q", q}};

    remote::checkFieldsTravelExactly(fields);

    remote::ReplyReader reader(compressedExchange, query);
    std::size_t told = 0;
    client.post(settings_.url + "/" + settings_.webServer + "/sql", remote::formEncode(fields),
                [&](std::string_view piece, std::uint64_t sizeHint) {
                    reader.feed(piece, sizeHint);
                    if (progress_ && reader.rowsSoFar() >= told + kRowProgressStep) {
                        told = reader.rowsSoFar();
                        progress_(told);
                    }
                });
    remote::ReplyOutcome outcome = reader.finish();
    wait.reset();

    switch (outcome.kind) {
    case remote::ReplyOutcome::Kind::Rows:
        loadData(std::move(outcome.rows));
        break;
    case remote::ReplyOutcome::Kind::ErrorBox: {
        // The page is the server's text: it could quote the request.
        std::vector<std::string> secrets = secretForms(settings_.password);
        for (std::string& form : secretForms(settings_.proxyPass))
            secrets.push_back(std::move(form));
        throw remote::ServerError(withoutSecrets(outcome.message, secrets));
    }
    case remote::ReplyOutcome::Kind::Nothing:
        break;
    }
}

} // namespace kestros
