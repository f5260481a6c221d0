// A small host of our own that loads Kestros.so with dlopen, as the host
// application does, and talks to it only through the C exports.
#include "ModuleTestWorld.h"
#include "ModuleWatchdog.h"

#include "module/ModuleAbi.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include <dlfcn.h>

namespace kestros {
namespace {

// One call received from the module, with the host widget's state copied at that moment, because
// captions change and windows disappear before a test looks.
struct Call {
    std::string name;
    std::int64_t argument;
    int moduleWindows; // module windows inside the host widget at the time of the call
    std::string title; // caption of the newest one
};

// The exported callbacks receive no context pointer, so they reach the list through this function;
// SetUp empties it for each test.
std::vector<Call>& calls() {
    static std::vector<Call> c;
    return c;
}

// Returns a reference so that SetUp and TearDown can assign through it. It is null outside a test,
// and moduleWindows() then finds nothing.
QWidget*& hostWidget() {
    static QWidget* w = nullptr;
    return w;
}

// The order of the list matters: record() takes the last entry as the newest window, and the tests
// index it in opening order. Callers get a copy, so closing windows while looping over it is fine.
std::vector<QWidget*> moduleWindows() {
    std::vector<QWidget*> found;
    if (hostWidget() != nullptr)
        for (QWidget* w : hostWidget()->findChildren<QWidget*>(QStringLiteral("FormPrincipal"),
                                                                Qt::FindDirectChildrenOnly))
            found.push_back(w);
    return found;
}

#ifndef KESTROS_BARE_HOST
void record(const char* name, std::int64_t argument) {
    const auto windows = moduleWindows();
    calls().push_back({name, argument, static_cast<int>(windows.size()),
                       windows.empty() ? std::string() : windows.back()->windowTitle().toStdString()});
}
#endif

} // namespace
} // namespace kestros

#ifndef KESTROS_BARE_HOST
// These stand outside the unnamed namespace because the module has to find them by name. A build
// with KESTROS_BARE_HOST leaves them out, and the last test covers that host.
KESTROS_ABI_EXPORT void SetLibOpen(std::int32_t instance) { kestros::record("SetLibOpen", instance); }
KESTROS_ABI_EXPORT void ResetLibOpen(std::int32_t instance) { kestros::record("ResetLibOpen", instance); }
KESTROS_ABI_EXPORT void EnabledL1(bool enabled) { kestros::record("EnabledL1", enabled ? 1 : 0); }
#endif

namespace kestros {
namespace {

template <typename Fn>
Fn exported(void* library, const char* name) {
    void* symbol = ::dlsym(library, name);
    if (symbol == nullptr)
        throw std::runtime_error(std::string("Kestros.so does not export ") + name);
    Fn fn = nullptr;
    // dlsym gives an object pointer; copying its bits avoids a direct cast to a function pointer,
    // which C++ supports only conditionally.
    std::memcpy(&fn, &symbol, sizeof fn);
    return fn;
}

// The module library, loaded once for the program, never unloaded while its
// windows may exist.
struct Module {
    // Must stay the first member: members are initialised in declaration order, and each
    // exported() call below needs the handle.
    void* library = ::dlopen(KESTROS_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    abi::CategoryIconFn categoryIcon = exported<abi::CategoryIconFn>(library, abi::kCategoryIcon);
    abi::SelectIconFn selectIcon = exported<abi::SelectIconFn>(library, abi::kSelectIcon);
    abi::CategoryFn category = exported<abi::CategoryFn>(library, abi::kCategory);
    abi::DescriptionFn description = exported<abi::DescriptionFn>(library, abi::kDescription);
    abi::NewPositionFn newPosition = exported<abi::NewPositionFn>(library, abi::kNewPosition);
    abi::CallProcFn callProc = exported<abi::CallProcFn>(library, abi::kCallProc);
};

// Built at the first call, which comes after SetUp has shown that the library loads. If an export
// is missing the constructor throws, and the next call tries again.
const Module& module() {
    static const Module m;
    return m;
}

class ModuleAbiTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Loads the library here first so that a failure is reported with dlerror's text. Opening
        // it again only raises its reference count, so Module shares the same copy.
        ASSERT_NE(::dlopen(KESTROS_MODULE_PATH, RTLD_NOW | RTLD_LOCAL), nullptr) << ::dlerror();
        calls().clear();
        place_.writeHostSnapshots();
        host_.resize(1000, 600);
        // Forces the native window into existence; open() passes its id to the module as a plain
        // integer.
        host_.winId();
        host_.show();
        hostWidget() = &host_;
    }
    void TearDown() override {
        for (QWidget* w : moduleWindows())
            w->close();
        // No event loop runs here, so pending deleteLater requests must be delivered by hand.
        // hostWidget() is cleared only afterwards, since callbacks made while closing still look
        // for windows through it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        hostWidget() = nullptr;
    }

