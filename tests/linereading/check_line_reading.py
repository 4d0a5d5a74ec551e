#!/usr/bin/python3
"""Line splitting in the product sources (source/).

Every text file is split into lines by one rule: LF, CR LF and a lone CR
each end a line (TextLines, source/base/textlines.h: TextLines::split for a
whole text, TextLines::readLine for a device a line at a time). This check
refuses a reader that splits lines by hand through readLine of a device or
a stream (QIODevice::readLine, QTextStream::readLine): those end a line
only at LF, so a file whose lines end in a lone CR reads as one line.

Comments and string literals are not looked at. A function of a reader's
own that is named readLine is no device call: a call is counted when
readLine follows "." or "->".

Usage: check_line_reading.py <source dir>
       check_line_reading.py --self-test
"""

import os
import re
import sys
import tempfile

CALL = re.compile(r"(?:\.|->)\s*readLine\s*\(")
# Files that read lines of no text file the user gives: the rule's own
# implementation, and the check of a settings file as the settings reader
# itself reads it.
EXEMPT = {"base/textlines.cpp", "base/appsettings.cpp"}


def code_only(text):
    """The text with comments and string and character literals blanked
    (line breaks kept, so line numbers stay)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == 'R' and text.startswith('R"', i):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            if not m:
                out.append(c)
                i += 1
                continue
            end = ")" + m.group(1) + '"'
            j = text.find(end, i + m.end())
            j = n if j < 0 else j + len(end)
            out.append('""' + "\n" * text.count("\n", i, j))
            i = j
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def scan(root):
    """The faults found below root, one line each."""
    faults = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".c", ".hpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in EXEMPT:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                code = code_only(f.read())
            for number, line in enumerate(code.split("\n"), 1):
                if CALL.search(line):
                    faults.append("%s:%d: lines split by a device's readLine: read them with TextLines "
                                  "(base/textlines.h)" % (rel, number))
    return faults


def check(root):
    faults = scan(root)
    for line in faults:
        print(line)
    print("%d faults" % len(faults))
    return 1 if faults else 0


def self_test():
    cases = {
        "device readLine": ("bool f(QFile &file) { return file.readLine().isEmpty(); }", 1),
        "pointer readLine": ("QByteArray f(QIODevice *d) { return d->readLine(); }", 1),
        "buffer readLine": ("qint64 f(QFile &f, char *b) { return f.readLine(b, 10); }", 1),
        "stream readLine": ("QString f(QTextStream &s) { return s . readLine(); }", 1),
        "shared reader is fine": ("bool f(QIODevice &d, QByteArray *l) { return TextLines::readLine(d, l, 10); }", 0),
        "own helper is fine": ("QByteArray readLine(QIODevice &d);\nvoid f(QIODevice &d) { readLine(d); }", 0),
        "comment is fine": ("// file.readLine() was used here\nvoid f() {}", 0),
        "string is fine": ('const char *s = "file.readLine()";', 0),
    }
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, (code, expected) in cases.items():
            root = os.path.join(tmp, name.replace(" ", "_"))
            os.makedirs(root)
            with open(os.path.join(root, "a.cpp"), "w") as f:
                f.write(code + "\n")
            got = len(scan(root))
            if got != expected:
                print("self-test %s: %d found, %d expected" % (name, got, expected))
                failures += 1
    print("%d passed, %d failed" % (len(cases) - failures, failures))
    return 1 if failures else 0


def main():
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        return self_test()
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    return check(sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
