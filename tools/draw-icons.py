#!/usr/bin/env python3
"""Draws the small tool icons that have no artwork of their own (add, import,
export) as 64x64 RGBA PNG files into resources/image/. Plain Python: shapes
are sampled 4x4 per pixel for smooth edges.

    tools/draw-icons.py
"""
import os
import struct
import zlib

SIZE = 64
SUB = 4


def inside_poly(x, y, pts):
    c = False
    j = len(pts) - 1
    for i in range(len(pts)):
        xi, yi = pts[i]
        xj, yj = pts[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            c = not c
        j = i
    return c


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x <= x1 and y0 <= y <= y1


def poly(pts):
    return lambda x, y: inside_poly(x, y, pts)


def union(*shapes):
    return lambda x, y: any(s(x, y) for s in shapes)


def minus(a, b):
    return lambda x, y: a(x, y) and not b(x, y)


def render(layers):
    """layers: list of (shape, (r, g, b)) painted in order."""
    rows = []
    for py in range(SIZE):
        row = bytearray([0])
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sy in range(SUB):
                for sx in range(SUB):
                    x = px + (sx + 0.5) / SUB
                    y = py + (sy + 0.5) / SUB
                    col = None
                    for shape, c in layers:
                        if shape(x, y):
                            col = c
                    if col:
                        acc[0] += col[0]
                        acc[1] += col[1]
                        acc[2] += col[2]
                        acc[3] += 1
            n = SUB * SUB
            a = acc[3] / n
            if acc[3]:
                row += bytes([round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(a * 255)])
            else:
                row += bytes([0, 0, 0, 0])
        rows.append(bytes(row))
    return rows


def write_png(path, rows):
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    raw = b"".join(rows)
    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


GREEN = (46, 160, 67)
BLUE = (33, 115, 206)
ORANGE = (224, 122, 26)
GREY = (96, 104, 112)
WHITE = (255, 255, 255)


def tray():
    # An open box seen from the front: a U of thick strokes.
    return union(rect(8, 36, 14, 58), rect(50, 36, 56, 58), rect(8, 52, 56, 58))


def arrow_down(color):
    shaft = rect(27, 4, 37, 30)
    head = poly([(16, 26), (48, 26), (32, 46)])
    return (union(shaft, head), color)


def arrow_up(color):
    shaft = rect(27, 20, 37, 46)
    head = poly([(16, 24), (48, 24), (32, 4)])
    return (union(shaft, head), color)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "image")
    plus = union(rect(18, 28, 46, 36), rect(28, 18, 36, 46))
    write_png(os.path.join(out, "add.png"), render([(circle(32, 32, 29), GREEN), (plus, WHITE)]))
    write_png(os.path.join(out, "import.png"), render([(tray(), GREY), arrow_down(BLUE)]))
    write_png(os.path.join(out, "export.png"), render([(tray(), GREY), arrow_up(ORANGE)]))


if __name__ == "__main__":
    main()
