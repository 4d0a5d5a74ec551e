#!/usr/bin/python3
"""Decodes every signal of every frame of a 1 M-frame trace with our DBC layer
(bench_dbc --decode) and with python3-canmatrix's Frame.decode, on the same
generated database and frames, both on one core, and prints both times and
their ratio. Goals: the sums of the raw values decoded by both agree, and ours
is at least 20 times as fast. canmatrix missing is a missed goal. Exits 1 when
a goal is missed.

    /usr/bin/python3 bench/dbc/compare_canmatrix.py <path to bench_dbc> [frames]
"""

import json
import os
import struct
import subprocess
import sys
import tempfile
import time

try:
    import canmatrix.formats
except ImportError:
    canmatrix = None

SPEED_UP_GOAL = 20.0


def missed(text):
    print("goal missed: " + text, file=sys.stderr)
    return 1


def main():
    if canmatrix is None:
        return missed("canmatrix (python3-canmatrix) is not installed: its figure is missing")
    # This process and the benchmark it starts on one core.
    core = os.sched_getaffinity(0)
    os.sched_setaffinity(0, {min(core)})
    bench = sys.argv[1]
    frames = int(sys.argv[2]) if len(sys.argv) > 2 else 1000000
    with tempfile.TemporaryDirectory() as tmp:
        made = json.loads(subprocess.run([bench, "--generate", tmp, str(frames)], check=True,
                                         capture_output=True, text=True).stdout)
        print("database: %(dbcBytes)d bytes, %(messages)d messages, %(signals)d signals; "
              "trace: %(frames)d frames" % made)
        ours = json.loads(subprocess.run([bench, "--decode", tmp + "/large.dbc", tmp + "/trace.bin"], check=True,
                                         capture_output=True, text=True).stdout)
        print("ours:      %.3f s for %d signal values" % (ours["seconds"], ours["signals"]))

        db = canmatrix.formats.loadp_flat(tmp + "/large.dbc")
        by_key = {}
        for f in db.frames:
            by_key[f.arbitration_id.id | (0x80000000 if f.arbitration_id.extended else 0)] = f
        with open(tmp + "/trace.bin", "rb") as fh:
            raw = fh.read()
        trace = []
        for i in range(len(raw) // 69):
            ident, length = struct.unpack_from("<IB", raw, i * 69)
            trace.append((ident, raw[i * 69 + 5:i * 69 + 5 + length]))
        masks = {s.name: (1 << s.size) - 1 for f in db.frames for s in f.signals}

        start = time.perf_counter()
        decoded = [by_key[ident].decode(data) for ident, data in trace]
        seconds = time.perf_counter() - start
        count = 0
        raw_sum = 0
        for values in decoded:
            for name, v in values.items():
                count += 1
                raw_sum += int(v.raw_value) & masks[name]
        raw_sum %= 1 << 64
        print("canmatrix: %.3f s for %d signal values" % (seconds, count))
        speed_up = seconds / ours["seconds"] if ours["seconds"] > 0 else float("inf")
        print("speed-up:  %.1fx (goal at least %.0fx)" % (speed_up, SPEED_UP_GOAL))
        same = count == ours["signals"] and str(raw_sum) == ours["rawSum"]
        print("decoded values agree: %s" % ("yes" if same else "NO (%d/%s vs %d/%s)" % (
            count, raw_sum, ours["signals"], ours["rawSum"])))
        code = 0
        if not same:
            code = missed("the decoded values differ from canmatrix's")
        if speed_up < SPEED_UP_GOAL:
            code = missed("speed-up over canmatrix = %.1f, goal at least %.0f" % (speed_up, SPEED_UP_GOAL))
        return code


if __name__ == "__main__":
    sys.exit(main())
