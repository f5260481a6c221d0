#!/usr/bin/env python3
"""Checks that every source file includes only what the map of the layers allows.

    check-layers.py [--root DIR] [--layers FILE] [--qt-headers DIR]

The map (scripts/layers.txt by default) has one line per folder: the folder,
a colon, the folders or headers it may include besides its own, and, after
"| Qt", the Qt modules it may use. A folder may name only folders listed
above it, so the map has no cycles; a folder without a line belongs to its
nearest listed parent; "*" allows anything, Qt included.

Every quoted include of every source file under the root is resolved (from
the root, then from the including file's folder), and so is every include in
angle brackets that names a file under the root (from the root only); each is
checked against the line of the including file's folder. An include in angle
brackets of a Qt header (<QtWidgets/QWidget>, <QWidget>) is checked against
the line's Qt modules; the module of a bare class header is found among the
Qt headers (--qt-headers, or where qtpaths6 or the usual folders say).
Exits 0 when all is allowed, 1 with one line per fault otherwise, 2 when the
map itself cannot be read.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".h.in", ".cpp.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
QT_MODULE_FOLDER = re.compile(r"^Qt([A-Z][A-Za-z0-9]*)$")
QT_CLASS_HEADER = re.compile(r"^(Q[A-Za-z0-9]+|q[a-z0-9_]+\.h)$")


class MapError(Exception):
    pass


class LayerMap:
    def __init__(self, path):
        self.path = path
        self.order = []     # folders in the order of their lines
        self.allowed = {}   # folder -> set of entries
        self.qt = {}        # folder -> set of Qt modules
        self._read()

    def _read(self):
        with open(self.path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.split("#", 1)[0].strip()
                if not line:
                    continue
                if ":" not in line:
                    raise MapError(f"{self.path}:{number}: falta o dois-pontos depois da pasta: {raw.strip()}")
                folder, rest = line.split(":", 1)
                folder = folder.strip().strip("/")
                rest, _, qt = rest.partition("|")
                entries = rest.split()
                modules = qt.split()
                if modules and modules[0] != "Qt":
                    raise MapError(f"{self.path}:{number}: depois de \"|\" vem \"Qt\" e os módulos: {raw.strip()}")
                if not folder:
                    raise MapError(f"{self.path}:{number}: linha sem pasta")
                if folder in self.allowed:
                    raise MapError(f"{self.path}:{number}: {folder} tem uma segunda linha")
                for entry in entries:
                    if entry == "*":
                        continue
                    # An entry must be a layer below: listed above this line.
                    below = self.group_of(os.path.dirname(entry) if self._is_header(entry) else entry)
                    if below is None or below == folder:
                        raise MapError(
                            f"{self.path}:{number}: {folder} cita {entry}, que não tem linha acima da sua "
                            f"(uma pasta só pode incluir as camadas abaixo dela)")
                self.order.append(folder)
                self.allowed[folder] = set(entries)
                self.qt[folder] = set(modules[1:])

    @staticmethod
    def _is_header(entry):
        return entry.endswith(SOURCE_SUFFIXES)

    def group_of(self, folder):
        """The listed folder a folder belongs to: itself or its nearest listed parent."""
        while True:
            if folder in self.allowed:
                return folder
            if not folder or folder == ".":
                return None
            parent = os.path.dirname(folder)
            if parent == folder:
                return None
            folder = parent

    def may_include(self, group, target_folder, target_path):
        entries = self.allowed[group]
        if "*" in entries:
            return True
        target_group = self.group_of(target_folder)
        return target_group == group or target_group in entries or target_path in entries

    def may_use_qt(self, group, module):
        return "*" in self.allowed[group] or module in self.qt[group]


class QtHeaders:
    """Which Qt module a header of Qt belongs to."""

    def __init__(self, folder):
        self.folder = folder
        self.modules = {}  # header -> module, as found

    @staticmethod
    def find():
        """The folder of Qt 6's headers, where qtpaths6 or qmake6 say, or a usual one."""
        for tool, query in (("qtpaths6", ["--query", "QT_INSTALL_HEADERS"]), ("qmake6", ["-query", "QT_INSTALL_HEADERS"])):
            if shutil.which(tool):
                try:
                    found = subprocess.run([tool] + query, capture_output=True, text=True, timeout=30).stdout.strip()
                except (OSError, subprocess.SubprocessError):
                    found = ""
                if found and os.path.isdir(os.path.join(found, "QtCore")):
                    return found
        for candidate in sorted(glob.glob("/usr/include/*/qt6")) + ["/usr/include/qt6"]:
            if os.path.isdir(os.path.join(candidate, "QtCore")):
                return candidate
        return None

    def module_of(self, name):
        """The module of an include in angle brackets; None when it is no Qt header,
        "?" when it looks like one whose module cannot be told."""
        parts = name.split("/")
        prefix = QT_MODULE_FOLDER.match(parts[0])
        if prefix:
            return prefix.group(1)
        if len(parts) != 1 or not QT_CLASS_HEADER.match(name):
            return None
        if name not in self.modules:
            self.modules[name] = "?"
            if self.folder:
                for module_folder in sorted(os.listdir(self.folder)):
                    match = QT_MODULE_FOLDER.match(module_folder)
                    if match and os.path.isfile(os.path.join(self.folder, module_folder, name)):
                        self.modules[name] = match.group(1)
                        break
        return self.modules[name]


