// createMainDatabase: one distribution centre's payees, sales, ledger and cash book.
#include "schema/DemoData.h"

#include "data/fb/FbStatement.h"
#include "data/fb/FbTransaction.h"
#include "data/format/EntryIdentifier.h"
#include "schema/DemoCatalog.h"
#include "schema/DemoRandom.h"
#include "schema/ForcedWrites.h"
#include "schema/LedgerBulkWriter.h"
#include "schema/LedgerRowGenerator.h"
#include "schema/SchemaScripts.h"
#include "schema/SqlScript.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kestros::demo {
namespace {

// Weekday numbers as dayOfWeek() is compared with below: the week runs from Sunday as 1 to
// Saturday as 7.
constexpr int kSunday = 1;
constexpr int kSaturday = 7;

// The current month counts as one of the months, and anything below 1 is taken as 1. Months are
// numbered year * 12 + month - 1 so that going back across a year needs no special case: 15 March
// 2024 with 6 months gives 24290 - 5 = 24285, which is 2023 with remainder 9, so 1 October 2023.
DateTime firstDayOfMonthsBack(DateTime today, int months) {
    int y, m, d;
    today.toDate(y, m, d);
    int index = y * 12 + (m - 1) - (std::max(months, 1) - 1);
    return DateTime::fromDate(index / 12, index % 12 + 1, 1);
}

// About `average` on a weekday, less on Saturdays, none on Sundays.
int countFor(DateTime day, int average, DemoRandom& random) {
    // Returns before any random number is drawn, as Sundays do, so such a day leaves the sequence
    // where it was.
    if (average <= 0)
        return 0;
    const int weekday = day.dayOfWeek();
    if (weekday == kSunday)
        return 0;
    // With an average of 10, a weekday gives 6 to 14; a Saturday starts from 4 and gives 2 to 6
    // after rounding.
    const double base = weekday == kSaturday ? average * 0.4 : average;
    return std::max(0, static_cast<int>(std::lround(base * random.real(0.6, 1.4))));
}

Value optionalInt(const std::optional<int>& v) { return v ? Value(*v) : Value(); }

// Returns null for a code that the catalogue lacks; insertCashBookEntry then falls back to "SIM"
// as the expense flag.
const DemoCostCentre* findCostCentre(const std::string& code) {
    for (const DemoCostCentre& c : DemoCatalog::costCentres())
        if (c.codigo == code)
            return &c;
    return nullptr;
}

// Month first: 5 March 2024 becomes 03/05/2024.
std::string mmddyyyy(DateTime day) {
    int y, m, d;
    day.toDate(y, m, d);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", m, d, y);
    return buf;
}

// Fills one new database inside the caller's transaction, which it never commits itself. The
// attachment, transaction and profile are held by reference and must outlive it. reps_ points into
// payees_, so that vector must not grow or be reordered once the constructor has run.
class MainFiller {
public:
    // Members are initialised in the order of their declaration, and this depends on it: random_
    // must exist before makePayees draws from it, and payees_ before ledger_ copies it. The ledger
    // gets a seed of its own, 317 for a profile seed of 10, so its draws and those of random_
    // don't shift each other.
    MainFiller(const fb::Attachment& att, fb::Transaction& tra, const MainProfile& profile)
        : att_(att), tra_(tra), profile_(profile), random_(profile.seed),
          payees_(DemoCatalog::makePayees(profile.payees, random_)),
          ledger_(payees_, profile.seed * 31 + 7), ledgerWriter_(att, tra.get(), 1),
          salesInsert_(fb::Statement::prepare(att, tra,
                                              "insert into custo (ID, REFERENCIA, CODIGO_FAVORECIDO, DOCUMENTO, "
                                              "PRODUTO, QUANT, VALOR_BRUTO) values (?, ?, ?, ?, ?, ?, ?)")),
          cashInsert_(fb::Statement::prepare(
              att, tra,
              "insert into caixaempresarial (DATA, DATA_HORA, USUARIO, DEB_CRE, DESPESA, VALOR, DESCRICAO, "
              "MOVIMENTO, ORIGEM, NF, COD_FORNECEDOR, ANTECIPADO, DOCUMENTO, TPPAGTO, FECHADO, CODDH, "
              "CENTRO_CUSTO, PREST, PEDIDO, NOME_BANCO, AGENCIA, CONTA, CD) "
              "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")) {
        for (const DemoPayee& p : payees_)
            if (!p.isDriver())
                reps_.push_back(&p);
    }

