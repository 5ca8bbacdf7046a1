#!/usr/bin/env python3
"""Holds the converter's TGAs to an independent decode of the same BLP files.

usage: blp_oracle.py [--runner CMD] [--summary FILE] CONVERTER WORK_DIR [BLP_FOLDER ...]

Runs CONVERTER (blp_convert, natively or under --runner wine) on its own fixtures and on every
.blp file of the folders, then decodes each BLP here: palette content from the file's own bytes
(a palette of 4-byte colours, one index a pixel, then the alpha bits, least significant first);
JPEG content by joining the shared JPEG header and mip level 0 and reading that with python3-pil
as a plain JPEG, which gives CMYK: 255 minus each channel is blue, green, red and alpha. (PIL's own
BLP reader drops or premultiplies that alpha, so it is not used.) A JPEG of another size than the
header's is cropped or padded with transparent black. Each TGA must be the 18-byte header of a
32-bit, bottom-left, 8-alpha-bit image and those pixels, bottom row first; a file that is not
BLP1 must have no TGA.
"""
import argparse
import io
import pathlib
import shlex
import struct
import subprocess
import sys

from PIL import Image


def expected_pixels(data):
    """(width, height, BGRA bytes top row first), or None for a file that is not BLP1."""
    if data[:4] != b"BLP1":
        return None
    content, alpha_bits, width, height = struct.unpack_from("<4I", data, 4)
    offset = struct.unpack_from("<I", data, 28)[0]
    size = struct.unpack_from("<I", data, 28 + 64)[0]
    out = bytearray(width * height * 4)
    if content == 1:
        palette = data[156:156 + 1024]
        count = width * height
        indices = data[offset:offset + count]
        alpha = data[offset + count:]
        for i, index in enumerate(indices):
            out[i * 4:i * 4 + 3] = palette[index * 4:index * 4 + 3]
            if alpha_bits == 8:
                a = alpha[i]
            elif alpha_bits == 4:
                a = ((alpha[i // 2] >> (i % 2 * 4)) & 15) * 17
            elif alpha_bits == 1:
                a = 255 if alpha[i // 8] >> (i % 8) & 1 else 0
            else:
                a = 255
            out[i * 4 + 3] = a
        return width, height, bytes(out)
    header_size = struct.unpack_from("<I", data, 156)[0]
    jpeg = data[160:160 + header_size] + data[offset:offset + size]
    image = Image.open(io.BytesIO(jpeg))
    image.load()
    if image.mode != "CMYK":
        raise ValueError(f"PIL reads the JPEG as {image.mode}, not CMYK")
    raw = image.tobytes()
    jw, jh = image.size
    for y in range(min(height, jh)):
        for x in range(min(width, jw)):
            s = (y * jw + x) * 4
            d = (y * width + x) * 4
            out[d:d + 4] = bytes(255 - c for c in raw[s:s + 4])
    return width, height, bytes(out)


def tga_header(width, height):
    """The 18 bytes every converted TGA starts with: 32-bit, bottom-left, 8 alpha bits."""
    return bytes([0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0]) + struct.pack("<HH", width, height) + bytes([32, 8])


def bottom_up(pixels, width, height):
    """Pixels of rows top first, as a TGA with its origin at the bottom left holds them."""
    row = width * 4
    return b"".join(pixels[(height - 1 - y) * row:(height - y) * row] for y in range(height))


def check(blp, tga):
    """None when the TGA is right, else what is wrong."""
    expected = expected_pixels(blp.read_bytes())
    if expected is None:
        return "a TGA was written for a file that is not BLP1" if tga.exists() else None
    if not tga.exists():
        return "no TGA"
    width, height, pixels = expected
    data = tga.read_bytes()
    header = tga_header(width, height)
    if data[:18] != header:
        return f"header {data[:18].hex()}, expected {header.hex()}"
    row = width * 4
    flipped = bottom_up(pixels, width, height)
    if data[18:] != flipped:
        wrong = next(i for i in range(min(len(flipped), len(data) - 18)) if data[18 + i] != flipped[i]) \
            if len(data) - 18 == len(flipped) else None
        return f"{len(data) - 18} pixel bytes, expected {len(flipped)}" if wrong is None else \
            f"pixel byte {wrong} differs (row {(height - 1) - wrong // row} from the top)"
    return None


def run(name, suffix, check_one, measured=None):
    """Runs the converter of the command line on its fixtures and on every file of the folders
    ending in suffix, holds each TGA to check_one(texture, tga) (None or what is wrong), and says
    what measured() tells, when given, and how many passed; answers the exit status."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--runner", default="", help="what runs the converter (wine)")
    parser.add_argument("--summary", help="a file to write '<passed> <failed>' into")
    parser.add_argument("converter")
    parser.add_argument("work")
    parser.add_argument("folders", nargs="*")
    args = parser.parse_args()
    work = pathlib.Path(args.work)
    if work.exists():
        subprocess.run(["rm", "-rf", str(work)], check=True)
    given = sorted(p for folder in args.folders for p in pathlib.Path(folder).glob("*" + suffix))
    command = shlex.split(args.runner) + [args.converter, str(work)] + [str(p) for p in given]
    converted = subprocess.run(command, capture_output=True, text=True, timeout=600)
    print(converted.stdout, end="")
    if converted.returncode != 0:
        print(f"FAIL: the converter answered {converted.returncode}: {converted.stderr}",
              file=sys.stderr)
        return 1
    textures = sorted((work / "fixtures").glob("*" + suffix)) + given
    passed = failed = 0
    for texture in textures:
        problem = check_one(texture, work / "tga" / (texture.stem + ".tga"))
        if problem is None:
            passed += 1
        else:
            failed += 1
            print(f"FAIL: {texture.name}: {problem}", file=sys.stderr)
    if measured is not None:
        print(measured())
    print(f"{name} oracle: {passed} passed, {failed} failed")
    if args.summary:
        pathlib.Path(args.summary).write_text(f"{passed} {failed}\n")
    return 0 if failed == 0 and passed > 0 else 1


if __name__ == "__main__":
    sys.exit(run("blp", ".blp", check))
