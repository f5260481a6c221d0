/*
 * Builds the menus and the module area, and keeps track of which modules are open. Opening goes
 * out through callProc() with an instance number, but the record in open_ changes only when the
 * module answers through HostEvents, in libOpened() and libClosed(). One event filter, on the area
 * and on the widgets put into it, drives the rest: it repositions modules on a resize, follows
 * their database in the status bar and announces the first paint, on which main starts its work.
 */
#include "host/HostWindow.h"

#include "host/HostEvents.h"
#include "module/ModuleAbi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>

namespace kestros::host {
namespace {

// The host numbers its icons; these stand-ins keep the numbers apart.
QIcon iconFor(const QStyle* style, std::int32_t number) {
    static constexpr QStyle::StandardPixmap kIcons[] = {
        QStyle::SP_FileIcon,         QStyle::SP_DirIcon,          QStyle::SP_DriveHDIcon,
        QStyle::SP_DialogSaveButton, QStyle::SP_ComputerIcon,     QStyle::SP_FileDialogDetailedView,
        QStyle::SP_DesktopIcon,      QStyle::SP_FileDialogInfoView, QStyle::SP_DialogApplyButton,
    };
    // The sign is dropped and the number wraps round the nine icons: 11 and -11 both give 11 % 9 =
    // 2, the drive icon, so numbers nine apart look alike.
    const auto n = static_cast<std::size_t>(number < 0 ? -number : number);
    return style->standardIcon(kIcons[n % std::size(kIcons)]);
}

// Index 0 becomes instance 1; libOpened() subtracts the 1 again, so the two must change together.
std::int32_t instanceOf(std::size_t index) { return static_cast<std::int32_t>(index) + 1; }

} // namespace

// Both parameters are moved from here, so the body has to read options_ and modules_.
HostWindow::HostWindow(HostOptions options, std::vector<std::unique_ptr<ModuleLibrary>> modules)
    : options_(std::move(options)), modules_(std::move(modules)) {
    setObjectName(QStringLiteral("QNVHost"));
    setWindowTitle(QStringLiteral("QNV"));
    resize(options_.width, options_.height);

    moduleArea_ = new QWidget(this);
    moduleArea_->setObjectName(QStringLiteral("ModuleArea"));
    moduleArea_->setAutoFillBackground(true);
    // Modules find their parent by its native id.
    moduleArea_->winId();
    moduleArea_->installEventFilter(this);
    setCentralWidget(moduleArea_);

    status_ = new QLabel(this);
    statusBar()->addWidget(status_, 1);
    database_ = new QLabel(this);
    database_->setObjectName(QStringLiteral("LBanco"));
    showDatabase(options_.mainDatabase);
    statusBar()->addPermanentWidget(database_);

    // Needs status_ in place: with no modules, buildMenus() writes to the status bar.
    buildMenus();
    HostEvents& events = HostEvents::instance();
    connect(&events, &HostEvents::libOpened, this, &HostWindow::libOpened);
    connect(&events, &HostEvents::libClosed, this, &HostWindow::libClosed);
    connect(&events, &HostEvents::enabledL1, this, &HostWindow::enabledL1);
}

// The ModuleLibrary objects go before the base class deletes the area and any module window left
// in it. Destroying a QLibrary does not unload its library, so the code of such windows is still
// there.
HostWindow::~HostWindow() = default;

void HostWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("&Arquivo"));
    file->addAction(QStringLiteral("Sair"), this, &QWidget::close);

    std::map<QString, QMenu*> categories;
    for (std::size_t i = 0; i < modules_.size(); ++i) {
        const ModuleLibrary& m = *modules_[i];
        // A reference into the map: a new category yields a null slot, and the assignment below
        // fills it for later modules. Categories A, B, A make two menus, in order of first
        // appearance.
        QMenu*& menu = categories[m.category()];
        // A menu bar shows a menu's icon instead of its title, so the
        // category's icon number only rides along as a property.
        if (menu == nullptr) {
            menu = menuBar()->addMenu(m.category());
            menu->setProperty("categoryIcon", m.categoryIcon());
        }
        QAction* entry = menu->addAction(iconFor(style(), m.selectIcon()), m.description());
        entry->setObjectName(m.description());
        // `i` is copied, and stays right because modules_ is not changed after construction.
        connect(entry, &QAction::triggered, this, [this, i] { openModule(i); });
        entries_.push_back(entry);
    }
    if (modules_.empty())
        showStatus(QStringLiteral("Nenhum módulo em ") + options_.modulesFolder);
}

