#pragma once

#include "module/UKestros.h"
#include "support/MessageRecorder.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <stdexcept>
#include <string>

namespace kestros::webserver {
class WebServer;
}

namespace kestros::test {

// A host widget on the offscreen platform with the module window opened in it
// through CallProc, as a host does. What the module shows meanwhile is
// recorded; the window is closed and freed when this goes.
class WindowHost {
public:
    WindowHost();
    ~WindowHost();
    WindowHost(const WindowHost&) = delete;
    WindowHost& operator=(const WindowHost&) = delete;

    // The window CallProc made; throws when it made none.
    TFormPrincipal& open(const std::string& database, const std::string& password = "masterkey",
                         const std::string& caption = "Kestros");
    TFormPrincipal* form() const { return form_; }

    template <typename W>
    W& control(const char* name) const {
        W* w = form_ ? form_->template findChild<W*>(QString::fromUtf8(name)) : nullptr;
        if (w == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *w;
    }
    void click(const char* buttonName) const;
    int gridRows() const;

    MessageRecorder messages;

private:
    std::unique_ptr<QWidget> host_;
    QPointer<TFormPrincipal> form_;
};

// Our web server in this process, opening database files itself (embedded
// access, so loopback only), on a free port; stopped when this goes.
class InProcessWebServer {
public:
    InProcessWebServer();
    ~InProcessWebServer();
    InProcessWebServer(const InProcessWebServer&) = delete;
    InProcessWebServer& operator=(const InProcessWebServer&) = delete;

    int port() const { return port_; }

private:
    std::unique_ptr<webserver::WebServer> server_;
    int port_ = 0;
};

} // namespace kestros::test
