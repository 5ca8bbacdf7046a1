#!/usr/bin/env python3
"""Checks one folder of model files twice, with the native `tarnvel-host check -r` and with
tarnvel-check.exe under Wine, and compares what they print: the same files in the same order,
each with the same verdict, the same summary and the same exit status. The folder is the only
thing allowed to differ: a Windows path under Wine, with backslashes below it.

Expects WINEPREFIX and DISPLAY to be set up already (wine-env.sh). Writes "<passed> <failed>"
to WORK/summary: one comparison per folder."""

import argparse
import os
import subprocess
import sys

from compare_imports import windows_path


def run(command, timeout):
    try:
        done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        return None, [], f"no answer within {timeout} s"
    # The Windows program writes its lines in text mode, with CR LF.
    lines = done.stdout.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()
    return done.returncode, lines, done.stderr.decode("utf-8", "replace").strip()


def neutral(lines, folder, separator):
    """The lines with the folder replaced by one token, and the separators below it by '/'. The
    warnings name texture paths in the folder too: the plug-in joins the model's folder and a
    file name with a backslash on either system, so there every separator is taken as '/'."""
    result = []
    for line in lines:
        if line.startswith(folder + separator):
            path, found, verdict = line[len(folder) + 1 :].partition(": ")
            if folder in verdict:
                verdict = verdict.replace(folder, "<folder>").replace("\\", "/")
            line = "<folder>/" + path.replace(separator, "/") + found + verdict
        result.append(line)
    return result


def compare(folder, args):
    native_code, native, native_err = run([args.native, "check", "-r", folder], 300)
    windows_code, windows, windows_err = run(
        ["timeout", "--kill-after=10", "300", "wine", windows_path(args.windows), "-r",
         windows_path(folder)],
        330,
    )
    if native_code != windows_code:
        return (f"exit {native_code} natively, {windows_code} under Wine"
                f"\n  native: {native_err}\n  wine: {windows_err}")
    native = neutral(native, folder, "/")
    windows = neutral(windows, windows_path(folder), "\\")
    for i, (a, b) in enumerate(zip(native, windows)):
        if a != b:
            return f"line {i + 1}:\n  native: {a}\n  wine:   {b}"
    if len(native) != len(windows):
        return f"{len(native)} lines natively, {len(windows)} under Wine"
    if not native or not any(line.startswith("<folder>/") for line in native):
        return f"no files checked: {native_err}"
    print(f"compare-checks: {len(native) - 1} files of {folder} told alike under Wine "
          f"(exit {native_code}): {native[-1]}", file=sys.stderr)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native", required=True, help="the native tarnvel-host")
    parser.add_argument("--windows", required=True, help="tarnvel-check.exe")
    parser.add_argument("--work", required=True)
    parser.add_argument("folders", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    failed = 0
    for folder in args.folders:
        difference = compare(os.path.abspath(folder), args)
        if difference:
            print(f"DIFFERENT {folder}: {difference}", file=sys.stderr)
            failed += 1
    with open(os.path.join(args.work, "summary"), "w") as f:
        f.write(f"{len(args.folders) - failed} {failed}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