    // Meant to be called once, as payee codes, counters and statistics carry on from where they
    // stand. Payees are written first; then each day runs from sales to ledger entries to cash
    // book, because commissions need that day's sales.
    MainStats run() {
        insertPayees();
        stats_.firstDay = firstDayOfMonthsBack(profile_.today, profile_.months);
        stats_.lastDay = profile_.today.dateOnly();
        // Inactive payees worked in the first third of the period.
        inactiveUntil_ = DateTime{stats_.firstDay.days + (stats_.lastDay.days - stats_.firstDay.days) / 3, 0};
        // The ledger and pickRep share this cut-off, so a payee who left stops in both. Over a
        // span of 90 days it falls 30 days after the first; the division rounds down.
        ledger_.setInactiveUntil(inactiveUntil_);
        std::vector<LedgerRow> rows;
        for (DateTime day = stats_.firstDay; day <= stats_.lastDay; day.days += 1) {
            LedgerRowGenerator::DaySales sales = insertSales(day);
            int entries = countFor(day, profile_.entriesPerDay, random_);
            // This also holds when today is a Sunday, for which countFor gives 0.
            if (day == stats_.lastDay && profile_.entriesPerDay > 0)
                entries = std::max(entries, 3); // the browser opens on today
            rows.clear();
            ledger_.generateDay(day, entries, rows, &sales);
            for (LedgerRow& row : rows) {
                // The cash-book entry has to be built before the row is moved into the writer, as
                // the move may empty its texts. The chance is drawn for posted rows only, and
                // about four in five of them get an entry.
                if (row.posted && random_.chance(0.8))
                    insertCashBookEntry(row);
                ledgerWriter_.add(tra_.get(), std::move(row));
            }
            if (day.dayOfWeek() != kSunday && profile_.salesPerDay > 0)
                insertCashSale(day, sales);
        }
        // Must come before rowsWritten() is read and before the caller commits, so that rows the
        // writer may still hold are counted and stored.
        ledgerWriter_.flush(tra_.get());
        stats_.ledgerRows = ledgerWriter_.rowsWritten();
        return stats_;
    }

private:
    void insertPayees() {
        auto insert = fb::Statement::prepare(
            att_, tra_,
            "insert into favorecidos_kestros (CODIGO, NOME, PERCENTUAL, ATIVO, COD_FORNECEDOR) values (?, ?, ?, ?, ?)");
        for (const DemoPayee& p : payees_) {
            insert.execute(tra_, {{DataType::Integer, p.codigo},
                                  {DataType::String, p.nome},
                                  {DataType::Float, p.percentual},
                                  {DataType::String, p.active ? "SIM" : "NÃO"},
                                  {DataType::Integer, optionalInt(p.codFornecedor)}});
            ++stats_.payees;
            if (!p.active)
                ++stats_.inactivePayees;
        }
    }

    // Needs at least one entry in reps_; insertSales makes sure of it by asking for no lines when
    // there is none. Draws again when it hits someone who has left, up to 16 times, so the loop
    // ends even if all are inactive. The fallback is the first one, active or not.
    const DemoPayee& pickRep(DateTime day) {
        for (int attempt = 0; attempt < 16; ++attempt) {
            const DemoPayee& p = *reps_[random_.index(reps_.size())];
            if (p.active || day <= inactiveUntil_)
                return p;
        }
        return *reps_.front(); // hardly anyone left: the sale still needs someone
    }

