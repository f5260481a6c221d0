#!/usr/bin/env python3
"""The layer check run on a copy of this source tree, clean and with faults planted in it."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.abspath(sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
CHECKER = os.path.join(SOURCE, "scripts", "check-layers.py")
# Where the build found Qt's headers; without it the checker looks for them itself.
QT_HEADERS = os.environ.get("KESTROS_QT_HEADERS")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".h.in", ".cpp.in")


def copy_sources(into):
    """The tree's source files and its map, nothing else (no build folders)."""
    for folder, dirs, files in os.walk(SOURCE):
        relative = os.path.relpath(folder, SOURCE)
        dirs[:] = [d for d in dirs if not d.startswith(".") and not (relative == "." and d.startswith("build"))
                   and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt"))]
        for name in files:
            if name.endswith(SUFFIXES):
                os.makedirs(os.path.join(into, relative), exist_ok=True)
                shutil.copy(os.path.join(folder, name), os.path.join(into, relative, name))
    os.makedirs(os.path.join(into, "scripts"), exist_ok=True)
    shutil.copy(os.path.join(SOURCE, "scripts", "layers.txt"), os.path.join(into, "scripts", "layers.txt"))


def run_check(root):
    qt = ["--qt-headers", QT_HEADERS] if QT_HEADERS else []
    done = subprocess.run([sys.executable, CHECKER, "--root", root] + qt, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def write(root, path, text):
    full = os.path.join(root, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(text)


class CopiedTree(unittest.TestCase):
    """A test on a copy of the tree, made for it and removed after it."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="kestros-layers-")
        copy_sources(self.root)

    def tearDown(self):
        shutil.rmtree(self.root)


class LayerCheck(CopiedTree):

    def test_a_planted_include_fails_and_names_its_line(self):
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)
        cases = [
            # what, file planted, its text, the fault's line
            ("a core layer reaching up", "data/table/Planted.h",
             '#pragma once\n#include "data/table/Value.h"\n#include "ledger/Balances.h"\n',
             'data/table/Planted.h:3: inclui "ledger/Balances.h" (ledger), que data/table não pode incluir'),
            ("a core folder reaching for widgets", "ledger/Planted.cpp",
             '#include "ledger/widgets/LedgerGrid.h"\n',
             'ledger/Planted.cpp:1: inclui "ledger/widgets/LedgerGrid.h" (ledger/widgets), que ledger não pode incluir'),
            ("a layer beside it, not below", "data/fb/Planted.cpp",
             '#include "data/remote/HttpClient.h"\n',
             'data/fb/Planted.cpp:1: inclui "data/remote/HttpClient.h" (data/remote), que data/fb não pode incluir'),
            ("the host reaching into the module", "host/Planted.cpp",
             '#include "module/ModuleAbi.h"\n#include "module/UKestros.h"\n',
             'host/Planted.cpp:2: inclui "module/UKestros.h" (module), que host não pode incluir'),
            ("a report stage reaching for a window", "reports/engine/Planted.cpp",
             '#include "reports/model/Nothing.h"\n#include "data/widgets/BusyCursor.h"\n',
             'reports/engine/Planted.cpp:2: inclui "data/widgets/BusyCursor.h" (data/widgets), que reports/engine não pode '
             'incluir'),
            ("a storage class speaking to the user", "data/tavik/Planted.cpp",
             '#include "data/ui/WaitIndicator.h"\n#include "data/ui/UserMessages.h"\n',
             'data/tavik/Planted.cpp:2: inclui "data/ui/UserMessages.h" (data/ui), que data/tavik não pode incluir'),
            ("a folder the map does not know", "billing/Planted.cpp", '#include "data/table/Value.h"\n',
             "billing/Planted.cpp: a pasta billing não tem linha"),
            ("a header that is not there", "cache/Planted.cpp", '#include "cache/Gone.h"\n',
             'cache/Planted.cpp:1: inclui "cache/Gone.h", que não é arquivo do projeto'),
        ]
        write(self.root, "reports/model/Nothing.h", "#pragma once\n")
        for what, path, text, fault in cases:
            with self.subTest(what):
                write(self.root, path, text)
                code, out = run_check(self.root)
                os.remove(os.path.join(self.root, path))
                self.assertEqual(code, 1, out)
                self.assertIn(fault, out)
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)

    def test_a_map_that_lets_a_layer_include_one_above_it_is_refused(self):
        layers = os.path.join(self.root, "scripts", "layers.txt")
        with open(layers, encoding="utf-8") as f:
            text = f.read()
        for what, old, new, fault in [
            ("a cycle", "data/table:\n", "data/table: ledger\n", "data/table cita ledger, que não tem linha acima da sua"),
            ("a folder naming itself", "data/sql:", "data/sql: data/sql", "data/sql cita data/sql"),
            ("a second line", "bench:", "cache: data/table\nbench:", "cache tem uma segunda linha"),
        ]:
            with self.subTest(what):
                with open(layers, "w", encoding="utf-8") as f:
                    f.write(text.replace(old, new, 1))
                code, out = run_check(self.root)
                self.assertEqual(code, 2, out)
                self.assertIn(fault, out)


class PlantedFault(CopiedTree):
    """One fault planted in a copy of the tree, the check run on it, the fault taken out again."""

    def expect_faults(self, path, lines, faults):
        full = os.path.join(self.root, path)
        with open(full, encoding="utf-8") as f:
            before = f.read()
        with open(full, "a", encoding="utf-8") as f:
            f.write("\n" + "".join(line + "\n" for line in lines))
        code, out = run_check(self.root)
        self.assertEqual(code, 1, out)
        for fault in faults:
            self.assertIn(fault, out)
        self.assertEqual(len(out.strip().splitlines()), len(faults) + 1, out)  # and the summary line
        with open(full, "w", encoding="utf-8") as f:
            f.write(before)
        code, out = run_check(self.root)
        self.assertEqual(code, 0, out)

    @staticmethod
    def line_after(path, root):
        with open(os.path.join(root, path), encoding="utf-8") as f:
            return len(f.read().splitlines()) + 2  # the blank line written first, then the include

    def test_an_include_in_angle_brackets_that_names_a_file_of_ours(self):
        at = self.line_after("ledger/Balances.cpp", self.root)
        self.expect_faults("ledger/Balances.cpp", ["#include <ledger/widgets/LedgerColumn.h>"],
                           [f"ledger/Balances.cpp:{at}: inclui <ledger/widgets/LedgerColumn.h> (ledger/widgets), "
                            "que ledger não pode incluir"])

    def test_a_report_stage_that_includes_a_stage_above_it(self):
        at = self.line_after("reports/pages/PreparedReportFile.h", self.root)
        self.expect_faults("reports/pages/PreparedReportFile.h", ['#include "reports/export/Exporter.h"'],
                           [f'reports/pages/PreparedReportFile.h:{at}: inclui "reports/export/Exporter.h" '
                            "(reports/export), que reports/pages não pode incluir"])

    def test_a_qt_module_where_none_or_another_may_be_used(self):
        at = self.line_after("data/table/Value.h", self.root)
        self.expect_faults("data/table/Value.h", ["#include <QtWidgets/QWidget>", "#include <QString>"],
                           [f"data/table/Value.h:{at}: inclui <QtWidgets/QWidget>, do módulo Widgets do Qt, "
                            "que data/table não pode usar",
                            f"data/table/Value.h:{at + 1}: inclui <QString>, do módulo Core do Qt, "
                            "que data/table não pode usar"])
        at = self.line_after("reports/engine/TextLayout.cpp", self.root)
        self.expect_faults("reports/engine/TextLayout.cpp", ["#include <QFont>", "#include <QPushButton>"],
                           [f"reports/engine/TextLayout.cpp:{at + 1}: inclui <QPushButton>, do módulo Widgets do "
                            "Qt, que reports/engine não pode usar"])


class ReadmeMap(unittest.TestCase):
    def test_the_readme_shows_the_map_as_it_is(self):
        with open(os.path.join(SOURCE, "scripts", "layers.txt"), encoding="utf-8") as f:
            lines = [l.rstrip() for l in f if l.strip() and not l.lstrip().startswith("#")]
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            readme = f.read()
        begin, end = readme.find("<!-- layers:begin -->"), readme.find("<!-- layers:end -->")
        self.assertTrue(0 <= begin < end, "README.md has no map between its layers markers")
        shown = [l.rstrip() for l in readme[begin:end].splitlines()[1:] if l.strip() and not l.startswith("```")]
        self.assertEqual(shown, lines, "README.md's map of the layers differs from scripts/layers.txt")


if __name__ == "__main__":
    unittest.main(verbosity=2)
