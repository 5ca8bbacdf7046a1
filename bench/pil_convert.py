#!/usr/bin/env python3
"""python3-pil's conversion of a DDS file to a TGA, timed in its own process for the DDS benchmark.

usage: pil_convert.py DDS TGA RUNS ANSWER

Opens DDS and saves it as TGA RUNS times, and writes the median milliseconds of one open and save
into the file ANSWER.
"""
import statistics
import sys
import time

from PIL import Image


def main():
    dds, tga, runs, answer = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        Image.open(dds).save(tga)
        times.append((time.perf_counter() - start) * 1000)
    with open(answer, "w", encoding="ascii") as out:
        out.write(f"{statistics.median(times)}\n")


if __name__ == "__main__":
    main()
