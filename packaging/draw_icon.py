#!/usr/bin/env python3
"""Draws the programs' icon: a blue rounded square with a white "Z".

    draw_icon.py OUT.ico OUT.png

The .ico holds 16, 24, 32, 48 and 256 pixel pictures (the small ones as
bitmaps, 256 as PNG, as Windows expects); the .png is the 256 pixel one for
the Linux desktop entry. No picture files live in the repository.
"""
import struct
import sys
import zlib

SAMPLES = 4  # per pixel side, for smooth edges


def inside(x: float, y: float) -> tuple:
    """Colour (r, g, b, a) of the point (x, y) of the unit square."""
    r = 0.18  # corner radius
    cx = min(max(x, r), 1 - r)
    cy = min(max(y, r), 1 - r)
    if (x - cx) ** 2 + (y - cy) ** 2 > r * r:
        return (0, 0, 0, 0)
    # the letter: top bar, bottom bar and the diagonal between them
    top = 0.22 <= y <= 0.36 and 0.24 <= x <= 0.76
    bottom = 0.64 <= y <= 0.78 and 0.24 <= x <= 0.76
    # the diagonal joins the top bar's right end to the bottom bar's left end
    t = (y - 0.36) / 0.28
    middle = 0.36 <= y <= 0.64 and 0.24 <= x <= 0.76 and abs(x - (0.66 - 0.32 * t)) <= 0.10
    if top or bottom or middle:
        return (255, 255, 255, 255)
    shade = 1.0 - 0.35 * y
    return (int(26 * shade), int(79 * shade), int(139 + 60 * (1 - y)), 255)


def render(size: int) -> list:
    """Rows of (r, g, b, a), top row first, straight (not premultiplied) alpha."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = inside((px + (sx + 0.5) / SAMPLES) / size, (py + (sy + 0.5) / SAMPLES) / size)
                    for i in range(3):
                        acc[i] += c[i] * c[3]
                    acc[3] += c[3]
            a = acc[3] / n
            row.append(tuple(int(acc[i] / acc[3]) if acc[3] else 0 for i in range(3)) + (int(a),))
        rows.append(row)
    return rows


def png(rows: list) -> bytes:
    size = len(rows)
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind: bytes, data: bytes) -> bytes:
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def bitmap(rows: list) -> bytes:
    """A 32-bit icon bitmap: header, bottom-up BGRA rows, an empty AND mask."""
    size = len(rows)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(v for r, g, b, a in row for v in (b, g, r, a)) for row in reversed(rows))
    mask_row = ((size + 31) // 32) * 4
    return header + pixels + b"\0" * (mask_row * size)


def ico(pictures: list) -> bytes:
    """pictures: [(size, bytes)]."""
    out = struct.pack("<HHH", 0, 1, len(pictures))
    offset = 6 + 16 * len(pictures)
    for size, data in pictures:
        side = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in pictures)


def main() -> None:
    if len(sys.argv) != 3:
        sys.exit("usage: draw_icon.py OUT.ico OUT.png")
    large = png(render(256))
    pictures = [(s, bitmap(render(s))) for s in (16, 24, 32, 48)] + [(256, large)]
    with open(sys.argv[1], "wb") as f:
        f.write(ico(pictures))
    with open(sys.argv[2], "wb") as f:
        f.write(large)


if __name__ == "__main__":
    main()
