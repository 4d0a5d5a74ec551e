#!/usr/bin/env python3
"""Include layering of the application's libraries.

Every folder directly under source/ is one layer. Bus folders add what is
their own and never include another bus folder; shared layers never include
a bus folder at all. An include is resolved as a path relative to the
including file or to source/, else by its file name, which counts for every
folder that holds a file of that name (the libraries export their folders
as include directories, so a bare name may reach any of them). Headers found nowhere in source/ (Qt, the
adapter library, generated ui_*.h) are not checked. A new folder under
source/ must be put in one of the lists below.

Usage: check_layering.py <source dir>. Prints one line per offending include
and exits 1 when there is one.
"""
import os
import re
import sys

BUS_FOLDERS = {
    "can", "lin", "sent", "can_bootloader", "lin_bootloader",
    "canuds", "linuds", "can_uds_bootloader",
}
# Shared libraries live under source/core (engines, trace files, senders,
# databases, UDS, signal displays) and source/busview; a subfolder counts as
# its top folder.
SHARED_LAYERS = {"core", "busview", "device", "bootloader"}
# Includes that wait for a move on another branch: (including folder,
# included folder). Remove the entry once the move has landed.
pendingMoves = set()

INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
# Folders that sit above every library (the application shell).
TOP_FOLDERS = {"app"}
SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inc")


def top_folder(source, path):
    rel = os.path.relpath(path, source)
    return rel.split(os.sep, 1)[0]


def main():
    if len(sys.argv) != 2:
        print("usage: check_layering.py <source dir>", file=sys.stderr)
        return 2
    source = os.path.abspath(sys.argv[1])
    files = []
    by_name = {}
    for root, _dirs, names in os.walk(source):
        for name in names:
            if name.endswith(SUFFIXES):
                path = os.path.join(root, name)
                files.append(path)
                by_name.setdefault(name, set()).add(top_folder(source, path))

    faults = []
    for folder in sorted(os.listdir(source)):
        if (os.path.isdir(os.path.join(source, folder))
                and folder not in BUS_FOLDERS | SHARED_LAYERS | TOP_FOLDERS):
            faults.append("%s: folder is neither a bus folder nor a shared layer;"
                          " add it to one list in %s" % (folder, os.path.basename(__file__)))
    for path in sorted(files):
        own = top_folder(source, path)
        if own not in BUS_FOLDERS and own not in SHARED_LAYERS:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                folders = set()
                for base in (os.path.dirname(path), source):
                    candidate = os.path.normpath(os.path.join(base, header))
                    if os.path.isfile(candidate) and candidate.startswith(source + os.sep):
                        folders = {top_folder(source, candidate)}
                        break
                else:
                    folders = by_name.get(os.path.basename(header), set())
                if own in folders:
                    continue
                for target in sorted(folders):
                    if target not in BUS_FOLDERS or (own, target) in pendingMoves:
                        continue
                    kind = "bus folder" if own in BUS_FOLDERS else "shared layer"
                    faults.append("%s:%d: %s %s includes %s from bus folder %s"
                                  % (os.path.relpath(path, source), number, kind,
                                     own, header, target))
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) cross the layering" % len(faults))
        return 1
    print("include layering clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
