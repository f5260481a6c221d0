// A statement from the main window carries its verification code; exported
// from the preview it is recorded in the support database; "Verificar
// extrato…" then says who issued it and whether the ledger still gives the
// same code. Locally and through the web server, on the demo databases.
#include "ModuleTestWorld.h"
#include "ReportWindow.h"
#include "WindowHost.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "module/UKestros.h"
#include "reports/widgets/PreviewWindow.h"
#include "reports/widgets/ReportSession.h"
#include "reports/widgets/UVerificarExtrato.h"
#include "support/TempDir.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kestros {
namespace {

using test::waitFor;
using test::whenShown;

enum class Mode { Local, MultiTier };

void runOn(const std::string& database, const std::string& sql) {
    fb::Attachment att = fb::Attachment::attach(database, demo::embeddedOptions());
    fb::Transaction tra = fb::Transaction::start(att);
    fb::Statement::prepare(att, tra, sql).execute(tra, {});
    tra.commit();
}

class IssuedStatementWindow : public ::testing::TestWithParam<Mode> {
protected:
    void SetUp() override {
        // Each case starts as a new installation does, without the record:
        // another case of this program may have made it.
        if (recordExists())
            test::executeOn(test::demoWorld().supportDatabase, "drop table extratos_emitidos");
        place_.writeHostSnapshots();
        if (GetParam() == Mode::MultiTier) {
            server_ = std::make_unique<test::InProcessWebServer>();
            place_.writeSettings({{"WebServerActive", "1"}, {"URLBase", "http://127.0.0.1:" + std::to_string(server_->port())}});
        }
        form_ = &window_.open(borvex_.database);
        ASSERT_EQ(form_->AIBQNV().isMultiTier(), GetParam() == Mode::MultiTier);
    }

    // Drops "Imprimir" down and picks an entry.
    void menuEntry(const char* name) {
        whenShown<QMenu>([name](QMenu& menu) {
            QAction* entry = menu.findChild<QAction*>(QString::fromUtf8(name));
            ASSERT_NE(entry, nullptr) << name;
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(entry).center());
        });
        QTest::mouseClick(&window_.control<QPushButton>("BtImprimir"), Qt::LeftButton);
    }

    // "Verificar extrato…" with a code typed and Enter pressed: the answer shown.
    std::string verify(const QString& typed) {
        std::string answer;
        whenShown<reports::TFormVerificarExtrato>([&](reports::TFormVerificarExtrato& dialog) {
            auto* box = dialog.findChild<QLineEdit*>(QStringLiteral("ECodigo"));
            box->clear();
            QTest::keyClicks(box, typed);
            QTest::keyClick(box, Qt::Key_Return);
            answer = dialog.answer().toStdString();
            dialog.accept();
        });
        menuEntry("VerificarExtrato1");
        EXPECT_TRUE(waitFor([&] { return !answer.empty(); }));
        return answer;
    }

    static bool recordExists() {
        return test::countOf(test::demoWorld().supportDatabase,
                             "select count(*) from rdb$relations where rdb$relation_name = 'EXTRATOS_EMITIDOS'") > 0;
    }

    std::int64_t records(const std::string& where) const {
        return test::countOf(test::demoWorld().supportDatabase, "select count(*) from extratos_emitidos where " + where);
    }

    const demo::DemoCentre& borvex_ = test::demoCentre("BORVEX");
    test::HostPlace place_;
    std::unique_ptr<test::InProcessWebServer> server_;
    test::WindowHost window_;
    TFormPrincipal* form_ = nullptr;
    test::TempDir out_;
};

TEST_P(IssuedStatementWindow, AnExportedStatementIsRecordedAndItsCodeVerified) {
    // One payee over the last two weeks of the demo.
    auto& payees = window_.control<QComboBox>("CFavorecidos");
    payees.setCurrentIndex(1);
    const std::string payeeEntry = payees.currentText().toStdString();
    const std::string payeeCode = std::to_string(std::stoi(payeeEntry.substr(0, 4)));
    window_.control<QDateEdit>("Data1").setDate(QDate::currentDate().addDays(-14));
    window_.click("BtConsultar");
    ASSERT_GT(window_.gridRows(), 0);

    std::string footer;
    bool exported = false;
    whenShown<reports::PreviewWindow>([&](reports::PreviewWindow& preview) {
        ASSERT_TRUE(waitFor([&] { return preview.report() && preview.report()->finished(); }));
        footer = test::firstText(*preview.report(), "MCodigo");
        EXPECT_FALSE(recordExists()) << "a preview alone issues nothing; the first record makes the table";
        reports::ExportOptions pdf;
        pdf.fileName = QString::fromStdString((out_ / "extrato.pdf").string());
        preview.session().previewSettings().lastExport[reports::ExportFormat::Pdf] = pdf;
        preview.findChild<QAction*>(QStringLiteral("BtExportacaoRapida"))->trigger();
        exported = waitFor([&] { return !preview.task().running(); });
        preview.close();
    });
    menuEntry("Extrato1");
    ASSERT_TRUE(waitFor([&] { return exported; }));
    EXPECT_TRUE(window_.messages.shown.empty()) << window_.messages.shown.front().text;
    ASSERT_EQ(footer.rfind("Código de verificação: ", 0), 0u) << footer;
    const std::string code = footer.substr(footer.size() - 11);
    ASSERT_EQ(code[5], '-') << footer;

    // The record: what, for whom, when and by whom, and how it left.
    EXPECT_EQ(records("codigo = '" + code + "' and centro = 'BORVEX' and codigo_favorecido = " + payeeCode +
                      " and favorecido = '" + payeeEntry + "' and data_final = current_date and "
                      "data_inicial = current_date - 14 and linhas = " + std::to_string(window_.gridRows()) +
                      " and filtrado = 'NÃO' and forma = 'EXPORTADO PDF' and usuario = 'SYSDBA'"),
              1);

    // Typed as a person would, without the dash and in lower case.
    QString typed = QString::fromStdString(code).remove(QLatin1Char('-')).toLower();
    std::string answer = verify(typed);
    EXPECT_NE(answer.find("Código " + code + ": emitido uma vez."), std::string::npos) << answer;
    EXPECT_NE(answer.find("por SYSDBA (EXPORTADO PDF): CD BORVEX, favorecido " + payeeEntry), std::string::npos)
        << answer;
    EXPECT_NE(answer.find("O razão ainda dá o mesmo código hoje."), std::string::npos) << answer;

    // One row of the statement a cent off: the ledger no longer gives the code.
    runOn(borvex_.database, "update kestros set valor = valor + 0.01 where coddh = (select first 1 coddh from kestros "
                            "where codigo_favorecido = " + payeeCode + " and data >= current_date - 14 order by coddh)");
    answer = verify(typed);
    EXPECT_NE(answer.find("O razão hoje dá outro código ("), std::string::npos) << answer;
    EXPECT_NE(answer.find("o extrato mudou depois de emitido"), std::string::npos) << answer;

    EXPECT_NE(verify(QStringLiteral("ZZZZZ-ZZZZZ")).find("O código ZZZZZ-ZZZZZ não foi emitido por este módulo."),
              std::string::npos);
    EXPECT_TRUE(window_.messages.shown.empty()) << window_.messages.shown.front().text;
}

INSTANTIATE_TEST_SUITE_P(Modes, IssuedStatementWindow, ::testing::Values(Mode::Local, Mode::MultiTier),
                         [](const ::testing::TestParamInfo<Mode>& p) { return p.param == Mode::Local ? "Local" : "MultiTier"; });

} // namespace
} // namespace kestros