    // Returns the day's turnover per payee code, which both the commissions and the cash sale are
    // computed from. The map is empty on Sundays, and payees without a sale are missing from it.
    LedgerRowGenerator::DaySales insertSales(DateTime day) {
        LedgerRowGenerator::DaySales sales;
        const int lines = reps_.empty() ? 0 : countFor(day, profile_.salesPerDay, random_);
        for (int i = 0; i < lines; ++i) {
            const DemoPayee& rep = pickRep(day);
            const DemoProduct& product = random_.pick(DemoCatalog::products());
            const double quant = random_.between(1, 60);
            // The price is rounded to whole cents before it is stored and summed, so the totals
            // match the rows: 19.90 * 1.03 = 20.497 becomes 20.50. The column receives the price
            // of one unit, and the quantity is multiplied in only for the total.
            const double price = std::round(product.preco * random_.real(0.92, 1.08) * 100.0) / 100.0;
            char document[24];
            std::snprintf(document, sizeof document, "NF %06d", ++invoice_);
            salesInsert_.execute(tra_, {{DataType::Integer, ++salesId_},
                                        {DataType::Date, day},
                                        {DataType::Integer, rep.codigo},
                                        {DataType::String, document},
                                        {DataType::String, product.descricao},
                                        {DataType::Float, quant},
                                        {DataType::Float, price}});
            sales[rep.codigo] += quant * price;
            ++stats_.salesRows;
        }
        return sales;
    }

    const DemoPayee* payee(int code) const {
        for (const DemoPayee& p : payees_)
            if (p.codigo == code)
                return &p;
        return nullptr;
    }

    // What posting writes when "Lançar em Movimento" is checked: the same
    // entry a few milliseconds later, the amount unsigned.
    void insertCashBookEntry(const LedgerRow& row) {
        // Moves the time of day on by 20 to 400 ticks. The identifier below is formed from this
        // later stamp, not from the ledger row's own.
        const DateTime stamp{row.stamp.days, row.stamp.ticks + static_cast<std::uint32_t>(random_.between(2, 40)) * 10};
        const bool bank = random_.chance(0.4);
        // About 40% are bank movements; the rest split 70 to 30 between the kinds at index 0 and
        // 2, which makes 42% and 18% of the whole.
        const std::string movement =
            bank ? DemoCatalog::kBankMovement : DemoCatalog::movementKinds()[random_.chance(0.7) ? 0 : 2];
        const DemoCostCentre* centre = findCostCentre(row.centroCusto);
        // Stays null for movements outside the bank, which leaves the three bank columns empty.
        const DemoBankAccount* account = bank ? &random_.pick(DemoCatalog::bankAccounts()) : nullptr;
        const DemoPayee* p = payee(row.codigoFavorecido);
        // An entry exactly 30 days old is still open; from 31 days on it is closed.
        const bool closed = profile_.today.days - row.data.days > 30;
        // The values follow the column order of cashInsert_, 23 in all, so a new column has to be
        // added at the same place there, here and in insertCashSale. A ledger amount of -120.50 is
        // written as "DÉBITO" with 120.50; zero counts as "CRÉDITO".
        insertCashBook({{DataType::Date, row.data},
                        {DataType::DateTime, stamp},
                        {DataType::String, row.usuario},
                        {DataType::String, row.valor < 0 ? "DÉBITO" : "CRÉDITO"},
                        {DataType::String, centre ? centre->despesa : "SIM"},
                        {DataType::Float, std::fabs(row.valor)},
                        {DataType::String, row.historico},
                        {DataType::String, movement},
                        {DataType::String, "COMISSAO"},
                        {DataType::String, "0"},
                        {DataType::Integer, p ? optionalInt(p->codFornecedor) : Value()},
                        {DataType::String, "NÃO"},
                        {DataType::String, row.documento.substr(0, 15)},
                        {DataType::String, random_.chance(0.8) ? "P" : "D"},
                        {DataType::String, closed ? "SIM" : "NÃO"},
                        {DataType::String, formatEntryIdentifier(stamp, kCashBookSuffix)},
                        {DataType::String, row.centroCusto},
                        {DataType::Integer, 0},
                        {DataType::Integer, 0},
                        {DataType::String, account ? account->nomeBanco : ""},
                        {DataType::String, account ? account->agencia : ""},
                        {DataType::String, account ? account->conta : ""},
                        {DataType::String, profile_.centre}});
    }

