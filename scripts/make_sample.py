#!/usr/bin/env python3
"""Writes samples/sample.png, the image scripts/run opens when given none.

A 640 x 400 picture for trying the tool: hues across, from full colour at
the top to white and black lower down, and a row of pure patches (red,
green, blue, white, grey, black) to read exact values from.
"""
import colorsys
import pathlib
import struct
import zlib

W, H = 640, 400
PATCHES = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255), (128, 128, 128), (0, 0, 0)]


def pixel(x, y):
    if y >= 340:
        return PATCHES[min(x * len(PATCHES) // W, len(PATCHES) - 1)]
    hue = x / W
    if y < 170:
        r, g, b = colorsys.hsv_to_rgb(hue, 1.0 - y / 170 * 0.8, 1.0)
    else:
        r, g, b = colorsys.hsv_to_rgb(hue, 1.0, 1.0 - (y - 170) / 170)
    return round(r * 255), round(g * 255), round(b * 255)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def main():
    rows = b"".join(b"\0" + bytes(c for x in range(W) for c in pixel(x, y)) for y in range(H))
    png = (b"\x89PNG\r\n\x1a\n"
           + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
           + chunk(b"IDAT", zlib.compress(rows, 9))
           + chunk(b"IEND", b""))
    out = pathlib.Path(__file__).resolve().parent.parent / "samples" / "sample.png"
    out.write_bytes(png)


if __name__ == "__main__":
    main()
