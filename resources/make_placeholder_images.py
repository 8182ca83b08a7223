#!/usr/bin/env python3
"""Writes the three knob images: a radial highlight, a fine grey noise and a soft mask.

No look of this product draws them; they keep the resource set complete. Pure Python (zlib),
deterministic, so every build embeds the same bytes.
Usage: make_placeholder_images.py <output folder>
"""
import math
import os
import struct
import sys
import zlib


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def highlight(x, y):
    d = math.hypot(x - 70.0, y - 60.0) / 140.0
    a = max(0.0, 1.0 - d) ** 2
    return (255, 255, 255, int(a * 255))


def make_noise():
    state = [12345]

    def noise(x, y):
        state[0] = (state[0] * 1103515245 + 12345) & 0x7FFFFFFF
        v = 96 + ((state[0] >> 16) & 3) * 16
        return (v, v, v, 24)

    return noise


def mask(x, y):
    d = math.hypot(x - 24.5, y - 24.5) / 25.0
    return (0, 0, 0, 255 if d < 0.9 else int(max(0.0, 1.0 - d) * 2550))


def main(out):
    os.makedirs(out, exist_ok=True)
    write_png(os.path.join(out, "Knob_Metallic_Highlight.png"), 200, 200, highlight)
    write_png(os.path.join(out, "Knob_Noise.png"), 800, 800, make_noise())
    write_png(os.path.join(out, "mask.png"), 50, 50, mask)


if __name__ == "__main__":
    main(sys.argv[1])
