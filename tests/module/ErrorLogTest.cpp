#include "module/ErrorLog.h"
#include "support/MessageRecorder.h"
#include "module/ErrorReport.h"

#include "data/fb/DatabaseError.h"
#include "data/ui/UserMessages.h"
#include "support/ScratchDatabase.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace kestros {
namespace {

using RecordingMessages = test::MessageRecorder;

std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

ErrorLogEntry entry(std::string message, std::string focused = "BtConsultar") {
    return {"22/12/2026 18:05:09", "kestros::DatabaseError", std::move(message), std::move(focused), "Kestros"};
}

TEST(ErrorLog, FirstEntryCreatesTheFileAndLaterOnesAppendBelowARule) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    ASSERT_TRUE(appendErrorLog(log, entry("connection lost"), LogEncoding::Utf8));
    // A message of several lines keeps its breaks, each written as CR LF.
    ASSERT_TRUE(appendErrorLog(log,
                               {"22/12/2026 18:06:10", "std::runtime_error", "first line\nsecond line\r\nthird", "",
                                "Kestros - BORVEX"},
                               LogEncoding::Utf8));

    const std::string expected =
        "==============================================================\r\n"
        "\r\n"
        "DATA/HORA............: 22/12/2026 18:05:09\r\n"
        "Tipo de Erro.........: kestros::DatabaseError\r\n"
        "Descrição............: connection lost\r\n"
        "Objeto com foco......: BtConsultar\r\n"
        "Módulo...............: Kestros\r\n"
        "\r\n"
        "\r\n"
        "--------------------------------------------------------------\r\n"
        "\r\n"
        "DATA/HORA............: 22/12/2026 18:06:10\r\n"
        "Tipo de Erro.........: std::runtime_error\r\n"
        "Descrição............: first line\r\nsecond line\r\nthird\r\n"
        "Objeto com foco......: \r\n"
        "Módulo...............: Kestros - BORVEX\r\n"
        "\r\n";
    EXPECT_EQ(readBytes(log), expected);
}

TEST(ErrorLog, WindowsCodePageWritesOneByteACharacter) {
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    ASSERT_TRUE(appendErrorLog(log, entry("Não foi possível"), LogEncoding::Windows1252));
    const std::string bytes = readBytes(log);
    EXPECT_NE(bytes.find("Descri\xE7\xE3o............: N\xE3o foi poss\xEDvel\r\n"), std::string::npos);
    EXPECT_NE(bytes.find("M\xF3" "dulo...............: Kestros\r\n"), std::string::npos);
}

TEST(ErrorLog, AFolderThatIsMissingWritesNothingAndRaisesNothing) {
    test::TempDir dir;
    EXPECT_FALSE(appendErrorLog(dir / "missing" / "QNVError.log", entry("x"), LogEncoding::Utf8));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

struct HandlerCase {
    const char* name;
    std::string message;
    std::optional<MessageKind> boxKind; // nullopt: nothing shown
    std::string boxText;
    bool logged;
};

class ErrorHandlerTest : public ::testing::TestWithParam<HandlerCase> {};

TEST_P(ErrorHandlerTest, ShowsAndLogsAsTheMessageDemands) {
    const HandlerCase& c = GetParam();
    test::TempDir dir;
    const auto log = dir / "QNVError.log";
    RecordingMessages messages;
    reportModuleError(entry(c.message), log, LogEncoding::Utf8, messages);

    if (c.boxKind) {
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].kind, *c.boxKind);
        EXPECT_EQ(messages.shown[0].title, *c.boxKind == MessageKind::Error ? "Error" : "Information");
        EXPECT_EQ(messages.shown[0].text, c.boxText);
    } else {
        EXPECT_TRUE(messages.shown.empty());
    }
    EXPECT_EQ(std::filesystem::exists(log), c.logged);
    if (c.logged) {
        EXPECT_NE(readBytes(log).find("Descrição............: " + c.message + "\r\n"), std::string::npos);
    }
}

const std::string kHint = "\r\rPara mais informações fale com o Administrador do Sistema";

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorHandlerTest,
    ::testing::Values(
        HandlerCase{"Plain", "Arithmetic overflow", MessageKind::Information, "Arithmetic overflow" + kHint, true},
        HandlerCase{"NotNull", "validation error for column CODIGO, value \"*** null ***\"", MessageKind::Error,
                    "O campo CODIGO não pode ficar nulo.", false},
        HandlerCase{"NotNullQuotedWithTable",
                    "validation error for column \"KESTROS\".\"VALOR\", value \"*** null ***\"", MessageKind::Error,
                    "O campo \"KESTROS\".\"VALOR\" não pode ficar nulo.", false},
        // With the marker but no column to name, the user still needs the whole message.
        HandlerCase{"NullMarkerWithoutPhrase", "value \"*** null ***\" rejected", MessageKind::Information,
                    "value \"*** null ***\" rejected" + kHint, true},
        HandlerCase{"Deadlock", "deadlock\nupdate conflicts with concurrent update", std::nullopt, "", false},
        HandlerCase{"DeadlockCapitalised", "Deadlock found", MessageKind::Information, "Deadlock found" + kHint, true}),
    [](const ::testing::TestParamInfo<HandlerCase>& p) { return std::string(p.param.name); });

TEST(ErrorHandler, AnUnwritableLogStillShowsTheBox) {
    test::TempDir dir;
    RecordingMessages messages;
    reportModuleError(entry("disk full"), dir / "no-such-folder" / "QNVError.log", LogEncoding::Utf8, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "disk full" + kHint);
}

// The rewrite relies on Firebird's own wording, so it is checked on a real violation.
TEST(ErrorHandler, RewritesARealNotNullViolation) {
    test::ScratchDatabase db;
    db.run("create table pessoas (codigo integer not null, nome varchar(20))");
    std::string message;
    try {
        db.run("insert into pessoas (codigo, nome) values (null, 'ANA')");
        FAIL() << "the insert was accepted";
    } catch (const DatabaseError& e) {
        message = e.what();
    }
    test::TempDir dir;
    RecordingMessages messages;
    reportModuleError(entry(message), dir / "QNVError.log", LogEncoding::Utf8, messages);
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0].text, "O campo \"PESSOAS\".\"CODIGO\" não pode ficar nulo.") << message;
    EXPECT_FALSE(std::filesystem::exists(dir / "QNVError.log"));
}

TEST(ErrorHandler, NamesTheErrorClass) {
    EXPECT_EQ(errorClassName(DatabaseError("x", 1, -1, "")), "kestros::DatabaseError");
    EXPECT_EQ(errorClassName(std::runtime_error("x")), "std::runtime_error");
}

} // namespace
} // namespace kestros
