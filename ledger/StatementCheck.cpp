/*
 * Takes a typed verification code, finds the recorded statements that carry it and computes the
 * code their ledgers give now, then words the comparison in Portuguese. checkStatement gathers
 * plain results first and statementCheckText only formats them. A centre that cannot be read
 * becomes a reason kept with its statement, so the remaining statements are still checked.
 */
#include "ledger/StatementCheck.h"

#include "cache/PrivateQuery.h"
#include "data/format/DateTimeFormat.h"
#include "data/tavik/TTavikIBDatabase.h"
#include "ledger/LedgerQuery.h"

#include <map>

namespace kestros {
namespace {

std::string day(DateTime d, const WorkstationFormat& f) { return numericDate(d, DateOrder::DayMonthYear, f); }

std::string moment(DateTime when, const WorkstationFormat& f) {
    int hour = 0, minute = 0, second = 0, msec = 0;
    when.toTime(hour, minute, second, msec);
    // Pads to two digits, so five past nine reads "09:05".
    const auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    return day(when, f) + " às " + two(hour) + ":" + two(minute);
}

std::string issueText(const CheckedIssue& c, const WorkstationFormat& f) {
    const IssuedStatement& s = c.issued;
    std::string text = "Em " + moment(s.issuedAt, f) + ", por " + s.user + " (" + s.form + "): CD " + s.scope.centre +
                       ", favorecido " + s.payeeEntry + ", período " + day(s.scope.firstDay, f) + " até " +
                       day(s.scope.lastDay, f) + ", " + std::to_string(s.rows) + " lançamento(s).";
    if (s.filtered)
        text += "\nFoi emitido com um filtro do razão em vigor: o código é o das linhas filtradas, e o razão de hoje "
                "é conferido sem filtro.";
    // Three outcomes: no code could be computed, the same code, or another one. The missing code
    // must be tested first, since the later branches read its value.
    if (!c.codeToday)
        text += "\nNão foi possível conferir o razão de hoje: " + c.whyNoCodeToday;
    else if (*c.codeToday == s.code)
        text += "\nO razão ainda dá o mesmo código hoje.";
    else
        text += "\nO razão hoje dá outro código (" + *c.codeToday + "): o extrato mudou depois de emitido.";
    if (s.alteredAt)
        text += "\nUm lançamento dentro do período foi gravado depois da emissão (" + s.alteredBy + ", em " +
                moment(*s.alteredAt, f) + ").";
    return text;
}

} // namespace

// Computes the code from the ledger as it stands, over the recorded centre, payee and days; no
// filter is applied, even when the statement was issued with one. Failures are raised, and
// checkStatement turns them into text.
std::string ledgerCodeToday(const TTavikIBDatabase& centreDb, const StatementScope& scope) {
    cache::PrivateQuery q(centreDb);
    TTavikIBQuery& ledger = q.query();
    defineLedgerFields(ledger);
    // A scope without a payee passes 0 and an empty text in place of 1 and the payee's number.
    prepareLedgerStatement(ledger, scope.payee ? 1 : 0, scope.payee ? std::to_string(*scope.payee) : std::string(),
                           scope.firstDay, scope.lastDay);
    ledger.openRaisingServerPages();
    return statementCode(scope, ledger);
}

StatementCheck checkStatement(const std::string& typed, const IssuedStatements& record,
                              const CentreDatabases& centres) {
    StatementCheck check;
    check.typed = typed;
    check.code = readStatementCode(typed);
    // An unreadable code returns before the record is searched; statementCheckText recognises this
    // case by the missing code.
    if (!check.code)
        return check;
    // The same statement issued again has the same scope: its ledger is read once.
    std::map<std::string, std::pair<std::optional<std::string>, std::string>> today;
    for (IssuedStatement& issued : record.withCode(*check.code)) {
        const StatementScope& s = issued.scope;
        // Every part of the scope that selects ledger rows is in the key, with line breaks between
        // them so that neighbouring numbers cannot run together: days 12 and 3 differ from 1 and
        // 23.
        const std::string key = s.centre + '\n' + (s.payee ? std::to_string(*s.payee) : "*") + '\n' +
                                std::to_string(s.firstDay.days) + '\n' + std::to_string(s.lastDay.days);
        auto at = today.find(key);
        if (at == today.end()) {
            std::pair<std::optional<std::string>, std::string> found;
            // Caught per scope, so one failing centre does not end the whole check. The failure is
            // remembered like a result, and a second statement of the same scope does not try the
            // centre again.
            try {
                const std::unique_ptr<TTavikIBDatabase> centreDb = centres(s.centre);
                if (!centreDb)
                    found.second = "o CD " + s.centre + " não está na lista de centros.";
                else
                    found.first = ledgerCodeToday(*centreDb, s);
            } catch (const std::exception& e) {
                found.second = e.what();
            }
            at = today.emplace(key, std::move(found)).first;
        }
        // The issued statement is moved out, so `s`, which refers into it, must not be used after
        // this line. The code and reason are copied, because later statements may need the same
        // map entry.
        check.issues.push_back(CheckedIssue{std::move(issued), at->second.first, at->second.second});
    }
    return check;
}

std::string statementCheckText(const StatementCheck& check, const WorkstationFormat& format) {
    // An unreadable code and a readable one that was never recorded get different answers: the
    // first asks for the code again, the second says it was not issued here.
    if (!check.code)
        return "Digite os dez caracteres do código de verificação, como impressos no rodapé do extrato (por exemplo "
               "K7M2Q-9XH4B).";
    if (check.issues.empty())
        return "O código " + *check.code + " não foi emitido por este módulo.";
    std::string text = "Código " + *check.code + ": emitido " +
                       (check.issues.size() == 1 ? std::string("uma vez") : std::to_string(check.issues.size()) + " vezes") +
                       ".";
    for (const CheckedIssue& c : check.issues)
        text += "\n\n" + issueText(c, format);
    return text;
}

} // namespace kestros
