#pragma once

// What isql-fb, reading each demo centre's database itself, says the view of
// every centre at once must show: the tests' independent view of the three
// ledgers. isql-fb opens the files in-process, so it runs before this
// process (or a web server in it) holds them.

#include "ExternalReaders.h"
#include "ModuleTestWorld.h"

#include "data/format/NumberFormat.h"
#include "data/table/DateTime.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kestros::test {

struct CentreOracle {
    std::string centre;
    std::size_t rows = 0;
    double period = 0;  // VALOR of the period's rows
    double general = 0; // VALOR of every row
    double opening = 0; // VALOR of the rows before the period
    double sales = 0;   // custo's sales of the period (every payee)
    std::set<std::string> coddh;       // the period's rows
    std::vector<std::string> payees;   // active payees' names
};

inline std::string sqlDay(DateTime d) {
    int y = 0, m = 0, day = 0;
    d.toDate(y, m, day);
    char text[16];
    std::snprintf(text, sizeof text, "'%02d/%02d/%04d'", m, day, y);
    return text;
}

// The figures of one centre for the period, of every payee or of the active
// payee called `payeeName`.
inline CentreOracle centreOracle(const std::string& centre, DateTime first, DateTime last,
                                 const std::string& payeeName = {}) {
    const std::string database = demoCentre(centre).database;
    std::string quoted;
    for (const char c : payeeName)
        quoted += c == '\'' ? std::string("''") : std::string(1, c);
    const std::string payee =
        payeeName.empty() ? std::string("1 = 1")
                          : "codigo_favorecido in (select codigo from favorecidos_kestros where ativo = 'SIM' and "
                            "nome = '" + quoted + "')";
    const std::string period = "data between " + sqlDay(first) + " and " + sqlDay(last);
    const auto money = [](const std::string& sum) { return "cast(coalesce(" + sum + ", 0) as numeric(18, 2))"; };
    const std::vector<IsqlRow> rows = isqlRows(
        database, "select count(*) as n, " + money("sum(valor)") + " as p from kestros where " + period + " and " +
                      payee + ";\n" + "select " + money("sum(valor)") + " as g from kestros where " + payee + ";\n" +
                      "select " + money("sum(valor)") + " as o from kestros where data < " + sqlDay(first) +
                      " and " + payee + ";\n" + "select " + money("sum(quant * valor_bruto)") +
                      " as v from custo where referencia between " + sqlDay(first) + " and " + sqlDay(last) +
                      ";\n" + "select coddh as c from kestros where " + period + " and " + payee + ";\n" +
                      "select nome as f from favorecidos_kestros where ativo = 'SIM';\n");
    CentreOracle o;
    o.centre = centre;
    for (const IsqlRow& r : rows) {
        if (const auto n = r.find("N"); n != r.end()) {
            o.rows = std::stoul(n->second);
            o.period = std::stod(r.at("P"));
        } else if (const auto g = r.find("G"); g != r.end()) {
            o.general = std::stod(g->second);
        } else if (const auto b = r.find("O"); b != r.end()) {
            o.opening = std::stod(b->second);
        } else if (const auto v = r.find("V"); v != r.end()) {
            o.sales = std::stod(v->second);
        } else if (const auto c = r.find("C"); c != r.end()) {
            o.coddh.insert(c->second);
        } else if (const auto f = r.find("F"); f != r.end()) {
            o.payees.push_back(f->second);
        }
    }
    return o;
}

// The three demo centres, in the order of the centre list.
inline std::vector<CentreOracle> everyCentreOracle(DateTime first, DateTime last, const std::string& payeeName = {}) {
    std::vector<CentreOracle> all;
    for (const char* centre : {"BORVEX", "LITORAL", "NORTE"})
        all.push_back(centreOracle(centre, first, last, payeeName));
    return all;
}

inline std::string money(double figure) { return formatBalance(figure, NumberSeparators{'.', ','}); }

} // namespace kestros::test
