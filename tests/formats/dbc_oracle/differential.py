#!/usr/bin/python3
"""Differential test of the DBC layer against python3-canmatrix.

For every DBC file given (and, with --generated N, a seeded random database
of N messages), the messages and signals our parser reads are compared with
canmatrix's, and random payloads of every message are decoded by both: raw
and physical values must be equal. The places where the two deliberately
differ are listed once, in DIVERGENCES, and applied by the checks below.

Exit code 77 (skipped) when canmatrix is not installed.
"""

import json
import math
import os
import random
import subprocess
import sys
import tempfile

try:
    import canmatrix.formats
except ImportError:
    print("python3-canmatrix is not installed: skipped")
    sys.exit(77)

# The documented divergences, in one place.
DIVERGENCES = {
    "default_range": "a [0|0] range is the range of the raw values (two's complement when signed) through "
                     "factor and offset; "
                     "canmatrix keeps 0 .. 0: ranges are compared only where the file gives one",
    "cycle_default": "a message without its own GenMsgCycleTime has 10 ms (the attribute default "
                     "is not used); canmatrix gives 0",
    "multiline": "statements spanning lines (comments, value descriptions) are read whole, quoted "
                 "text as written; canmatrix strips each comment line and drops multi-line value lists",
    "pseudo_message": "the pseudo-message VECTOR__INDEPENDENT_SIG_MSG matches no frame",
    "partial_mul_val": "in a message with SG_MUL_VAL_ lines, a multiplexed signal without one follows the "
                       "message's switch by its m value; canmatrix decodes it in no frame",
}

SEED = 1607
PAYLOADS = 200


def g(value):
    """printf %g of a number."""
    return "%g" % value


def norm(text):
    return " ".join((text or "").split())


def mask(n):
    return (1 << min(n, 64)) - 1 if n > 0 else 0


# ------------------------------------------------------------- generator

def motorola_lsb(msb, length):
    p = msb
    for _ in range(length - 1):
        p = p - 1 if p % 8 else p + 15
    return p


def generate(path, count, rng):
    lines = ['VERSION ""', "", "NS_ :", "", "BS_:", "", "BU_: ECU Tester", ""]
    attrs = []
    used = set()
    for m in range(count):
        extended = rng.random() < 0.3
        while True:
            ident = rng.randrange(0x800, 0x1FFFFFFF) if extended else rng.randrange(1, 0x7FF)
            if ident not in used:
                used.add(ident)
                break
        fd = rng.random() < 0.2
        length = rng.choice([12, 16, 20, 24, 32, 48, 64]) if fd else rng.randrange(1, 9)
        written = ident | 0x80000000 if extended else ident
        lines.append("BO_ %d MSG_%d: %d ECU" % (written, m, length))
        if fd:
            attrs.append('BA_ "VFrameFormat" BO_ %d %d;' % (written, 15 if extended else 14))
        bits = length * 8
        mux = length >= 3 and rng.random() < 0.25
        taken = 0
        if mux:
            lines.append(' SG_ M%d_SW M : 0|4@1+ (1,0) [0|15] "" Tester' % m)
            taken = 8
        for s in range(rng.randrange(1, 12)):
            size = rng.choice([1, 2, 4, 8, 12, 16, 24, 32, 64]) if bits >= 64 else rng.randrange(1, min(32, bits) + 1)
            if size > bits - taken:
                continue
            intel = rng.random() < 0.6
            if intel:
                start = rng.randrange(taken, bits - size + 1)
                layout = "%d|%d@1" % (start, size)
            else:
                for _ in range(100):
                    msb = rng.randrange(taken, bits)
                    if motorola_lsb(msb, size) < bits:
                        break
                else:
                    continue
                layout = "%d|%d@0" % (msb, size)
            signed = rng.random() < 0.3
            factor = rng.choice([1, 0.1, 0.01, 0.5, 0.25, 2, 0.001, 3.90625e-3])
            offset = rng.choice([0, 0, -40, 100, -0.5, 1000])
            indicator = ""
            if mux and rng.random() < 0.6:
                indicator = " m%d" % rng.randrange(0, 4)
            lines.append(' SG_ S%d_%d%s : %s%s (%s,%s) [0|0] "u%d" Tester'
                         % (m, s, indicator, layout, "-" if signed else "+", g(factor), g(offset), s))
            if rng.random() < 0.2 and not signed:
                attrs.append('VAL_ %d S%d_%d 0 "Zero" 1 "One" 2 "Two words" ;' % (written, m, s))
        lines.append("")
    lines.append('BA_DEF_ BO_ "VFrameFormat" ENUM "StandardCAN","ExtendedCAN","reserved","J1939PG",'
                 '"reserved","reserved","reserved","reserved","reserved","reserved","reserved",'
                 '"reserved","reserved","reserved","StandardCAN_FD","ExtendedCAN_FD";')
    lines.append('BA_DEF_DEF_ "VFrameFormat" "StandardCAN";')
    lines.extend(attrs)
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# ------------------------------------------------------------- comparison

