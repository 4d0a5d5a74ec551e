"""python-can's readers and writers on a given trace, timed.

  pycan_bench.py read-blf FILE | read-asc FILE
      reads FILE and prints "<frames> <seconds> <cpu seconds>"
  pycan_bench.py write-blf SOURCE OUT | write-asc SOURCE OUT
      reads SOURCE (a BLF file, not timed), writes its frames to OUT with
      python-can's writer and prints "<frames> <seconds> <cpu seconds>" of
      the writing
Exit code 77 when python-can is missing.
"""
import sys
import time

try:
    import can
except ImportError:
    sys.exit(77)


def main():
    cmd = sys.argv[1]
    if cmd.startswith("read-"):
        path = sys.argv[2]
        start = time.perf_counter()
        cpu = time.process_time()
        reader = can.BLFReader(path) if cmd == "read-blf" else can.ASCReader(path)
        n = 0
        for _ in reader:
            n += 1
        print(n, time.perf_counter() - start, time.process_time() - cpu)
        return
    source, out = sys.argv[2], sys.argv[3]
    msgs = list(can.BLFReader(source))
    writer = can.BLFWriter(out) if cmd == "write-blf" else can.ASCWriter(out)
    start = time.perf_counter()
    cpu = time.process_time()
    for m in msgs:
        writer.on_message_received(m)
    writer.stop()
    print(len(msgs), time.perf_counter() - start, time.process_time() - cpu)


main()
