#!/usr/bin/python3
"""Device-and-channel boxes in the product sources (source/).

The refill of a device-and-channel box (widgets/common/channelboxrefill.h)
stores each entry's channel (device handle, bus, channel) as the item's
data; the windows read the chosen channel from there
(ChannelBoxRefill::selected, channelChosen, selectedToolChannel, ...). This
check refuses what reads it back from the caption instead:

- parseToolChannelEntry and ParamStore::handleFromText, the caption
  parsers the item data replaced;
- a caption parsed: any call of a per-bus entry parser (parseEntryText,
  parse<Bus>EntryText, ViewEntry::parse, SifViewEntry::parse,
  UartEntries::parse, PwmModel::parseEntry), whatever text it is handed:
  an entry is made with its identity (ViewEntry::channelEntry,
  ChannelEntry) where it is made, and the box keeps that as the item's
  data (ChannelBoxRefill::selected, BusViewController::currentChannel);
- a caption compared: box->currentText() or box->itemText(...) (any box)
  or a view's currentEntry() with == or !=: an entry is found and told
  apart by its item data (ChannelBoxRefill::indexOf, currentData());
- a caption searched or cut up (startsWith, contains, mid, section, ...)
  on any box's caption: the entry's item data says what it means;
- a caption measured: the length of any box's caption or a view's shown
  entry (currentText().size() / .length() / .count(), itemText(...).size(),
  currentEntry().size()), which decided whether a channel is chosen by how
  long its text happens to be;
- a look-up of an entry by its caption (box->findText(...)): an entry is
  found by its channel (ChannelBoxRefill::indexOf);
- a device or channel box's caption first held in a variable and then
  measured, searched or compared (QString text = box->currentText(); ...
  text.size() / text.contains(...) / text == ...);
- a box's caption handed to a slot through currentIndexChanged(QString) or
  currentIndexChanged(const QString &): a slot of that shape, or a connection
  to that signal (qOverload<const QString &>, SIGNAL()); a slot takes the
  index and reads the entry's item data;
- a number read from any box's caption (box->currentText().toInt(), toUInt,
  toDouble, ...): the value is the entry's item data or its index;
- a caption taken and dropped: a QString parameter of an on_<object>_<signal>
  slot left unnamed or passed only to Q_UNUSED, or one named as a caption
  (text, arg1, caption, entry) passed only to Q_UNUSED: the function takes
  no caption;
- a connection by name, SIGNAL() or SLOT(): connections are made by
  function pointer, so that a renamed or retyped end fails the build (the
  hub registry's connections by signature go through HubConnect, which
  checks each one).

A box counts as a device or channel box when its name holds "dev", "chan",
"entryBox", "canBox" or "linBox" (any case); a box a call hands back (a
table cell's box, comboAt(table, row, SChannel)) when the call's arguments
do; the shapes that name no box kind hold for every box. Comments and
string literals are not looked at.

Usage: check_channel_captions.py <source dir>
       check_channel_captions.py --self-test
"""

import os
import re
import sys
import tempfile

# The comment and literal blanking is the debug output check's.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "debugoutput"))
from check_debug_output import code_only  # noqa: E402

PARSER = re.compile(r"\b(parseToolChannelEntry|handleFromText)\b")
# A per-bus parse of an entry text.
BUS_PARSER = re.compile(r"\b(parse\w*EntryText|(?:Sif|Uart)?ViewEntry\s*::\s*parse|UartEntries\s*::\s*parse"
                        r"|PwmModel\s*::\s*parseEntry)\s*\(")
# A caption of any box (box->currentText(), box->itemText(i)) or a view's shown entry.
ANY_CAPTION = (r"(?:(?:->|\.)\s*(?:currentText\s*\(\s*\)|itemText\s*\([^()]*\))"
               r"|\bcurrentEntry\s*\(\s*\))")
COMPARED = re.compile(ANY_CAPTION + r"\s*(?:==|!=)|(?:==|!=)\s*[\w:]*(?:\s*(?:->|\.)\s*\w+(?:\s*\([^()]*\))?)*?"
                      + ANY_CAPTION)
# A caption searched or cut up (any box): read the item's data instead.
SEARCHED = re.compile(ANY_CAPTION + r"\s*\.\s*(?:startsWith|endsWith|contains|indexOf|lastIndexOf|mid|midRef|left|right"
                      r"|section|split)\s*\(")
