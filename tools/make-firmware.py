#!/usr/bin/python3
"""Makes firmware files for the simulated adapters and boot nodes.

The format is the simulated adapter library's (platform/podlink/include/
podlink_boot.h): the image, its MD5 digest, then a 32-byte header ("PLF",
the model code, version, image length, CRC-32 of the decrypted image,
flags, CRC-32 of the header). Adapter images begin with a 64-byte
descriptor that names what the adapter reports once it runs the image.
SENT module images are encrypted with AES-256-CBC (zero initial vector)
over their whole 16-byte blocks.

  make-firmware.py adapter --model 0x53 --version 1.9.0 OUT.bin
  make-firmware.py sent --key HEX64 OUT.bin
  make-firmware.py node --format hex --start 0x8000 --size 4096 OUT.hex
  make-firmware.py demo FOLDER [--settings FerrolyzerSettings.ini]

"demo" makes what the "bootloader" scenario of the simulator needs below
FOLDER (run Ferrolyzer from there): a newer adapter image and a SENT module
image in "备用固件/GD32H7", and node images in "node-images". The SENT
module key is random; it goes into the settings file (Ferrolyzer's own,
~/quellan/ferrolyzer/configs/FerrolyzerSettings.ini, unless --settings names
another) as Ferrolyzer/SentModuleImageKey and is shown nowhere.
"""

import argparse
import hashlib
import os
import random
import struct
import sys
import zlib


def parse_version(text):
    parts = [int(p, 0) for p in text.split(".")]
    if len(parts) != 3 or not (0 <= parts[0] < 256 and 0 <= parts[1] < 256 and 0 <= parts[2] < 65536):
        raise argparse.ArgumentTypeError("version must be major.minor.patch")
    return (parts[0] << 24) | (parts[1] << 16) | parts[2]


def descriptor(model, version, name, date):
    return (b"PLAD" + bytes([model, 0, 0, 0]) + struct.pack("<I", version)
            + name.encode("latin-1")[:31].ljust(32, b"\0") + date.encode("latin-1")[:19].ljust(20, b"\0"))


def payload(size, seed):
    rnd = random.Random(seed)
    return bytes(rnd.getrandbits(8) for _ in range(size))


def trailer(image, model, version, plain_crc=0, flags=0):
    head = b"PLF" + bytes([model]) + struct.pack("<IIIB", version, len(image), plain_crc, flags) + bytes(11)
    head += struct.pack("<I", zlib.crc32(head) & 0xFFFFFFFF)
    assert len(head) == 32
    return image + hashlib.md5(image).digest() + head


def encrypt(plain, key):
    from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes
    whole = len(plain) // 16 * 16
    enc = Cipher(algorithms.AES(key), modes.CBC(bytes(16))).encryptor()
    return enc.update(plain[:whole]) + enc.finalize() + plain[whole:]


def adapter_file(model, version, size, name=None, date="2025/01/15 10:30:00", seed=1):
    name = name or "PODLINK %02X" % model
    image = descriptor(model, version, name, date) + payload(max(0, size - 64), seed)
    return trailer(image, model, version)


def sent_file(key, version=0x01000000, size=6000, seed=7):
    plain = descriptor(0x80, version, "PODLINK SENT MODULE", "2025/01/15 10:30:00") + payload(size - 64, seed)
    return trailer(encrypt(plain, key), 0x80, version, zlib.crc32(plain) & 0xFFFFFFFF, 1)


