#!/usr/bin/python3
"""Hand-made number parsers in the product sources (source/).

Typed hexadecimal fields (data bytes, identifiers, raw signal values, DIDs,
addresses) are read by one parser, HexField (source/base/hexfield.h), and
typed decimal numbers with a range by NumberField beside it: a value that
does not read, or lies outside its field's range, is refused with its place
and the allowed range instead of being masked, cut or read as 0. This check
refuses the conversions a window would use to read such a field on its own:

- QString/QByteArray toInt, toUInt, toLong, toULong, toLongLong,
  toULongLong, toShort, toUShort called with base 16 or with a base held in
  a variable (base, m_base, ...): `text.toUInt(&ok, 16)`;
- strtol/strtoul/strtoll/strtoull and std::stoi/stol/stoul/stoll/stoull with
  base 16.

The shared parsers themselves (base/hexfield.cpp) are exempt. Every other
file that still holds such a conversion is listed in ALLOWED with the
number of them and the reason; a file with more (a new hand parser) or
fewer (a converted one whose entry was left behind) fails, so the list
stays exact and only shrinks. Comments and
string literals are not looked at.

Usage: check_typed_fields.py <source dir>
       check_typed_fields.py --self-test
"""

import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "debugoutput"))
from check_debug_output import code_only  # noqa: E402

SHARED = {"base/hexfield.cpp"}

# Files that keep a conversion of their own: how many, and why. The first
# group refuses what does not read by itself; the second reads text the
# program wrote. A new hand parser is to go through HexField/NumberField.
ALLOWED = {
    # Readers that refuse a field that does not read, with its place.
    "busview/filtertext.cpp": (1, "filter words: a word that does not read or is out of range is refused (bad)"),
    "buses/can/canfilterrules.cpp": (1, "filter rules: the token that does not read is refused (badToken)"),
    "buses/can/canplaybackinfo.cpp": (1, "playback list: an identifier that does not read or is out of range is refused"),
    "formats/sent/sentsendrecord.cpp": (1, "SENT send record: the group that does not read is refused (bad)"),
    "formats/regbus/elinsplaybackfile.cpp": (5, "ELINS playback file: a line whose device or address does not read is "
                                                "refused before the fields are taken"),
    # Text the program wrote itself, never typed.
    "widgets/common/channelboxrefill.cpp": (1, "the handle in a channel box entry the program wrote"),
    "engines/uds/udsservicecatalogue.cpp": (1, "the service byte of the catalogue's own entry text"),
    "buses/elins/playback/dialogelinsplaybacksetting.cpp": (1, "the caption of a check box the program labelled"),
    "tools/flash/nodetable.cpp": (1, "node addresses the program wrote into cells that take no edits"),
}

QT_CALL = re.compile(r"\.\s*to(?:U?Int|U?Long|U?LongLong|U?Short)\s*\(")
C_CALL = re.compile(r"(?<![\w.])(?:std::)?(?:strto(?:u?l|u?ll)|sto(?:i|l|ul|ll|ull))\s*\(")
VARIABLE_BASE = re.compile(r"^(?:m_)?\w*[bB]ase$")


