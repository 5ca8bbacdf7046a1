#!/usr/bin/env python3
"""Holds the converter's TGAs to an independent decode of the same DDS files.

usage: dds_oracle.py [--runner CMD] [--summary FILE] CONVERTER WORK_DIR [DDS_FOLDER ...]

Runs CONVERTER (dds_convert, natively or under --runner wine) on its own fixtures and on every
.dds file of the folders, then decodes each DDS here with python3-pil. PIL refuses the DX10 forms
of BC1 to BC4 and B8G8R8A8 (and X8), the FourCCs BC4U and BC5U, and misreads 32-bit pixels without
alpha: those are read from the same blocks or pixels under the legacy header that names them
alike (DXT1, DXT3, DXT5, ATI1, ATI2, masks with an alpha byte), and pixels without alpha are held
opaque. Each TGA must be the 18-byte header of a 32-bit, bottom-left, 8-alpha-bit image and PIL's
pixels, bottom row first: uncompressed forms exactly, block forms within 2 a channel (block
decoders may round their interpolated values apart). A fixture named refused-* must have no TGA.
Before the count, the largest difference from PIL of each kind of content is said.
"""
import io
import struct
import sys

from PIL import Image

from blp_oracle import bottom_up, run, tga_header

ALPHA_PIXELS, FOURCC, RGB = 0x1, 0x4, 0x40
# The legacy FourCC that names the same blocks as a DXGI format or another FourCC, and the kind.
BLOCKS = {**{n: (b"DXT1", "BC1") for n in (70, 71, 72)},
          **{n: (b"DXT3", "BC2") for n in (73, 74, 75)},
          **{n: (b"DXT5", "BC3") for n in (76, 77, 78)},
          **{n: (b"ATI1", "BC4") for n in (79, 80)},
          **{n: (b"ATI2", "BC5") for n in (82, 83)},
          b"DXT1": (b"DXT1", "BC1"), b"DXT3": (b"DXT3", "BC2"), b"DXT5": (b"DXT5", "BC3"),
          b"ATI1": (b"ATI1", "BC4"), b"BC4U": (b"ATI1", "BC4"),
          b"ATI2": (b"ATI2", "BC5"), b"BC5U": (b"ATI2", "BC5")}
# DXGI formats of whole bytes: the masks of red, green, blue and alpha, and whether alpha is kept.
PIXELS = {28: ((0xFF, 0xFF00, 0xFF0000, 0xFF000000), True),
          29: ((0xFF, 0xFF00, 0xFF0000, 0xFF000000), True),
          87: ((0xFF0000, 0xFF00, 0xFF, 0xFF000000), True),
          91: ((0xFF0000, 0xFF00, 0xFF, 0xFF000000), True),
          88: ((0xFF0000, 0xFF00, 0xFF, 0xFF000000), False),
          93: ((0xFF0000, 0xFF00, 0xFF, 0xFF000000), False)}

largest = {}


def legacy(data):
    """The same pixels under a header PIL reads: (file, kind, whether alpha is kept)."""
    header = bytearray(data[:128])
    flags, fourcc = struct.unpack_from("<I4s", data, 80)
    if flags & FOURCC or not flags & RGB:
        key, body = fourcc, data[128:]
        if fourcc == b"DX10":
            key, body = struct.unpack_from("<I", data, 128)[0], data[148:]
        if key in BLOCKS:
            struct.pack_into("<I4s", header, 80, FOURCC, BLOCKS[key][0])
            return bytes(header) + body, BLOCKS[key][1], True
        masks, alpha = PIXELS[key]
        struct.pack_into("<II4sI4I", header, 76, 32, RGB | ALPHA_PIXELS, b"\0" * 4, 32, *masks)
        return bytes(header) + body, "uncompressed", alpha
    bits = struct.unpack_from("<I", data, 88)[0]
    masks = list(struct.unpack_from("<4I", data, 92))
    if bits == 32 and not flags & ALPHA_PIXELS:
        # The byte no colour takes, read as alpha and then held opaque.
        masks[3] = 0xFFFFFFFF & ~(masks[0] | masks[1] | masks[2])
        struct.pack_into("<I4I", header, 80, RGB | ALPHA_PIXELS, 0, 0, 0, 0)
        struct.pack_into("<I4I", header, 88, 32, *masks)
        return bytes(header) + data[128:], "uncompressed", False
    return data, "uncompressed", bool(flags & ALPHA_PIXELS)


def expected_pixels(data):
    """(width, height, BGRA bytes top row first, kind) as PIL decodes the file."""
    readable, kind, alpha = legacy(data)
    image = Image.open(io.BytesIO(readable))
    image.load()
    rgba = image.convert("RGBA").tobytes()
    out = bytearray(len(rgba))
    out[0::4], out[1::4], out[2::4] = rgba[2::4], rgba[1::4], rgba[0::4]
    out[3::4] = rgba[3::4] if alpha else b"\xff" * (len(rgba) // 4)
    return image.size[0], image.size[1], bytes(out), kind


def check(dds, tga):
    """None when the TGA is right, else what is wrong."""
    if dds.name.startswith("refused-"):
        return "a TGA was written for a form that is refused" if tga.exists() else None
    if not tga.exists():
        return "no TGA"
    width, height, pixels, kind = expected_pixels(dds.read_bytes())
    data = tga.read_bytes()
    header = tga_header(width, height)
    if data[:18] != header:
        return f"header {data[:18].hex()}, expected {header.hex()}"
    flipped = bottom_up(pixels, width, height)
    if len(data) - 18 != len(flipped):
        return f"{len(data) - 18} pixel bytes, expected {len(flipped)}"
    worst, at = max((abs(a - b), i) for i, (a, b) in enumerate(zip(data[18:], flipped)))
    largest[kind] = max(largest.get(kind, 0), worst)
    if worst > (0 if kind == "uncompressed" else 2):
        row = (height - 1) - at // (width * 4)
        return f"{kind}: pixel byte {at} (row {row} from the top) is {worst} off python3-pil's"
    return None


def measured():
    kinds = ", ".join(f"{kind} {largest[kind]}" for kind in sorted(largest))
    return f"largest difference from python3-pil, per channel: {kinds}"


if __name__ == "__main__":
    sys.exit(run("dds", ".dds", check, measured))
