#pragma once

#include "host/HostOptions.h"
#include "host/ModuleLibrary.h"

#include <QMainWindow>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;

namespace kestros::host {

// The host's main window: a menu per module category with an entry per
// module, and one area in which module windows open. It hands each module
// its caption, the area's native window id, an instance number (the module's
// position in the menu, from 1) and the main database with the credentials.
// It follows the modules' call-backs to keep each module open once, and tells
// the open modules when the area changes size. UI thread only.
class HostWindow : public QMainWindow {
    Q_OBJECT
public:
    HostWindow(HostOptions options, std::vector<std::unique_ptr<ModuleLibrary>> modules);
    ~HostWindow() override;

    const std::vector<std::unique_ptr<ModuleLibrary>>& modules() const { return modules_; }
    QWidget* moduleArea() const { return moduleArea_; }

    // Opens the module whose description is `description` (any letter case);
    // false when there is none. An open module is brought to the front instead.
    bool openModule(const QString& description);
    void openModule(std::size_t index);
    bool isOpen(std::int32_t instance) const { return open_.count(instance) > 0; }
    std::size_t openModuleCount() const { return open_.size(); }

    void showStatus(const QString& text);
    void showDatabase(const QString& database);

    // Clicks the button named `name` in the open module windows; false when
    // none has one.
    bool clickInModules(const QString& name);

signals:
    // The window has painted for the first time, so it is on the screen.
    void firstPainted();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildMenus();
    void libOpened(std::int32_t instance);
    void libClosed(std::int32_t instance);
    void enabledL1(bool enabled);
    void repositionModules();

    HostOptions options_;
    std::vector<std::unique_ptr<ModuleLibrary>> modules_;
    std::vector<QAction*> entries_; // one per module; owned by their menus
    std::map<std::int32_t, std::size_t> open_; // instance -> module index
    QWidget* moduleArea_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* database_ = nullptr; // "user @ database" of the module window shown last
    bool painted_ = false;
};

} // namespace kestros::host
