#pragma once

#include "data/dataset/MemTable.h"
#include "data/table/RowProgress.h"
#include "data/remote/TransportSettings.h"
#include "data/tavik/Params.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kestros {

namespace remote {
class HttpClient;
}

// Where and how a remote statement is sent: the application web server's
// address, the database and credentials it runs the statement with, and the proxy.
struct QNVAppSettings {
    std::string url; // no trailing "/"
    std::string webServer = "iqnvwebserver.dll";
    std::string altWebServer = "qnvwebserver.exe";
    std::string dataBaseName;
    std::string user;
    std::string password;
    bool compressed = false;
    std::string proxyHost;
    std::int32_t proxyPort = 0;
    std::string proxyUser; // empty: no proxy authentication
    std::string proxyPass;
    bool useProxy = false;
    remote::TransportSettings transport;
};

// The in-memory table that can fill itself from the application web server: it
// writes its parameter values into the statement text, posts the text and, for
// a query, loads the rows of the reply. The table owns one HTTP client for all
// its exchanges; the proxy settings are applied to it again at each one.
class TQNVAppDataSet : public MemTable {
public:
    TQNVAppDataSet();
    ~TQNVAppDataSet() override;

    QNVAppSettings& settings() { return settings_; }
    const QNVAppSettings& settings() const { return settings_; }
    ParamList& params() { return params_; }
    const ParamList& params() const { return params_; }

    // Closes the table, sends the statement and, when it is a query answered
    // with rows, loads them (the table is then open). The server's error page,
    // and a reply to a query that is no result packet, raise
    // remote::ServerError; transport failures raise remote::HttpError.
    void remoteStatement(const std::string& statementText, bool showWait);

    // Told how many rows have arrived while a query's rows arrive, locally and
    // remotely; none until set.
    void setRowProgress(RowProgress progress) { progress_ = std::move(progress); }
    const RowProgress& rowProgress() const { return progress_; }

private:
    QNVAppSettings settings_;
    ParamList params_;
    std::unique_ptr<remote::HttpClient> http_;
    RowProgress progress_;
};

} // namespace kestros