MEASURED = re.compile(ANY_CAPTION + r"\s*\.\s*(?:size|length|count)\s*\(")
BY_NAME = re.compile(r"\b(SIGNAL|SLOT)\s*\(")
# A box: a name, an accessor without arguments, or a call whose arguments name it.
BOX = r"([A-Za-z_][\w]*\s*(?:\([^()]*\))?)\s*(?:->|\.)\s*currentText\s*\(\s*\)"
FIND = re.compile(r"([A-Za-z_][\w]*\s*(?:\([^()]*\))?)\s*(?:->|\.)\s*findText\s*\(")
HELD = re.compile(r"(?:QString|auto)\s*&?\s*([A-Za-z_]\w*)\s*=\s*" + BOX + r"\s*;")
HELD_USE = r"\b%s\s*(?:\.\s*(?:size|length|count|contains)\s*\(|[!=]=)|[!=]=\s*%s\b"
HELD_LINES = 40  # how far below the assignment a use is looked for
CHANNEL_BOX = re.compile(r"dev|chan|entrybox|canbox|linbox", re.IGNORECASE)
QSTRING = r"(?:const\s+)?QString\s*&?"
TEXT_SLOT = re.compile(r"(?:\b|_)currentIndexChanged\s*\(\s*" + QSTRING + r"\s*\w*\s*\)")
TEXT_OVERLOAD = re.compile(r"Overload\s*<\s*" + QSTRING + r"\s*>\s*(?:::\s*of\s*)?\(\s*&\s*QComboBox\s*::\s*currentIndexChanged")
NUMBER_READ = re.compile(r"\bcurrentText\s*\(\s*\)\s*\.\s*to(?:U?Int|U?Long|U?LongLong|U?Short|Double|Float)\s*\(")
# A function's definition: "Class::name(parameters) [const] [override] {", the
# brace on the same or the next line.
DEFINITION = re.compile(r"^\s*(?:[\w:<>,*&\s]+?\s+)?[\w:~]*?(\w+)\s*::\s*~?(\w+)\s*\(([^()]*)\)\s*(?:const\s*)?"
                        r"(?:override\s*)?(?:\{|$)")
QSTRING_PARAM = re.compile(r"^\s*(?:const\s+)?QString\s*&?\s*(\w*)\s*(?:=.*)?$")
# A caption parameter: any of an on_<object>_<signal> slot, or one named so.
CAPTION_NAMES = {"text", "arg1", "caption", "entry", "itemText"}
BODY_LINES = 8  # how far into a body a Q_UNUSED of a parameter is looked for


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
                code = code_only(f.read())
            lines = code.split("\n")
            for number, line in enumerate(lines, 1):
                for m in PARSER.finditer(line):
                    faults.append("%s:%d: %s reads a caption: use the box's item data "
                                  "(selectedToolChannel, ChannelBoxRefill::selected)" % (rel, number, m.group(1)))
                for m in BUS_PARSER.finditer(line):
                    faults.append("%s:%d: %s parses an entry text: make the entry with its identity "
                                  "(ViewEntry::channelEntry) and read the item's data" % (rel, number, m.group(1)))
                for m in COMPARED.finditer(line):
                    faults.append("%s:%d: a caption is compared: find and tell entries apart by their item "
                                  "data (ChannelBoxRefill::indexOf, currentData())" % (rel, number))
                for m in SEARCHED.finditer(line):
                    faults.append("%s:%d: a caption is searched or cut up: read the entry's item data"
                                  % (rel, number))
                for m in MEASURED.finditer(line):
                    faults.append("%s:%d: the length of a caption decides: use the item's data "
                                  "(ChannelBoxRefill::channelChosen)" % (rel, number))
                for m in BY_NAME.finditer(line):
                    faults.append("%s:%d: a connection by name (%s()): connect by function pointer"
                                  % (rel, number, m.group(1)))
                for m in FIND.finditer(line):
                    if CHANNEL_BOX.search(m.group(1)):
                        faults.append("%s:%d: %s's entry is looked up by its caption: use "
                                      "ChannelBoxRefill::indexOf" % (rel, number, m.group(1)))
                for m in HELD.finditer(line):
                    if not CHANNEL_BOX.search(m.group(2)):
                        continue
                    use = re.compile(HELD_USE % (re.escape(m.group(1)), re.escape(m.group(1))))
                    rest = [line[m.end():]] + lines[number:number + HELD_LINES]
                    if any(use.search(r) for r in rest):
                        faults.append("%s:%d: %s holds %s's caption and decides by it: use the item's data"
                                      % (rel, number, m.group(1), m.group(2)))
                for m in TEXT_SLOT.finditer(line):
                    faults.append("%s:%d: a caption handed through currentIndexChanged(QString): take the "
                                  "index and read the entry's item data" % (rel, number))
                for m in TEXT_OVERLOAD.finditer(line):
                    faults.append("%s:%d: a connection to currentIndexChanged(QString): connect "
                                  "qOverload<int>(&QComboBox::currentIndexChanged)" % (rel, number))
                for m in NUMBER_READ.finditer(line):
                    faults.append("%s:%d: a number read from a caption: read the entry's item data or index"
                                  % (rel, number))
                d = DEFINITION.match(line)
                if d and d.group(3).strip():
                    body = "\n".join([line[d.end():]] + lines[number:number + BODY_LINES])
                    if not d.group(0).rstrip().endswith("{") and not body.lstrip().startswith("{"):
                        continue  # a call or a declaration, no definition
                    for param in d.group(3).split(","):
                        p = QSTRING_PARAM.match(param)
                        if not p:
                            continue
                        name = p.group(1)
                        slot = d.group(2).startswith("on_")
                        if not name:
                            dropped = slot
                        else:
                            dropped = (slot or name in CAPTION_NAMES) and re.search(
                                r"\bQ_UNUSED\s*\(\s*%s\s*\)" % re.escape(name), body)
                        if dropped:
                            faults.append("%s:%d: %s::%s takes a caption and drops it: take none"
                                          % (rel, number, d.group(1), d.group(2)))
    return faults


