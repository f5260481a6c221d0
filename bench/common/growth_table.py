#!/usr/bin/env python3
"""Writes the growth table of docs/performance.md from bench/run's growth runs.

Usage: growth_table.py FOLDER PERFORMANCE_MD CORES

FOLDER holds one file per ledger size, named by its row count ("100000.txt"),
each with the "name: value" lines the benchmarks printed on that ledger. The
table replaces what stands between the two growth markers of PERFORMANCE_MD.
"""
import datetime
import pathlib
import re
import sys

# The figures that grow with the ledger, as the table names them.
FIGURES = [
    ("local_open_s", "Local open of every row", "s"),
    ("local_open_peak_mb", "Peak memory of the local open", "MB"),
    ("balances_ms", "Balances, with the grid's repaint", "ms"),
    ("sort_historico_ms", "Sort on \"Histórico\"", "ms"),
    ("sort_valor_ms", "Sort on \"Valor\"", "ms"),
    ("quick_search_keystroke_ms", "Quick search, per keystroke", "ms"),
    ("quick_search_worst_keystroke_ms", "Quick search, the worst keystroke", "ms"),
    ("filter_apply_s", "Filter \"CONTENHA\" on \"Histórico\"", "s"),
    ("statement_prepare_ms", "Statement prepared", "ms"),
    ("statement_all_texts_ms", "Statement prepared, every text written", "ms"),
    ("statement_pdf_1m_s", "Whole statement to PDF, every core", "s"),
    ("xlsx_1m_s", "Whole statement to xlsx", "s"),
]

BEGIN = "<!-- growth table: bench/run with BENCH_LARGE=1 writes what follows -->"
END = "<!-- end of the growth table -->"


def figures_of(path):
    values = {}
    for line in path.read_text(encoding="utf-8").splitlines():
        m = re.match(r"^([a-z_0-9]+): (\S+)$", line)
        if m:
            values.setdefault(m.group(1), m.group(2))  # the first, when a figure comes twice
    return values


def table(folder, cores):
    runs = sorted((int(p.stem), figures_of(p)) for p in folder.glob("*.txt") if p.stem.isdigit())
    if not runs:
        sys.exit("growth_table.py: no growth runs in " + str(folder))
    head = "| Figure | " + " | ".join(f"{rows:,} rows" for rows, _ in runs) + " |"
    lines = [
        f"Measured {datetime.date.today().isoformat()} by `BENCH_LARGE=1 bench/run`, "
        f"the exports on {cores} threads; \u2014 where a benchmark did not print the figure.",
        "",
        head,
        "| --- |" + " --- |" * len(runs),
    ]
    for name, label, unit in FIGURES:
        cells = [values.get(name, "\u2014") for _, values in runs]
        lines.append(f"| {label} (`{name}`, {unit}) | " + " | ".join(cells) + " |")
    return "\n".join(lines)


def main():
    folder, doc, cores = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), sys.argv[3]
    text = doc.read_text(encoding="utf-8")
    start, end = text.find(BEGIN), text.find(END)
    if start < 0 or end < start:
        sys.exit("growth_table.py: the growth markers are missing from " + str(doc))
    text = text[: start + len(BEGIN)] + "\n" + table(folder, cores) + "\n" + text[end:]
    doc.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