    // The instance number is what the module hands back in SetLibOpen and ResetLibOpen. The text
    // behind db lives only until this function returns.
    void open(std::int32_t instance, const char* caption = "Kestros") {
        const std::string db = test::demoCentre("BORVEX").database;
        module().callProc(caption, static_cast<std::uintptr_t>(host_.winId()), instance, 0, db.c_str(), "SYSDBA",
                          "masterkey", "");
    }

    void expectDescriptiveExports() {
        EXPECT_EQ(module().categoryIcon(), 3);
        EXPECT_EQ(module().selectIcon(), 38);
        // Wrapped in a u16string so that the text is compared, not the pointers.
        EXPECT_EQ(std::u16string(module().category()), u"Financeiro");
        EXPECT_EQ(std::u16string(module().description()), u"Kestros");
    }

    // Destroyed in reverse order: the host widget goes first, while the watchdog and the folders
    // still exist.
    test::HostPlace place_;
    test::ModuleWatchdog watchdog_;
    QWidget host_;
};

#ifndef KESTROS_BARE_HOST

TEST_F(ModuleAbiTest, DescribesItselfBeforeAndAfterCallProc) {
    expectDescriptiveExports();
    open(7);
    expectDescriptiveExports();
    // Texts of static storage: the same pointer at every call.
    EXPECT_EQ(module().category(), module().category());
}

TEST_F(ModuleAbiTest, CallProcOpensInsideTheHostAndTellsItTheInstance) {
    open(7, "Kestros - BORVEX");
    // A message box from the module would have been closed by the watchdog and listed here, so its
    // text becomes the failure message.
    EXPECT_TRUE(watchdog_.closedBoxes().isEmpty()) << watchdog_.closedBoxes().join(QLatin1Char('|')).toStdString();
    const auto windows = moduleWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_TRUE(windows[0]->isVisible());
    EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Kestros - BORVEX");
    EXPECT_EQ(windows[0]->geometry(), host_.rect());

    // SetLibOpen comes right after the window exists, before its caption is set.
    ASSERT_EQ(calls().size(), 1u);
    EXPECT_EQ(calls()[0].name, "SetLibOpen");
    EXPECT_EQ(calls()[0].argument, 7);
    EXPECT_EQ(calls()[0].moduleWindows, 1);
    EXPECT_EQ(calls()[0].title, "Formulário Padrão");

    windows[0]->close();
    // The pointers in windows must not be used after this; the final check asks moduleWindows()
    // afresh.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // One call from opening plus two from closing: ResetLibOpen with instance 7, then EnabledL1
    // with true, recorded as 1.
    ASSERT_EQ(calls().size(), 3u);
    EXPECT_EQ(calls()[1].name, "ResetLibOpen");
    EXPECT_EQ(calls()[1].argument, 7);
    EXPECT_EQ(calls()[2].name, "EnabledL1");
    EXPECT_EQ(calls()[2].argument, 1);
    EXPECT_TRUE(moduleWindows().empty());
}

TEST_F(ModuleAbiTest, TwoCallsGiveTwoWindowsAndNewPositionActsOnTheNewest) {
    open(1);
    open(2);
    const auto windows = moduleWindows();
    ASSERT_EQ(windows.size(), 2u);

    // The host grows from 1000x600 to 1200x700 and its windows do not follow by themselves. After
    // newPosition() only the second one fills the new area; the first keeps its old geometry.
    host_.resize(1200, 700);
    module().newPosition();
    EXPECT_EQ(windows[1]->geometry(), host_.rect());
    EXPECT_TRUE(windows[1]->isVisible());
    EXPECT_NE(windows[0]->geometry(), host_.rect());

    // Each window gives its own instance back when it closes.
    windows[0]->close();
    windows[1]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    std::vector<std::int64_t> reset;
    // SetLibOpen and EnabledL1 calls are in the list too, so only the resets are picked out; they
    // follow the order of closing, 1 then 2.
    for (const Call& c : calls())
        if (c.name == "ResetLibOpen")
            reset.push_back(c.argument);
    EXPECT_EQ(reset, (std::vector<std::int64_t>{1, 2}));
    // With its window gone, NewPosition does nothing.
    module().newPosition();
}

#else

// Nothing can be recorded in this build, so the window itself and the absence of message boxes are
// the evidence.
TEST_F(ModuleAbiTest, AHostWithoutCallBacksOpensAndClosesTheModuleSilently) {
    expectDescriptiveExports();
    open(3);
    const auto windows = moduleWindows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0]->windowTitle().toStdString(), "Kestros");
    windows[0]->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(moduleWindows().empty());
    EXPECT_TRUE(watchdog_.closedBoxes().isEmpty()) << watchdog_.closedBoxes().join(QLatin1Char('|')).toStdString();
}

#endif

} // namespace
} // namespace kestros
