/*
 * Drives the posting window with simulated keys and mouse clicks and checks what it shows, where
 * the focus goes and which rows reach the ledger and the cash book. A test has to call open()
 * before it touches a control, since the controls are looked up in the window open() creates.
 * Refusals are read from messages and errors raised inside events from reported, while stored rows
 * are read back through world.main(). Tests of confirming mostly start from fillValidEntry() and
 * change one thing, so that a refusal can be traced to that change.
 */
#include "PostingWindow.h"

#include "cache/SnapshotCache.h"
#include "data/table/Errors.h"
#include "data/tavik/QnvConsts.h"
#include "posting/widgets/CostCentreBox.h"
#include "support/LabelBuddies.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <filesystem>
#include <functional>

namespace kestros {
namespace {

using test::itemsOf;
using Window = test::PostingWindowTest;

QString q(const char* utf8) { return QString::fromUtf8(utf8); }

// Shared by the two cases that type twenty digits, with and without the cash book: the limit holds
// for both.
constexpr const char* kTooLarge = "Campo Valor inválido: o maior valor aceito é 9.999.999.999.999,99";

std::vector<std::string> outlineOf(const QTreeWidget& tree) {
    std::vector<std::string> lines;
    // A lambda with a deduced type cannot name itself, so it receives itself as the first argument
    // in order to recurse.
    const auto walk = [&](auto&& self, const QTreeWidgetItem* item, int depth) -> void {
        lines.push_back(std::string(static_cast<std::size_t>(2 * depth), ' ') + item->text(0).toStdString());
        for (int i = 0; i < item->childCount(); ++i)
            self(self, item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(walk, tree.topLevelItem(i), 0);
    return lines;
}

TEST_F(Window, OpensWithItsControlsListsAndTree) {
    TFormLancamentos& w = open();
    EXPECT_EQ(w.windowTitle(), q("Lançamentos"));
    EXPECT_EQ(w.size(), QSize(557, 364));
    EXPECT_TRUE(w.windowFlags().testFlag(Qt::Tool));

    EXPECT_EQ(itemsOf(control<QComboBox>("CMovimento")),
              (std::vector<std::string>{"CAIXA GERAL", "MOVIMENTO BANCÁRIO", "FUNDO FIXO"}));
    EXPECT_EQ(itemsOf(control<QComboBox>("CFavorecidos")),
              (std::vector<std::string>{"ANA", "JOÃO D'ÁVILA", "SEM FORNECEDOR"})); // the snapshot's order
    EXPECT_EQ(itemsOf(control<QComboBox>("CConta1")), (std::vector<std::string>{"10.234-7", "00.987-1"}));
    EXPECT_EQ(itemsOf(control<QComboBox>("CDebCre")), (std::vector<std::string>{"DÉBITO", "CRÉDITO"}));
    EXPECT_EQ(itemsOf(control<QComboBox>("CLocal")), (std::vector<std::string>{"P", "D"}));
    EXPECT_EQ(itemsOf(control<QComboBox>("CDespesa")), (std::vector<std::string>{"SIM", "NÃO", "NT"}));
    // Index -1 means nothing is chosen. These lists make the user decide, while the three below
    // start on their first item.
    for (const char* none : {"CMovimento", "CFavorecidos", "CConta1"})
        EXPECT_EQ(control<QComboBox>(none).currentIndex(), -1) << none;
    for (const char* first : {"CDebCre", "CLocal", "CDespesa"})
        EXPECT_EQ(control<QComboBox>(first).currentIndex(), 0) << first;
    EXPECT_FALSE(control<QComboBox>("CConta1").isEnabled());

    EXPECT_EQ(control<QLineEdit>("ECDs").text(), q("BORVEX"));
    EXPECT_TRUE(control<QLineEdit>("ECDs").isReadOnly());
    EXPECT_EQ(control<QLineEdit>("EValor").text(), q("0,00"));
    EXPECT_TRUE(control<QLineEdit>("EValor").alignment() & Qt::AlignRight);
    EXPECT_EQ(control<QLineEdit>("EHistorico").maxLength(), 60);
    EXPECT_EQ(control<QLineEdit>("EDocumento").maxLength(), 20);
    for (const char* empty : {"EFavorecido", "EHistorico", "EDocumento", "EAgencia", "EBanco"})
        EXPECT_TRUE(control<QLineEdit>(empty).text().isEmpty()) << empty;
    EXPECT_TRUE(control<QCheckBox>("ClancarMovimento").isChecked());
    EXPECT_EQ(control<QCheckBox>("ClancarMovimento").text(), q("Lançar em Movimento"));
    EXPECT_TRUE(control<QCheckBox>("CLancar").isChecked());
    EXPECT_EQ(control<QCheckBox>("CLancar").text(), q("&Continuar Lançando"));
    EXPECT_EQ(control<QPushButton>("BtOk").text(), q("OK"));
    EXPECT_EQ(control<QPushButton>("BtCancelar").text(), q("Cancelar"));

    auto& box = control<CostCentreBox>("CCentroCustos1");
    EXPECT_EQ(box.text(), q("2.01 - Despesas comerciais")); // the first node, chosen
    // The order is that of the codes as text, so 2.01.02 comes before 2.01.1. Nesting goes by
    // whole parts of the code: 2.01.10 is a sibling of 2.01.1, not its child.
    EXPECT_EQ(outlineOf(box.dropDownTree()),
              (std::vector<std::string>{"2.01 - Despesas comerciais", "  2.01.02 - Fretes",
                                        "    2.01.02.001 - Devolução de adiantamento", "    2.01.02.002 - Frete de entrega",
                                        "  2.01.1 - Comissões", "  2.01.10 - Bonificações"}));
    // The shared query was pointed at the support database for the tree.
    EXPECT_EQ(rig->query.database(), &rig->supportDb);
}

TEST_F(Window, TabWalksTheControlsInTheirOrderAndPassesTheShownAccountBy) {
    open();
    focusOn("EFavorecido");
    // The start plus 15 Tabs gives 16 names; the last must be the first again, which shows that
    // the round closes.
    std::vector<std::string> order{focused().toStdString()};
    for (int i = 0; i < 15; ++i) {
        key(Qt::Key_Tab);
        order.push_back(focused().toStdString());
    }
    // CConta1 is disabled until a bank movement is chosen; EAgencia and EBanco take no Tab.
    EXPECT_EQ(order, (std::vector<std::string>{"EFavorecido", "EHistorico", "CCentroCustos1", "CMovimento", "ECDs",
                                               "CDebCre", "CLocal", "EValor", "CDespesa", "EDocumento", "BtOk",
                                               "BtCancelar", "CFavorecidos", "ClancarMovimento", "CLancar",
                                               "EFavorecido"}));
}

TEST_F(Window, EnterMovesOnAndIsDiscarded) {
    open();
    const std::pair<const char*, const char*> moves[] = {
        {"EHistorico", "CCentroCustos1"}, {"CMovimento", "ECDs"},   {"ECDs", "CDebCre"},   {"CDebCre", "CLocal"},
        {"CLocal", "EValor"},             {"EValor", "CDespesa"},   {"CDespesa", "EDocumento"},
        {"EDocumento", "BtOk"}, // CConta1, disabled, is passed by
        {"CFavorecidos", "ClancarMovimento"},
    };
    // Each row sets its own focus, so one wrong move does not upset the rows after it.
    for (const auto& [from, to] : moves) {
        focusOn(from);
        key(Qt::Key_Return);
        EXPECT_EQ(focused(), q(to)) << from;
    }
    EXPECT_TRUE(window->isVisible()) << "Enter never confirms";
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Window, ThePayeeBoxTakesDigitsAndEnterLooksTheCodeUp) {
    open();
    // The letters, the dash and the space are dropped, which leaves 007.
    type("EFavorecido", q("0a0-7 x"));
    EXPECT_EQ(control<QLineEdit>("EFavorecido").text(), q("007"));
    // The code is compared as a number, but the box keeps it as typed. Enter then moves to the
    // history box, and entering that box writes the proposed text.
    key(Qt::Key_Return);
    EXPECT_EQ(control<QComboBox>("CFavorecidos").currentText(), q("ANA")); // 007 is 7
    EXPECT_EQ(focused(), q("EHistorico"));
    EXPECT_EQ(control<QLineEdit>("EHistorico").text(), q("PGTO DE KESTRO: ANA"));
    EXPECT_EQ(control<QLineEdit>("EFavorecido").text(), q("007"));

    // A payee the list does not hold (inactive): found, but the list has no choice.
    control<QLineEdit>("EFavorecido").clear();
    // The lookup finds payee 40, so there is no message. The name in the proposed history comes
    // from the list, though, and with no choice there the text ends after the colon.
    type("EFavorecido", q("40"));
    key(Qt::Key_Return);
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(control<QComboBox>("CFavorecidos").currentIndex(), -1);
    EXPECT_EQ(control<QLineEdit>("EHistorico").text(), q("PGTO DE KESTRO: "));
}

TEST_F(Window, AHistoryTheUserTypedSurvivesComingBackToTheBox) {
    open();
    // Leaves the history box, picks a payee when given one, and comes back:
    // what the box then holds.
    const auto comeBack = [this](const char* payee) {
        // The focus has to go elsewhere first: the history is proposed on entering its box, and
        // focusing a box that already has the focus sends no such event.
        focusOn("EDocumento");
        if (payee != nullptr)
            pick("CFavorecidos", q(payee));
        focusOn("EHistorico");
        return control<QLineEdit>("EHistorico").text();
    };
    EXPECT_EQ(comeBack("ANA"), q("PGTO DE KESTRO: ANA"));
    // The text in the box is still the one proposed for ANA, so a new payee may replace it.
    EXPECT_EQ(comeBack("JOÃO D'ÁVILA"), q("PGTO DE KESTRO: JOÃO D'ÁVILA")) << "still automatic: it follows";

    control<QLineEdit>("EHistorico").clear();
    // From here on the box holds the user's own words, which a change of payee must not overwrite.
    typeHere(q("acerto de frete"));
    EXPECT_EQ(comeBack(nullptr), q("ACERTO DE FRETE"));
    EXPECT_EQ(comeBack("ANA"), q("ACERTO DE FRETE")) << "the user's own text stays";

    control<QLineEdit>("EHistorico").clear();
    // No payee is picked in this call; ANA is still chosen from the call before.
    EXPECT_EQ(comeBack(nullptr), q("PGTO DE KESTRO: ANA")) << "emptied, it names the payee again";
}

TEST_F(Window, EveryLabelIsTiedToItsField) {
    open();
    // The labels are compared with an empty list rather than counted, so a failure prints the ones
    // that have no field.
    EXPECT_EQ(test::labelsWithoutBuddy(*window), std::vector<std::string>{});
}

TEST_F(Window, AnUnknownOrEmptyCodeIsNotFound) {
    open();
    for (const char* code : {"", "99"}) {
        // Emptied in each round, so that the check below sees the message of this code alone.
        messages.shown.clear();
        type("EFavorecido", q(code));
        key(Qt::Key_Return);
        EXPECT_EQ(shownTexts(), std::vector<std::string>{"Favorecido não encontrado"}) << code;
        // A refused code is removed and the focus stays, so the user can type the next one at
        // once.
        EXPECT_TRUE(control<QLineEdit>("EFavorecido").text().isEmpty()) << code;
        EXPECT_EQ(focused(), q("EFavorecido")) << code;
    }
}

TEST_F(Window, ACodeLeftWithTabIsNotLookedUpAndIsPostedAsTyped) {
    open();
    pick("CFavorecidos", q("JOÃO D'ÁVILA"));
    EXPECT_EQ(control<QLineEdit>("EFavorecido").text(), q("15")); // looked up by name, quote and all
    control<QLineEdit>("EFavorecido").clear();
    type("EFavorecido", q("7"));
    // Only Enter looks a code up. After Tab the list and the history still name the payee picked
    // before, while the code box says 7.
    key(Qt::Key_Tab);
    EXPECT_EQ(control<QComboBox>("CFavorecidos").currentText(), q("JOÃO D'ÁVILA"));
    EXPECT_EQ(control<QLineEdit>("EHistorico").text(), q("PGTO DE KESTRO: JOÃO D'ÁVILA"));
    control<QLineEdit>("CCentroCustos1").clear();
    type("CCentroCustos1", q("2.01.1 - Comissões"));
    pick("CMovimento", q("CAIXA GERAL"));
    control<QLineEdit>("EValor").clear();
    type("EValor", q("10"));
    type("EDocumento", q("tab"));
    // With this box unchecked, OK closes the window after the post instead of emptying it for
    // another entry.
    control<QCheckBox>("CLancar").setChecked(false);
    click("BtOk");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    // count() hands back the number the query selects, so with a plain column it reads the stored
    // value: the code typed, not the 15 of the name in the list.
    EXPECT_EQ(world.main().count("select CODIGO_FAVORECIDO from kestros"), 7);
    // The cash book stores the payee's code raised by 3000: 7 becomes 3007.
    EXPECT_EQ(world.main().count("select COD_FORNECEDOR from caixaempresarial"), 3007);
}

TEST_F(Window, ACostCentreIsPickedFromTheTreeWithOneClick) {
    open();
    auto& box = control<CostCentreBox>("CCentroCustos1");
    focusOn("CCentroCustos1");
    // The arrow is looked up by type, as a child of the box.
    auto* arrow = box.findChild<QToolButton*>();
    ASSERT_NE(arrow, nullptr);
    QTest::mouseClick(arrow, Qt::LeftButton);
    ASSERT_TRUE(box.isDroppedDown());
    QTreeWidget& tree = box.dropDownTree();
    // window() is the drop-down that holds the tree. It takes its width from the box, while its
    // height is fixed.
    EXPECT_EQ(tree.window()->width(), box.width());
    EXPECT_EQ(tree.window()->height(), 400);
    EXPECT_FALSE(tree.topLevelItem(0)->isExpanded()) << "the tree drops down closed";

    // The root has to be open before the click, because an item inside a closed parent has no
    // visible rectangle to aim at.
    tree.expandItem(tree.topLevelItem(0)); // the user opens the root with its arrow
    QTreeWidgetItem* leaf = tree.topLevelItem(0)->child(1);
    // The item's rectangle is in the coordinates of the viewport, so the click goes there and not
    // to the tree itself. This one click both chooses the node and closes the drop-down.
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(leaf).center());
    EXPECT_FALSE(box.isDroppedDown());
    EXPECT_EQ(box.text(), q("2.01.1 - Comissões"));
    EXPECT_TRUE(reported.empty());
}

TEST_F(Window, LeavingTheCostCentreProposesItsDirectionAndExpense) {
    open();
    auto& box = control<QLineEdit>("CCentroCustos1");
    box.clear();
    type("CCentroCustos1", q("2.01.02.001 - Devolução de adiantamento"));
    // The proposal is made when the box is left, so the lists are checked only after the Tab.
    key(Qt::Key_Tab);
    EXPECT_EQ(control<QComboBox>("CDebCre").currentText(), q("CRÉDITO"));
    EXPECT_EQ(control<QComboBox>("CDespesa").currentText(), q("NÃO"));

    // Entering selects the whole text; a short text is replaced by the first node.
    focusOn("CCentroCustos1");
    EXPECT_EQ(box.selectedText(), box.text());
    box.clear();
    // The short text happens to be the code of the first node, but without its name; leaving the
    // box puts the node's full text in, and the proposals then follow that node.
    typeHere(q("2.01"));
    key(Qt::Key_Tab);
    EXPECT_EQ(box.text(), q("2.01 - Despesas comerciais"));
    EXPECT_EQ(control<QComboBox>("CDebCre").currentText(), q("DÉBITO"));
    EXPECT_EQ(control<QComboBox>("CDespesa").currentText(), q("SIM"));

    // An unknown centre puts both lists back on their first item.
    focusOn("CCentroCustos1");
    box.clear();
    typeHere(q("9.99 - nenhum"));
    // The direction is first moved to its second item, so that ending on the first one proves it
    // was put back.
    pick("CDebCre", 1);
    key(Qt::Key_Tab);
    EXPECT_EQ(control<QComboBox>("CDebCre").currentIndex(), 0);
    EXPECT_TRUE(reported.empty());
}

TEST_F(Window, TheBankMovementEnablesTheAccountAndTheAccountFillsAgencyAndBank) {
    open();
    pick("CMovimento", q("MOVIMENTO BANCÁRIO"));
    EXPECT_TRUE(control<QComboBox>("CConta1").isEnabled());
    // Agency and bank are never typed: choosing the account fills both.
    pick("CConta1", q("00.987-1"));
    EXPECT_EQ(control<QLineEdit>("EAgencia").text(), q("0621"));
    EXPECT_EQ(control<QLineEdit>("EBanco").text(), q("CAIXA ECONÔMICA FEDERAL"));

    // Another movement only disables the account. Its choice stays, and so does the agency filled
    // from it.
    pick("CMovimento", q("FUNDO FIXO"));
    EXPECT_FALSE(control<QComboBox>("CConta1").isEnabled());
    EXPECT_EQ(control<QComboBox>("CConta1").currentText(), q("00.987-1")) << "disabling keeps the account";
    EXPECT_EQ(control<QLineEdit>("EAgencia").text(), q("0621"));

    // The cash-book box switches the cash-book lists, never the account.
    pick("CMovimento", q("MOVIMENTO BANCÁRIO"));
    // The first click unchecks the box and the second one below checks it again, which must bring
    // all three lists back.
    QTest::mouseClick(&control<QCheckBox>("ClancarMovimento"), Qt::LeftButton);
    for (const char* list : {"CMovimento", "CLocal", "CDespesa"})
        EXPECT_FALSE(control<QComboBox>(list).isEnabled()) << list;
    // The account depends on the kind of movement alone, which is still the bank's.
    EXPECT_TRUE(control<QComboBox>("CConta1").isEnabled());
    QTest::mouseClick(&control<QCheckBox>("ClancarMovimento"), Qt::LeftButton);
    for (const char* list : {"CMovimento", "CLocal", "CDespesa"})
        EXPECT_TRUE(control<QComboBox>(list).isEnabled()) << list;
}

// One way to make a valid entry fail, with the message and the focus expected at OK. Cases whose
// names start with the same number reach the same check by different ways.
struct CheckCase {
    const char* name;
    std::function<void(Window&)> spoil; // after a valid entry was filled in
    const char* message;
    const char* focus;
};

TEST_F(Window, TheChecksRefuseOneAtATimeAndSendTheUserToTheField) {
    // The cases get the test object as an argument, so they act on whichever window is open when
    // they run.
    const std::vector<CheckCase> cases = {
        {"1 payee", [](Window& t) { t.control<QLineEdit>("EFavorecido").clear(); }, "Campo Favorecido inválido", "EFavorecido"},
        {"2 history", [](Window& t) { t.control<QLineEdit>("EHistorico").clear(); }, "Campo Histórico inválido", "EHistorico"},
        {"3 movement", [](Window& t) { t.control<QComboBox>("CMovimento").setCurrentIndex(-1); }, "Campo Movimento inválido", "CMovimento"},
        {"4 local", [](Window& t) { t.control<QComboBox>("CLocal").setCurrentIndex(-1); }, "Campo Local inválido", "CLocal"},
        {"5 document", [](Window& t) { t.control<QLineEdit>("EDocumento").clear(); }, "Campo Documento inválido", "EDocumento"},
        {"6 value 0,00", [](Window& t) { t.control<QLineEdit>("EValor").setText(q("0,00")); }, "Campo Valor inválido", "EValor"},
        {"6 twenty digits",
         [](Window& t) {
             // fillValidEntry left 150,00 in the box, and typing would add to it.
             t.control<QLineEdit>("EValor").clear();
             t.type("EValor", q("12345678901234567890"));
         },
         kTooLarge, "EValor"},
        {"6 twenty digits without the cash book",
         [](Window& t) {
             t.control<QLineEdit>("EValor").clear();
             t.type("EValor", q("12345678901234567890"));
             // Leaving the cash book out does not lift the limit on the amount.
             QTest::mouseClick(&t.control<QCheckBox>("ClancarMovimento"), Qt::LeftButton);
         },
         kTooLarge, "EValor"},
        {"7 account", [](Window& t) { t.pick("CMovimento", q("MOVIMENTO BANCÁRIO")); }, "Campo Conta/Ag/Banco inválido", "CConta1"},
        {"7 account with the cash book unchecked",
         [](Window& t) {
             // Picking the bank movement makes an account necessary, and none has been chosen.
             t.pick("CMovimento", q("MOVIMENTO BANCÁRIO"));
             // The account is still asked for, although nothing would go into the cash book.
             QTest::mouseClick(&t.control<QCheckBox>("ClancarMovimento"), Qt::LeftButton);
         },
         "Campo Conta/Ag/Banco inválido", "CConta1"},
        {"8 typed code without separator",
         [](Window& t) {
             t.control<QLineEdit>("CCentroCustos1").clear();
             // 2.01.10 exists and has no children. It is refused only because the separator and
             // the name are missing from the text.
             t.type("CCentroCustos1", q("2.01.10"));
         },
         "Campo Centro de Custo inválido", "CCentroCustos1"},
        {"9 a centre with children",
         [](Window& t) {
             t.control<QLineEdit>("CCentroCustos1").clear();
             // The text is well formed, but 2.01.02 has two centres below it, and an entry may go
             // only to a centre without children.
             t.type("CCentroCustos1", q("2.01.02 - Fretes"));
         },
         "Centro de Custo selecionado inválido", "CCentroCustos1"},
        {"9 a code that exists nowhere",
         [](Window& t) {
             t.control<QLineEdit>("CCentroCustos1").clear();
             // A separator is there, so the text gets past the check for its form and fails when
             // the code is looked up.
             t.type("CCentroCustos1", q("2.01.77 - Inventado"));
         },
         "Centro de Custo selecionado inválido", "CCentroCustos1"},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new window for each case, so nothing spoiled earlier is carried over and one fault is
        // present at a time.
        open();
        fillValidEntry();
        c.spoil(*this);
        // Emptied after the spoiling, so that only what OK itself says is compared.
        messages.shown.clear();
        // Taken after the spoiling as well: the comparison below asks whether OK changed the
        // fields, not whether the entry is valid.
        const auto before = window->fields();
        click("BtOk");
        EXPECT_EQ(shownTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(focused(), q(c.focus));
        EXPECT_TRUE(window->isVisible());
        // 0 is also the value of QDialog::Rejected, so this check needs the one above: a visible
        // window with result 0 has not been ended.
        EXPECT_EQ(window->result(), 0);
        EXPECT_EQ(world.main().count("select count(*) from kestros"), 0);
        const auto after = window->fields();
        EXPECT_EQ(after.favorecido, before.favorecido);
        EXPECT_EQ(after.documento, before.documento);
        EXPECT_EQ(after.valor, before.valor);
        EXPECT_EQ(after.centroCustos, before.centroCustos);
    }
    EXPECT_TRUE(reported.empty());
}

TEST_F(Window, WithoutTheCashBookAnEmptyMovementPasses) {
    open();
    fillValidEntry();
    // With the cash book checked this alone would be refused, since the movement is needed only
    // for the cash-book record.
    control<QComboBox>("CMovimento").setCurrentIndex(-1);
    QTest::mouseClick(&control<QCheckBox>("ClancarMovimento"), Qt::LeftButton);
    control<QCheckBox>("CLancar").setChecked(false);
    click("BtOk");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 1);
    // The entry is in the ledger alone; without the check mark no cash-book record is written.
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), 0);
}

TEST_F(Window, ContinuePostingEmptiesTheEntryFieldsAndKeepsTheRest) {
    open();
    EXPECT_TRUE(control<QLabel>("LGravado").text().isEmpty());
    fillValidEntry(q("primeiro"));
    // None of these three choices is the one the window opens with, so finding them after the post
    // shows that they were kept and not set again.
    pick("CDespesa", q("NT"));
    pick("CLocal", q("D"));
    pick("CDebCre", q("CRÉDITO"));
    click("BtOk");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    // The box for continuing is checked from the start, so a successful OK leaves the window open.
    ASSERT_TRUE(window->isVisible());
    EXPECT_EQ(window->result(), 0);
    // The focus goes back to the payee, ready for the next entry.
    EXPECT_EQ(focused(), q("EFavorecido"));
    for (const char* empty : {"EFavorecido", "EHistorico", "EDocumento"})
        EXPECT_TRUE(control<QLineEdit>(empty).text().isEmpty()) << empty;
    EXPECT_EQ(control<QLineEdit>("EValor").text(), q("0,00"));
    EXPECT_EQ(control<QComboBox>("CFavorecidos").currentIndex(), -1);
    EXPECT_EQ(control<QLineEdit>("CCentroCustos1").text(), q("2.01.1 - Comissões"));
    EXPECT_EQ(control<QComboBox>("CMovimento").currentText(), q("CAIXA GERAL"));
    EXPECT_EQ(control<QComboBox>("CDebCre").currentText(), q("CRÉDITO"));
    EXPECT_EQ(control<QComboBox>("CLocal").currentText(), q("D"));
    EXPECT_EQ(control<QComboBox>("CDespesa").currentText(), q("NT"));
    // The window says what it stored before it emptied the fields.
    const auto firstId = world.main().records("select CODDH from kestros");
    ASSERT_EQ(firstId.size(), 1u);
    // The id is made during the post, so it is read from the ledger to build the expected text.
    EXPECT_EQ(control<QLabel>("LGravado").text().toStdString(),
              "Lançamento " + firstId[0].at("CODDH").asString() + " gravado, valor 150,00");

    // The second entry needs only what was emptied.
    type("EFavorecido", q("15"));
    // Enter looks the payee up and moves to the history, which is filled in on the way. That is
    // why no history is typed for this entry.
    key(Qt::Key_Return);
    focusOn("EValor");
    key(Qt::Key_A, Qt::ControlModifier); // the new amount replaces the zero
    typeHere(q("2,5"));
    type("EDocumento", q("segundo"));
    click("BtOk");
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front().text;
    // Only the end is compared, as the id is a new one. The typed 2,5 is shown with two decimals.
    EXPECT_TRUE(control<QLabel>("LGravado").text().endsWith(q(" gravado, valor 2,50")))
        << control<QLabel>("LGravado").text().toStdString();
    // Cancelling ends the window but undoes nothing: both posted entries are still in the ledger
    // below.
    click("BtCancelar");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);

