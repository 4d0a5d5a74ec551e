#!/usr/bin/env bash
# Starts a simulated stand-alone adapter on a pseudo-terminal pair for the
# serial test tool: socat links two ptys, the simulated device serves one end
# and the path of the other end is printed; type it into the tool's port box.
# Ctrl-C stops both. Options after the build folder go to the device
# (e.g. --node 2, --capture 300,100).
#
#   bash tools/serial-sim.sh [build folder] [device options...]
#
# Without a build folder it takes the device from whichever build has it:
# build/run (tools/run.sh) or build/test (tools/test.sh); failing that it
# builds the device alone in the first of them that is configured, or
# configures build/run as tools/run.sh does and builds only the device.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
command -v socat >/dev/null || { echo "socat is missing: bash tools/install-deps.sh" >&2; exit 1; }

BUILD=""
if [ $# -gt 0 ] && [ "${1#-}" = "$1" ]; then
  BUILD="$1"
  shift
fi
if [ -z "$BUILD" ]; then
  for b in "$ROOT/build/run" "$ROOT/build/test"; do
    if [ -x "$b/bin/podlink_serialdevice" ]; then
      BUILD="$b"
      break
    fi
  done
fi
if [ -z "$BUILD" ]; then
  for b in "$ROOT/build/run" "$ROOT/build/test"; do
    if [ -f "$b/CMakeCache.txt" ]; then
      BUILD="$b"
      break
    fi
  done
fi
if [ -z "$BUILD" ]; then
  BUILD="$ROOT/build/run"
  echo "Configuring $BUILD ..."
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFERRO_BUILD_TESTS=OFF >/dev/null
fi
DEVICE="$BUILD/bin/podlink_serialdevice"
if [ ! -x "$DEVICE" ]; then
  [ -f "$BUILD/CMakeCache.txt" ] || { echo "$BUILD is no configured build folder" >&2; exit 1; }
  echo "Building the simulated serial device in $BUILD ..."
  cmake --build "$BUILD" --target podlink_serialdevice >/dev/null
fi
[ -x "$DEVICE" ] || { echo "no simulated serial device in $BUILD" >&2; exit 1; }

DIR="$(mktemp -d /tmp/ferro-serial.XXXXXX)"
PORT="$DIR/port"
DEV="$DIR/device"
socat -d -d "pty,raw,echo=0,link=$PORT" "pty,raw,echo=0,link=$DEV" 2>"$DIR/socat.log" &
SOCAT=$!
cleanup() {
  [ -n "${DEVPID:-}" ] && kill "$DEVPID" 2>/dev/null || true
  kill "$SOCAT" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$DIR"
}
trap cleanup EXIT INT TERM
for _ in $(seq 100); do
  [ -e "$PORT" ] && [ -e "$DEV" ] && break
  sleep 0.05
done
[ -e "$DEV" ] || { echo "socat did not create the ptys:" >&2; cat "$DIR/socat.log" >&2; exit 1; }
"$DEVICE" "$DEV" "$@" >/dev/null &
DEVPID=$!
echo "Simulated stand-alone adapter (node 1) on: $PORT"
echo "Ctrl-C stops it."
wait "$DEVPID"
