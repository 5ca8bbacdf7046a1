#!/usr/bin/env python3
"""Writes the JSON outcome of every file of the comparison set, imported through the native
tarnvel-host, into one folder, with the model's folder replaced by a token: two snapshots taken
before and after a change are compared with `diff -r`.

usage: snapshot-imports.py HOST OUT [MODEL_FILE|FOLDER ...]
Without models the set is the two samples, ../shared/corpus (with reforged/) and the committed
fuzz inputs (fuzz/corpus, fuzz/regression), as the Windows comparison takes them."""

import concurrent.futures
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine"))
from compare_imports import model_files, neutral  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def default_set():
    paths = [os.path.join(ROOT, "examples", "sample.mdx"),
             os.path.join(ROOT, "examples", "sample_1100.mdx")]
    for folder in ("../shared/corpus", "../shared/corpus/reforged", "fuzz/corpus",
                   "fuzz/regression"):
        path = os.path.normpath(os.path.join(ROOT, folder))
        if os.path.isdir(path):
            paths.append(path)
    return paths


def snapshot(host, out, model):
    # One name per file, the same from any checkout: its path from the checkout's root, or from
    # the folder above it for the shared files, "/" written as "--".
    folder = os.path.dirname(model)
    inside = os.path.commonpath([model, ROOT]) == ROOT
    relative = os.path.relpath(model, ROOT if inside else os.path.dirname(ROOT))
    name = relative.replace(os.sep, "--").lstrip(".-") + ".json"
    target = os.path.join(out, name)
    scratch = target + ".raw"
    done = subprocess.run([host, "import", model, "--quiet", "--json", scratch],
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=120)
    if not os.path.exists(scratch):
        return f"{model}: no JSON (exit {done.returncode}): {done.stderr.decode(errors='replace')}"
    with open(scratch, "rb") as f:
        outcome = json.loads(f.read().decode("utf-8"), parse_float=str, parse_int=str)
    os.remove(scratch)
    outcome["file"] = "<model>"
    outcome["exit"] = str(done.returncode)
    with open(target, "w") as f:
        json.dump(neutral(outcome, [folder]), f, indent=1, sort_keys=True)
        f.write("\n")
    return None


def main():
    if len(sys.argv) < 3:
        print(__doc__, file=sys.stderr)
        return 2
    host = os.path.abspath(sys.argv[1])
    out = sys.argv[2]
    os.makedirs(out, exist_ok=True)
    files = model_files(sys.argv[3:] or default_set())
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        problems = [p for p in pool.map(lambda m: snapshot(host, out, m), files) if p]
    for problem in problems:
        print(problem, file=sys.stderr)
    print(f"snapshot: {len(files) - len(problems)} of {len(files)} files in {out}",
          file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
