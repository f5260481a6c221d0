// The main window as a user's mouse and keyboard meet it: the wheel over its
// lists, dates typed into its pickers, the mark on "Consultar" when the rows
// shown are not those asked for, and what shows while it opens.
#include "FormPrincipalFixture.h"

#include "data/widgets/DatePicker.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestros {
namespace {

using test::asQDate;
using test::demoCentre;
using test::today;

void wheelOver(QWidget& control, int notches) {
    const QPointF at(control.width() / 2.0, control.height() / 2.0);
    QWheelEvent event(at, control.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&control, &event);
}

// The date as its digits are typed: ddMMyyyy on a Brazilian workstation.
QString digitsOf(DateTime d) { return asQDate(d).toString(QStringLiteral("ddMMyyyy")); }

class FormInput : public test::FormPrincipalFixture {
protected:
    // The host's window is on the screen and active, as a user's is: focus
    // and painting work as they do for them.
    void SetUp() override {
        FormPrincipalFixture::SetUp();
        host_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(host_.get()));
    }

    bool stale() { return control<QPushButton>("BtConsultar").property("stale").toBool(); }

    // One click into a date picker's text, as a user starts typing there.
    void clickInto(const char* picker) {
        auto* text = control<QDateEdit>(picker).findChild<QLineEdit*>();
        QTest::mouseClick(text, Qt::LeftButton, {}, QPoint(8, text->height() / 2));
    }
};

TEST_F(FormInput, TheWheelOverAListWithoutTheFocusChangesNothing) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    control<QLineEdit>("EValor").setFocus();
    QComboBox& centres = control<QComboBox>("CCDs");
    QComboBox& payees = control<QComboBox>("CFavorecidos");
    QComboBox& fields = control<QComboBox>("CCampos");
    const std::string database = form.AIBQNV().databaseName();
    const auto statement = form.Qry_Kestros().sql();
    const std::size_t rows = form.Qry_Kestros().recordCount();
    const QString balance = control<QLabel>("LSaldoGeral").text();

    for (QComboBox* list : {&centres, &payees, &fields})
        for (int notches : {-1, -1, 1, -3})
            wheelOver(*list, notches);
    for (const char* picker : {"Data1", "Data2"})
        wheelOver(control<QDateEdit>(picker), -1);

    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(centres.currentText().toStdString(), "BORVEX");
    EXPECT_EQ(payees.currentIndex(), 0);
    EXPECT_EQ(fields.currentIndex(), 0);
    EXPECT_EQ(control<QDateEdit>("Data1").date(), asQDate(today()));
    // No handler ran: the same database, the same statement and rows.
    EXPECT_EQ(form.AIBQNV().databaseName(), database);
    EXPECT_TRUE(form.AIBQNV().connected());
    EXPECT_EQ(form.Qry_Kestros().sql(), statement);
    EXPECT_EQ(form.Qry_Kestros().recordCount(), rows);
    EXPECT_EQ(control<QLabel>("LSaldoGeral").text(), balance);
    EXPECT_EQ(form.rememberedCentre(), "BORVEX");
    EXPECT_TRUE(control<QLineEdit>("EValor").hasFocus());

    // Every list and date picker of the window keeps the wheel from taking its focus.
    for (QWidget* w : form.findChildren<QComboBox*>())
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus) << w->objectName().toStdString();
    for (QWidget* w : form.findChildren<QAbstractSpinBox*>())
        EXPECT_EQ(w->focusPolicy(), Qt::StrongFocus) << w->objectName().toStdString();
}

TEST_F(FormInput, DatesTypedAfterOneClickAreThoseTheQueryAsksFor) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    const DateTime first = demoCentre("BORVEX").stats.firstDay;
    ASSERT_NE(first, today());
    ASSERT_NE(dynamic_cast<DatePicker*>(&control<QDateEdit>("Data1")), nullptr);

    clickInto("Data1");
    QTest::keyClicks(&control<QDateEdit>("Data1"), digitsOf(first));
    QTest::keyClick(&control<QDateEdit>("Data1"), Qt::Key_Tab);
    EXPECT_TRUE(control<QDateEdit>("Data2").hasFocus()) << "Tab leaves De: for Até:";
    // Até: keeps today, typed with its separators over the selected date.
    QTest::keyClicks(&control<QDateEdit>("Data2"), asQDate(today()).toString(QStringLiteral("dd/MM/yyyy")));
    QTest::keyClick(&control<QDateEdit>("Data2"), Qt::Key_Tab);

    EXPECT_EQ(control<QDateEdit>("Data1").date(), asQDate(first));
    EXPECT_EQ(control<QDateEdit>("Data2").date(), asQDate(today()));
    control<QPushButton>("BtConsultar").click();
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_EQ(form.Qry_Kestros().params()[0].value().asDateTime(), first);
    EXPECT_EQ(form.Qry_Kestros().params()[1].value().asDateTime(), today());
    EXPECT_EQ(static_cast<std::int64_t>(form.Qry_Kestros().recordCount()),
              test::countOf(demoCentre("BORVEX").database, "select count(*) from kestros where data between '" +
                                                               first.isoDate() + "' and '" + today().isoDate() + "'"));
}

