#!/usr/bin/python3
"""How the tests (tests/) and benchmarks (bench/) wait and find widgets.

- A QSignalSpy is never waited on: QSignalSpy::wait() compares against the
  count at its own start, so a signal that a worker sent between its start
  and the wait is missed and the test fails under load. ThreadSignalSpy
  (tests/support/threadsignalspy.h) counts from its creation or its last
  take, and locks what a worker appends.
- A test finds a named child through TestEnv::child (support/namedchild.h),
  never through a child<T>() template of its own.
- A benchmark lets events run through BenchGoal::settle
  (bench/support/benchgoal.h), never through a spin() of its own.

Comments and string literals are not looked at.

Usage: check_test_waits.py <project dir>
       check_test_waits.py --self-test
"""

import os
import re
import sys
import tempfile

SPY = re.compile(r"\bQSignalSpy\s*(?:\*\s*)?(\w+)\s*[({=]")
CHILD = re.compile(r"^\s*(?:static\s+|inline\s+)*\w+\s*\*\s*child\s*\(\s*(?:const\s+)?Q\w+\s*[*&]")
TEMPLATE = re.compile(r"template\s*<\s*(?:class|typename)\s+\w+\s*>\s*$")
SPIN = re.compile(r"^\s*(?:static\s+|inline\s+)*void\s+spin\s*\(")
CHILD_HOME = "tests/support/namedchild.h"
SPIN_HOME = "bench/support/benchgoal.h"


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


def scan_file(rel, code):
    faults = []
    lines = code.split("\n")
    spies = set(m.group(1) for m in SPY.finditer(code))
    for name in sorted(spies):
        for m in re.finditer(r"\b%s\s*(?:\.|->)\s*wait\s*\(" % re.escape(name), code):
            line = code.count("\n", 0, m.start()) + 1
            faults.append("%s:%d: QSignalSpy %s is waited on: a signal sent before the wait is missed; "
                          "use ThreadSignalSpy" % (rel, line, name))
    if rel != CHILD_HOME:
        for number, line in enumerate(lines, 1):
            previous = lines[number - 2] if number > 1 else ""
            if CHILD.search(line) and (TEMPLATE.search(previous) or TEMPLATE.search(line)):
                faults.append("%s:%d: a child<T>() finder of its own: use TestEnv::child (support/namedchild.h)"
                              % (rel, number))
    if rel.startswith("bench/") and rel != SPIN_HOME:
        for number, line in enumerate(lines, 1):
            if SPIN.search(line):
                faults.append("%s:%d: a spin() of its own: use BenchGoal::settle" % (rel, number))
    return faults


def scan(root):
    faults = []
    for top in ("tests", "bench"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, root).replace(os.sep, "/")
                with open(path, encoding="utf-8", errors="replace") as f:
                    faults += scan_file(rel, code_only(f.read()))
    return faults


def check(root):
    faults = scan(root)
    for line in faults:
        print(line)
    print("%d faults" % len(faults))
    return 1 if faults else 0


def self_test():
    cases = {
        "plain spy waited": ("tests/a/t.cpp", "void f(){ QSignalSpy s(o, &O::x); start(); QVERIFY(s.wait(100)); }", 1),
        "plain spy pointer waited": ("tests/a/t.cpp", "void f(){ QSignalSpy *s = new QSignalSpy(o, SIGNAL(x())); s->wait(); }", 1),
        "plain spy counted": ("tests/a/t.cpp", "void f(){ QSignalSpy s(o, &O::x); QTRY_COMPARE(s.count(), 1); }", 0),
        "thread spy waited": ("tests/a/t.cpp", "void f(){ ThreadSignalSpy s(o, &O::x); QVERIFY(s.wait(100)); }", 0),
        "own child finder": ("tests/a/t.cpp", "template <class T>\nT *child(QWidget *w, const char *n)\n{ return nullptr; }", 1),
        "own child finder on object": ("tests/a/t.cpp", "template <typename T>\nstatic T *child(QObject &w, const char *n) { return 0; }", 1),
        "shared child finder": (CHILD_HOME, "template <class T>\nT *child(QWidget *w, const char *name)\n{ return 0; }", 0),
        "model child is fine": ("tests/a/t.cpp", "QStandardItem *child(int row, int r) const { return 0; }", 0),
        "own spin": ("bench/a/b.cpp", "static void spin(int ms)\n{ }", 1),
        "spin in tests is not looked at": ("tests/a/b.cpp", "static void spin(int ms)\n{ }", 0),
        "commented spy": ("tests/a/t.cpp", "// QSignalSpy s(o, &O::x); s.wait();\nvoid f(){}", 0),
    }
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, (rel, code, expected) in cases.items():
            root = os.path.join(tmp, name.replace(" ", "_"))
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path))
            with open(path, "w") as f:
                f.write(code + "\n")
            got = len(scan(root))
            if got != expected:
                print("self-test %s: %d found, %d expected" % (name, got, expected))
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
