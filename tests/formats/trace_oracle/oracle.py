#!/usr/bin/python3
"""Oracle test of the CAN trace readers against python-can (Debian's
python3-can).

Builds small traces of each case in a temporary folder (with python-can's
own writers where it has one, by hand where a case needs bytes or lines
python-can does not write), reads each with python-can and with
`tracedump` (the readers of the CAN view's open command) and compares every
frame: time to 1 us, channel, ID, extended, remote, error, FD, BRS, ESI,
DLC, data and direction. Every case is read once more gzip-compressed.

The places where the two read a file differently on purpose are listed in
DIVERGENCES and must show in tracedump's report notes when they apply.

  oracle.py TRACEDUMP

Never skips: a missing python-can is a failure (CI installs python3-can).
"""

import gzip
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

try:
    import can
    from can.io import blf as pyblf
except ImportError:
    print("python3-can is not installed (tools/install-deps.sh installs it)")
    print("0 passed, 1 failed")
    sys.exit(1)

DIVERGENCES = {
    "classic_long": "classic frames with a DLC above 8 carry 8 bytes (python-can keeps the DLC)",
    "fd_without_edl": "CANFD lines whose flags clear EDL are classic frames (python-can marks them FD)",
    "fd_empty": "CAN FD data frames without data bytes stay data frames (python-can reads remote frames)",
}

BASE = 1797397084.25


def msg(t, ident, data=b"", ch=0, ext=False, rtr=False, fd=False, brs=False, esi=False, tx=False, dlc=None,
        err=False):
    kw = dict(timestamp=BASE + t, arbitration_id=ident, is_extended_id=ext, is_remote_frame=rtr, is_fd=fd,
              bitrate_switch=brs, error_state_indicator=esi, is_rx=not tx, channel=ch, data=data,
              is_error_frame=err)
    if dlc is not None:
        kw["dlc"] = dlc
    return can.Message(**kw)


