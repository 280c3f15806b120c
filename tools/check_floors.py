#!/usr/bin/env python3
"""Fails when a source folder includes from a higher floor, or folders include each other in a loop.

The floors, lowest first: platform, geometry, formats, model (the document), the wings (windows,
dialogs and their logic), app. A folder includes only from its own floor or below; a wing may use
another wing's public header, but no two folders may depend on each other round a loop.

Usage: check_floors.py [SOURCE_DIR]   (default: the src/ folder beside tools/)
Prints every offending include line and every folder loop; exit status 1 when there is one.
"""

import re
import sys
from pathlib import Path

FLOORS = {
    "platform": 1,
    "geometry": 2,
    "formats": 3,
    "model": 4,
    "editor": 5,
    "chartable": 5,
    "sheets": 5,
    "bitmap": 5,
    "exchange": 5,
    "sysfonts": 5,
    "app": 6,
}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([A-Za-z_]+)/([^"]+)"')
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".c"}


def source_files(root):
    for folder in sorted(FLOORS):
        base = root / folder
        if base.is_dir():
            for path in sorted(base.rglob("*")):
                if path.suffix in SOURCE_SUFFIXES and path.is_file():
                    yield folder, path


def scan(root):
    """Returns (offending include lines, folder edges with one example line each)."""
    offences = []
    edges = {}
    for folder, path in source_files(root):
        text = path.read_text(encoding="utf-8", errors="replace")
        for number, line in enumerate(text.splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            if target not in FLOORS or target == folder:
                continue
            where = f"{path.relative_to(root.parent)}:{number}: {line.strip()}"
            edges.setdefault((folder, target), where)
            if FLOORS[target] > FLOORS[folder]:
                offences.append(f"{where}   ({folder}, floor {FLOORS[folder]}, includes {target}, floor {FLOORS[target]})")
    return offences, edges


def folder_cycles(edges):
    """Every elementary loop of the folder graph, each listed once from its smallest folder."""
    graph = {}
    for source, target in edges:
        graph.setdefault(source, set()).add(target)
    cycles = []

    def walk(start, node, path):
        for following in sorted(graph.get(node, ())):
            if following == start:
                cycles.append(path + [start])
            elif following > start and following not in path:
                walk(start, following, path + [following])

    for start in sorted(graph):
        walk(start, start, [start])
    return cycles


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    if not root.is_dir():
        print(f"no source folder at {root}")
        return 2
    offences, edges = scan(root.resolve())
    cycles = folder_cycles(edges)
    for offence in offences:
        print(offence)
    for cycle in cycles:
        print("folders include each other: " + " -> ".join(cycle))
        for source, target in zip(cycle, cycle[1:]):
            print(f"    {edges[(source, target)]}")
    if offences or cycles:
        print(f"{len(offences)} includes go up a floor, {len(cycles)} folder loops")
        return 1
    print("every include stays on its floor or below; no folder loops")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