def check(root):
    faults = scan(root)
    for line in faults:
        print(line)
    print("%d faults" % len(faults))
    return 1 if faults else 0


def self_test():
    cases = {
        "parser": ("void f(QComboBox *b) { ToolChannel t; parseToolChannelEntry(b->currentText(), &t); }", 1),
        "length via ui": ("bool f() { return ui->comboBoxDevAndChannel->currentText().size() >= 10; }", 1),
        "length via ui.": ("bool f() { return ui.devAndChannel->currentText().length() < 8; }", 1),
        "length of a member": ("bool f() { return m_devBox->currentText().size() > 9; }", 1),
        "length of an accessor": ("bool f() { return devChannelBox()->currentText().size() >= 10; }", 1),
        "two boxes": ("bool f() { return m_canBox->currentText().size() <= 9 || m_linBox->currentText().size() <= 9; }", 2),
        "view entry parsed": ("bool f() { return parseEntryText(view->currentEntry(), &h, &c); }", 1),
        "bus entry parsed": ("void f() { parseCANEntryText(ui->comboBoxDevAndChannel->currentText(), &h, &c); }", 1),
        "item parsed": ("bool f(int i) { return SifViewEntry::parse(box->itemText(i), &h, &c); }", 1),
        "view entry parser": ("bool f() { return ViewEntry::parse(m_box->currentText(), \"LIN\", &h, &c); }", 1),
        "fresh entry parsed": ("bool f(const QString &e) { return parseSENTEntryText(e, &h, &c); }", 1),
        "uart entry parsed": ("bool f(const QString &e) { return UartEntries::parse(e, \"NCAN\", &h, &c); }", 1),
        "pwm entry parsed": ("void f() { const PwmModel::Entry e = PwmModel::parseEntry(text); }", 1),
        "controller parse": ("bool f() { return m_client->parseEntryText(text, &h, &c); }", 1),
        "entry made with its identity is fine": ("void f() { out << ViewEntry::channelEntry(m, h, \"CAN\", ch); }", 0),
        "item data is fine": ("bool f() { return ChannelBoxRefill::channelChosen(ui->comboBoxDevAndChannel); }", 0),
        "other box measured": ("bool f() { return comboBoxTimePrec->currentText().size() > 2; }", 1),
        "item measured": ("bool f(int i) { return box->itemText(i).size() <= 8; }", 1),
        "shown entry measured": ("bool f() { return view->currentEntry().length() > 9; }", 1),
        "item searched": ("int f() {\n    for (int i = 0; i < box->count(); ++i)\n"
                          "        if (box->itemText(i).startsWith(prefix))\n            return i;\n    return -1;\n}", 1),
        "caption cut": ("int f() { return m_box->currentText().mid(3).toInt(); }", 1),
        "item compared": ("int f(const QString &t) {\n    for (int i = 0; i < box->count(); ++i)\n"
                          "        if (box->itemText(i) == t)\n            return i;\n    return -1;\n}", 1),
        "caption compared on the right": ("bool f() { return m_last != ui->comboBoxMode->currentText(); }", 1),
        "caption compared on the left": ("bool f() { return combo->currentText() != combo->itemText(i); }", 1),
        "shown entry compared": ("bool f(const QString &t) { return c->currentEntry() == t; }", 1),
        "held channel caption compared": ("bool f() {\n    const QString text = m_devBox->currentText();\n"
                                          "    return text == m_last;\n}", 1),
        "identity compared is fine": ("bool f(int i) { return ChannelBoxRefill::identityAt(box, i) == id; }", 0),
        "a function named itemText is fine": ("bool f(const Step &s) { return itemText(s) == s.readAs; }", 0),
        "connection by name": ("void A::f() { connect(t, SIGNAL(timeout()), this, SLOT(tick())); }", 2),
        "connection by pointer is fine": ("void A::f() { connect(t, &QTimer::timeout, this, &A::tick); }", 0),
        "a type named _SIGNAL is fine": ("void f() { sig = DBC_SIGNAL(); LIN_CHG_SIGNAL(s); }", 0),
        "handle parser": ("uint32_t f() { return ParamStore::handleFromText(serial.device->currentText()); }", 1),
        "search": ("bool f() { return m_devBox->currentText().contains(\"ALL\"); }", 1),
        "entry found by caption": ("int f() { return Form.comboBoxDevAndChannel->findText(entry); }", 1),
        "entry found in a member box": ("int f() { return m_devBox->findText(t, Qt::MatchExactly); }", 1),
        "other box found by text": ("int f() { return comboBoxTimePrec->findText(QString::number(p)); }", 0),
        "search in a cell box": ("bool f() { return comboAt(t, r, SChannel)->currentText().contains(l); }", 1),
        "held then measured": ("int f() {\n    const QString text = comboBoxDevAndChannelCAN->currentText();\n"
                               "    if (text.size() <= 9)\n        return 0;\n    return 1;\n}", 1),
        "held cell then searched": ("bool f() {\n    const QString channels = comboAt(t, row, SChannel)->currentText();\n"
                                    "    return channels.contains(l);\n}", 1),
        "held and only logged": ("void f() {\n    const QString text = m_devBox->currentText();\n    log(text);\n}", 0),
        "held other box": ("bool f() {\n    const QString t = comboBoxMode->currentText();\n    return t.contains(x);\n}", 0),
        "comment is fine": ("// parseToolChannelEntry(m_devBox->currentText().size()) SIGNAL(x)\nvoid f() {}", 0),
        "string is fine": ('const char *s = "m_devBox->currentText().size()";', 0),
        "caption slot declared": ("class A { void on_comboBoxMode_currentIndexChanged(const QString &arg1); };", 1),
        "caption slot defined": ("void A::on_comboBoxDevAndChannel_currentIndexChanged(QString text)\n{\n    f(text);\n}", 1),
        "caption signal by name": ("void A::f() { connect(b, SIGNAL(currentIndexChanged(QString)), this, SLOT(g())); }", 3),
        "caption overload": ("void A::f() {\n    connect(b, QOverload<const QString &>::of(&QComboBox::currentIndexChanged), this,\n"
                             "            &A::g);\n}", 1),
        "caption qOverload": ("void A::f() { connect(b, qOverload<const QString&>(&QComboBox::currentIndexChanged), this, &A::g); }", 1),
        "index slot is fine": ("void A::on_comboBoxMode_currentIndexChanged(int index)\n{\n    g(index);\n}\n"
                               "void A::f() { connect(b, qOverload<int>(&QComboBox::currentIndexChanged), this, &A::g); }", 0),
        "number read": ("int A::f() { return comboBoxRate->currentText().toInt(); }", 1),
        "unsigned read": ("uint A::f() { bool ok; return ui->comboBoxSpeed->currentText().toUInt(&ok); }", 1),
        "double read": ("double A::f() { return m_box->currentText() . toDouble(); }", 1),
        "number from data is fine": ("int A::f() { return comboBoxRate->currentData().toInt(); }", 0),
        "caption unnamed": ("void A::on_comboBoxPort_currentTextChanged(const QString &)\n{\n    closePort();\n}", 1),
        "caption dropped": ("void A::selectDevChannel(const QString &text)\n{\n    Q_UNUSED(text) // not read\n    g();\n}", 1),
        "caption dropped by value": ("void A::g(int a, QString text) {\n    Q_UNUSED(text);\n    h(a);\n}", 1),
        "caption used is fine": ("void A::getCurrentDev(const QString &text)\n{\n    qCDebug(logWindow) << text;\n}", 0),
        "other unused is fine": ("void A::on_spinBoxNode_valueChanged(int arg1)\n{\n    Q_UNUSED(arg1)\n}", 0),
        "declaration is fine": ("class A { void f(const QString &); };", 0),
        "unnamed path is fine": ("QString A::note(const QString &, int n) const\n{\n    return QString::number(n);\n}", 0),
        "unused path is fine": ("bool A::kind(const QString &path) const\n{\n    Q_UNUSED(path)\n    return true;\n}", 0),
        "call is fine": ("void A::f() {\n    B::g(QString());\n}", 0),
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
    print("self-test: %d failures" % failures)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "--self-test":
        sys.exit(self_test())
    if len(sys.argv) != 2:
        print(__doc__)
        sys.exit(2)
    sys.exit(check(sys.argv[1]))