class Checker:
    def __init__(self, dump):
        self.dump = dump
        self.failures = []
        self.used = set()
        self.compared = 0

    def fail(self, where, what):
        self.failures.append("%s: %s" % (where, what))

    def run(self, args, stdin=None):
        out = subprocess.run([self.dump] + args, input=stdin, capture_output=True, text=True, check=True)
        return [json.loads(line) for line in out.stdout.splitlines() if line]

    def compare_file(self, path, rng):
        name = os.path.basename(path)
        db = canmatrix.formats.loadp_flat(path)
        described = self.run(["--describe", path])
        problems = described[-1]["problems"]
        if problems:
            self.fail(name, "parser problems: %s" % problems)
        ours = {m["name"]: m for m in described[:-1]}
        frames = [f for f in db.frames]
        if sorted(ours) != sorted(f.name for f in frames):
            self.fail(name, "messages differ: %s / %s" % (sorted(ours), sorted(f.name for f in frames)))
        for frame in frames:
            m = ours.get(frame.name)
            if m:
                self.compare_message(name, frame, m)
        self.compare_decoding(name, path, frames, ours, rng)

    def compare_message(self, file, frame, m):
        where = "%s %s" % (file, frame.name)
        if m["id"] != frame.arbitration_id.id or m["extended"] != frame.arbitration_id.extended:
            self.fail(where, "identifier %x/%s vs %x/%s" % (m["id"], m["extended"], frame.arbitration_id.id,
                                                            frame.arbitration_id.extended))
        if m["length"] != frame.size:
            self.fail(where, "length %d vs %d" % (m["length"], frame.size))
        if m["fd"] != bool(frame.is_fd):
            self.fail(where, "CAN FD %s vs %s" % (m["fd"], frame.is_fd))
        cycle = frame.cycle_time or 0
        if m["cycle"] != cycle:
            if cycle == 0 and m["cycle"] == 10:
                self.used.add("cycle_default")
            else:
                self.fail(where, "cycle time %s vs %s" % (m["cycle"], cycle))
        self.compare_text(where + " comment", m["comment"], frame.comment)
        signals = {s["name"]: s for s in m["signals"]}
        for sig in frame.signals:
            s = signals.get(sig.name)
            if not s:
                self.fail(where, "signal %s missing" % sig.name)
                continue
            self.compare_signal("%s.%s" % (where, sig.name), sig, s)

    def compare_text(self, where, ours, theirs):
        if norm(ours) != norm(theirs):
            self.fail(where, "%r vs %r" % (ours, theirs))
        elif (ours or "") != (theirs or ""):
            self.used.add("multiline")

    def compare_signal(self, where, sig, s):
        checks = [
            ("length", s["length"], sig.size),
            ("byte order", s["intel"], bool(sig.is_little_endian)),
            ("signedness", s["signed"], bool(sig.is_signed)),
            ("float", s["valueType"] != 0, bool(sig.is_float)),
            ("factor", s["factor"], float(sig.factor)),
            ("offset", s["offset"], float(sig.offset)),
            ("unit", s["unit"], sig.unit or ""),
        ]
        if sig.is_multiplexer and sig.mux_val is not None:
            # A multiplexed switch ("m3M").
            checks.append(("multiplexing", (s["muxType"], s["muxValue"], s["muxIsSwitch"]), (1, sig.mux_val, True)))
        else:
            mux = 2 if sig.multiplex == "Multiplexor" else (1 if sig.multiplex is not None else 0)
            checks.append(("multiplexing", (s["muxType"], s["muxValue"] if mux == 1 else 0),
                           (mux, int(sig.multiplex) if mux == 1 else 0)))
        if (s["muxSwitch"] or None) != sig.muxer_for_signal:
            checks.append(("switch", s["muxSwitch"], sig.muxer_for_signal))
        for what, a, b in checks:
            if a != b:
                self.fail(where, "%s %r vs %r" % (what, a, b))
        if float(sig.min) != float(sig.max):
            if (float(s["min"]), float(s["max"])) != (float(sig.min), float(sig.max)):
                self.fail(where, "range %r vs %r" % ((s["min"], s["max"]), (float(sig.min), float(sig.max))))
        else:
            self.used.add("default_range")
        theirs = {g(k): v for k, v in (sig.values or {}).items()}
        ours = {}
        for entry in s["valueDescs"]:
            value, _, text = entry.partition(" - ")
            ours.setdefault(value, text)
        if ours != theirs:
            if not theirs and ours:
                self.used.add("multiline")
            else:
                self.fail(where, "value descriptions %r vs %r" % (ours, theirs))
        self.compare_text(where + " comment", s["comment"], sig.comment)

    def compare_decoding(self, file, path, frames, ours, rng):
        jobs = []
        lines = []
        for frame in list(frames):
            if frame.name == "VECTOR__INDEPENDENT_SIG_MSG":
                self.used.add("pseudo_message")
                frames = [f for f in frames if f is not frame]
                continue
            key = frame.arbitration_id.id | (0x80000000 if frame.arbitration_id.extended else 0)
            for _ in range(PAYLOADS):
                data = bytes(rng.randrange(256) for _ in range(frame.size))
                jobs.append((frame, data))
                lines.append("%x %s" % (key, data.hex()))
        results = self.run(["--decode", path], "\n".join(lines) + "\n")
        if len(results) != len(jobs):
            self.fail(file, "decoded %d frames of %d" % (len(results), len(jobs)))
            return
        for (frame, data), mine in zip(jobs, results):
            where = "%s %s %s" % (file, frame.name, data.hex())
            if mine.get("message") != frame.name:
                self.fail(where, "matched %r" % mine.get("message"))
                continue
            theirs = frame.decode(data)
            values = mine.get("signals", {})
            for name, decoded in theirs.items():
                self.compared += 1
                sig = decoded.signal
                v = values.get(name)
                if v is None:
                    self.fail(where, "%s not decoded" % name)
                    continue
                if sig.is_float:
                    a, b = float(v["phys"]), float(decoded.phys_value)
                    if not (math.isclose(a, b, rel_tol=1e-12, abs_tol=1e-12) or (math.isnan(a) and math.isnan(b))):
                        self.fail(where, "%s float %r vs %r" % (name, a, b))
                    continue
                raw = int(decoded.raw_value) & mask(sig.size)
                if int(v["raw"]) != raw:
                    self.fail(where, "%s raw %s vs %d" % (name, v["raw"], raw))
                phys = float(decoded.phys_value)
                if not math.isclose(float(v["phys"]), phys, rel_tol=1e-12, abs_tol=1e-12):
                    self.fail(where, "%s physical %r vs %r" % (name, v["phys"], phys))
            extra = set(values) - set(theirs)
            if extra:
                # In a message with SG_MUL_VAL_, canmatrix decodes a
                # multiplexed signal without one nowhere; here it follows the
                # message's switch by its m value.
                byname = {sig.name: sig for sig in frame.signals}
                if frame.is_complex_multiplexed and all(byname[n].muxer_for_signal is None for n in extra):
                    self.used.add("partial_mul_val")
                else:
                    self.fail(where, "signals canmatrix does not decode: %s" % sorted(extra))


def main():
    args = sys.argv[1:]
    dump = args.pop(0)
    generated = 0
    if "--generated" in args:
        at = args.index("--generated")
        generated = int(args[at + 1])
        del args[at:at + 2]
    rng = random.Random(SEED)
    checker = Checker(dump)
    with tempfile.TemporaryDirectory() as tmp:
        files = list(args)
        if generated:
            path = os.path.join(tmp, "generated.dbc")
            generate(path, generated, rng)
            files.append(path)
        for path in files:
            checker.compare_file(path, rng)
    for line in checker.failures[:50]:
        print("FAIL", line)
    print("files: %d, signal values compared: %d" % (len(files), checker.compared))
    for key in sorted(checker.used):
        print("divergence seen (whitelisted): %s: %s" % (key, DIVERGENCES[key]))
    passed = 0 if checker.failures else 1
    print("%d passed, %d failed" % (passed, len(checker.failures)))
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main())