def source_files(root):
    for folder, dirs, files in os.walk(root):
        relative = os.path.relpath(folder, root)
        # Hidden folders and build trees hold no sources of ours.
        dirs[:] = sorted(
            d for d in dirs
            if not d.startswith(".")
            and not (relative == "." and d.startswith("build"))
            and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                yield os.path.normpath(os.path.join(relative, name))


def check(root, layers, qt):
    faults = []
    files = 0
    includes = 0
    for path in source_files(root):
        files += 1
        folder = os.path.dirname(path)
        group = layers.group_of(folder)
        if group is None:
            faults.append(f"{path}: a pasta {folder or '.'} não tem linha em {layers.path}")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                includes += 1
                quoted, angled = match.group(1), match.group(2)
                name = quoted or angled
                if os.path.isfile(os.path.join(root, name)):
                    target = os.path.normpath(name)
                elif quoted and os.path.isfile(os.path.join(root, folder, name)):
                    target = os.path.normpath(os.path.join(folder, name))
                elif angled:
                    # Not ours: a Qt header is checked against the line's modules, the rest is the system's.
                    module = qt.module_of(name)
                    if module is None or layers.may_use_qt(group, module):
                        continue
                    if module == "?":
                        if layers.qt[group]:
                            continue  # some Qt is allowed here, and which module this is cannot be told
                        faults.append(f"{path}:{number}: inclui <{name}>, do Qt, que {group} não pode usar")
                    else:
                        faults.append(f"{path}:{number}: inclui <{name}>, do módulo {module} do Qt, "
                                      f"que {group} não pode usar")
                    continue
                elif "*" in layers.allowed[group]:
                    continue
                else:
                    faults.append(f'{path}:{number}: inclui "{name}", que não é arquivo do projeto')
                    continue
                target_folder = os.path.dirname(target)
                if not layers.may_include(group, target_folder, target):
                    written = f'"{name}"' if quoted else f"<{name}>"
                    faults.append(f"{path}:{number}: inclui {written} ({target_folder}), "
                                  f"que {group} não pode incluir")
    return faults, files, includes


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks the includes against the map of the layers.")
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this checkout)")
    parser.add_argument("--layers", help="the map (default: ROOT/scripts/layers.txt)")
    parser.add_argument("--qt-headers", help="the folder of Qt's headers (default: where qtpaths6 says)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    try:
        layers = LayerMap(args.layers or os.path.join(root, "scripts", "layers.txt"))
    except (MapError, OSError) as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 2
    faults, files, includes = check(root, layers, QtHeaders(args.qt_headers or QtHeaders.find()))
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} inclusão(ões) fora do mapa das camadas", file=sys.stderr)
        return 1
    print(f"check-layers: {files} arquivos, {includes} inclusões, todas dentro do mapa")
    return 0


if __name__ == "__main__":
    sys.exit(main())
