#!/usr/bin/python3
"""Debug output in the product sources (source/).

Messages go to the log through its categories (source/base/logfile.h:
qCDebug(logSend) << ..., qCWarning(logAdapter) << ...). This check refuses
what bypasses them, and lines that do not say what happened:

- printf, puts, std::cout, std::cerr and fprintf to stdout or stderr, which
  never reach the log file (the log's own fallback output in
  source/base/logfile.cpp excepted);
- bare qDebug(), qInfo(), qWarning() and qCritical(), which reach the log
  under no category of its own;
- a log line whose text only names a variable or pastes code: a text that
  ends in "=" ("ret = " << ret) or holds "->" or "()" (a member access or a
  call copied from the source);
- a log line whose text is only an identifier: a function, class or
  variable name ("FormSendSifMsg", "on_RetryInitDev", "got" << text), or
  such a name with a bare "Begin", "End", "Error" or the like after it
  ("ThreadGetSifData Begin", "RetryConnectDev Faild").
A line says what happened: "Reading the IP configuration failed:" << ret.

Comments and string literals are not looked at. Whether a message is
written once per frame or per repetition no pattern can tell; logfile.h
says they are not.

Usage: check_debug_output.py <source dir>
       check_debug_output.py --self-test
"""

import os
import re
import sys
import tempfile

FORBIDDEN = [
    (re.compile(r"(?<![\w:])(?:std::)?printf\s*\("), "printf"),
    (re.compile(r"(?<![\w:])(?:std::)?puts\s*\("), "puts"),
    (re.compile(r"\bstd::(?:cout|cerr|clog)\b"), "std::cout/cerr"),
    (re.compile(r"(?<![\w:])(?:std::)?fprintf\s*\(\s*(?:stderr|stdout)\b"), "fprintf to stderr/stdout"),
]
BARE = re.compile(r"(?<![\w:])(?:qDebug|qInfo|qWarning|qCritical)\s*\(\s*\)")
# A log statement: its call and the chain streamed into it, up to the ';'.
STATEMENT = re.compile(r"(?<![\w:])q(?:C)?(?:Debug|Info|Warning|Critical)\s*\((?:[^()]|\([^()]*\))*\)\s*(?:\.\s*\w+\s*\(\s*\)\s*)*(?:<<[^;]*)?;", re.S)
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
# A name as the source writes it: camelCase or PascalCase with a second
# capital, an underscore, a scope or a digit in it.
CODE_NAME = re.compile(r"^(?:[A-Za-z_]\w*::)*(?:[a-z]+[A-Z]\w*|[A-Z][a-z0-9]+[A-Z]\w*|\w*_\w+|[A-Za-z]+[0-9]\w*)$", re.A)
WORD = re.compile(r"^[A-Za-z_][\w:]*:?$", re.A)
BARE_AFTER_NAME = {"begin", "end", "ended", "error", "faild", "success", "stoped", "retry", "returned",
                   "changed", "start", "started", "done"}
EXEMPT = {"base/logfile.cpp"}  # the log's own fallback when its file cannot be written


