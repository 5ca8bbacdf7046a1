#!/usr/bin/env python3
"""Counts in MDX files, found independently of the plug-in's reader: every record is walked by
the inclusive size the format gives it. Prints one line per file for the corpus test's table:
name, geosets, vertices (all geosets), materials, textures, sequences, bones, helpers, pivots."""
import struct
import sys
from pathlib import Path


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def chunks(data):
    at = 4
    while at + 8 <= len(data):
        tag, size = data[at:at + 4], u32(data, at + 4)
        yield tag, at + 8, size
        at += 8 + size


def run_of_sized(data, start, size, extra=0):
    """Records whose first word is their inclusive size (plus extra bytes after each)."""
    at, end, n = start, start + size, 0
    while at < end:
        at += u32(data, at) + extra
        n += 1
    return n


def geosets(data, start, size):
    at, end, count, vertices = start, start + size, 0, 0
    while at < end:
        if data[at + 4:at + 8] == b"VRTX":
            vertices += u32(data, at + 8)
        at += u32(data, at)
        count += 1
    return count, vertices


def facts(path):
    data = path.read_bytes()
    f = dict(geosets=0, vertices=0, materials=0, textures=0, sequences=0, bones=0, helpers=0,
             pivots=0)
    for tag, start, size in chunks(data):
        if tag == b"GEOS":
            f["geosets"], f["vertices"] = geosets(data, start, size)
        elif tag == b"MTLS":
            f["materials"] = run_of_sized(data, start, size)
        elif tag == b"TEXS":
            f["textures"] = size // 268
        elif tag == b"SEQS":
            f["sequences"] = size // 132
        elif tag == b"PIVT":
            f["pivots"] = size // 12
        elif tag == b"BONE":
            f["bones"] = run_of_sized(data, start, size, extra=8)
        elif tag == b"HELP":
            f["helpers"] = run_of_sized(data, start, size)
    return f


if __name__ == "__main__":
    for name in sys.argv[1:]:
        f = facts(Path(name))
        print(Path(name).name, *f.values())
