#!/usr/bin/env python3
"""Runs the checker's --tga on the lookup tree with real BLP textures (tarnvel-tga-tree), or with
--dds on the newer model's tree of DDS textures, and holds what it writes to an independent
decoder; with --windows, also tarnvel-check.exe under Wine on a second tree made alike, which must
print the same lines (but for the tree's folder), answer the same exit status and leave the same
files, byte for byte.

usage: tga_tree_check.py [--dds] --tree-writer WRITER --native HOST [--real-textures FOLDER]
                         [--windows CHECK_EXE --windows-host HOST_EXE] [--summary FILE] WORK

On the native tree: every file that was there is as it was (the unfinished TGA an interrupted
run left too, which a line names); every new file is a TGA that a line says was written, beside
its texture file, and holds that file's pixels as tests/textures/blp_oracle.py or dds_oracle.py
(python3-pil) decodes them, the one its first bytes name; a texture file a line says was not
converted has no TGA. On either tree, an import of each model before the run (through
tarnvel.dll under Wine) gives the host each texture file a line says a TGA was written from, and
afterwards what the lines say: the TGA, or the texture file beside the model; and a second run
prints the same lines, those written now already there, with the same total. Under Wine, expects WINEPREFIX and DISPLAY to be set up already (scripts/wine/wine-env.sh).
Writes "<passed> <failed>" to --summary: one for the native tree, one for the comparison under
Wine.
"""
import argparse
import json
import pathlib
import re
import shutil
import subprocess
import sys

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent / "textures"))
sys.path.insert(0, str(here.parent.parent / "scripts" / "wine"))
from blp_oracle import check as blp_check  # noqa: E402
from dds_oracle import check as dds_check  # noqa: E402
from compare_checks import run  # noqa: E402
from compare_imports import windows_path  # noqa: E402

PARTIAL = "Textures/Footman.tga.tarnvel-partial"
# What a line adds to a file's name when its first bytes say it is of the other format.
READ_AS = re.compile(r" \(a (BLP|DDS) file, as its first bytes say\)")


def write_tree(args, root):
    command = [args.tree_writer] + (["--dds"] if args.dds else []) + [str(root)]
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
        if after.get(path, b"missing") != data:
            problems.append(f"{path} changed")
    leftover = f"{PARTIAL}: left by an interrupted run: delete it when no run is going."
    if PARTIAL in before and leftover not in neutral(lines, str(root), "/"):
        problems.append(f"no line names {PARTIAL}")
    written = {}
    for line in neutral(lines, str(root), "/"):
        path, _, said = READ_AS.sub("", line).partition(": ")
        if said.startswith("written from "):
            written[path] = said[len("written from "):].split(", which ")[0]
        elif ", not converted: " in said and path.lower().endswith((".blp", ".dds")):
            tga = path[:-4] + ".tga"
            if tga in after and tga not in before:
                problems.append(f"{tga} written although the line says {said}")
    new = sorted(set(after) - set(before))
    if new != sorted(written):
        problems.append(f"new files {new}, the lines say {sorted(written)} were written")
    for tga, source_name in sorted(written.items()):
        source = (root / tga).parent / source_name
        oracle_check = dds_check if source.read_bytes()[:4] == b"DDS " else blp_check
        problem = oracle_check(source, root / tga) if tga in after else "no TGA"
        if problem:
            problems.append(f"{tga}: {problem}")
    if not written:
        problems.append("no TGA written")
    return problems


def import_command(args, windows, model, out):
    """The command that imports model into the JSON file out, natively or under Wine."""
    if windows:
        return ["timeout", "--kill-after=10", "90", "wine", args.windows_host, "import",
                windows_path(str(model)), "--quiet", "--json", windows_path(str(out))]
    return [args.native, "import", str(model), "--quiet", "--json", str(out)]


def given_paths(args, windows, root, folder, separator, work, when="after"):
    """The texture paths the import of each model of the tree gives the host, from the tree's
    root with '/', in small letters: rule 1 keeps the letters the model gives."""
    given = set()
    for i, model in enumerate(sorted(root.rglob("*.mdx"))):
        out = work / f"given-{when}-{'w' if windows else 'n'}-{i}.json"
        subprocess.run(import_command(args, windows, model, out), stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=120)
        if not out.exists():
            return None
        for material in json.loads(out.read_text(encoding="utf-8"))["model"]["materials"]:
            for texture in material["textures"]:
                path = texture["path"]
                if path.startswith(folder + separator):
                    given.add(path[len(folder) + 1:].replace("\\", "/").lower())
    return given


def source_of(tga, said):
    """The texture file a line of the TGA tga says it was written from or lies beside, from the
    tree's root with '/', or None."""
    said = READ_AS.sub("", said)
    for start in ("written from ", "already there, left as it is, beside "):
        if said.startswith(start):
            return tga.rsplit("/", 1)[0] + "/" + said[len(start):].split(", which ")[0]
    return None


def check_given_before(lines, given):
    """What is wrong with the paths the host is given before --tga has run: each texture file a
    TGA was written from."""
    if given is None:
        return ["an import wrote no outcome"]
    problems = []
    for line in lines:
        path, _, said = line.partition(": ")
        source = source_of(path, said) if said.startswith("written from ") else None
        if source and source.lower() not in given:
            problems.append(f"before the run the host is not given {source}: {line}")
    return problems