def code_only(text):
    """The text with comments and string and character literals blanked
    (line breaks kept, so line numbers stay)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            i = j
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


def only_a_name(statement, literals):
    """Whether the texts of a log line only name something of the code."""
    if statement.count('"') % 2:
        return False  # cut at a ';' inside a text: not read whole
    texts = [t.strip() for t in literals if t.strip()]
    if not texts:
        return False
    words = texts[0].split()
    first = re.search(r"<<\s*(?:QStringLiteral\s*\(\s*|QLatin1String\s*\(\s*)?(\S)", statement)
    streamed_first = first is not None and first.group(1) == '"'
    if len(texts) == 1 and len(words) == 1 and len(words[0]) > 1 and WORD.match(words[0]) and streamed_first:
        return True  # "got" << text, "FormSendSifMsg"
    name = words[0].rstrip(":")
    if not CODE_NAME.match(name):
        return False
    rest = words[1:] + [w for t in texts[1:] for w in t.split()]
    return all(w.strip(":,").lower() in BARE_AFTER_NAME for w in rest)


def dumps(text):
    """(line, text) of every log statement whose text names a variable,
    pastes code or only names something of the code, instead of saying what
    happened."""
    found = []
    stripped = strip_comments(text)
    for m in STATEMENT.finditer(stripped):
        literals = LITERAL.findall(m.group(0))
        line = stripped.count("\n", 0, m.start()) + 1
        for literal in literals:
            t = literal.strip()
            if t.endswith("=") or "->" in t or "()" in t:
                found.append((line, literal))
                break
        else:
            if only_a_name(m.group(0), literals):
                found.append((line, " ".join(t.strip() for t in literals)))
    return found


def strip_comments(text):
    """The text with comments blanked, string literals kept."""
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
        elif c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append("''")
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
            with open(path, encoding="utf-8", errors="replace") as f:
                source = f.read()
            code = code_only(source)
            for number, literal in dumps(source):
                faults.append('%s:%d: the log line "%s" names a variable or pastes code: say what happened'
                              % (rel, number, literal))
            for number, line in enumerate(code.split("\n"), 1):
                if rel not in EXEMPT:
                    for pattern, what in FORBIDDEN:
                        if pattern.search(line):
                            faults.append("%s:%d: %s bypasses the log" % (rel, number, what))
                if BARE.search(line):
                    faults.append("%s:%d: bare qDebug()/qInfo()/qWarning()/qCritical(): write through a category of base/logfile.h"
                                  % (rel, number))
    return faults


def check(root):
    faults = scan(root)
    for line in faults:
        print(line)
    print("%d faults" % len(faults))
    return 1 if faults else 0


def self_test():
    cases = {
        "printf": ('void f() { std::printf("x\\n"); }', 1),
        "plain printf": ('void f() { printf("%d", 1); }', 1),
        "cout": ('void f() { std::cout << 1; }', 1),
        "fprintf": ('void f() { fprintf(stderr, "x"); }', 1),
        "bare qDebug": ('void f() { qDebug() << "x"; }', 1),
        "bare qInfo": ('void f() { qInfo() << "x"; }', 1),
        "snprintf is fine": ('void f(char *b) { std::snprintf(b, 4, "x"); }', 0),
        "category is fine": ('void f() { qCDebug(logSend) << "x"; }', 0),
        "bare qWarning": ('void f() { qWarning() << "x failed"; }', 1),
        "bare qCritical": ('void f() { qCritical() << "x failed"; }', 1),
        "category warning is fine": ('void f() { qCWarning(logAdapter) << "Opening the device failed:" << 3; }', 0),
        "variable dump": ('void f(int ret) { qCDebug(logAdapter) << "ret = " << ret; }', 1),
        "variable dump without space": ('void f(int n) { qCWarning(logSend) << "UUID=" + n; }', 1),
        "pasted member access": ('void f() { qCDebug(logWindow) << "ui->tree width" << 3; }', 1),
        "pasted call": ('void f(bool b) { qCDebug(logWindow) << "isEnabled()" << b; }', 1),
        "dump after noquote": ('void f(int n) { qCDebug(logSend).noquote() << "n =" << n; }', 1),
        "dump over lines": ('void f(int n) {\n    qCDebug(logSend) << "sent"\n        << "n =" << n;\n}', 1),
        "a sentence is fine": ('void f(int n) { qCDebug(logSend) << "Sending stopped after" << n << "frames"; }', 0),
        "equals inside a text is fine": ('void f() { qCDebug(logData) << "a = b holds for" << 2 << "rows"; }', 0),
        "commented dump is fine": ('// qCDebug(logSend) << "ret = " << ret;\nvoid f() {}', 0),
        "comment is fine": ('// qDebug() << "x"; std::cout\nvoid f() {}', 0),
        "string is fine": ('const char *s = "qDebug() printf(";', 0),
        "block comment is fine": ('/* qDebug() */ void f() {}', 0),
        "only a class name": ('void f() { qCDebug(logSend) << "FormSendSifMsg"; }', 1),
        "only a slot name": ('void f() { qCDebug(logAdapter) << "FormSendMsg::on_RetryInitDev"; }', 1),
        "a word before a value": ('void f(int t) { qCDebug(logWindow) << "got " << t; }', 1),
        "a name and a bare word": ('void f() { qCWarning(logAdapter) << "RetryConnectDev Faild"; }', 1),
        "a name and begin": ('void f(int h) { qCDebug(logReceive) << "ThreadGetSifData Begin " << h; }', 1),
        "an adapter call that failed is fine": ('void f(int r) { qCWarning(logAdapter) << "CAN_InitChannel failed:" << r; }', 0),
        "a named call that failed is fine": ('void f(const char *c, int r) { qCWarning(logAdapter) << c << "failed:" << r; }', 0),
        "a text with a semicolon is fine": ('void f(int n) { qCWarning(logData) << "of" << n << "bytes; kept"; }', 0),
        "a call named in a sentence is fine": ('void f(int r) { qCWarning(logAdapter) << "CAN_SendMsg failed while sending the list:" << r; }', 0),
        "words around a value are fine": ('void f(int n) { qCDebug(logEngine) << "Programming" << n << "bytes"; }', 0),
        "one word of English and more is fine": ('void f(int i) { qCDebug(logWindow) << "Signal" << i << "shown"; }', 0),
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
        # The log's own fallback output is allowed, in its file only.
        root = os.path.join(tmp, "exempt")
        os.makedirs(os.path.join(root, "base"))
        for rel in ("base/logfile.cpp", "base/other.cpp"):
            with open(os.path.join(root, rel), "w") as f:
                f.write('void f() { std::fprintf(stderr, "%s", "x"); }\n')
        if check(root) != 1 or len(scan(root)) != 1:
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
