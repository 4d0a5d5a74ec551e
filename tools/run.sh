#!/usr/bin/env bash
# Installs what is missing, builds Ferrolyzer and starts it on the simulated
# adapter library (scenario: platform/podlink/scenarios/default.json, or the
# file named by PODLINK_SCENARIO).
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/install-deps.sh
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERRO_BUILD_TESTS=OFF >/dev/null
cmake --build build/run
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'MSG'
Ferrolyzer is built (build/run/bin/ferrolyzer) but there is no display to show it on.
Without a desktop, run it inside a virtual X server:
    xvfb-run -a -s "-screen 0 1600x900x24" bash tools/run.sh
MSG
  exit 1
fi
exec build/run/bin/ferrolyzer "$@"