    // The checks by position rely on the ids sorting in the order of the posts.
    const auto ledger = world.main().records("select CODIGO_FAVORECIDO, HISTORICO, VALOR, DOCUMENTO from kestros order by CODDH");
    ASSERT_EQ(ledger.size(), 2u);
    EXPECT_EQ(ledger[0].at("HISTORICO").asString(), "PGTO DE KESTRO: ANA REF MARÇO");
    EXPECT_EQ(ledger[0].at("DOCUMENTO").asString(), "PRIMEIRO"); // typed in upper case
    // Posted as a credit, so the amount is stored without a minus sign.
    EXPECT_EQ(ledger[0].at("VALOR").asDouble(), 150.0);
    EXPECT_EQ(ledger[1].at("CODIGO_FAVORECIDO").asInteger(), 15);
    EXPECT_EQ(ledger[1].at("HISTORICO").asString(), "PGTO DE KESTRO: JOÃO D'ÁVILA");
    EXPECT_EQ(ledger[1].at("VALOR").asDouble(), 2.5);
    // Two rows, so the second entry was posted with the choices kept from the first.
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial where DEB_CRE = 'CRÉDITO' and "
                                 "TPPAGTO = 'D' and DESPESA = 'NT'"),
              2);
}

TEST_F(Window, WithoutContinuePostingOkPostsOnceAndCloses) {
    open();
    fillValidEntry();
    // Clicked rather than set, so the box itself is shown to react to the mouse.
    QTest::mouseClick(&control<QCheckBox>("CLancar"), Qt::LeftButton);
    click("BtOk");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 1);
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), 1);
}

