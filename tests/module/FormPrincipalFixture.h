/*
 * Opens the module's main window inside a visible host widget and gives tests short ways to act on
 * its controls. SetUp sends user messages to a recorder and empties the list of recorded host
 * calls. A test then prepares the host's files, calls open(), and only afterwards uses the
 * helpers, which look controls up under the opened window. TearDown closes the window while its
 * host and the recorder still exist.
 */
#pragma once

#include "ModuleTestWorld.h"
#include "RecordedHostCalls.h"
#include "support/MessageRecorder.h"

#include "data/format/NumberFormat.h"
#include "data/table/DateTime.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace kestros::test {

inline const NumberSeparators kBrazil{'.', ','};

inline std::vector<std::string> itemsOf(const QComboBox& combo) {
    std::vector<std::string> items;
    for (int i = 0; i < combo.count(); ++i)
        items.push_back(combo.itemText(i).toStdString());
    return items;
}

inline DateTime today() { return demo::localToday(); }

inline QDate asQDate(DateTime d) {
    int y = 0, m = 0, day = 0;
    d.toDate(y, m, day);
    return QDate(y, m, day);
}

// The window opened by CallProc inside a host widget, as a host would.
class FormPrincipalFixture : public ::testing::Test {
protected:
    void SetUp() override {
        installUserMessages(&messages_);
        recordedHostCalls().clear();
        host_ = std::make_unique<QWidget>();
        host_->resize(1100, 650);
        host_->show();
    }

    void TearDown() override {
        if (form_)
            form_->close();
        // close() leaves the window's deletion as a posted event, and no event loop runs here to
        // deliver it. Delivering it now frees the window before its host goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        host_.reset();
        installUserMessages(nullptr);
    }

    TFormPrincipal& open(const std::string& password = "masterkey",
                         const std::string& database = demoCentre("BORVEX").database) {
        // The 42 comes back as the argument of the recorded SetLibOpen and ResetLibOpen calls,
        // which is how tests recognise it.
        callProc({caption_.c_str(), static_cast<std::uintptr_t>(host_->winId()), 42, database.c_str(), "SYSDBA",
                  password.c_str()});
        form_ = currentModuleWindow();
        if (!form_)
            throw std::runtime_error("CallProc made no window");
        return *form_;
    }

    template <typename W>
    W& control(const char* name) {
        // Needs a window from open() first. A name that is absent, or belongs to another widget
        // type, throws and so fails the test.
        W* w = form_->findChild<W*>(QString::fromUtf8(name));
        if (w == nullptr)
            throw std::runtime_error(std::string("no control ") + name);
        return *w;
    }

    // The user picks an entry of a drop-down list.
    void pick(const char* comboName, int index) {
        // Setting the index from code does not emit activated(), which Qt keeps for the user's own
        // choice, so it is emitted by hand.
        QComboBox& combo = control<QComboBox>(comboName);
        combo.setCurrentIndex(index);
        emit combo.activated(index);
    }

    // The user sets the period and presses "Consultar".
    void query(DateTime first, DateTime last) {
        control<QDateEdit>("Data1").setDate(asQDate(first));
        control<QDateEdit>("Data2").setDate(asQDate(last));
        control<QPushButton>("BtConsultar").click();
    }

    int indexStartingWith(const char* comboName, const std::string& prefix) {
        const auto items = itemsOf(control<QComboBox>(comboName));
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].rfind(prefix, 0) == 0)
                return static_cast<int>(i);
        throw std::runtime_error("no entry " + prefix);
    }

    std::string caption_ = "Kestros - teste"; // what the host hands CallProc for the window's caption
    HostPlace place_;
    MessageRecorder messages_;
    std::unique_ptr<QWidget> host_;
    // Becomes null by itself once the window is deleted, so TearDown can tell whether a test has
    // already closed it.
    QPointer<TFormPrincipal> form_;
};

} // namespace kestros::test