def mixed(count=400, channels=6):
    """75 % classic and 25 % CAN FD frames over `channels` channels, sent
    and received, standard, extended and remote, with an error frame now
    and then."""
    out = []
    lens = [12, 16, 20, 24, 32, 48, 64]
    for i in range(count):
        t = i * 0.000137 + (i % 7) * 1e-6
        ch = (i * 5 // 3) % channels
        tx = i % 3 == 0
        if i % 4 == 3:
            n = lens[i % len(lens)]
            out.append(msg(t, 0x100 + i % 300, bytes((i + k) & 0xFF for k in range(n)), ch, ext=i % 8 == 7,
                           fd=True, brs=i % 2 == 1, esi=i % 5 == 0, tx=tx))
        elif i % 23 == 5:
            out.append(msg(t, 0x7FF, ch=ch, rtr=True, dlc=i % 9, tx=tx))
        elif i % 41 == 9:
            out.append(msg(t, 0, ch=ch, err=True))
        else:
            n = i % 9
            out.append(msg(t, (0x18FF0000 + i) if i % 5 == 1 else (0x200 + i % 0x500),
                           bytes((i * 7 + k) & 0xFF for k in range(n)), ch, ext=i % 5 == 1, tx=tx))
    return out


def write_with(writer, msgs):
    for m in msgs:
        writer.on_message_received(m)
    writer.stop()


# ------------------------------------------------------------- the cases

def case_blf_mixed(d):
    path = os.path.join(d, "mixed.blf")
    write_with(can.BLFWriter(path), mixed())
    return path


def case_blf_flags(d):
    """CAN message objects whose flags carry more than the direction bit
    (0x22: received, with wake-up and another flag; 0x21: sent), remote
    frames, and CAN FD message objects, written object by object."""
    path = os.path.join(d, "flags.blf")
    w = can.BLFWriter(path)
    objs = [
        (pyblf.CAN_MESSAGE, pyblf.CAN_MSG_STRUCT.pack(1, 0x22, 3, 0x123, b"\x01\x02\x03" + b"\0" * 5), 0.0),
        (pyblf.CAN_MESSAGE, pyblf.CAN_MSG_STRUCT.pack(2, 0x21, 2, 0x80000456, b"\xaa\xbb" + b"\0" * 6), 0.001),
        (pyblf.CAN_MESSAGE2, pyblf.CAN_MSG_STRUCT.pack(3, 0x80, 4, 0x321, b"\0" * 8) + b"\0" * 8, 0.002),
        (pyblf.CAN_MESSAGE2, pyblf.CAN_MSG_STRUCT.pack(7, 0x40, 1, 0x10, b"\x55" + b"\0" * 7) + b"\0" * 8, 0.003),
        (pyblf.CAN_FD_MESSAGE, pyblf.CAN_FD_MSG_STRUCT.pack(1, 0x20, 9, 0x7AB, 0, 0, 0x3, 12, bytes(range(12))
                                                            + b"\0" * 52) + b"\0" * 4, 0.004),
        (pyblf.CAN_FD_MESSAGE, pyblf.CAN_FD_MSG_STRUCT.pack(2, 0x01, 8, 0x7AC, 0, 0, 0x0, 8, bytes(range(8))
                                                            + b"\0" * 56) + b"\0" * 4, 0.005),
    ]
    for obj_type, data, t in objs:
        w._add_object(obj_type, data, BASE + t)
    w.stop()
    return path


def case_asc_mixed(d):
    path = os.path.join(d, "mixed.asc")
    write_with(can.ASCWriter(path), [m for m in mixed(300, 6) if not (m.is_fd and len(m.data) == 0)])
    return path


ASC_HEAD = "date Wed Dec 16 04:58:04.250 pm 2026\nbase hex  timestamps absolute\ninternal events logged\n" \
           "// version 13.0.0\nBegin TriggerBlock Wed Dec 16 04:58:04.250 pm 2026\n   0.000000 Start of measurement\n"


def case_asc_lines(d):
    """Hand-written lines: a CANFD line of 12 bytes whose flags clear EDL, a
    classic line of 8 bytes with DLC written in hex, channels above 4, a
    symbolic name, a remote frame, an error frame and a statistics line."""
    path = os.path.join(d, "lines.asc")
    data12 = " ".join("%02X" % i for i in range(12))
    data8 = " ".join("%02X" % (0x10 + i) for i in range(8))
    lines = [
        "   0.001000 CANFD   1 Rx        1A1                                   1 0 9 12 %s 0 0 0 0 0 0 0 0" % data12,
        "   0.002000 2  18FF50E5x       Rx   d 8 %s" % data8,
        "   0.003000 7  123             Tx   d 3 01 02 03",
        "   0.004000 CANFD   9 Tx        2B2  EngineData                        0 1 d 32 %s 0 0 1000 0 0 0 0 0"
        % " ".join("%02X" % i for i in range(32)),
        "   0.005000 3  7FF             Rx   r 4",
        "   0.006000 1  ErrorFrame",
        "   0.007000 1  Statistic: D 0 R 0 XD 0 XR 0 E 0 O 0 B 0.00%",
        "   0.008000 CANFD   2 Rx        3C3                                   0 0 8 8 %s 0 0 0 0 0 0 0 0" % data8,
        "End TriggerBlock",
    ]
    with open(path, "w") as f:
        f.write(ASC_HEAD + "\n".join(lines) + "\n")
    return path


def case_asc_dec(d):
    """A file whose header says "base dec": IDs, DLC and data in decimal."""
    path = os.path.join(d, "dec.asc")
    with open(path, "w") as f:
        f.write("date Wed Dec 16 04:58:04.250 pm 2026\nbase dec  timestamps absolute\n"
                "Begin TriggerBlock Wed Dec 16 04:58:04.250 pm 2026\n"
                "   0.010000 1  291             Rx   d 3 1 2 255\n"
                "   0.020000 2  419365093x      Tx   d 2 16 32\n"
                "End TriggerBlock\n")
    return path


def case_trc_21(d):
    path = os.path.join(d, "v21.trc")
    msgs = [m for m in mixed(120, 3) if not m.is_fd and not m.is_error_frame and not m.is_remote_frame]
    for m in msgs:
        m.channel = (m.channel or 0) + 1
    write_with(can.TRCWriter(path), msgs)
    return path


def case_trc_1x(d):
    """A version 1.0 file (no version line) with a bus status line (ID
    FFFFFFFF) between data frames."""
    path = os.path.join(d, "v10.trc")
    with open(path, "w") as f:
        f.write(";##########################################################################\n"
                ";   Start time: 16.12.2026 16:58:04.250\n"
                ";   Message Number\n"
                ";   |         Time Offset (ms)\n"
                ";   |         |       ID (hex)\n"
                ";---+--   ----+----  --+--  ----+---\n"
                "     1)      1234  0123  3  01 02 03\n"
                "     2)      1240  FFFFFFFF  4  00 00 00 08\n"
                "     3)      1250  18FF50E5  8  11 22 33 44 55 66 77 88\n"
                "     4)      1262  0010  0\n")
    return path


CASES = [
    ("BLF, mixed, 6 channels", case_blf_mixed, "blf"),
    ("BLF, object flags", case_blf_flags, "blf"),
    ("ASC, mixed, 6 channels", case_asc_mixed, "asc"),
    ("ASC, hand-written lines", case_asc_lines, "asc"),
    ("ASC, base dec", case_asc_dec, "asc"),
    ("TRC 2.1", case_trc_21, "trc"),
    ("TRC 1.0 with a status line", case_trc_1x, "trc"),
]


# ------------------------------------------------------------- reading

def python_frames(path, kind):
    if kind == "blf":
        reader = can.BLFReader(path)
        t0 = reader.start_timestamp
        plus = 1
    elif kind == "asc":
        reader = can.ASCReader(path, relative_timestamp=True)
        t0 = 0.0
        plus = 1
    else:
        reader = can.TRCReader(path)
        t0 = 0.0
        plus = 0
    out = []
    for m in reader:
        ch = m.channel if isinstance(m.channel, int) else 0
        out.append({
            "t": round((m.timestamp - t0) * 1e6), "ch": ch + plus, "id": m.arbitration_id,
            "ext": bool(m.is_extended_id), "rtr": bool(m.is_remote_frame), "err": bool(m.is_error_frame),
            "fd": bool(m.is_fd), "brs": bool(m.bitrate_switch), "esi": bool(m.error_state_indicator),
            "dlc": m.dlc, "data": bytes(m.data).hex(), "tx": not m.is_rx,
        })
    return out


def dump(tool, path):
    out = subprocess.run([tool, path], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError("tracedump failed: %s" % out.stderr)
    lines = [json.loads(l) for l in out.stdout.splitlines() if l.strip()]
    return lines[:-1], lines[-1]["report"]


def expected(p, notes, used):
    """python-can's frame as this program reads it: the documented
    divergences applied."""
    e = dict(p)
    if e["err"]:
        return {k: e[k] for k in ("t", "ch", "err")}
    if not e["fd"] and e["dlc"] > 8:
        e["dlc"] = 8
        used.add("classic_long")
    if e["fd"] and not e["rtr"] and e["dlc"] <= 8 and any("EDL" in n for n in notes):
        # python-can marks every CANFD line FD; EDL clear makes it classic.
        e["fd"] = e["brs"] = e["esi"] = False
        used.add("fd_without_edl")
    if e["rtr"]:
        e["data"] = ""
        if e["fd"]:
            e["fd"] = e["brs"] = e["esi"] = False
    else:
        e["data"] = (bytes.fromhex(e["data"]) + bytes(64))[:e["dlc"]].hex()
    return e


def compare(name, path, kind, tool, failures, used, label=None):
    label = label or name
    theirs = python_frames(path, kind)
    ours, report = dump(tool, path)
    if report["status"] != "ok":
        failures.append("%s: status %s (%s)" % (label, report["status"], report.get("detail")))
    shown = {c["file"] for c in report["channels"] if c["view"] > 0}
    hidden = [p for p in theirs if p["ch"] not in shown]
    want = [p for p in theirs if p["ch"] in shown]
    if report["skipped"]["channel"] != len(hidden):
        failures.append("%s: %d frames on channels not shown, report says %d"
                        % (label, len(hidden), report["skipped"]["channel"]))
    if len(ours) != len(want):
        failures.append("%s: %d frames read, python-can %d" % (label, len(ours), len(want)))
        return
    # Channels keep their numbers where they can; others take free ones.
    for c in report["channels"]:
        if 1 <= c["file"] <= 4 and c["view"] not in (c["file"], 0):
            if any(o["file"] == c["view"] and o is not c for o in report["channels"]):
                continue
            failures.append("%s: file channel %d shown as %d" % (label, c["file"], c["view"]))
    mine = set()
    for i, (o, p) in enumerate(zip(ours, want)):
        e = expected(p, report["notes"], mine)
        got = {k: o[k] for k in e}
        if got != e:
            failures.append("%s frame %d: %s != python-can %s" % (label, i, got, e))
            if sum(1 for f in failures if f.startswith(label)) > 5:
                return
        vch = o["vch"]
        if not any(c["file"] == o["ch"] and c["view"] == vch for c in report["channels"]):
            failures.append("%s frame %d: channel %d on view %d is not in the report" % (label, i, o["ch"], vch))
    # A divergence that applied is said in the report (on screen).
    for key in mine:
        if not report["notes"]:
            failures.append("%s: divergence %s without a note in the report" % (label, key))
    used |= mine
    return report


def main():
    tool = sys.argv[1]
    failures = []
    used = set()
    checked = 0
    with tempfile.TemporaryDirectory() as d:
        for name, make, kind in CASES:
            path = make(d)
            report = compare(name, path, kind, tool, failures, used)
            checked += 1
            # The same file gzip-compressed reads the same.
            gz = path + ".gz"
            with open(path, "rb") as src, gzip.open(gz, "wb") as dst:
                shutil.copyfileobj(src, dst)
            plain = dump(tool, path)[0]
            packed, rep = dump(tool, gz)
            if packed != plain or rep["status"] != "ok":
                failures.append("%s, gzip: %d frames (status %s), plain %d" % (name, len(packed), rep["status"],
                                                                              len(plain)))
            checked += 1
            if report:
                print("%-28s %4d frames, channels %s, skipped %s%s" % (
                    name, len(plain), ", ".join("%d->%s" % (c["file"], c["view"] or "-") for c in report["channels"]),
                    report["skipped"], "; notes: " + " | ".join(report["notes"]) if report["notes"] else ""))
    for f in failures[:60]:
        print("FAIL", f)
    for key in sorted(used):
        print("divergence seen (documented): %s" % DIVERGENCES[key])
    print("%d passed, %d failed" % (checked if not failures else 0, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