TEST_F(FormInput, ConsultarIsMarkedWhileTheRowsAreNotThoseChosen) {
    place_.writeHostSnapshots();
    TFormPrincipal& form = open();
    QPushButton& consultar = control<QPushButton>("BtConsultar");
    QDateEdit& from = control<QDateEdit>("Data1");
    QDateEdit& to = control<QDateEdit>("Data2");
    ASSERT_FALSE(stale()) << "the first query's rows are those shown";
    EXPECT_TRUE(consultar.toolTip().isEmpty());
    const QImage plain = consultar.grab().toImage();
    const auto statement = form.Qry_Kestros().sql();
    const std::size_t rows = form.Qry_Kestros().recordCount();

    clickInto("Data1");
    QTest::keyClicks(&from, digitsOf(demoCentre("BORVEX").stats.firstDay));
    EXPECT_TRUE(stale());
    EXPECT_FALSE(consultar.toolTip().isEmpty());
    EXPECT_NE(consultar.grab().toImage(), plain) << "the mark shows on the button";
    EXPECT_TRUE(consultar.font().bold());
    // Only a mark: nothing was queried.
    EXPECT_EQ(form.Qry_Kestros().sql(), statement);
    EXPECT_EQ(form.Qry_Kestros().recordCount(), rows);

    from.setDate(asQDate(today()));
    EXPECT_FALSE(stale()) << "the dates match the rows again";
    EXPECT_EQ(consultar.grab().toImage(), plain) << "the button looks as it did";

    to.setDate(asQDate(today()).addDays(-1));
    EXPECT_TRUE(stale());
    consultar.click();
    EXPECT_FALSE(stale()) << "the query has run";
    EXPECT_TRUE(consultar.toolTip().isEmpty());

    // Rows of the centre before a switch are not the new centre's.
    pick("CCDs", indexStartingWith("CCDs", "NORTE"));
    EXPECT_TRUE(stale());
    consultar.click();
    EXPECT_TRUE(messages_.shown.empty()) << messages_.shown.front().text;
    EXPECT_FALSE(stale());
    // A payee picked runs the query at once: nothing to mark.
    pick("CFavorecidos", 1);
    EXPECT_FALSE(stale());
}

// What the user sees while the window connects: the window itself, painted
// under the busy cursor, before the first connect can keep it waiting.
class OpeningWatch : public QObject {
public:
    bool paintedBusy = false;
    std::size_t messagesAtFirstPaint = 0;
    const test::MessageRecorder* messages = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && !paintedBusy && qobject_cast<TFormPrincipal*>(watched) != nullptr) {
            const QCursor* cursor = QApplication::overrideCursor();
            paintedBusy = cursor != nullptr && cursor->shape() == Qt::WaitCursor;
            messagesAtFirstPaint = messages->shown.size();
        }
        return false;
    }
};

TEST_F(FormInput, TheWindowPaintsUnderTheBusyCursorBeforeItsFirstConnect) {
    place_.writeHostSnapshots();
    OpeningWatch watch;
    watch.messages = &messages_;
    qApp->installEventFilter(&watch);
    open("masterkey", (place_.hostDir() / "no-such-database.fdb").string());
    qApp->removeEventFilter(&watch);

    ASSERT_EQ(messages_.shown.size(), 1u) << "the failed connect is reported";
    EXPECT_TRUE(watch.paintedBusy);
    EXPECT_EQ(watch.messagesAtFirstPaint, 0u) << "painted before the connect failed";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor goes with the start-up";
}

} // namespace
} // namespace kestros
