"""python-can as an independent reader and writer of BLF, ASC and TRC files.

  interop.py read-blf FILE | read-asc FILE | read-asc-abs FILE
      prints the messages of FILE, one JSON object per line
  interop.py write-blf FILE | write-asc FILE | write-trc FILE
      writes a fixed set of messages to FILE and prints them the same way

Exit code 77 when python-can is missing (the test is then skipped).
"""
import json
import sys

try:
    import can
except ImportError:
    sys.exit(77)

BASE = 1000.0


def as_json(m, t0):
    return json.dumps({
        "t": round((m.timestamp - t0) * 1e6),
        "id": m.arbitration_id,
        "ext": m.is_extended_id,
        "remote": m.is_remote_frame,
        "error": m.is_error_frame,
        "fd": m.is_fd,
        "brs": m.bitrate_switch,
        "esi": m.error_state_indicator,
        "dlc": m.dlc,
        "data": bytes(m.data).hex(),
        "channel": m.channel,
        "rx": m.is_rx,
    })


def messages(classic_only=False):
    msgs = [
        can.Message(timestamp=BASE, arbitration_id=0x123, is_extended_id=False, data=[1, 2, 3], channel=0),
        can.Message(timestamp=BASE + 1 / 64, arbitration_id=0x18FF50E5, is_extended_id=True,
                    data=[0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88], channel=1, is_rx=False),
        can.Message(timestamp=BASE + 2 / 64, arbitration_id=0x7FF, is_extended_id=False, data=[], channel=3),
        can.Message(timestamp=BASE + 3 / 64, arbitration_id=0x1ABCDE, is_extended_id=True, data=[0xFF], channel=2),
    ]
    if classic_only:
        return msgs
    msgs += [
        can.Message(timestamp=BASE + 4 / 64, arbitration_id=0x7FF, is_extended_id=False, is_remote_frame=True,
                    dlc=4, channel=2),
        can.Message(timestamp=BASE + 5 / 64, arbitration_id=0x1ABCDE, is_extended_id=True, is_remote_frame=True,
                    dlc=8, channel=3, is_rx=False),
        can.Message(timestamp=BASE + 6 / 64, is_error_frame=True, channel=0),
        can.Message(timestamp=BASE + 7 / 64, arbitration_id=0x456, is_extended_id=False, is_fd=True,
                    bitrate_switch=True, data=bytes(range(64)), channel=1),
        can.Message(timestamp=BASE + 8 / 64, arbitration_id=0x1234567, is_extended_id=True, is_fd=True,
                    error_state_indicator=True, data=bytes(range(100, 112)), channel=2, is_rx=False),
        can.Message(timestamp=BASE + 9 / 64, arbitration_id=0x55, is_extended_id=False, is_fd=True,
                    data=[], channel=3),
        can.Message(timestamp=BASE + 3.000001, arbitration_id=0x66, is_extended_id=False, data=[9], channel=0),
    ]
    return msgs


def main():
    cmd, path = sys.argv[1], sys.argv[2]
    if cmd.startswith("read-"):
        if cmd == "read-blf":
            reader = can.BLFReader(path)
        else:
            reader = can.ASCReader(path, relative_timestamp=(cmd == "read-asc"))
        msgs = list(reader)
        t0 = msgs[0].timestamp if msgs else 0
        for m in msgs:
            print(as_json(m, t0))
        return
    if cmd == "write-blf":
        writer = can.BLFWriter(path)
        msgs = messages()
    elif cmd == "write-asc":
        writer = can.ASCWriter(path)
        msgs = messages()
    else:
        writer = can.TRCWriter(path)
        msgs = messages(classic_only=True)
    for m in msgs:
        writer.on_message_received(m)
    writer.stop()
    for m in msgs:
        print(as_json(m, BASE))


main()
