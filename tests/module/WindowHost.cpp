/*
 * Opens the module window in a host widget for tests, reaches its controls by object name, and
 * runs a web server inside the test process. open() must come before click() and gridRows(), which
 * throw while there is no form.
 */
#include "WindowHost.h"

#include "ledger/widgets/LedgerGrid.h"
#include "ledger/widgets/LedgerTableModel.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"
#include "webserver/WebServer.h"

#include <QCoreApplication>
#include <QPushButton>

namespace kestros::test {

WindowHost::WindowHost() : host_(std::make_unique<QWidget>()) {
    host_->resize(1000, 600);
    host_->show();
}

WindowHost::~WindowHost() {
    if (form_)
        form_->close();
    // Delivers the deferred deletes now, so that a form waiting to be freed goes before its host
    // widget.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host_.reset();
}

TFormPrincipal& WindowHost::open(const std::string& database, const std::string& password,
                                 const std::string& caption) {
    callProc({caption.c_str(), static_cast<std::uintptr_t>(host_->winId()), 1, database.c_str(), "SYSDBA",
              password.c_str()});
    form_ = currentModuleWindow();
    if (!form_)
        throw std::runtime_error("CallProc made no window");
    return *form_;
}

void WindowHost::click(const char* buttonName) const { control<QPushButton>(buttonName).click(); }

int WindowHost::gridRows() const { return control<LedgerGrid>("Grade").ledgerModel()->rowCount(); }

InProcessWebServer::InProcessWebServer() {
    webserver::ServerConfig config;
    // Port 0 lets the system pick a free one; start() returns the port in use.
    config.port = 0;
    config.embedded = true;
    config.quiet = true;
    server_ = std::make_unique<webserver::WebServer>(config, nullptr);
    port_ = server_->start();
}

// Defined here because the header only declares WebServer, and unique_ptr needs the complete type
// to delete it.
InProcessWebServer::~InProcessWebServer() = default;

} // namespace kestros::test
