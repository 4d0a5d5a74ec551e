#!/usr/bin/env bash
# Brings both catalogues in step with the sources: new texts are added
# unfinished, texts no longer in the code are dropped. No source locations
# are stored, so catalogues change only where texts change.
# Fill in the English translations of new texts afterwards
# (tools/untranslated.sh lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
for ts in resources/translations/lang_English.ts resources/translations/lang_Chinses.ts; do
  lupdate -silent -locations none -no-obsolete -extensions cpp,h,ui source platform -ts "$ts"
done
