#!/usr/bin/env python3
"""Checks that every source file includes only what the map of the layers allows.

    check-layers.py [--root DIR] [--layers FILE]

The map (scripts/layers.txt by default) has one line per folder: the folder,
a colon, and the folders or headers it may include besides its own. A folder
may name only folders listed above it, so the map has no cycles; a folder
without a line belongs to its nearest listed parent; "*" allows anything.

Every quoted include of every source file under the root is resolved (from
the root, then from the including file's folder) and checked against the
line of the including file's folder. Exits 0 when all is allowed, 1 with one
line per fault otherwise, 2 when the map itself cannot be read.
"""

import argparse
import os
import re
import sys

SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".cxx", ".h.in", ".cpp.in")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class MapError(Exception):
    pass


class LayerMap:
    def __init__(self, path):
        self.path = path
        self.order = []     # folders in the order of their lines
        self.allowed = {}   # folder -> set of entries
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
                entries = rest.split()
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


def check(root, layers):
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
                name = match.group(1)
                if os.path.isfile(os.path.join(root, name)):
                    target = os.path.normpath(name)
                elif os.path.isfile(os.path.join(root, folder, name)):
                    target = os.path.normpath(os.path.join(folder, name))
                elif "*" in layers.allowed[group]:
                    continue
                else:
                    faults.append(f'{path}:{number}: inclui "{name}", que não é arquivo do projeto')
                    continue
                target_folder = os.path.dirname(target)
                if not layers.may_include(group, target_folder, target):
                    faults.append(f'{path}:{number}: inclui "{name}" ({target_folder}), '
                                  f"que {group} não pode incluir")
    return faults, files, includes


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description="Checks the includes against the map of the layers.")
    parser.add_argument("--root", default=os.path.dirname(here), help="the source tree (default: this checkout)")
    parser.add_argument("--layers", help="the map (default: ROOT/scripts/layers.txt)")
    args = parser.parse_args()
    root = os.path.abspath(args.root)
    try:
        layers = LayerMap(args.layers or os.path.join(root, "scripts", "layers.txt"))
    except (MapError, OSError) as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 2
    faults, files, includes = check(root, layers)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check-layers: {len(faults)} inclusão(ões) fora do mapa das camadas", file=sys.stderr)
        return 1
    print(f"check-layers: {files} arquivos, {includes} inclusões, todas dentro do mapa")
    return 0


if __name__ == "__main__":
    sys.exit(main())
