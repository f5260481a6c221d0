/*
 * Produces ledger rows one day at a time from a single seeded random sequence, so the same payees,
 * seed and calls give the same rows. The constructor divides the payees into drivers and the rest.
 * generateDay() then picks distinct instants in the working day, draws a weighted kind for each
 * and fills the columns as that kind requires. The random state and the batch and document
 * counters carry over between calls, so changing the order of days, or adding a draw anywhere,
 * changes the rows that follow.
 */
#include "schema/LedgerRowGenerator.h"

#include "data/format/EntryIdentifier.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace kestros::demo {
namespace {

constexpr std::int64_t kMsPerSecond = 1000;
constexpr std::int64_t kDayStartMs = (7 * 3600 + 30 * 60) * kMsPerSecond; // 07:30
constexpr std::int64_t kDaySpanMs = 11 * 3600 * kMsPerSecond;             // until 18:30
constexpr std::int64_t kLastMsOfDay = 86400 * kMsPerSecond - 1;

// Rounds to two decimals, with halves going away from zero, so negative amounts round like
// positive ones.
double cents(double v) { return std::round(v * 100.0) / 100.0; }

// digits is a minimum width: 7 with 4 digits gives 0007, while 12345 is written in full.
std::string numbered(const char* prefix, int number, int digits) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%s%0*d", prefix, digits, number);
    return buf;
}

const char* monthName(int month) {
    static const char* const kNames[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                         "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};
    return kNames[(month - 1) % 12];
}

enum class Kind { Commission, Return, Freight, Advance, AdvanceBack, Prize, Payment, Correction };

struct KindWeight {
    Kind kind;
    int weight;
};
// The weights are relative. They add up to 100 now and so read as percentages, but pickKind() sums
// them itself and works with other totals.
constexpr KindWeight kKinds[] = {
    {Kind::Commission, 38}, {Kind::Return, 7}, {Kind::Freight, 18}, {Kind::Advance, 9},
    {Kind::AdvanceBack, 3}, {Kind::Prize, 4},  {Kind::Payment, 17}, {Kind::Correction, 4},
};

Kind pickKind(DemoRandom& random) {
    int total = 0;
    for (const KindWeight& k : kKinds)
        total += k.weight;
    // Walks the table taking off each weight until the number falls inside one. A draw of 40 is
    // past Commission's 38, leaves 2, and lands in Return's 7. Because the draw is below the
    // total, the loop finds a kind every time.
    int r = random.between(0, total - 1);
    for (const KindWeight& k : kKinds) {
        if (r < k.weight)
            return k.kind;
        r -= k.weight;
    }
    return Kind::Commission;
}

const std::vector<std::string> kCommissionTexts = {
    "Comissão de vendas", "Comissão s/ vendas à vista", "Comissão s/ vendas a prazo",
    "Comissão de vendas - rota interior", "Comissão de vendas - clientes especiais",
};
const std::vector<std::string> kReturnTexts = {
    "Devolução de mercadoria - estorno de comissão", "Devolução parcial - avaria na entrega",
    "Devolução - cliente recusou o pedido", "Devolução por troca de produto vencido",
};
struct FreightText {
    const char* before; // the route number goes between
    const char* after;
};
const std::vector<FreightText> kFreightTexts = {
    {"Frete de entrega - rota ", ""},
    {"Frete de entrega - rota ", " (zona rural)"},
    {"Frete de transferência entre CDs - rota ", ""},
    {"Diária de entrega - rota ", ""},
};
const std::vector<std::string> kAdvanceTexts = {
    "Adiantamento de frete", "Adiantamento de frete - combustível", "Adiantamento p/ pedágio e alimentação",
};
const std::vector<std::string> kCorrectionTexts = {
    "Estorno de lançamento em duplicidade", "Ajuste de saldo conforme conferência", "Acerto de comissão do mês anterior",
};

} // namespace

LedgerRowGenerator::LedgerRowGenerator(std::vector<DemoPayee> payees, std::uint64_t seed)
    : payees_(std::move(payees)), random_(seed) {
    // The two pools hold pointers into payees_, so that vector must not grow or be reordered
    // afterwards.
    for (const DemoPayee& p : payees_)
        (p.isDriver() ? drivers_ : reps_).push_back(&p);
    // An empty pool would make the random index divide by zero. One group may be missing, as it
    // then borrows the other's payees, but not both.
    if (reps_.empty() && drivers_.empty())
        throw std::invalid_argument("os lançamentos precisam de pelo menos um favorecido");
    if (reps_.empty())
        reps_ = drivers_;
    if (drivers_.empty())
        drivers_ = reps_;
}

