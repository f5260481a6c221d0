/*
 * Generates a ledger table with random but repeatable contents, and measures the bytes its values
 * take without storage overhead. Rows are filled column by column from one seeded generator, with
 * NULLs scattered over several columns at fixed odds. Unlike the key and the running group number,
 * dates are drawn at random, so the stored order is not date order.
 */
#include "bench/packet/LedgerTable.h"

#include "ledger/LedgerQuery.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace kestros::bench {
namespace {

constexpr std::array kOperations{
    "PAGTO FORNECEDOR",      "RECEBIMENTO VENDA",        "TRANSFERÊNCIA ENTRE CONTAS", "ADIANTAMENTO MOTORISTA",
    "DESPESA COMBUSTÍVEL",   "MANUTENÇÃO VEÍCULO",       "TARIFA BANCÁRIA",            "DEVOLUÇÃO DE MERCADORIA",
    "FRETE SOBRE VENDAS",    "ACERTO DE VIAGEM",         "PEDÁGIO",                    "SALÁRIOS E ORDENADOS",
};
constexpr std::array kParties{
    "TRANSPORTES SÃO JOSÉ LTDA", "AUTO POSTO ESTRELA",      "COMERCIAL AÇORES S/A", "OFICINA MECÂNICA IRMÃOS",
    "DISTRIBUIDORA CONCEIÇÃO",   "MERCADO BOA VISTA",       "JOÃO PEREIRA ME",      "CIA. DE PNEUS ATLÂNTICO",
    "ELETRO PEÇAS GUARANI",      "COOPERATIVA AGRÍCOLA SUL",
};
constexpr std::array kUsers{"MARIA.SILVA", "JOSE", "ANA.P", "CARLOS.ALBERTO", "FERNANDA", "ADMIN", "LUCIA.M",
                            "ROBERTO.C"};
constexpr std::array kDrivers{"JOÃO CARLOS DE SOUZA", "ANTÔNIO MARCOS", "SEBASTIÃO RIBEIRO LIMA", "PAULO CÉSAR",
                              "JOSÉ APARECIDO DOS SANTOS", "MÁRIO"};
constexpr std::array kCostCentres{"01.01 - ADMINISTRATIVO", "02.03 - FROTA PESADA", "02.04 - FROTA LEVE",
                                  "03.01 - COMERCIAL", "04.02 - OFICINA", "05 - DIRETORIA"};

// T is deduced from the argument, so the casts at the calls choose the type whose bytes reach the
// column; keep them matched to the layout.
template <typename T> void putFixed(ColumnData& c, T v) { c.appendFixed(&v); }

void putText(ColumnData& c, const std::string& s) { c.appendText(s.data(), s.size()); }

} // namespace

TableData makeLedgerTable(std::size_t rows) {
    TableData t = emptyLedgerTable();
    for (auto& c : t.columns)
        c.reserve(rows, c.isVariable() ? rows * 24 : 0);

    std::mt19937_64 rng(20240229);
    // Takes one draw whatever n is, so a longer word list changes its own column's picks and
    // leaves the others alone; n must not be zero.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    std::lognormal_distribution<double> amount(5.0, 1.4);
    const std::int32_t firstDay = DateTime::fromDate(2022, 1, 1).days;
    char buf[128];

    for (std::size_t r = 0; r < rows; ++r) {
        // Each branch below must append one value or NULL and advance once, or the later values
        // land in the wrong columns.
        auto col = t.columns.begin();
        std::snprintf(buf, sizeof buf, "%s%08zu-%02zu", chance(70) ? "LC" : "CX-", r + 1000, pick(40));
        putText(*col++, buf);
        // Offsets run from 0 to 1094, which spans 2022-01-01 to 2024-12-30.
        putFixed(*col++, firstDay + static_cast<std::int32_t>(pick(1095)));
        putFixed(*col++, static_cast<std::uint32_t>((7 * 3600 + pick(12 * 3600)) * DateTime::kTicksPerSecond));
        if (chance(3))
            (col++)->appendNull();
        else
            putFixed(*col++, static_cast<std::int32_t>(1 + pick(80000)));
        putFixed(*col++, static_cast<std::int32_t>(r / 500 + 1));

        std::string history = kOperations[pick(kOperations.size())];
        if (chance(80)) {
            std::snprintf(buf, sizeof buf, " NF %zu - ", 1000 + pick(900000));
            history += buf;
            history += kParties[pick(kParties.size())];
        }
        putText(*col++, history);
        putFixed(*col++, std::round(amount(rng) * 100.0) / 100.0 * (chance(30) ? -1.0 : 1.0));
        putText(*col++, kUsers[pick(kUsers.size())]);
        if (chance(10)) {
            (col++)->appendNull();
        } else {
            // Both numbers are drawn whichever format is chosen; the "NF-" form prints the first
            // and ignores the second, while the other gives texts such as "DUP 4821/3".
            std::snprintf(buf, sizeof buf, chance(60) ? "NF-%06zu" : "DUP %zu/%zu", pick(999999), 1 + pick(6));
            putText(*col++, buf);
        }
        if (chance(60))
            (col++)->appendNull();
        else
            putFixed(*col++, std::round(amount(rng) * 100.0) / 100.0);
        if (chance(65))
            (col++)->appendNull();
        else
            putText(*col++, kDrivers[pick(kDrivers.size())]);
        putText(*col++, kCostCentres[pick(kCostCentres.size())]);
    }
    // The appends go straight to the columns, so the table's own row count has to be set by hand.
    t.rowCount = rows;
    t.shrinkToFit();
    return t;
}

// Counts value bytes only, leaving out offsets and NULL marks: a four-byte column of three rows
// with one NULL adds 8.
std::size_t rawValueBytes(const TableData& table) {
    std::size_t total = 0;
    for (const ColumnData& c : table.columns) {
        if (c.isVariable()) {
            // The last offset is the end of the column's text, so it gives the total without
            // visiting the rows; it needs an offsets list that is not empty.
            total += c.offsets().back(); // a NULL text has no bytes
            continue;
        }
        for (std::size_t r = 0; r < c.size(); ++r)
            total += c.isNull(r) ? 0 : c.width();
    }
    return total;
}

} // namespace kestros::bench