TEST_F(Window, EscapeAndTheCloseBoxCancelWithoutChecking) {
    open();
    // The window is still empty here, so any check at all would have left a message.
    key(Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    // Escape ended the first window, so the close box is tried on a newly opened one.
    open();
    window->close();
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(Window, AFailedPostKeepsEveryFieldAndWritesNothing) {
    world.main().run("create exception sem_caixa 'caixa fechado'");
    // The trigger makes every insert into the cash book fail, while the ledger would still accept
    // its row.
    world.main().run("create trigger caixa_fechado for caixaempresarial before insert as begin exception sem_caixa; end");
    open();
    fillValidEntry(q("falha"));
    // Kept from before the click, to show that a failed post does not empty the window as a
    // successful one does.
    const EntryFields before = window->fields();
    click("BtOk");
    // A database error is reported from the event; it is not one of the messages that refuse a
    // field.
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("caixa fechado"), std::string::npos) << reported[0];
    EXPECT_TRUE(window->isVisible());
    const EntryFields after = window->fields();
    EXPECT_EQ(after.favorecido, before.favorecido);
    EXPECT_EQ(after.historico, before.historico);
    EXPECT_EQ(after.documento, before.documento);
    EXPECT_EQ(after.valor, before.valor);
    // The ledger row must not outlive the failed cash-book record: the two are written together or
    // not at all.
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 0);

    // Confirming again once the cash book takes records again posts the entry once.
    world.main().run("drop trigger caixa_fechado");
    // The fields are still filled, so one more click is enough. A count of 1 also shows that the
    // first try left nothing behind.
    click("BtOk");
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 1);
    EXPECT_EQ(world.main().count("select count(*) from caixaempresarial"), 1);
}

