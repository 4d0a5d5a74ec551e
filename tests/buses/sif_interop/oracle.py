#!/usr/bin/python3
"""The SIF signal codec against an independent DBC library.

Random frames of the demo database's message are decoded by both: raw and
physical values of every signal (Intel, Motorola, signed, factor and
offset) must agree. Physical values are encoded by both: the raw values must
agree, and the bits we place must read back as that raw value in the other
library. python3-cantools is the oracle when it is installed, else
python3-canmatrix. Exit code 77 (skipped) when neither is.
"""

import json
import random
import subprocess
import sys

ORACLE = None
try:
    import cantools  # noqa: F401
    ORACLE = "cantools"
except ImportError:
    try:
        import canmatrix.formats  # noqa: F401
        ORACLE = "canmatrix"
    except ImportError:
        print("neither python3-cantools nor python3-canmatrix is installed: skipped")
        sys.exit(77)

SEED = 4040
FRAMES = 300


class Oracle:
    def __init__(self, path):
        if ORACLE == "cantools":
            db = cantools.database.load_file(path)
            self.msg = db.messages[0]
            self.signals = {s.name: s for s in self.msg.signals}
            self.length = self.msg.length
        else:
            db = canmatrix.formats.loadp_flat(path)
            self.frame = db.frames[0]
            self.signals = {s.name: s for s in self.frame.signals}
            self.length = self.frame.size

    def decode(self, data):
        """name -> (raw as an unsigned bit field, physical)"""
        out = {}
        if ORACLE == "cantools":
            raw = self.msg.decode(data, decode_choices=False, scaling=False)
            phys = self.msg.decode(data, decode_choices=False, scaling=True)
            for name, sig in self.signals.items():
                out[name] = (int(raw[name]) & ((1 << sig.length) - 1), float(phys[name]))
        else:
            d = self.frame.decode(bytearray(data))
            for name, sig in self.signals.items():
                out[name] = (int(d[name].raw_value) & ((1 << sig.size) - 1), float(d[name].phys_value))
        return out

    def to_raw(self, name, physical):
        sig = self.signals[name]
        if ORACLE == "cantools":
            raw = round((physical - sig.offset) / sig.scale)
            return int(raw) & ((1 << sig.length) - 1)
        import decimal
        return int(sig.phys2raw(decimal.Decimal(repr(physical)))) & ((1 << sig.size) - 1)

    def length_of(self, name):
        sig = self.signals[name]
        return sig.length if ORACLE == "cantools" else sig.size


def main():
    tool, dbc = sys.argv[1], sys.argv[2]
    oracle = Oracle(dbc)
    rng = random.Random(SEED)
    frames = [bytes(rng.getrandbits(8) for _ in range(oracle.length)) for _ in range(FRAMES)]
    frames.append(bytes(oracle.length))
    frames.append(bytes([0xFF]) * oracle.length)
    requests = ["decode " + f.hex() for f in frames]
    encodes = []
    for name in oracle.signals:
        for _ in range(20):
            decoded = oracle.decode(rng.choice(frames))[name][1]
            encodes.append((name, decoded))
            requests.append("encode %s %r" % (name, decoded))
    out = subprocess.run([tool, dbc], input="\n".join(requests) + "\n", capture_output=True, text=True,
                         check=True).stdout.splitlines()
    assert len(out) == len(requests), (len(out), len(requests))
    failures = []
    for frame, line in zip(frames, out[:len(frames)]):
        ours = json.loads(line)["signals"]
        theirs = oracle.decode(frame)
        for name, (raw, phys) in theirs.items():
            our_raw, our_phys = int(ours[name][0]), float(ours[name][1])
            if our_raw != raw or abs(our_phys - phys) > 1e-9 * max(1.0, abs(phys)):
                failures.append("decode %s %s: ours %d %r, %s %d %r" % (frame.hex(), name, our_raw, our_phys,
                                                                           ORACLE, raw, phys))
    for (name, physical), line in zip(encodes, out[len(frames):]):
        ours = json.loads(line)
        our_raw = int(ours["raw"])
        raw = oracle.to_raw(name, physical)
        if our_raw != raw:
            failures.append("encode %s %r: ours %d, %s %d" % (name, physical, our_raw, ORACLE, raw))
            continue
        # The bits we placed read back as the raw value in the other library.
        data = bytes.fromhex(ours["data"])[:oracle.length]
        back = oracle.decode(data)[name][0]
        if back != raw & ((1 << oracle.length_of(name)) - 1):
            failures.append("placement %s %r: %s reads %d" % (name, physical, ORACLE, back))
    if failures:
        print("\n".join(failures[:40]))
        print("%d mismatches against %s" % (len(failures), ORACLE))
        return 1
    print("%d frames and %d encodings agree with %s" % (len(frames), len(encodes), ORACLE))
    return 0


if __name__ == "__main__":
    sys.exit(main())
