#!/usr/bin/python3
"""Choices decided by captions in the product sources (source/).

What a user chose is read by index or item data (QComboBox::currentData,
the item data of a row, a property of a box), never by comparing the words
a widget shows: those are translated, and a caption compared with a text of
the other language, or with a word the catalogue renders differently,
decides wrongly. This check refuses

- a comparison with a box's current text (`currentText() ==`, `!=`, on
  either side);
- a comparison with a translated text (`== tr(...)`, `tr(...) !=`, ...),
  which is a caption compare by its nature.

Comments and string literals are not looked at (the debug-output check's
reader). A rare compare that decides no choice is listed in ALLOWED with its
reason.

Usage: check_caption_compares.py <source dir>
       check_caption_compares.py --self-test
"""

import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "debugoutput"))
from check_debug_output import code_only  # noqa: E402

FORBIDDEN = [
    (re.compile(r"currentText\(\)\s*(?:==|!=)"), "compares a box's current text"),
    (re.compile(r"(?:==|!=)\s*[\w.>\-]*currentText\(\)"), "compares a box's current text"),
    (re.compile(r"(?:==|!=)\s*(?:\w+::)?tr\("), "compares with a translated text"),
    (re.compile(r"(?<![\w:])(?:\w+::)?tr\(\s*\"\"\s*\)\s*(?:==|!=)"), "compares with a translated text"),
]

# (file below source/, the code of the line as written) -> why it may stay.
ALLOWED = {
    ("buses/lin/ldfsignaleditor.cpp",
     "if (combo->currentIndex() != i || combo->currentText() != combo->itemText(i))"):
        "an editable box set to a value's entry: whether the typed text still reads as that entry "
        "(both sides are the same entry's words), not which entry was chosen",
}


def scan(root, allowed=ALLOWED):
    """The faults found below root, one line each."""
    faults = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".c", ".hpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            lines = text.split("\n")
            for number, line in enumerate(code_only(text).split("\n"), 1):
                for pattern, what in FORBIDDEN:
                    if not pattern.search(line):
                        continue
                    if (rel, lines[number - 1].strip()) in allowed:
                        break
                    faults.append("%s:%d: %s: read the choice by index or item data" % (rel, number, what))
                    break
    return faults


def check(root):
    faults = scan(root)
    for line in faults:
        print(line)
    print("%d faults" % len(faults))
    return 1 if faults else 0


def self_test():
    cases = {
        "current text equal": ('void f() { if (box->currentText() == QLatin1String("CAN")) g(); }', 1),
        "current text unequal": ('void f() { bool b = ui->box->currentText() != "x"; }', 1),
        "current text on the right": ('void f() { if (QStringLiteral("5V") == box->currentText()) g(); }', 1),
        "translated on the right": ('void f(const QString &arg1) { if (arg1 == tr("从机")) g(); }', 1),
        "translated unequal": ('void f(const QString &t) { g(t != tr("自适应")); }', 1),
        "item text and tr": ('void f() { if (item->text() == tr("成功")) g(); }', 1),
        "translated on the left": ('void f(const QString &t) { if (tr("在线转换") == t) g(); }', 1),
        "context translate": ('void f(const QString &t) { g(t == QCoreApplication::tr("x")); }', 1),
        "index is fine": ('void f() { if (box->currentIndex() == 1) g(); }', 0),
        "data is fine": ('void f() { if (box->currentData().toInt() == 0x88) g(); }', 0),
        "reading the text is fine": ('void f() { const QString t = box->currentText(); }', 0),
        "tr alone is fine": ('void f() { box->addItem(tr("实时转换"), 0); }', 0),
        "comment is fine": ('// if (box->currentText() == tr("x"))\nvoid f() {}', 0),
        "string is fine": ('const char *s = "currentText() == tr(";', 0),
        "other name is fine": ('void f() { if (attr("x") == 1) g(); }', 0),
    }
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, (code, expected) in cases.items():
            root = os.path.join(tmp, name.replace(" ", "_"))
            os.makedirs(root)
            with open(os.path.join(root, "a.cpp"), "w", encoding="utf-8") as f:
                f.write(code + "\n")
            got = len(scan(root))
            if got != expected:
                print("self-test %s: %d found, %d expected" % (name, got, expected))
                failures += 1
        # An allowed line passes in its file only, and only as written.
        root = os.path.join(tmp, "allowed")
        os.makedirs(os.path.join(root, "x"))
        line = "if (a.currentText() != b.itemText(i))"
        for rel in ("x/kept.cpp", "x/other.cpp"):
            with open(os.path.join(root, rel), "w", encoding="utf-8") as f:
                f.write("void f() {\n    %s\n        g();\n}\n" % line)
        found = scan(root, {("x/kept.cpp", line): "reason"})
        if len(found) != 1 or not found[0].startswith("x/other.cpp:2:"):
            print("self-test allowed: %s" % found)
            failures += 1
        if check(root) != 1:
            failures += 1
    print("self-test: %d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(check(sys.argv[1]))