// Draws at random until it finds a payee who is active or had not yet left on that day. With half
// the pool inactive, all 16 tries fail about once in 65,536 calls. The fallback takes the first
// active payee, or the first of the pool if none is active.
const DemoPayee& LedgerRowGenerator::pickPayee(bool driver, DateTime day) {
    const auto& pool = driver ? drivers_ : reps_;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const DemoPayee& p = *pool[random_.index(pool.size())];
        if (p.active || day <= inactiveUntil_)
            return p;
    }
    for (const DemoPayee* p : pool) // a pool of mostly inactive payees
        if (p->active)
            return *p;
    return *pool.front();
}

// Appends to out without clearing it. A count of zero or less returns before any draw, so it
// leaves the random sequence and the counters unchanged. When sales is given, it supplies the sale
// amounts for commissions by payee code.
void LedgerRowGenerator::generateDay(DateTime day, int count, std::vector<LedgerRow>& out, const DaySales* sales) {
    if (count <= 0)
        return;
    // Distinct instants, in order, spread over the working day.
    std::vector<std::int64_t> ms(static_cast<std::size_t>(count));
    for (auto& m : ms)
        m = kDayStartMs + static_cast<std::int64_t>(random_.next() % static_cast<std::uint64_t>(kDaySpanMs));
    std::sort(ms.begin(), ms.end());
    // Moves equal instants apart by one millisecond each, so 5, 5, 5 becomes 5, 6, 7. CODDH is
    // built from the instant and is the key of the ledger, so two rows of a day may not share one.
    for (std::size_t i = 1; i < ms.size(); ++i)
        ms[i] = std::max(ms[i], ms[i - 1] + 1);
    // Only the shifting above can push an instant past midnight. The check comes before the first
    // row is made, so out is still untouched when it throws.
    if (ms.back() > kLastMsOfDay)
        throw std::invalid_argument("lançamentos demais para um dia");

    int y, mo, d;
    day.toDate(y, mo, d);
    for (std::int64_t m : ms) {
        LedgerRow row;
        row.data = day.dateOnly();
        // Whole division drops the milliseconds for HORA, while the stamp keeps them: 27,000,123
        // ms is 07:30:00 in the one and 07:30:00.123 in the other.
        const auto seconds = static_cast<std::uint32_t>(m / kMsPerSecond);
        row.stamp = DateTime{row.data.days, static_cast<std::uint32_t>(m) * (DateTime::kTicksPerSecond / 1000)};
        row.hora = DateTime{0, seconds * DateTime::kTicksPerSecond};
        row.coddh = formatEntryIdentifier(row.stamp, kLedgerEntrySuffix);

        const Kind kind = pickKind(random_);
        const bool forDriver = kind == Kind::Freight || kind == Kind::Advance || kind == Kind::AdvanceBack;
        // Payments and corrections go to either group, with a 35 percent chance of the driver
        // pool; the other kinds have a fixed group.
        const DemoPayee& payee =
            kind == Kind::Payment || kind == Kind::Correction ? pickPayee(random_.chance(0.35), day)
                                                              : pickPayee(forDriver, day);
        row.codigoFavorecido = payee.codigo;
        // The default for batch rows; payments and corrections replace it with a user's name.
        row.usuario = "ROTINA.COMISSAO";
        switch (kind) {
        case Kind::Commission: {
            double sale = 0;
            if (sales) {
                const auto it = sales->find(payee.codigo);
                if (it != sales->end())
                    sale = it->second;
            }
            // Covers a call without sales, a payee with no entry in them and an amount that is not
            // positive.
            if (sale <= 0)
                sale = random_.real(300.0, 9000.0);
            row.venda = cents(sale);
            // Rates below 1 percent count as 1, so a sale of 2000 yields 50.00 at 2.5 percent and
            // 20.00 at zero.
            row.valor = cents(sale * std::max(payee.percentual, 1.0) / 100.0);
            row.lote = nextLote_ + random_.between(0, 3);
            row.historico = random_.pick(kCommissionTexts);
            row.documento = numbered("NF ", random_.between(10000, 999999), 6);
            if (random_.chance(0.5))
                row.motorista = pickPayee(true, day).nome;
            row.centroCusto = "2.01.01.001";
            break;
        }
        case Kind::Return: {
            const double returned = random_.real(80.0, 1500.0);
            // Sale and commission are both negative, which takes back what a sale of that size
            // would have earned: 400 returned at 5 percent gives -400.00 and -20.00.
            row.venda = -cents(returned);
            row.valor = -cents(returned * std::max(payee.percentual, 1.0) / 100.0);
            row.lote = nextLote_;
            row.historico = random_.pick(kReturnTexts);
            row.documento = numbered("NFD ", random_.between(1000, 99999), 5);
            row.centroCusto = "2.01.01.003";
            break;
        }
        case Kind::Freight: {
            const int route = random_.between(1, 48);
            const FreightText& text = random_.pick(kFreightTexts);
            row.historico = text.before + std::to_string(route) + text.after;
            row.valor = cents(random_.real(80.0, 650.0));
            // Half of the freight rows carry a zero sale and half a NULL, so readers of the table
            // meet both.
            row.venda = random_.chance(0.5) ? std::optional<double>(0.0) : std::nullopt;
            row.lote = route;
            row.motorista = payee.nome;
            row.documento = numbered("ROMANEIO ", random_.between(1, 99999), 5);
            row.centroCusto = "2.01.02.001";
            break;
        }
        case Kind::Advance:
            row.historico = random_.pick(kAdvanceTexts);
            row.valor = -cents(random_.real(100.0, 500.0));
            row.motorista = payee.nome;
            // Advances, their returns and corrections share this counter, so each series has gaps
            // but no number comes twice among the three.
            row.documento = numbered("VALE ", nextDocument_++, 4);
            row.centroCusto = "2.01.02.002";
            break;
        case Kind::AdvanceBack:
            row.historico = "Devolução de adiantamento não utilizado";
            row.valor = cents(random_.real(20.0, 200.0));
            row.motorista = payee.nome;
            row.documento = numbered("REC ", nextDocument_++, 4);
            row.centroCusto = "2.01.02.003";
            break;
        case Kind::Prize:
            row.historico = std::string("Prêmio por meta atingida - ") + monthName(mo);
            // Gives 100 to 600 in steps of 50.
            row.valor = cents(random_.between(2, 12) * 50.0);
            row.venda = 0.0;
            // Two digits of the year, then the month: March 2024 gives 2403, and March 2005 gives
            // 503, padded to 0503.
            row.documento = numbered("CAMP ", y % 100 * 100 + mo, 4);
            row.centroCusto = random_.chance(0.7) ? "2.01.03.001" : "2.01.03.002";
            break;
        case Kind::Payment: {
            // What the posting window writes: upper-case history, no batch,
            // sale or driver.
            row.posted = true;
            row.historico = "PGTO DE KESTRO: " + payee.nome;
            row.valor = -cents(random_.real(150.0, 3200.0));
            row.usuario = random_.pick(DemoCatalog::users());
            static const std::vector<std::string> kMeans = {"PIX ", "TED ", "CHEQUE ", "DINHEIRO "};
            row.documento = numbered(random_.pick(kMeans).c_str(), random_.between(1, 999999), 6);
            row.centroCusto = payee.isDriver() ? "2.01.02.001" : "2.01.01.001";
            break;
        }
        case Kind::Correction:
            row.historico = random_.pick(kCorrectionTexts);
            row.valor = cents(random_.real(-400.0, 400.0));
            // An amount within half a cent of zero rounds to nothing, so it is replaced to make
            // the correction change the balance.
            if (row.valor == 0.0)
                row.valor = 0.01;
            row.usuario = random_.pick(DemoCatalog::users());
            row.documento = numbered("AJ ", nextDocument_++, 5);
            row.centroCusto = "2.01.01.002";
            break;
        }
        out.push_back(std::move(row));
    }
    // Commissions use four batch numbers from nextLote_ on and returns the first of them. Moving
    // on by four keeps the days apart: 100 to 103 on one day, 104 to 107 on the next. Freight rows
    // store their route number there instead.
    nextLote_ += 4;
}

} // namespace kestros::demo
