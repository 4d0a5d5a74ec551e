#!/usr/bin/env bash
# Draws the documentation's pictures (docs/*.png) anew: every test program
# that saves pictures when FERRO_SCREENSHOT_DIR is set is built and run
# under a virtual X server, writing into docs/. A picture no test draws is
# left as it is.
#
#   bash tools/screenshots.sh [build dir] [regex of test programs]
#
# The build dir (default: build) is configured with FERRO_BUILD_TESTS=ON.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build}")
filter=${2:-.}
cd "$root"
if [ ! -f "$build/CMakeCache.txt" ]; then
  echo "screenshots: $build is not configured (see docs/architecture.md)" >&2
  exit 1
fi
if ! command -v xvfb-run >/dev/null; then
  echo "screenshots: xvfb-run is missing (Debian package xvfb)" >&2
  exit 1
fi
# The programs: the test target of each source that reads the variable.
mapfile -t programs < <(grep -rl FERRO_SCREENSHOT_DIR tests --include='*.cpp' | sort | while read -r f; do
  sed -n "s/^ferro_add_qtest(\([A-Za-z0-9_]*\) SOURCES .*\b$(basename "$f")\b.*/\1/p" "$(dirname "$f")/CMakeLists.txt"
done | grep -E -- "$filter" || true)
if [ ${#programs[@]} -eq 0 ]; then
  echo "screenshots: no test program matches $filter" >&2
  exit 1
fi
cmake --build "$build" -j"${JOBS:-3}" --target "${programs[@]}"
status=0
for p in "${programs[@]}"; do
  echo "== $p"
  FERRO_SCREENSHOT_DIR="$root/docs" QT_QPA_PLATFORM=xcb ASAN_OPTIONS=detect_leaks=0 \
    xvfb-run -a -s "-screen 0 2560x1440x24" "$build/bin/$p" || { echo "screenshots: $p failed" >&2; status=1; }
done
exit $status