// The first match in menu order wins. True means that a module was found, not that its window has
// opened.
bool HostWindow::openModule(const QString& description) {
    for (std::size_t i = 0; i < modules_.size(); ++i)
        if (modules_[i]->description().compare(description, Qt::CaseInsensitive) == 0) {
            openModule(i);
            return true;
        }
    return false;
}

void HostWindow::openModule(std::size_t index) {
    const ModuleLibrary& m = *modules_.at(index);
    const std::int32_t instance = instanceOf(index);
    if (isOpen(instance)) {
        m.newPosition();
        return;
    }
    showStatus(QStringLiteral("Abrindo ") + m.description() + QStringLiteral("…"));
    // Passes the main database from the options, even if the status bar shows another by now.
    // Nothing is recorded as open here; that waits for libOpened().
    m.callProc(m.description(), static_cast<std::uintptr_t>(moduleArea_->winId()), instance, options_.mainDatabase,
               options_.userName, options_.password);
}

void HostWindow::libOpened(std::int32_t instance) {
    const auto index = static_cast<std::size_t>(instance - 1);
    // Numbers outside the menu are ignored: with three modules, 0 fails the first test and 4,
    // index 3, the second.
    if (instance < 1 || index >= modules_.size())
        return;
    open_[instance] = index;
    showStatus(modules_[index]->description() + QStringLiteral(" aberto"));
}

void HostWindow::libClosed(std::int32_t instance) {
    const auto it = open_.find(instance);
    // An instance not recorded as open, such as one reported closed twice, changes nothing.
    if (it == open_.end())
        return;
    showStatus(modules_[it->second]->description() + QStringLiteral(" fechado"));
    open_.erase(it);
}

// Covers the whole menu bar, "Sair" included; the module area stays as it is.
void HostWindow::enabledL1(bool enabled) { menuBar()->setEnabled(enabled); }

void HostWindow::showDatabase(const QString& database) {
    database_->setText(options_.userName + QStringLiteral(" @ ") + database);
}

void HostWindow::showStatus(const QString& text) {
    status_->setText(text);
    // Start-up work blocks the event loop; the text is meant to be seen during it.
    status_->repaint();
}

bool HostWindow::clickInModules(const QString& name) {
    for (QWidget* w : moduleArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (auto* button = w->findChild<QAbstractButton*>(name)) {
            // click() runs the button's handlers before it returns and does nothing on a disabled
            // button; the result is true either way.
            button->click();
            return true;
        }
    return false;
}

void HostWindow::repositionModules() {
    for (const auto& [instance, index] : open_)
        modules_[index]->newPosition();
}

// Only observes: the base class returns false, so events still reach their widget. ChildAdded can
// arrive while the child is still being constructed, so nothing is asked of it but whether it is a
// widget.
bool HostWindow::eventFilter(QObject* watched, QEvent* event) {
    // A module window says which database it is on (after a centre switch,
    // no longer the one it was handed); the status bar follows it.
    if (watched == moduleArea_ && event->type() == QEvent::ChildAdded)
        if (QObject* child = static_cast<QChildEvent*>(event)->child(); child->isWidgetType())
            child->installEventFilter(this);
    if (watched != moduleArea_ && event->type() == QEvent::DynamicPropertyChange &&
        static_cast<QDynamicPropertyChangeEvent*>(event)->propertyName() == abi::kWindowDatabaseProperty)
        showDatabase(watched->property(abi::kWindowDatabaseProperty).toString());
    if (watched == moduleArea_ && event->type() == QEvent::Resize)
        repositionModules();
    // The filter runs before the area handles the paint, so the signal is queued instead of
    // emitted here; painted_ keeps later repaints from queuing it again.
    if (watched == moduleArea_ && event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        // After this paint has reached the screen.
        QMetaObject::invokeMethod(this, &HostWindow::firstPainted, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(watched, event);
}

// The results of close() are not looked at: a module window that stays open does not hold the
// host's own close back. main compares openModuleCount() with 0 afterwards to report it.
void HostWindow::closeEvent(QCloseEvent* event) {
    // Module windows close through their own close sequence, which tells the
    // modules' databases and the call-backs before the host goes.
    for (QWidget* w : moduleArea_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        w->close();
    QMainWindow::closeEvent(event);
}

} // namespace kestros::host
