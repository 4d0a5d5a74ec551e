#!/usr/bin/env python3
"""Include layering of the application's libraries.

The folders under source/ are groups, one static library each (buses/ and
tools/ hold one library per subfolder). A file may include only headers of
its own library or of a group before its own in

    base <- formats <- engines <- widgets <- busview <- device <- buses <- tools <- app

and further:
  - a bus never includes another bus, a tool never another tool;
  - base, formats and engines include no widget header (a header of Qt
    Widgets, a Designer form's ui_*.h, QCustomPlot).

Includes name headers by file name (every library exports its folders as
include directories), so an include is resolved as a path relative to the
including file or to source/, else by its file name. Headers found nowhere
in source/ (Qt, the adapter library) are checked only against the widget
rule. A new folder under source/ must be one of the groups below.

Usage: check_layering.py [--qt-widgets-dir DIR] <source dir>
       check_layering.py --self-test
Prints one line per offending include and exits 1 when there is one.
"""
import os
import re
import shutil
import sys
import tempfile

GROUPS = ["base", "formats", "engines", "widgets", "busview", "device", "buses", "tools", "app"]
RANK = {g: i for i, g in enumerate(GROUPS)}
# Groups with one library per subfolder.
UNIT_GROUPS = {"buses", "tools"}
WIDGET_FREE = {"base", "formats", "engines"}
# Qt Widgets' headers when the Qt headers cannot be listed (--qt-widgets-dir
# names the real folder); the QtWidgets/ prefix is always caught.
FALLBACK_WIDGET_HEADERS = {
    "QtWidgets", "QWidget", "QDialog", "QMessageBox", "QFileDialog", "QApplication", "QMainWindow",
    "QLabel", "QPushButton", "QComboBox", "QLineEdit", "QTableWidget", "QTableView", "QTreeWidget",
    "QTreeView", "QListWidget", "QHeaderView", "QMenu", "QAction", "QLayout", "QVBoxLayout",
    "QHBoxLayout", "QGridLayout", "QSpinBox", "QCheckBox", "QGroupBox", "QProgressDialog",
    "QProgressBar", "QStyledItemDelegate", "QAbstractItemView", "QScrollBar", "QMdiArea",
    "QMdiSubWindow", "QToolButton", "QTabWidget", "QSplitter", "QDockWidget", "QStyle",
}
INCLUDE = re.compile(r'^\s*#\s*include\s*["<]([^">]+)[">]')
SUFFIXES = (".h", ".hpp", ".cpp", ".c", ".inc")


def unit_of(source, path):
    """(group, library unit) of a file, e.g. ("buses", "buses/can")."""
    parts = os.path.relpath(path, source).split(os.sep)
    group = parts[0]
    if group in UNIT_GROUPS and len(parts) > 2:
        return group, group + "/" + parts[1]
    return group, group


def widget_headers(qt_dir):
    names = set(FALLBACK_WIDGET_HEADERS)
    if qt_dir and os.path.isdir(qt_dir):
        names |= set(os.listdir(qt_dir))
    return names


def is_widget_header(header, names):
    base = os.path.basename(header)
    return (header.startswith("QtWidgets/") or header in names or base.startswith("ui_")
            or base.startswith("qcustomplot"))


