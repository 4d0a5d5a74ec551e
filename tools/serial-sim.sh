#!/usr/bin/env bash
# Starts a simulated stand-alone adapter on a pseudo-terminal pair for the
# serial test tool: socat links two ptys, the simulated device serves one end
# and the path of the other end is printed; type it into the tool's port box.
# Ctrl-C stops both. Options after the build folder go to the device
# (e.g. --node 2, --capture 300,100).
#
#   bash tools/serial-sim.sh [build folder] [device options...]
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="${1:-$ROOT/build/test}"
shift || true
DEVICE="$BUILD/bin/podlink_serialdevice"
if [ ! -x "$DEVICE" ]; then
  echo "Building the simulated serial device in $BUILD ..."
  cmake --build "$BUILD" --target podlink_serialdevice >/dev/null
fi
command -v socat >/dev/null || { echo "socat is missing: bash tools/install-deps.sh" >&2; exit 1; }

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
