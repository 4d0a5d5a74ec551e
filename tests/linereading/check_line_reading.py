#!/usr/bin/python3
"""Line splitting in the product sources (source/).

Every text file is split into lines by one rule: LF, CR LF and a lone CR
each end a line (TextLines, source/base/textlines.h: TextLines::split for a
whole text, TextLines::readLine for a device a line at a time). This check
refuses a reader that splits lines by hand through readLine of a device or
a stream (QIODevice::readLine, QTextStream::readLine): those end a line
only at LF, so a file whose lines end in a lone CR reads as one line.

It also refuses a file opened for reading in text mode (QIODevice::Text
with ReadOnly or ReadWrite, or with no write mode beside it): a device in
text mode drops every CR it reads, so the lines of a file that ends them in
a lone CR run into one before any line reader sees them. Readers open
their files as bytes and split them with TextLines. An open for writing in
text mode (WriteOnly | Text) reads nothing and is not looked at.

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
# Files that read lines of no text file the user gives, each with its reason.
EXEMPT = {
    "base/textlines.cpp": "the rule's own implementation",
    "base/appsettings.cpp": "checks a settings file as the settings reader itself reads it",
}

# The text-mode flag of an open mode, however it is spelled.
TEXT_FLAG = re.compile(r"\b(?:QIODevice|QFile|QFileDevice|QSaveFile|QTemporaryFile|QBuffer|QIODeviceBase)"
                       r"\s*::\s*(?:OpenModeFlag\s*::\s*)?Text\b")
READ_MODE = re.compile(r"\b(?:ReadOnly|ReadWrite)\b")
WRITE_MODE = re.compile(r"\b(?:WriteOnly|Append)\b")
# Files that may open a file for reading in text mode, each with its reason:
# only files that read no text file of the user's (none at present).
TEXT_MODE_EXEMPT = {}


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


def statement_at(code, at):
    """The statement around index `at` of the code: from the last ";", "{"
    or "}" before it to the next ";" (an open mode written across lines is
    one statement)."""
    start = max(code.rfind(c, 0, at) for c in ";{}") + 1
    end = code.find(";", at)
    return code[start:len(code) if end < 0 else end]


def text_mode_reads(code):
    """The line numbers of the opens for reading in text mode in the code."""
    lines = []
    for m in TEXT_FLAG.finditer(code):
        statement = statement_at(code, m.start())
        if READ_MODE.search(statement) or not WRITE_MODE.search(statement):
            lines.append(code.count("\n", 0, m.start()) + 1)
    return lines


def scan(root):
    """The faults found below root, one line each."""
    faults = []
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".c", ".hpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in EXEMPT and rel in TEXT_MODE_EXEMPT:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                code = code_only(f.read())
            if rel not in EXEMPT:
                for number, line in enumerate(code.split("\n"), 1):
                    if CALL.search(line):
                        faults.append("%s:%d: lines split by a device's readLine: read them with TextLines "
                                      "(base/textlines.h)" % (rel, number))
            if rel not in TEXT_MODE_EXEMPT:
                for number in text_mode_reads(code):
                    faults.append("%s:%d: a file opened for reading in text mode (which drops every CR): open it "
                                  "as bytes and split its lines with TextLines (base/textlines.h)" % (rel, number))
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
        "read in text mode": ("bool f(QFile &f) { return f.open(QIODevice::ReadOnly | QIODevice::Text); }", 1),
        "read-write in text mode": ("bool f(QFile &f) { return f.open(QFile::ReadWrite | QFile::Text); }", 1),
        "text mode across lines": ("bool f(QFile &f)\n{\n    return f.open(QIODevice::ReadOnly\n"
                                   "                  | QIODevice::Text);\n}", 1),
        "text mode flag spelled out": ("void f(QFile &f) { f.open(QIODevice::ReadOnly | "
                                       "QIODevice::OpenModeFlag::Text); }", 1),
        "text mode kept in a variable": ("void f(QFile &f) { QIODevice::OpenMode m = QIODevice::Text;\n"
                                         "f.open(m | QIODevice::ReadOnly); }", 1),
        "read as bytes is fine": ("bool f(QFile &f) { return f.open(QIODevice::ReadOnly); }", 0),
        "write in text mode is fine": ("bool f(QSaveFile &f) { return f.open(QIODevice::WriteOnly | QIODevice::Text); }",
                                       0),
        "another Text is fine": ("auto c = column(tr(\"x\"), Kind::Text, 1); int t = Qt::TextDate;", 0),
        "text mode in a comment is fine": ("// f.open(QIODevice::ReadOnly | QIODevice::Text)\nvoid f() {}", 0),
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
