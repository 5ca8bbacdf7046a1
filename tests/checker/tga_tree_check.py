#!/usr/bin/env python3
"""Runs the checker's --tga on the lookup tree with real BLP textures (tarnvel-tga-tree) and holds
what it writes to an independent decoder; with --windows, also tarnvel-check.exe under Wine on a
second tree made alike, which must print the same lines (but for the tree's folder), answer the
same exit status and leave the same files, byte for byte.

usage: tga_tree_check.py --tree-writer WRITER --native HOST [--real-textures FOLDER]
                         [--windows CHECK_EXE] [--summary FILE] WORK

On the native tree: every file that was there is as it was (but the unfinished TGA an interrupted
run left, which is gone); every new file is a TGA that a line says was written, beside its BLP
file, and holds that file's pixels as tests/textures/blp_oracle.py decodes them; a BLP file a line
says was not converted has no TGA. Under Wine, expects WINEPREFIX and DISPLAY to be set up already
(scripts/wine/wine-env.sh). Writes "<passed> <failed>" to --summary: one for the native tree, one
for the comparison under Wine.
"""
import argparse
import pathlib
import shutil
import subprocess
import sys

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / "textures"))
sys.path.insert(0, str(here.parent.parent / "scripts" / "wine"))
from blp_oracle import check as oracle_check  # noqa: E402
from compare_checks import run  # noqa: E402
from compare_imports import windows_path  # noqa: E402

PARTIAL = "Textures/Footman.tga.tarnvel-partial"


def write_tree(args, root):
    command = [args.tree_writer, str(root)]
    if args.real_textures:
        command.append(args.real_textures)
    subprocess.run(command, check=True, timeout=120)


def contents(root):
    """{path from the root with '/': bytes, or None for a folder}."""
    return {p.relative_to(root).as_posix(): None if p.is_dir() else p.read_bytes()
            for p in sorted(root.rglob("*"))}


def neutral(lines, folder, separator):
    """The lines with the tree's folder taken off the paths they start with, '/' between the
    folders below it."""
    result = []
    for line in lines:
        if line.startswith(folder + separator):
            path, colon, said = line[len(folder) + 1:].partition(": ")
            line = path.replace(separator, "/") + colon + said
        result.append(line)
    return result


def check_native_tree(root, before, lines):
    """What is wrong with what the native run left in root, as a list of sentences."""
    problems = []
    after = contents(root)
    for path, data in before.items():
        if path == PARTIAL:
            if path in after:
                problems.append(f"{path}, left by an interrupted run, is still there")
        elif after.get(path, b"missing") != data:
            problems.append(f"{path} changed")
    written = {}
    for line in neutral(lines, str(root), "/"):
        path, _, said = line.partition(": ")
        if said.startswith("written from "):
            written[path] = said[len("written from "):].split(";")[0]
        elif said.startswith("not converted: ") and path.lower().endswith(".blp"):
            tga = path[:-4] + ".tga"
            if tga in after and tga not in before:
                problems.append(f"{tga} written although the line says {said}")
    new = sorted(set(after) - set(before))
    if new != sorted(written):
        problems.append(f"new files {new}, the lines say {sorted(written)} were written")
    for tga, blp_name in sorted(written.items()):
        blp = (root / tga).parent / blp_name
        problem = oracle_check(blp, root / tga) if tga in after else "no TGA"
        if problem:
            problems.append(f"{tga}: {problem}")
    if not written:
        problems.append("no TGA written")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tree-writer", required=True, help="tarnvel-tga-tree")
    parser.add_argument("--native", required=True, help="the native tarnvel-host")
    parser.add_argument("--real-textures", help="a folder of real BLP files for the tree")
    parser.add_argument("--windows", help="tarnvel-check.exe, run under wine")
    parser.add_argument("--summary")
    parser.add_argument("work")
    args = parser.parse_args()
    work = pathlib.Path(args.work).resolve()
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    passed = failed = 0

    # Two trees whose folders are as long as each other, so that both runs meet the same paths.
    native_root = work / "tree-n"
    write_tree(args, native_root)
    before = contents(native_root)
    code, lines, err = run([args.native, "check", "--tga", "-r", str(native_root)], 300)
    problems = check_native_tree(native_root, before, lines) if code is not None else [err]
    if problems:
        failed += 1
        for problem in problems:
            print(f"FAIL native --tga: {problem}", file=sys.stderr)
    else:
        passed += 1
        print(f"tga tree: {lines[-1]} (exit {code}), every TGA as the independent decoder reads "
              "its BLP file", file=sys.stderr)

    if args.windows:
        windows_root = work / "tree-w"
        write_tree(args, windows_root)
        windows_before = contents(windows_root)
        folder = windows_path(str(windows_root))
        wcode, wlines, werr = run(["timeout", "--kill-after=10", "300", "wine", args.windows,
                                   "--tga", "-r", folder], 330)
        difference = None
        if wcode != code:
            difference = f"exit {code} natively, {wcode} under Wine: {werr}"
        else:
            native = neutral(lines, str(native_root), "/")
            windows = neutral(wlines, folder, "\\")
            for i, (a, b) in enumerate(zip(native, windows)):
                if a != b:
                    difference = f"line {i + 1}:\n  native: {a}\n  wine:   {b}"
                    break
            if difference is None and len(native) != len(windows):
                difference = f"{len(native)} lines natively, {len(windows)} under Wine"
        if difference is None:
            # The trees differ only where a model stores the tree's own path; what the runs
            # wrote must be the same, and what was there stays.
            native_files = contents(native_root)
            windows_files = contents(windows_root)
            native_new = {p: d for p, d in native_files.items() if p not in before}
            windows_new = {p: d for p, d in windows_files.items() if p not in windows_before}
            changed = [p for p, d in windows_before.items()
                       if p != PARTIAL and windows_files.get(p, b"missing") != d]
            if PARTIAL in windows_files:
                changed.append(PARTIAL)
            if sorted(native_new) != sorted(windows_new):
                difference = (f"written natively: {sorted(native_new)}, under Wine: "
                              f"{sorted(windows_new)}")
            elif changed:
                difference = f"changed under Wine (or left there): {changed}"
            else:
                differ = [p for p in native_new if native_new[p] != windows_new[p]]
                if differ:
                    difference = f"files that differ: {differ}"
        if difference:
            failed += 1
            print(f"FAIL tarnvel-check.exe --tga against the native checker: {difference}",
                  file=sys.stderr)
        else:
            passed += 1
            print(f"tga tree: tarnvel-check.exe under Wine printed the same {len(wlines)} lines "
                  f"and wrote the same {len(native_new)} files, byte for byte", file=sys.stderr)

    if args.summary:
        pathlib.Path(args.summary).write_text(f"{passed} {failed}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
