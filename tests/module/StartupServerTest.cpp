/*
 * Checks what opening the module window does when the database server refuses the password. Both
 * tests create an empty database on the server, open the window through callProc inside a host
 * widget of their own, and take the form from currentModuleWindow. The first compares the message
 * box with the server's own words and checks the call-backs made up to the closing; the second
 * counts connections through a relay placed before the server. Each closes its form while the host
 * widget still exists.
 */
#include "ModuleTestWorld.h"
#include "support/MessageRecorder.h"
#include "RecordedHostCalls.h"

#include "bench/remote/ByteCountingRelay.h"
#include "cache/HostSnapshots.h"
#include "data/fb/DatabaseError.h"
#include "data/fb/FbAttachment.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "data/ui/UserMessages.h"
#include "module/ModuleLauncher.h"
#include "module/UKestros.h"
#include "support/EmptyServerDatabase.h"
#include "support/FirebirdServer.h"

#include <QApplication>
#include <QComboBox>
#include <QPointer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestros {
namespace {

using RecordingMessages = test::MessageRecorder;

TEST(StartupAgainstAServer, AWrongPasswordShowsTheServersMessageAndKeepsTheWindow) {
    test::HostPlace place;
    place.writeHostSnapshots();
    RecordingMessages messages;
    installUserMessages(&messages);
    // The list is one static for the whole test program, so entries left by an earlier test would
    // shift the indexes checked below.
    test::recordedHostCalls().clear();
    const test::EmptyServerDatabase serverDatabase("kestros_module_startup");
    const std::string& database = serverDatabase.connectionString();

    // What the server answers to that password, asked directly.
    std::string refusal;
    // The attach is expected to throw. Should the login succeed, detach ends it and refusal stays
    // empty, which the assertion after the block catches.
    try {
        fb::AttachOptions wrong;
        wrong.user = "SYSDBA";
        wrong.password = "not-the-password";
        fb::Attachment::attach(database, wrong).detach();
    } catch (const DatabaseError& e) {
        refusal = e.what();
    }
    ASSERT_FALSE(refusal.empty());

    QWidget host;
    host.resize(900, 600);
    host.show();
    callProc({"Kestros", static_cast<std::uintptr_t>(host.winId()), 5, database.c_str(), "SYSDBA",
              "not-the-password"});
    QPointer<TFormPrincipal> form = currentModuleWindow();
    ASSERT_TRUE(form);

    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].kind, MessageKind::Information);
    EXPECT_EQ(messages.shown[0].title, "Information");
    EXPECT_EQ(messages.shown[0].text, refusal);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->windowTitle().toStdString(), "Kestros");
    EXPECT_FALSE(form->AIBQNV().connected());
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("CCDs"))->count(), 0);
    EXPECT_EQ(form->findChild<QComboBox*>(QStringLiteral("CFavorecidos"))->count(), 0);
    EXPECT_FALSE(std::filesystem::exists(place.errorLog()));

    form->close();
    // close() alone need not free the form: Qt carries out deleteLater from an event loop, and
    // none runs here, so the deferred deletes are delivered by hand before the calls are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const auto& calls = test::recordedHostCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "SetLibOpen");
    EXPECT_EQ(calls[1].name, "ResetLibOpen");
    // The 5 is the third value given to callProc above.
    EXPECT_EQ(calls[1].argument, 5);
    EXPECT_EQ(calls[2].name, "EnabledL1");
    EXPECT_TRUE(messages.shown.size() == 1u) << "closing adds no message";
    installUserMessages(nullptr);
}

// The host's start and the module's opening with a refused login: each
// database is tried once. A Firebird server makes every login after a few
// refused ones from the same place wait for seconds, with nothing on screen.
TEST(StartupAgainstAServer, ARefusedLoginIsTriedOncePerDatabase) {
    test::HostPlace place;
    const test::EmptyServerDatabase serverDatabase("kestros_module_startup");
    const std::string& file = serverDatabase.connectionString();
    // Keeps what follows the first colon, so "server:/data/a.fdb" gives "/data/a.fdb"; the relay's
    // host and port then go in front of it.
    const std::string path = file.substr(file.find(':') + 1);
    bench::ByteCountingRelay relay(KESTROS_TEST_FB_PORT);
    const std::string throughRelay = "127.0.0.1/" + std::to_string(relay.port()) + ":" + path;
    place.writeSettings({{"DBSuporte", throughRelay}});

    TTavikIBDatabase mainDb, supportDb;
    for (TTavikIBDatabase* db : {&mainDb, &supportDb}) {
        db->setDatabaseName(throughRelay);
        db->params() = {"user_name=SYSDBA", "password=not-the-password"};
    }
    EXPECT_THROW(cache::writeHostSnapshots(mainDb, supportDb), DatabaseError);
    // Two, although the call threw: the refused main login does not keep the support database from
    // being tried.
    EXPECT_EQ(relay.connections(), 2) << "one login for the main and one for the support database";

    RecordingMessages messages;
    QWidget window;
    window.show();
    callProc({"Kestros", static_cast<std::uintptr_t>(window.winId()), 5, throughRelay.c_str(), "SYSDBA",
              "not-the-password"});
    QPointer<TFormPrincipal> form = currentModuleWindow();
    ASSERT_TRUE(form);
    ASSERT_EQ(messages.shown.size(), 1u);
    // The relay's count runs on from the 2 above, so the opening added one; a retry, or a try of
    // the support database, would make it 4.
    EXPECT_EQ(relay.connections(), 3) << "the opening stops at the refused main database";
    form->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace kestros
