#!/usr/bin/env bash
# Usage: test_serial_sim.sh <path of tools/serial-sim.sh>
set -uo pipefail
SCRIPT="$1"
command -v socat >/dev/null || { echo "socat missing: skipped"; exit 0; }
TREE="$(mktemp -d /tmp/ferro-serialsim-test.XXXXXX)"
trap 'rm -rf "$TREE"' EXIT
mkdir -p "$TREE/tools"
cp "$SCRIPT" "$TREE/tools/serial-sim.sh"
failures=0

# A stand-in device: notes its arguments and ends at once, which ends the
# script too.
fake_device() {
  mkdir -p "$1/bin"
  cat >"$1/bin/podlink_serialdevice" <<'DEV'
#!/bin/sh
echo "$@" >"$(dirname "$0")/args"
DEV
  chmod +x "$1/bin/podlink_serialdevice"
}

run_case() { # name, expected device-args pattern, build folder with the device, script arguments...
  local name="$1" pattern="$2" build="$3"
  shift 3
  local out
  out="$(timeout 30 bash "$TREE/tools/serial-sim.sh" "$@" 2>&1)"
  local rc=$?
  if [ $rc -ne 0 ] || ! grep -q "Simulated stand-alone adapter (node 1) on: " <<<"$out"; then
    echo "FAIL $name: exit $rc, output:"
    echo "$out"
    failures=$((failures + 1))
    return
  fi
  local args
  args="$(cat "$build/bin/args" 2>/dev/null)"
  if ! grep -Eq "$pattern" <<<"$args"; then
    echo "FAIL $name: the device got '$args', expected /$pattern/"
    failures=$((failures + 1))
    return
  fi
  echo "ok   $name"
  rm -f "$build/bin/args"
}

# Only the run build exists (after the README's run command).
fake_device "$TREE/build/run"
run_case "run build only" '^/tmp/ferro-serial\.[^ ]+/device$' "$TREE/build/run"
run_case "device options without a build folder" '/device --node 2$' "$TREE/build/run" --node 2
# Only the test build exists.
rm -rf "$TREE/build/run"
fake_device "$TREE/build/test"
run_case "test build only" '/device$' "$TREE/build/test"
# A build folder named on the command line, with options after it.
fake_device "$TREE/elsewhere"
run_case "named build folder" '/device --capture 300,100$' "$TREE/elsewhere" "$TREE/elsewhere" --capture 300,100

exit $failures
