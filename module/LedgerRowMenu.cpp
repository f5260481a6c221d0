/*
 * Offers to reverse the ledger's current record from a popup menu with a single entry.
 * runLedgerRowMenu copies the fields it needs into a Row before the menu opens, and the label, the
 * questions and the write work from that copy, so they concern the same record whatever the
 * table's cursor does meanwhile. Control then passes to reverse, where two questions can stop the
 * work before reverseEntry writes. The issued statements are noted last, because their note
 * carries the code of the counter-entry just written.
 */
#include "module/LedgerRowMenu.h"

#include "data/dataset/MemTable.h"
#include "data/format/NumberFormat.h"
#include "data/ui/UserMessages.h"
#include "ledger/IssuedStatements.h"
#include "module/ModuleErrorHandler.h"
#include "posting/EntryReversal.h"
#include "posting/PostingWarnings.h"

#include <QAction>
#include <QMenu>

#include <optional>

namespace kestros {
namespace {

QString q(const std::string& utf8) { return QString::fromStdString(utf8); }

constexpr const char* kTitle = "Estornar lançamento";

// The current record, as the menu and the questions name it.
struct Row {
    std::string coddh;
    std::string historico;
    std::int32_t payee = 0;
    double valor = 0;
};

Row currentRow(const MemTable& ledger) {
    return Row{ledger.fieldByName("CODDH").asString(), ledger.fieldByName("HISTORICO").asString(),
               ledger.fieldByName("CODIGO_FAVORECIDO").asInteger(), ledger.fieldByName("VALOR").asFloat()};
}

// An answer other than Yes counts as a refusal, so a dismissed question writes nothing.
bool confirmed(const std::string& question) {
    return userMessages().ask(kTitle, question, QuestionButtons::YesNoDefaultNo) == Answer::Yes;
}

// Asks, writes, and has the records of the statements it changed keep it.
void reverse(const Row& row, const LedgerRowMenuContext& c) {
    const NumberSeparators& numbers = c.format.numbers;
    // The question shows both amounts: for a valor of -150 it names -150 as the original and 150
    // as the counter-entry.
    if (!confirmed("Estornar o lançamento " + row.coddh + " (" + row.historico + ", " + formatBalance(row.valor, numbers) +
                   ")?\n\nSerá gravado hoje um lançamento de " + formatBalance(-row.valor, numbers) +
                   " que o anula; o original fica no razão."))
        return;
    // Looked up before the write so that the user can still back out; the same list is used
    // afterwards to mark the records.
    const posting::AlteredStatements altered = posting::statementsAlteredToday(c.supportDb, c.centre, row.payee, c.format);
    if (!altered.statements.empty() && !confirmed(altered.warning + "\n\nEstornar mesmo assim?"))
        return;
    const ReversalOutcome outcome =
        reverseEntry(row.coddh, ReversalTarget{c.mainDb, c.sharedQuery, c.sharedTransaction, c.clock}, c.format);
    // The ledger can refuse here even though the menu entry was enabled. Returning now keeps the
    // statements from being marked for a reversal that was not written.
    if (outcome.refused) {
        userMessages().showMessage(MessageKind::Information, "Informação",
                                   "Este lançamento não pode ser estornado: " + *outcome.refused + ".");
        return;
    }
    // The counter-entry stands; a record that cannot be noted is reported, not undone.
    if (!altered.statements.empty())
        runGuarded([&] { IssuedStatements(c.supportDb).markAltered(altered.statements, outcome.written.coddh); });
}

} // namespace

bool runLedgerRowMenu(const MemTable& ledger, const LedgerRowMenuContext& context, const QPoint& globalPos,
                      QWidget* parent) {
    const Row row = currentRow(ledger);
    QMenu menu(parent);
    menu.setObjectName(QStringLiteral("PopupMenuGrade"));
    QAction* estornar = menu.addAction(q(kTitle));
    estornar->setObjectName(QStringLiteral("Estornar1"));
    // A reason in notHere wins and whyNotReversible is not called. Either reason goes in
    // parentheses after the title of the disabled entry.
    if (const std::optional<std::string> why =
            context.notHere ? context.notHere
                            : whyNotReversible(context.mainDb, row.coddh, row.payee, row.historico, context.format)) {
        estornar->setText(q(std::string(kTitle) + " (" + *why + ")"));
        estornar->setEnabled(false);
    }
    // exec returns null when the menu is dismissed, which also differs from the entry.
    if (menu.exec(globalPos) != estornar)
        return false;
    reverse(row, context);
    // Also true after a "Não" or a refusal, since reverse reports nothing back; the caller then
    // queries once more than needed.
    return true;
}

} // namespace kestros
