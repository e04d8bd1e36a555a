#!/usr/bin/env python3
"""Draws the client's simple sprites (our own art) and writes each sheet as a
PNG with its JSON description, in the sprite library's format:

    tools/spritegen/spritegen.py [OUTPUT]     (default assets/Sprites/Sheets)

Shapes are white so that renderers tint them; the output is the same on
every run, so regenerated files show no change.
"""
import json
import math
import struct
import sys
import zlib
from pathlib import Path


def png(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, top row first."""
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def draw(size, inside):
    """A size x size frame; inside(x, y) gives the alpha (0..1) at a pixel centre."""
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            a = max(0.0, min(1.0, inside(x + 0.5, y + 0.5)))
            row.append((255, 255, 255, int(round(a * 255))))
        rows.append(row)
    return rows


def disc(size, edge=1.0):
    r = size / 2
    return draw(size, lambda x, y: r - math.hypot(x - r, y - r) + 0.5 * edge)


def ring(size, width):
    r = size / 2
    return draw(size, lambda x, y: width / 2 - abs(math.hypot(x - r, y - r) - (r - width / 2 - 0.5)))


def spark(size):
    r = size / 2
    def alpha(x, y):
        dx, dy = abs(x - r), abs(y - r)
        return 1.0 - (dx * dy) / (r * 0.6) - max(dx, dy) / r
    return draw(size, alpha)


def bubble(size, corner):
    def alpha(x, y):
        cx = min(max(x, corner), size - corner)
        cy = min(max(y, corner), size - corner)
        return corner - math.hypot(x - cx, y - cy) + 0.5
    return draw(size, alpha)


def sheet(out, name, frames, cell, ppu, pivot, borders=None):
    """Frames side by side in one row; each is cell x cell pixels."""
    rows = [[] for _ in range(cell)]
    described = []
    for i, (frame_name, pixels) in enumerate(frames):
        for y in range(cell):
            rows[y].extend(pixels[y])
        entry = {"name": frame_name, "x": i * cell, "y": 0, "width": cell, "height": cell}
        if borders and frame_name in borders:
            entry["border"] = borders[frame_name]
        described.append(entry)
    (out / f"{name}.png").write_bytes(png(cell * len(frames), cell, rows))
    desc = {"pixelsPerUnit": ppu, "pivot": pivot, "frames": described}
    (out / f"{name}.json").write_text(json.dumps(desc, indent=2) + "\n")


def main():
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parents[2] / "assets/Sprites/Sheets"
    out.mkdir(parents=True, exist_ok=True)
    square = draw(16, lambda x, y: 1.0)
    # Effects: drawn at their own size around the actor.
    sheet(out, "Effects", [("Disc", disc(32)), ("Ring", ring(32, 4)), ("Spark", spark(32)), ("Square", draw(32, lambda x, y: 1.0))],
          32, 32, [0.5, 0.5])
    sheet(out, "Shadow", [("Shadow", draw(32, lambda x, y: 0.45 * (1 - ((x - 16) / 16) ** 2 - ((y - 16) / 6) ** 2)))], 32, 32, [0.5, 0.5])
    # A speech balloon drawn sliced: its corners keep their size.
    sheet(out, "Bubble", [("Bubble", bubble(32, 10))], 32, 100, [0.5, 0.5], {"Bubble": [10, 10, 10, 10]})
    # One-pixel rectangles a hundredth of a unit wide, scaled by range x 100:
    # centred for areas and bars, anchored on the left for lines.
    sheet(out, "Rect", [("Rect", [[(255, 255, 255, 255)]])], 1, 100, [0.5, 0.5])
    sheet(out, "LeftRect", [("LeftRect", [[(255, 255, 255, 255)]])], 1, 100, [0.0, 0.5])
    sheet(out, "Bar", [("Bar", [row[:] for row in square])], 16, 16, [0.0, 0.5])


if __name__ == "__main__":
    main()