def check(source, qt_dir=None):
    source = os.path.abspath(source)
    widgets = widget_headers(qt_dir)
    faults = []
    files = []
    by_name = {}
    for folder in sorted(os.listdir(source)):
        path = os.path.join(source, folder)
        if os.path.isdir(path) and folder not in RANK:
            faults.append("%s: folder is not one of the groups %s; add it to %s"
                          % (folder, ", ".join(GROUPS), os.path.basename(__file__)))
        if os.path.isdir(path) and folder in UNIT_GROUPS:
            for name in sorted(os.listdir(path)):
                if os.path.isfile(os.path.join(path, name)) and name.endswith(SUFFIXES):
                    faults.append("%s/%s: a file directly in %s/ belongs to no %s"
                                  % (folder, name, folder, "bus" if folder == "buses" else "tool"))
    for root, _dirs, names in os.walk(source):
        for name in names:
            if name.endswith(SUFFIXES):
                path = os.path.join(root, name)
                files.append(path)
                by_name.setdefault(name, set()).add(unit_of(source, path))

    for path in sorted(files):
        group, unit = unit_of(source, path)
        if group not in RANK:
            continue
        rel = os.path.relpath(path, source)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = INCLUDE.match(line)
                if not m:
                    continue
                header = m.group(1)
                where = "%s:%d" % (rel, number)
                if group in WIDGET_FREE and is_widget_header(header, widgets):
                    faults.append("%s: %s is widget-free but includes the widget header %s"
                                  % (where, group, header))
                    continue
                targets = set()
                for base in (os.path.dirname(path), source):
                    candidate = os.path.normpath(os.path.join(base, header))
                    if os.path.isfile(candidate) and candidate.startswith(source + os.sep):
                        targets = {unit_of(source, candidate)}
                        break
                else:
                    targets = by_name.get(os.path.basename(header), set())
                for tgroup, tunit in sorted(targets):
                    if tunit == unit or tgroup not in RANK:
                        continue
                    if tgroup == group and group in UNIT_GROUPS:
                        kind = "bus" if group == "buses" else "tool"
                        faults.append("%s: %s %s includes %s of %s %s"
                                      % (where, kind, unit, header, kind, tunit))
                    elif RANK[tgroup] > RANK[group]:
                        faults.append("%s: %s includes %s of %s, which comes after it"
                                      % (where, unit, header, tunit))
    return faults


def self_test():
    """Plants each kind of violation into a small tree; each must be found,
    and the clean tree must pass."""
    cases = {
        "clean": ({}, 0),
        "upward include": ({"formats/dbc/dbcparser.cpp": '#include "sendpage.h"\n'}, 1),
        "bus includes bus": ({"buses/lin/linview.cpp": '#include "canview.h"\n'}, 1),
        "tool includes tool": ({"tools/uds/udswindow.cpp": '#include "flashwindow.h"\n'}, 1),
        "widget header in engines": ({"engines/send/sendclock.cpp": "#include <QWidget>\n"}, 1),
        "QtWidgets path in formats": ({"formats/dbc/dbcparser.h": "#include <QtWidgets/QLabel>\n"}, 1),
        "form in base": ({"base/helpers.cpp": '#include "ui_helpers.h"\n'}, 1),
        "unknown folder": ({"core/x.h": ""}, 1),
        "file outside a bus": ({"buses/stray.cpp": ""}, 1),
    }
    tree = {
        "base/helpers.h": "#include <QString>\n",
        "base/helpers.cpp": '#include "helpers.h"\n',
        "formats/dbc/dbcparser.h": '#include "helpers.h"\n',
        "formats/dbc/dbcparser.cpp": '#include "dbcparser.h"\n',
        "engines/send/sendclock.cpp": '#include "dbcparser.h"\n',
        "widgets/send/sendpage.h": "#include <QWidget>\n",
        "buses/can/canview.h": '#include "sendpage.h"\n',
        "buses/lin/linview.cpp": '#include "sendpage.h"\n',
        "tools/uds/udswindow.cpp": '#include "canview.h"\n',
        "tools/flash/flashwindow.h": '#include "linview.cpp"\n',
        "app/mainwindow.cpp": '#include "udswindow.cpp"\n#include "flashwindow.h"\n',
    }
    failed = 0
    for name, (planted, expected) in cases.items():
        root = tempfile.mkdtemp(prefix="layering-")
        try:
            for rel, text in list(tree.items()) + list(planted.items()):
                path = os.path.join(root, rel)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as f:
                    f.write(text)
            found = check(root)
            if len(found) != expected:
                failed += 1
                print("self-test %s: expected %d fault(s), found %d: %s" % (name, expected, len(found), found))
        finally:
            shutil.rmtree(root)
    print("self-test: %d case(s), %d failed" % (len(cases), failed))
    return 1 if failed else 0


def main():
    args = sys.argv[1:]
    if args == ["--self-test"]:
        return self_test()
    qt_dir = None
    if len(args) == 3 and args[0] == "--qt-widgets-dir":
        qt_dir = args[1]
        args = args[2:]
    if len(args) != 1:
        print("usage: check_layering.py [--qt-widgets-dir DIR] <source dir> | --self-test", file=sys.stderr)
        return 2
    faults = check(args[0], qt_dir)
    for fault in faults:
        print(fault)
    if faults:
        print("%d include(s) cross the layering" % len(faults))
        return 1
    print("include layering clean")
    return 0


if __name__ == "__main__":
    sys.exit(main())
