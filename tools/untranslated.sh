#!/usr/bin/env bash
# Lists the English catalogue's messages that have no finished translation.
set -euo pipefail
cd "$(dirname "$0")/.."
python3 - <<'PY'
import xml.etree.ElementTree as ET
root = ET.parse("resources/translations/lang_English.ts").getroot()
n = 0
for ctx in root.iter("context"):
    name = ctx.findtext("name")
    for m in ctx.iter("message"):
        t = m.find("translation")
        if t is None or t.get("type") in ("unfinished",) or not (t.text or "").strip() and m.get("numerus") != "yes":
            n += 1
            print(f"{name}: {m.findtext('source')}")
print(f"{n} untranslated", flush=True)
PY
