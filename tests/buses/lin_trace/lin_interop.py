"""python-can as an independent reader of this program's LIN traces.

  lin_interop.py blf FILE | asc FILE
      reads FILE with python-can's BLFReader or ASCReader (relative times)
      and prints one JSON object: the number of messages python-can made of
      it (it skips LIN objects and lines it does not know) and, for BLF, the
      object count and the first and last time stamp of the file's header.

Exit code 77 when python-can is missing; any failure of python-can to read
the file ends the script with its traceback and a non-zero code.
"""
import json
import sys

try:
    import can
except ImportError:
    sys.exit(77)

kind, path = sys.argv[1], sys.argv[2]
if kind == "blf":
    reader = can.BLFReader(path)
    messages = sum(1 for _ in reader)
    print(json.dumps({"messages": messages, "objects": reader.object_count,
                      "start": reader.start_timestamp, "stop": reader.stop_timestamp}))
else:
    reader = can.ASCReader(path, relative_timestamp=True)
    print(json.dumps({"messages": sum(1 for _ in reader)}))
