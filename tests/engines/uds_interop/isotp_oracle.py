#!/usr/bin/python3
"""Independent ISO-TP and UDS oracle for the interoperability test, on
scapy's automotive layers (Debian's python3-scapy).

  isotp_oracle.py check            exit 0 when the layers can be imported
  isotp_oracle.py decode < frames  frames as JSON [{"id": int, "data": hex}],
                                   prints the messages ISO-TP reassembles per
                                   identifier, each with its UDS reading
  isotp_oracle.py encode           prints UDS answers built with scapy's UDS
                                   layers and segmented by scapy's ISO-TP:
                                   [{"pdu": hex, "frames": [hex, ...]}]

Only classic CAN frames: scapy 2.5 reads no CAN FD single frames."""
import json
import sys

from scapy.all import conf

conf.contribs['ISOTP'] = {'use-can-isotp-kernel-module': False}
from scapy.contrib.automotive.uds import (UDS, UDS_DSCPR, UDS_NR, UDS_RDBIPR,  # noqa: E402
                                          UDS_RDBI, UDS_SAPR, UDS_TPPR)
from scapy.contrib.isotp import ISOTP, ISOTPMessageBuilder  # noqa: E402
from scapy.layers.can import CAN  # noqa: E402
from scapy.packet import Raw  # noqa: E402


def reading(pdu):
    """What scapy's UDS layers make of a PDU: the service name and the fields
    the test compares."""
    u = UDS(pdu)
    out = {"service": u.sprintf("%UDS.service%")}
    layer = u.payload
    for name in ("diagnosticSessionType", "dataIdentifier", "securityAccessType", "requestServiceId",
                 "negativeResponseCode", "subFunction", "identifiers"):
        if layer is not None and hasattr(layer, "fields") and name in layer.fields:
            value = layer.getfieldval(name)
            out[name] = list(value) if isinstance(value, list) else int(value)
    return out


def decode():
    frames = json.load(sys.stdin)
    builders = {}
    order = []
    for f in frames:
        data = bytes.fromhex(f["data"])
        if data and (data[0] >> 4) == 3:
            continue  # flow control: no message content
        b = builders.get(f["id"])
        if b is None:
            b = builders[f["id"]] = ISOTPMessageBuilder(use_ext_address=False)
        b.feed(CAN(identifier=f["id"], length=len(data), data=data))
        while True:
            m = b.pop()
            if m is None:
                break
            pdu = bytes(m.data)
            order.append({"id": f["id"], "pdu": pdu.hex().upper(), "uds": reading(pdu)})
    json.dump(order, sys.stdout)


def encode():
    answers = [
        UDS() / UDS_DSCPR(diagnosticSessionType=3, sessionParameterRecord=b"\x00\x32\x01\xf4"),
        UDS() / UDS_RDBIPR(dataIdentifier=0xF190) / Raw(load=b"FRZDEMO0123456789"),
        UDS() / UDS_NR(requestServiceId=0x22, negativeResponseCode=0x31),
        UDS() / UDS_SAPR(securityAccessType=1, securitySeed=b"\x11\x22\x33\x44"),
        UDS() / UDS_TPPR(zeroSubFunction=0),
        UDS() / UDS_RDBIPR(dataIdentifier=0xF1A0) / Raw(load=bytes(i & 0xFF for i in range(300))),
    ]
    out = []
    for a in answers:
        pdu = bytes(a)
        frames = ISOTP(pdu, rx_id=0x701).fragment()
        out.append({"pdu": pdu.hex().upper(), "frames": [bytes(f.data).hex().upper() for f in frames]})
    json.dump(out, sys.stdout)


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "check":
        UDS_RDBI  # imported above: the layers are there
        sys.exit(0)
    if command == "decode":
        decode()
    elif command == "encode":
        encode()
    else:
        sys.exit(__doc__)