def node_image(fmt, start, size, seed=3):
    data = payload(size, seed)
    if fmt == "bin":
        return data
    if fmt == "hex":
        lines, upper = [], None
        for off in range(0, size, 16):
            addr = start + off
            if addr >> 16 != upper:
                upper = addr >> 16
                rec = bytes([2, 0, 0, 4]) + struct.pack(">H", upper)
                lines.append(":" + (rec + bytes([(-sum(rec)) & 0xFF])).hex().upper())
            chunk = data[off:off + 16]
            rec = bytes([len(chunk)]) + struct.pack(">H", addr & 0xFFFF) + b"\0" + chunk
            lines.append(":" + (rec + bytes([(-sum(rec)) & 0xFF])).hex().upper())
        lines.append(":00000001FF")
        return ("\n".join(lines) + "\n").encode()
    lines = []
    for off in range(0, size, 16):
        chunk = data[off:off + 16]
        rec = bytes([len(chunk) + 5]) + struct.pack(">I", start + off) + chunk
        lines.append("S3" + (rec + bytes([0xFF - (sum(rec) & 0xFF)])).hex().upper())
    rec = bytes([5]) + struct.pack(">I", start)
    lines.append("S7" + (rec + bytes([0xFF - (sum(rec) & 0xFF)])).hex().upper())
    return ("\n".join(lines) + "\n").encode()


def write(path, data):
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)
    print("wrote", path, len(data), "bytes")


def store_key(settings, key_hex):
    """Sets Ferrolyzer/SentModuleImageKey in a Qt INI file, leaving every other line as it is."""
    lines = []
    if os.path.exists(settings):
        with open(settings, encoding="utf-8") as f:
            lines = f.read().splitlines()
    entry = "SentModuleImageKey=" + key_hex
    section = None
    for i, line in enumerate(lines):
        if line.startswith("["):
            section = line.strip()
        elif section == "[Ferrolyzer]" and line.split("=", 1)[0] == "SentModuleImageKey":
            lines[i] = entry
            break
    else:
        if "[Ferrolyzer]" in (l.strip() for l in lines):
            at = [l.strip() for l in lines].index("[Ferrolyzer]")
            lines.insert(at + 1, entry)
        else:
            lines += ["", "[Ferrolyzer]", entry]
    os.makedirs(os.path.dirname(os.path.abspath(settings)), exist_ok=True)
    with open(settings, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    print("stored the SENT module key in", settings)


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = p.add_subparsers(dest="what", required=True)
    a = sub.add_parser("adapter")
    a.add_argument("--model", type=lambda s: int(s, 0), required=True)
    a.add_argument("--version", type=parse_version, required=True)
    a.add_argument("--size", type=int, default=24000)
    a.add_argument("--name")
    a.add_argument("out")
    s = sub.add_parser("sent")
    s.add_argument("--key", required=True, help="64 hexadecimal digits")
    s.add_argument("--version", type=parse_version, default=0x01000000)
    s.add_argument("--size", type=int, default=6000)
    s.add_argument("out")
    n = sub.add_parser("node")
    n.add_argument("--format", choices=["bin", "hex", "s19"], required=True)
    n.add_argument("--start", type=lambda s: int(s, 0), default=0)
    n.add_argument("--size", type=int, default=4096)
    n.add_argument("out")
    d = sub.add_parser("demo")
    d.add_argument("folder")
    d.add_argument("--settings")
    args = p.parse_args()

    if args.what == "adapter":
        write(args.out, adapter_file(args.model, args.version, args.size, args.name))
    elif args.what == "sent":
        key = bytes.fromhex(args.key)
        if len(key) != 32:
            sys.exit("the key has 64 hexadecimal digits")
        write(args.out, sent_file(key, args.version, args.size))
    elif args.what == "node":
        write(args.out, node_image(args.format, args.start, args.size))
    else:
        h7 = os.path.join(args.folder, "备用固件", "GD32H7")
        write(os.path.join(h7, "KQV0503_firmware_v1.9.0.bin"), adapter_file(0x53, 0x01090000, 24000))
        key = os.urandom(32)
        write(os.path.join(h7, "sent_module_firmware_v1.0.0.bin"), sent_file(key))
        images = os.path.join(args.folder, "node-images")
        write(os.path.join(images, "can_node_app.hex"), node_image("hex", 0x8000, 3000))
        write(os.path.join(images, "lin_node_app.s19"), node_image("s19", 0, 1500))
        settings = args.settings or os.path.join(os.path.expanduser("~"), "quellan", "ferrolyzer", "configs",
                                                 "FerrolyzerSettings.ini")
        store_key(settings, key.hex().upper())


if __name__ == "__main__":
    main()