TEST_F(Window, APayeeCodeNoPayeeHasIsRefusedAtOk) {
    open();
    fillValidEntry();
    // Setting the text directly sends no keys, so neither Enter nor its lookup takes place and the
    // wrong code gets as far as OK.
    control<QLineEdit>("EFavorecido").setText(q("99")); // typed, never looked up
    click("BtOk");
    EXPECT_EQ(shownTexts(), std::vector<std::string>{"Favorecido não encontrado"});
    EXPECT_EQ(focused(), q("EFavorecido"));
    // Unlike after Enter, which empties the box, a code refused at OK stays there to be corrected.
    EXPECT_EQ(control<QLineEdit>("EFavorecido").text(), q("99"));
    EXPECT_EQ(world.main().count("select count(*) from kestros"), 0);
}

TEST_F(Window, TheWheelChangesOnlyTheListThatHasTheFocus) {
    open();
    // With CAIXA GERAL chosen, the next item down is MOVIMENTO BANCÁRIO, so a wheel that got
    // through would enable the account.
    pick("CMovimento", q("CAIXA GERAL"));
    focusOn("EHistorico");
    // Sends the event straight to the control, as if the pointer were over its middle. One notch
    // is 120 units, and a negative number turns the wheel down, towards the next item. sendEvent
    // returns once the event is handled, so the index can be read right after.
    const auto wheelOver = [](QWidget& control, int notches) {
        const QPointF at(control.width() / 2.0, control.height() / 2.0);
        QWheelEvent event(at, control.mapToGlobal(at), QPoint(), QPoint(0, 120 * notches), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(&control, &event);
    };
    for (const char* list : {"CFavorecidos", "CMovimento", "CDebCre", "CLocal", "CDespesa"}) {
        QComboBox& combo = control<QComboBox>(list);
        const int before = combo.currentIndex();
        wheelOver(combo, -1);
        EXPECT_EQ(combo.currentIndex(), before) << list;
    }
    EXPECT_FALSE(control<QComboBox>("CConta1").isEnabled()) << "no movement kind was chosen by the wheel";
    focusOn("CDebCre");
    // The same notch, now with the focus on the list, moves it from DÉBITO to CRÉDITO.
    wheelOver(control<QComboBox>("CDebCre"), -1);
    EXPECT_EQ(control<QComboBox>("CDebCre").currentText(), q("CRÉDITO"));
}

// An amount as typed, the text the box shows and the number fields() must return for it.
struct MoneyCase {
    const char* typed;
    const char* shown; // once the box is left
    double value;
};

TEST_F(Window, TheAmountIsTypedAndShownInTheWorkstationsMoneyFormat) {
    open();
    const MoneyCase cases[] = {
        {"150", "150,00", 150.0},
        {"1500,5", "1.500,50", 1500.5},
        {"1.234.567,89", "1.234.567,89", 1234567.89},
        {",75", "0,75", 0.75},
        {"-5", "5,00", 5.0},         // no sign: amounts are positive
        {"12,345", "12,34", 12.34},  // two decimals at most
        {"7a", "7,00", 7.0},         // letters are not taken
        {"9999999999999,99", "9.999.999.999.999,99", 9999999999999.99}, // the largest amount kept to the cent
        {"12345678901234567890", "12345678901234567890", 12345678901234567890.0}, // past it: left as typed
    };
    for (const MoneyCase& c : cases) {
        focusOn("EValor");
        // The box still holds the amount of the row before, so everything is selected and deleted
        // first.
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        typeHere(q(c.typed));
        // The format is applied on leaving the box, so the text is read only after the Tab.
        key(Qt::Key_Tab);
        EXPECT_EQ(control<QLineEdit>("EValor").text().toStdString(), c.shown) << c.typed;
        // The comparison allows four steps between neighbouring doubles. Near 9.999.999.999.999,99
        // a step is about 0.002, so the allowance stays below 0.01 and a wrong cent is still
        // noticed.
        EXPECT_DOUBLE_EQ(window->fields().valor, c.value) << c.typed;
    }
}

TEST_F(Window, HistoryAndDocumentAreWrittenInCapitals) {
    open();
    focusOn("EDocumento");
    typeHere(q("nf ação d'água"));
    EXPECT_EQ(control<QLineEdit>("EDocumento").text(), q("NF AÇÃO D'ÁGUA"));
    // The box holds 14 characters, and ten more would make 24. Only six of them fit before the
    // limit of 20.
    typeHere(q("xxxxxxxxxx"));
    EXPECT_EQ(control<QLineEdit>("EDocumento").text().size(), 20);
}

TEST_F(Window, AMissingSnapshotOrAFailedCostCentreQueryStopsTheOpening) {
    std::filesystem::remove(world.host().cacheDir() / qnv::kSnapshotMovementKinds);
    // The exception is caught by hand so that its text can be checked too, not only its type.
    try {
        open();
        // Ends the test here if the window opens after all; it returns from the function and
        // throws nothing, so the handler below does not catch it.
        FAIL() << "opened without movement kinds";
    } catch (const DataSetError& e) {
        EXPECT_STREQ(e.what(), kClosedDataSetMessage);
    }
    // The snapshots are written again, so the second opening gets past the lists and can fail only
    // for the table dropped next.
    world.writeSnapshots();
    world.support().run("drop table configuracoes");
    // Only the failure matters here; neither the type of the error nor its text is laid down.
    EXPECT_ANY_THROW(open());
}

} // namespace
} // namespace kestros