def check_given(lines, given):
    """What is wrong with the paths the host is given once --tga has run, against what the lines
    say it is given."""
    if given is None:
        return ["an import wrote no outcome"]
    problems = []
    still = re.compile(r"; the import still gives the host (.+) itself, as it lies beside")
    for line in lines:
        path, _, said = line.partition(": ")
        source = still.search(said)
        if said.endswith("; the import gives the host the TGA.") and source_of(path, said):
            wanted, other = path, source_of(path, said)
        elif source:
            wanted, other = path.rsplit("/", 1)[0] + "/" + source.group(1), path
        else:
            continue
        if wanted.lower() not in given:
            problems.append(f"the host is not given {wanted}, which the line says it is: {line}")
        if other.lower() in given:
            problems.append(f"the host is given {other}, which the line says it is not: {line}")
    return problems


def check_second_run(first, second):
    """What is wrong with a second run's lines: the same as the first's, but each TGA written
    then already there, and the same number of textures."""
    # A TGA already there is not read, nor the file beside it.
    expected = [READ_AS.sub("", line.replace(": written from ",
                                             ": already there, left as it is, beside ", 1))
                if ": written from " in line else line for line in first[:-1]]
    problems = []
    if second[:-1] != expected:
        differ = [f"  first: {a}\n  again: {b}" for a, b in zip(expected, second) if a != b]
        problems.append("a second run tells other textures:\n" + "\n".join(differ[:3]))
    total = re.compile(r"(\d[\d,]*) textures?")
    if not second or total.search(second[-1]) is None or (
            total.search(first[-1]).group(1) != total.search(second[-1]).group(1)):
        problems.append(f"totals differ: {first[-1]} / {second[-1] if second else None}")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dds", action="store_true", help="the DDS tree")
    parser.add_argument("--tree-writer", required=True, help="tarnvel-tga-tree")
    parser.add_argument("--native", required=True, help="the native tarnvel-host")
    parser.add_argument("--real-textures", help="a folder of real texture files for the tree")
    parser.add_argument("--windows", help="tarnvel-check.exe, run under wine")
    parser.add_argument("--windows-host", help="tarnvel-host.exe, which imports through the DLL")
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
    given_before = given_paths(args, False, native_root, str(native_root), "/", work,
                               "before")
    code, lines, err = run([args.native, "check", "--tga", "-r", str(native_root)], 300)
    problems = check_native_tree(native_root, before, lines) if code is not None else [err]
    native_lines = neutral(lines, str(native_root), "/")
    problems += check_given_before(native_lines, given_before)
    problems += check_given(native_lines,
                            given_paths(args, False, native_root, str(native_root), "/", work))
    code2, lines2, err2 = run([args.native, "check", "--tga", "-r", str(native_root)], 300)
    native_again = neutral(lines2, str(native_root), "/")
    problems += check_second_run(native_lines, native_again) if code2 == code else [
        f"a second run answers {code2}, the first {code}: {err2}"]
    if problems:
        failed += 1
        for problem in problems:
            print(f"FAIL native --tga: {problem}", file=sys.stderr)
    else:
        passed += 1
        print(f"tga tree: {lines[-1]} (exit {code}), every TGA as the independent decoder reads "
              "its texture file, the import gives the host what the lines say before the run "
              "and after it, and a second run counts the same textures", file=sys.stderr)

    if args.windows:
        windows_root = work / "tree-w"
        write_tree(args, windows_root)
        windows_before = contents(windows_root)
        folder = windows_path(str(windows_root))
        windows_given_before = given_paths(args, True, windows_root, folder, "\\", work,
                                           "before") if args.windows_host else None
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
                       if windows_files.get(p, b"missing") != d]
            if sorted(native_new) != sorted(windows_new):
                difference = (f"written natively: {sorted(native_new)}, under Wine: "
                              f"{sorted(windows_new)}")
            elif changed:
                difference = f"changed under Wine (or left there): {changed}"
            else:
                differ = [p for p in native_new if native_new[p] != windows_new[p]]
                if differ:
                    difference = f"files that differ: {differ}"
        if difference is None and args.windows_host:
            given = given_paths(args, True, windows_root, folder, "\\", work)
            problems = check_given_before(neutral(wlines, folder, "\\"), windows_given_before)
            problems += check_given(neutral(wlines, folder, "\\"), given)
            if problems:
                difference = "through tarnvel.dll: " + "; ".join(problems)
        if difference is None:
            again_code, again, again_err = run(["timeout", "--kill-after=10", "300", "wine",
                                                args.windows, "--tga", "-r", folder], 330)
            if again_code != code2 or neutral(again, folder, "\\") != native_again:
                difference = (f"a second run differs from the native one (exit {again_code}, "
                              f"natively {code2}): {again_err}")
        if difference:
            failed += 1
            print(f"FAIL tarnvel-check.exe --tga against the native checker: {difference}",
                  file=sys.stderr)
        else:
            passed += 1
            print(f"tga tree: tarnvel-check.exe under Wine printed the same {len(wlines)} lines "
                  f"and wrote the same {len(native_new)} files, byte for byte, tarnvel.dll gives "
                  "the host what they say, and a second run prints the same lines as natively",
                  file=sys.stderr)

    if args.summary:
        pathlib.Path(args.summary).write_text(f"{passed} {failed}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
