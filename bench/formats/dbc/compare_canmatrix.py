#!/usr/bin/python3
"""Decodes every signal of every frame of a 1 M-frame trace with our DBC layer
(bench_dbc --decode) and with python3-canmatrix's Frame.decode, on the same
generated database and frames, both on one core, and prints the CPU seconds
of both and their ratio. Goals: every physical value decoded by both is the
same (compared value by value, as well as the count and the sum of the raw
values), and ours is at least 20 times as fast in CPU time. canmatrix missing
is a missed goal. Exits 1 when a goal is missed.

    /usr/bin/python3 bench/dbc/compare_canmatrix.py <path to bench_dbc> [frames]
"""

import json
import math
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
# FERRO_BENCH_UNREACHABLE=1: every goal counts as missed (as in the C++
# benchmarks), to show that each is judged.
UNREACHABLE = os.environ.get("FERRO_BENCH_UNREACHABLE") == "1"


def missed(text):
    print("goal missed: " + text, file=sys.stderr)
    return 1


def same_value(ours, theirs):
    """Equal as doubles: canmatrix computes in decimals, we in doubles, so the
    last bit of a scaled value may differ by the rounding of one product."""
    if ours == theirs:
        return True
    return math.isfinite(ours) and abs(ours - theirs) <= 1e-12 * max(1.0, abs(theirs))


def compare_values(path, trace, by_key, decoded):
    """Ours (index in the message, physical value, per value decoded) against
    canmatrix's decoded values, frame by frame; the first difference as a
    text, or an empty text."""
    with open(path, "rb") as fh:
        raw = fh.read()
    if len(raw) % 10:
        return "the values file is cut"
    at = 0
    for k, ((ident, _), values) in enumerate(zip(trace, decoded)):
        frame = by_key[ident]
        names = set(values)
        last = -1
        for name in values:
            if at + 10 > len(raw):
                return "frame %d: ours ends before %s" % (k, name)
            index, phys = struct.unpack_from("<Hd", raw, at)
            at += 10
            if index >= len(frame.signals) or index <= last:
                return "frame %d: signal index %d out of the message or out of order" % (k, index)
            last = index
            ours_name = frame.signals[index].name
            if ours_name not in names:
                return "frame %d: ours decoded %s, canmatrix did not" % (k, ours_name)
            theirs = float(values[ours_name].phys_value)
            if not same_value(phys, theirs):
                return "frame %d, %s: ours %r, canmatrix %r" % (k, ours_name, phys, theirs)
    if at != len(raw):
        return "ours decoded more values than canmatrix"
    return ""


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
        ours = json.loads(subprocess.run([bench, "--decode", tmp + "/large.dbc", tmp + "/trace.bin",
                                          tmp + "/values.bin"], check=True, capture_output=True, text=True).stdout)
        print("ours:      %.3f CPU s for %d signal values" % (ours["seconds"], ours["signals"]))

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

        start = time.process_time()
        decoded = [by_key[ident].decode(data) for ident, data in trace]
        seconds = time.process_time() - start
        count = 0
        raw_sum = 0
        for values in decoded:
            for name, v in values.items():
                count += 1
                raw_sum += int(v.raw_value) & masks[name]
        raw_sum %= 1 << 64
        print("canmatrix: %.3f CPU s for %d signal values" % (seconds, count))
        unequal = compare_values(tmp + "/values.bin", trace, by_key, decoded)
        speed_up = seconds / ours["seconds"] if ours["seconds"] > 0 else float("inf")
        print("speed-up:  %.1fx (goal at least %.0fx)" % (speed_up, SPEED_UP_GOAL))
        same = count == ours["signals"] and str(raw_sum) == ours["rawSum"]
        print("decoded values agree: %s" % ("yes" if same else "NO (%d/%s vs %d/%s)" % (
            count, raw_sum, ours["signals"], ours["rawSum"])))
        print("physical values equal one by one: %s" % ("yes" if not unequal else "NO, " + unequal))
        code = 0
        if not same or UNREACHABLE:
            code = missed("the decoded values differ from canmatrix's")
        if unequal or UNREACHABLE:
            code = missed("a physical value differs from canmatrix's: " + (unequal or "(unreachable)"))
        if speed_up < SPEED_UP_GOAL or UNREACHABLE:
            code = missed("speed-up over canmatrix = %.1f, goal at least %.0f" % (speed_up, SPEED_UP_GOAL))
        return code


if __name__ == "__main__":
    sys.exit(main())