def arguments(code, start):
    """The top-level arguments of the call whose '(' is at code[start - 1]."""
    depth, args, current = 1, [], []
    i = start
    while i < len(code) and depth > 0:
        c = code[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0:
                break
        if c == "," and depth == 1:
            args.append("".join(current).strip())
            current = []
        else:
            current.append(c)
        i += 1
    args.append("".join(current).strip())
    return args


def hexadecimal(base):
    return base in ("16", "0x10") or bool(VARIABLE_BASE.match(base))


def findings(code):
    """(line, text) of every conversion with base 16 or a variable base."""
    found = []
    for pattern, base_at in ((QT_CALL, 1), (C_CALL, 2)):
        for m in pattern.finditer(code):
            args = arguments(code, m.end())
            if len(args) > base_at and hexadecimal(args[base_at]):
                line = code.count("\n", 0, m.start()) + 1
                found.append((line, m.group(0).strip(". (")))
    return sorted(found)


def scan(root):
    faults = []
    counts = {}
    for folder, _, files in os.walk(root):
        for name in sorted(files):
            if not name.endswith((".cpp", ".h", ".c", ".hpp")):
                continue
            path = os.path.join(folder, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            if rel in SHARED:
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                found = findings(code_only(f.read()))
            if found:
                counts[rel] = found
    for rel, found in sorted(counts.items()):
        allowed = ALLOWED.get(rel, (0, ""))[0]
        if len(found) > allowed:
            for line, call in found:
                faults.append("%s:%d: %s with base 16 reads a typed field by hand: use HexField "
                              "(or NumberField for a ranged decimal number)" % (rel, line, call))
    for rel, (allowed, _) in sorted(ALLOWED.items()):
        if len(counts.get(rel, [])) < allowed:
            faults.append("%s: the allow-list expects %d conversions, the file holds %d: "
                          "update the entry" % (rel, allowed, len(counts.get(rel, []))))
    return faults


def check(root):
    faults = scan(root)
    for line in faults:
        print(line)
    print("%d faults" % len(faults))
    return 1 if faults else 0


def self_test():
    cases = {
        "qt hex": ("uint f(const QString &t) { bool ok; return t.toUInt(&ok, 16); }", 1),
        "qt hex no ok": ("uint f(QLineEdit *e) { return e->text().toUInt(nullptr, 16); }", 1),
        "long long": ("qulonglong f(const QString &t) { bool ok; return t.trimmed().toULongLong(&ok, 16); }", 1),
        "signed": ("qlonglong f(const QString &t) { bool ok; return t.toLongLong(&ok, 16); }", 1),
        "int": ("int f(const QString &t) { return t.toInt(nullptr, 16); }", 1),
        "variable base": ("int f(const QString &t, int base) { bool ok; return t.toInt(&ok, base); }", 1),
        "member base": ("int f(const QString &t) { bool ok; return t.toLong(&ok, m_base); }", 1),
        "c hex": ("long f(const char *s) { return strtol(s, nullptr, 16); }", 1),
        "std hex": ("unsigned long f(const std::string &s) { return std::stoul(s, nullptr, 16); }", 1),
        "nested call": ("uint f(const QString &t) { return t.mid(1, 2).toUInt(nullptr, 16); }", 1),
        "decimal is fine": ("uint f(const QString &t) { bool ok; return t.toUInt(&ok, 10); }", 0),
        "default base is fine": ("uint f(const QString &t) { bool ok; return t.toUInt(&ok); }", 0),
        "data is fine": ("uint f(const QVariant &v) { return v.toUInt(); }", 0),
        "c decimal is fine": ("long f(const char *s) { return strtol(s, nullptr, 10); }", 0),
        "comment is fine": ("// t.toUInt(&ok, 16)\nvoid f() {}", 0),
        "string is fine": ('const char *s = "t.toUInt(&ok, 16)";', 0),
    }
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, (code, expected) in cases.items():
            folder = os.path.join(tmp, name.replace(" ", "_"))
            os.makedirs(folder)
            with open(os.path.join(folder, "x.cpp"), "w", encoding="utf-8") as f:
                f.write(code)
            got = [x for x in scan(folder) if "allow-list expects" not in x]
            if len(got) != expected:
                failures += 1
                print("self-test %r: %d faults, expected %d: %s" % (name, len(got), expected, got))
        # The shared parser is exempt; an allow-list entry with too few
        # conversions is a fault of its own.
        folder = os.path.join(tmp, "shared")
        os.makedirs(os.path.join(folder, "base"))
        with open(os.path.join(folder, "base", "hexfield.cpp"), "w", encoding="utf-8") as f:
            f.write("uint f(const QString &t) { bool ok; return t.toUInt(&ok, 16); }")
        stale = [x for x in scan(folder) if "allow-list expects" in x]
        if [x for x in scan(folder) if "allow-list expects" not in x] or len(stale) != len(ALLOWED):
            failures += 1
            print("self-test shared/stale: unexpected result")
    print("self-test: %d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(check(sys.argv[1]))
