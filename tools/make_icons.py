#!/usr/bin/python3
"""Makes the Windows programs' icons: kes.ico, lumo.ico and yaxo.ico.

Run from anywhere; writes resources/windows/<program>.ico of the repository (the Windows build compiles them into
the programs with their resource files). Each icon is what the viewers draw at run time for their frames: one
piece of the board's piece set (resources/pictures/BITMAP/172.png, 30 x 30 pieces) centred on a square of the
program's colour; 16, 32 and 48 pixels, each a 32-bit image. The outputs are committed.

Needs Python 3 with PIL (Debian: python3-pil).
"""

import os
import struct

from PIL import Image

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
PIECES = os.path.join(ROOT, "resources", "pictures", "BITMAP", "172.png")
OUT = os.path.join(ROOT, "resources", "windows")

PIECE_IMAGE_COUNT = 16
# Image order of the piece set: red rook, cannon, knight, pawn, elephant, advisor, king, then black likewise.
PROGRAMS = [
    ("kes", 2, (205, 235, 200)),  # red knight
    ("lumo", 6, (190, 220, 255)),  # red king, as Lumo's frame draws it
    ("yaxo", 0, (255, 236, 170)),  # red rook, as Yaxo's frame draws it
]
SIZES = [16, 32, 48]


def piece(index):
    strip = Image.open(PIECES).convert("RGBA")
    w = strip.width // PIECE_IMAGE_COUNT
    return strip.crop((index * w, 0, (index + 1) * w, strip.height))


def square(index, back):
    """The 32 x 32 picture the run-time icon shows: the piece centred on the program's colour."""
    image = Image.new("RGBA", (32, 32), back + (255,))
    p = piece(index)
    image.alpha_composite(p, ((32 - p.width) // 2, (32 - p.height) // 2))
    return image


def dib(image):
    """One icon image as Windows stores it: a BITMAPINFOHEADER of twice the height, the colour rows bottom up
    (BGRA), then the AND mask rows (all zero: every pixel is drawn)."""
    w, h = image.size
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in reversed(range(h)):
        rows.append(b"".join(struct.pack("BBBB", b, g, r, a) for r, g, b, a in
                             (image.getpixel((x, y)) for x in range(w))))
    mask_row = ((w + 31) // 32) * 4
    return header + b"".join(rows) + bytes(mask_row * h)


def ico(images):
    entries = b""
    data = b""
    offset = 6 + 16 * len(images)
    for image in images:
        bits = dib(image)
        w, h = image.size
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(bits), offset + len(data))
        data += bits
    return struct.pack("<HHH", 0, 1, len(images)) + entries + data


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, index, back in PROGRAMS:
        base = square(index, back)
        images = [base if size == 32 else base.resize((size, size), Image.LANCZOS) for size in SIZES]
        with open(os.path.join(OUT, f"{name}.ico"), "wb") as f:
            f.write(ico(images))


if __name__ == "__main__":
    main()
