/*
 * Builds a ledger table in memory, one row per pass, from a generator with a fixed seed.
 * ledgerBenchRows walks the empty table's columns in their existing order and hands each value to
 * put or putText, which append straight to the column. Each pass therefore has to append one value
 * or one NULL per column. Dates, times, identifiers and document numbers follow from the row
 * number, while payees, texts and amounts are drawn.
 */
#include "bench/ledger/LedgerBenchRows.h"

#include "ledger/LedgerQuery.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace kestros::bench {
namespace {

constexpr std::array kKinds{"COMISSÃO VENDA",     "ESTORNO COMISSÃO", "FRETE ENTREGA",   "ADIANTAMENTO FRETE",
                            "PRÊMIO META",        "CORREÇÃO LANÇAMENTO", "PAGAMENTO",      "DEVOLUÇÃO MERCADORIA",
                            "ACERTO DE VIAGEM",   "BÔNUS TRIMESTRAL", "DESCONTO AVARIA", "ÁGIO NEGOCIAÇÃO"};
constexpr std::array kPlaces{"SÃO JOSÉ",  "CONCEIÇÃO",  "BOA VISTA", "AÇORES", "GUARANI", "ITAÚNA",
                             "ATLÂNTICO", "SERRA AZUL", "PIRACICABA", "ÉVORA",  "JUNDIAÍ", "MACAÉ"};
constexpr std::array kUsers{"MARIA.SILVA", "JOSE", "ANA.P", "CARLOS.ALBERTO", "FERNANDA", "ADMIN"};
constexpr std::array kDrivers{"JOÃO CARLOS DE SOUZA", "ANTÔNIO MARCOS", "SEBASTIÃO RIBEIRO LIMA", "PAULO CÉSAR"};
constexpr std::array kCentres{"2.01.01 - FROTA PESADA", "2.01.02 - FROTA LEVE", "2.01.03 - COMERCIAL"};

// The casts at the call sites choose T, and with it the size of the value behind the pointer, so
// they must match the column's width.
template <typename T> void put(ColumnData& c, T v) { c.appendFixed(&v); }
void putText(ColumnData& c, const std::string& s) { c.appendText(s.data(), s.size()); }

} // namespace

TableData ledgerBenchRows(std::size_t rows) {
    TableData t = emptyLedgerTable();
    for (auto& c : t.columns)
        c.reserve(rows, c.isVariable() ? rows * 24 : 0);

    std::mt19937_64 rng(4242);
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    std::lognormal_distribution<double> amount(4.5, 1.2);
    const std::int32_t firstDay = DateTime::fromDate(2023, 1, 2).days;
    // The added one keeps perDay above zero and the day offset below 365: 1,000 rows give 3 a day,
    // so row 999 falls on offset 333.
    const std::size_t perDay = rows / 365 + 1;
    char buf[160];
    for (std::size_t r = 0; r < rows; ++r) {
        auto col = t.columns.begin();
        const std::int32_t day = firstDay + static_cast<std::int32_t>(r / perDay);
        std::snprintf(buf, sizeof buf, "%08d%09zu1PL", day, r);
        putText(*col++, buf);
        put(*col++, day);
        // By time of day as the ledger query delivers them, two entries to a moment.
        put(*col++, static_cast<std::uint32_t>((7 * 3600 + (r % perDay) / 2 * 15) * DateTime::kTicksPerSecond));
        const int payee = pick(10) == 0 ? static_cast<int>(10000 + pick(400)) : static_cast<int>(1 + pick(300));
        put(*col++, static_cast<std::int32_t>(payee));
        put(*col++, static_cast<std::int32_t>(r / 200 + 1));
        std::snprintf(buf, sizeof buf, "%s %s NF %06zu", kKinds[pick(kKinds.size())], kPlaces[pick(kPlaces.size())],
                      pick(999999));
        putText(*col++, buf);
        const bool sale = pick(3) != 0;
        const double value = std::round(amount(rng) * 100) / 100;
        put(*col++, pick(4) == 0 ? -value : value);
        putText(*col++, kUsers[pick(kUsers.size())]);
        std::snprintf(buf, sizeof buf, "DOC%07zu", r);
        putText(*col++, buf);
        // Taken from the amount before its sign was chosen: 90.02 gives 2250.50 even where the
        // entry is -90.02. Both branches advance col, or the later values would land in the wrong
        // columns.
        if (sale)
            put(*col++, std::round(value * 25 * 100) / 100);
        else
            (col++)->appendNull();
        if (pick(2) == 0)
            putText(*col++, kDrivers[pick(kDrivers.size())]);
        else
            (col++)->appendNull();
        putText(*col++, kCentres[pick(kCentres.size())]);
    }
    t.rowCount = rows;
    return t;
}

} // namespace kestros::bench
