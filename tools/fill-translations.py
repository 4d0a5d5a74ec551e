#!/usr/bin/env python3
"""Fills the unfinished messages of a catalogue from other catalogues.

    tools/fill-translations.py TARGET.ts SOURCE.ts [SOURCE.ts ...]

After merging branches that each brought their own texts, run
tools/update-translations.sh on the merged tree and then this script with
the branches' catalogues (git show <branch>:resources/translations/...) as
sources: every message of TARGET that is unfinished or empty takes the
finished translation a source has for the same context and source text
(the first source that has one). Prints how many were filled and how many
stay unfinished. The file is rewritten only when something was filled.
"""
import sys
import xml.etree.ElementTree as ET


def finished(message):
    t = message.find("translation")
    if t is None or t.get("type") in ("unfinished", "obsolete", "vanished"):
        return None
    if message.get("numerus") == "yes":
        return t
    return t if (t.text or "").strip() else None


def known(paths):
    table = {}
    for path in paths:
        root = ET.parse(path).getroot()
        for ctx in root.iter("context"):
            name = ctx.findtext("name")
            for m in ctx.iter("message"):
                t = finished(m)
                key = (name, m.findtext("source"))
                if t is not None and key not in table:
                    table[key] = t
    return table


def main():
    if len(sys.argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    target = sys.argv[1]
    table = known(sys.argv[2:])
    tree = ET.parse(target)
    filled = missing = 0
    for ctx in tree.getroot().iter("context"):
        name = ctx.findtext("name")
        for m in ctx.iter("message"):
            if finished(m) is not None:
                continue
            src = table.get((name, m.findtext("source")))
            if src is None:
                missing += 1
                continue
            t = m.find("translation")
            if t is None:
                t = ET.SubElement(m, "translation")
            t.attrib.clear()
            t.text = src.text
            for child in list(t):
                t.remove(child)
            for child in src:
                t.append(child)
            filled += 1
    if filled:
        with open(target, "wb") as f:
            f.write(b'<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n')
            tree.write(f, encoding="utf-8", xml_declaration=False)
        # lupdate brings the layout back to its own on the next run
    print("%s: %d filled, %d still unfinished" % (target, filled, missing))
    return 0


if __name__ == "__main__":
    sys.exit(main())