    // The day's cash sales, booked by the host's sales module: no identifier
    // and no supplier, to show that not every cash-book row comes from here.
    void insertCashSale(DateTime day, const LedgerRowGenerator::DaySales& sales) {
        double total = 0;
        for (const auto& [code, amount] : sales)
            total += amount;
        // A day without sales gets no row at all rather than one of zero.
        if (total <= 0)
            return;
        // Between 19:00:00 and 19:30:00 on the day itself.
        const DateTime stamp{day.days, (19 * 3600 + static_cast<std::uint32_t>(random_.between(0, 1800))) *
                                           DateTime::kTicksPerSecond};
        // Cash takes 35% of the day's turnover, in whole cents: 1234.56 gives 432.096, stored as
        // 432.10. The NF column carries the last invoice number that insertSales used.
        insertCashBook({{DataType::Date, day},
                        {DataType::DateTime, stamp},
                        {DataType::String, "SYSDBA"},
                        {DataType::String, "CRÉDITO"},
                        {DataType::String, "NT"},
                        {DataType::Float, std::round(total * 0.35 * 100.0) / 100.0},
                        {DataType::String, "Recebimento de vendas à vista - " + mmddyyyy(day)},
                        {DataType::String, DemoCatalog::movementKinds()[0]},
                        {DataType::String, "VENDAS"},
                        {DataType::String, std::to_string(invoice_)},
                        {DataType::Integer, Value()},
                        {DataType::String, "NÃO"},
                        {DataType::String, "FECH. CAIXA"},
                        {DataType::String, "P"},
                        {DataType::String, profile_.today.days - day.days > 30 ? "SIM" : "NÃO"},
                        {DataType::String, Value()},
                        {DataType::String, "1.01.001"},
                        {DataType::Integer, 0},
                        {DataType::Integer, random_.between(1000, 99999)},
                        {DataType::String, ""},
                        {DataType::String, ""},
                        {DataType::String, ""},
                        {DataType::String, profile_.centre}});
    }

    // Both kinds of cash-book row pass through here, which keeps cashBookRows in step with the
    // inserts.
    void insertCashBook(const std::vector<fb::BoundParam>& params) {
        cashInsert_.execute(tra_, params);
        ++stats_.cashBookRows;
    }

    const fb::Attachment& att_;
    fb::Transaction& tra_;
    const MainProfile& profile_;
    // One sequence feeds the payees, sales and cash book, so an added, dropped or reordered draw
    // changes the data after it for the same seed.
    DemoRandom random_;
    std::vector<DemoPayee> payees_;
    std::vector<const DemoPayee*> reps_;
    LedgerRowGenerator ledger_;
    LedgerBulkWriter ledgerWriter_;
    fb::Statement salesInsert_;
    fb::Statement cashInsert_;
    MainStats stats_;
    DateTime inactiveUntil_;
    // Both counters are raised before use: the first sale has ID 1 and invoice "NF 004501".
    int salesId_ = 0;
    int invoice_ = 4500;
};

} // namespace

// The tables are committed by the script before the data transaction starts, so the filler can
// prepare its inserts against them. All data then goes in with a single commit.
MainStats createMainDatabase(const std::string& path, const MainProfile& profile) {
    if (profile.payees <= 0)
        throw std::invalid_argument("um banco principal precisa de favorecidos");
    // Day 0 is what a default DateTime holds, so it is taken as a date nobody set.
    if (profile.today.days == 0)
        throw std::invalid_argument("os dados de demonstração precisam da data de hoje");
    fb::Attachment::create(path, embeddedOptions()).detach();
    AsyncWritesScope asyncWrites(path, embeddedOptions());
    fb::Attachment att = fb::Attachment::attach(path, embeddedOptions());
    runSqlScript(att, mainDatabaseScript());
    fb::Transaction tra = fb::Transaction::start(att);
    MainStats stats;
    {
        // The inner block destroys the filler, and with it the prepared statements, before the
        // commit and the detach.
        MainFiller filler(att, tra, profile);
        stats = filler.run();
    }
    tra.commit();
    att.detach();
    // Called only after the filling connection has been detached.
    asyncWrites.finish();
    return stats;
}

} // namespace kestros::demo
