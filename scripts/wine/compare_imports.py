#!/usr/bin/env python3
"""Imports each model file twice, through the native tarnvel-host and through tarnvel-host.exe
with tarnvel.dll under Wine, and checks that both JSON outcomes are the same, floats to the last
digit. The model's folder is the only thing allowed to differ: it is a Windows path under Wine.
Natively each model is opened through a link to its folder whose path is exactly as long as the
folder's Windows spelling, so that the texture paths the plug-in composes have the same length on
both sides: a path past the host's 255 characters is left out, and the model's folder must not
decide that differently under Wine. With --root, the link is to that folder above the models, so
that the texture lookup finds the same folders above a model on both sides.

Expects WINEPREFIX and DISPLAY to be set up already (wine-env.sh). Writes "<passed> <failed>"
to WORK/summary."""

import argparse
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile
import threading


def model_files(paths):
    files = []
    for path in paths:
        if os.path.isdir(path):
            # Model files, and the fuzz corpora's inputs, which are named by their hash.
            files += sorted(
                os.path.join(path, name)
                for name in os.listdir(path)
                if os.path.isfile(os.path.join(path, name))
                and not name.lower().endswith((".md", ".tsv", ".txt", ".json"))
            )
        else:
            files.append(path)
    return [os.path.abspath(f) for f in files]


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


_links = {}
_links_lock = threading.Lock()
_links_root = None


def native_folder(folder):
    """A link to folder whose path is as long as windows_path(folder), or folder itself when no
    such path can be made (a folder too short for the links' own folder)."""
    global _links_root
    target = len(windows_path(folder))
    with _links_lock:
        if folder in _links:
            return _links[folder]
        if _links_root is None:
            _links_root = tempfile.mkdtemp(prefix="tl", dir="/tmp")
        base = os.path.join(_links_root, f"{len(_links)}")
        link = folder
        if len(base) < target:
            link = base + "x" * (target - len(base))
            os.symlink(folder, link)
        _links[folder] = link
        return link


def remove_links():
    if _links_root is not None:
        for link in _links.values():
            if os.path.islink(link):
                os.unlink(link)
        os.rmdir(_links_root)


def load(path):
    # Numbers stay the text that was written, so that equal means equal to the last digit.
    with open(path, "rb") as f:
        return json.loads(f.read().decode("utf-8"), parse_float=str, parse_int=str)


def neutral(value, folders, roots=()):
    """The outcome with the model's folder, in either spelling, replaced by one token; and with
    a folder above it (roots, in either spelling) replaced by another, the separators below it
    taken alike: the plug-in joins names with a backslash to the model's path as the host gave
    it, which natively has slashes."""
    if isinstance(value, dict):
        return {k: neutral(v, folders, roots) for k, v in value.items()}
    if isinstance(value, list):
        return [neutral(v, folders, roots) for v in value]
    if isinstance(value, str):
        for folder in folders:
            if value.startswith(folder):
                return "<model folder>" + value[len(folder) :]
        for root in roots:
            if value.startswith(root):
                return "<root>" + value[len(root) :].replace("/", "\\")
    return value


def first_difference(a, b, where="$"):
    if type(a) is not type(b):
        return f"{where}: {a!r} vs {b!r}"
    if isinstance(a, dict):
        for key in list(a) + [k for k in b if k not in a]:
            if key not in a or key not in b:
                return f"{where}.{key}: only on one side"
            found = first_difference(a[key], b[key], f"{where}.{key}")
            if found:
                return found
        return None
    if isinstance(a, list):
        for i, (x, y) in enumerate(zip(a, b)):
            found = first_difference(x, y, f"{where}[{i}]")
            if found:
                return found
        if len(a) != len(b):
            return f"{where}: {len(a)} vs {len(b)} items"
        return None
    return None if a == b else f"{where}: {a!r} vs {b!r}"


def run(command, timeout):
    try:
        done = subprocess.run(
            command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout
        )
        return done.returncode, done.stderr.decode("utf-8", "replace").strip()
    except subprocess.TimeoutExpired:
        return None, f"no answer within {timeout} s"


def compare(index, model, args):
    native_json = os.path.join(args.work, f"{index:04d}-native.json")
    windows_json = os.path.join(args.work, f"{index:04d}-windows.json")
    folder = os.path.dirname(model)
    if args.root:
        # The folders above the model up to the root must be the same folders on both sides.
        linked = native_folder(args.root) + model[len(args.root):]
    else:
        linked = os.path.join(native_folder(folder), os.path.basename(model))
    native_code, native_err = run(
        [args.native, "import", linked, "--quiet", "--json", native_json], 60
    )
    windows_code, windows_err = run(
        ["timeout", "--kill-after=10", "90", "wine", args.windows, "import",
         windows_path(model), "--quiet", "--json", windows_path(windows_json)],
        120,
    )
    name = os.path.basename(model)
    if native_code != windows_code:
        return name, False, None, (
            f"exit {native_code} natively, {windows_code} under Wine"
            f"\n  native: {native_err}\n  wine: {windows_err}"
        )
    if not (os.path.exists(native_json) and os.path.exists(windows_json)):
        return name, False, None, f"no JSON written (exit {native_code}): {windows_err}"
    folders = [os.path.dirname(linked), windows_path(folder)]
    roots = [native_folder(args.root), windows_path(args.root)] if args.root else []
    native = load(native_json)
    windows = load(windows_json)
    # Each host names the file its own way; anything else with the folder in it is the plug-in's.
    if native.get("file") != linked or windows.get("file") != windows_path(model):
        return name, False, None, f"file {native.get('file')!r} vs {windows.get('file')!r}"
    native["file"] = windows["file"] = "<model>"
    native = neutral(native, folders, roots)
    windows = neutral(windows, folders, roots)
    imported = native.get("import") == "1"
    difference = first_difference(native, windows)
    return name, difference is None, imported, difference


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--native", required=True)
    parser.add_argument("--windows", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--jobs", type=int, default=4)
    parser.add_argument("--root", help="a folder above the models whose paths may name files in it")
    parser.add_argument("models", nargs="+")
    args = parser.parse_args()
    os.makedirs(args.work, exist_ok=True)
    args.windows = windows_path(os.path.abspath(args.windows))
    args.root = os.path.abspath(args.root) if args.root else None

    files = model_files(args.models)
    if not files:
        print("compare: no model files", file=sys.stderr)
        return 1
    try:
        with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
            results = list(pool.map(lambda item: compare(*item, args), enumerate(files)))
    finally:
        remove_links()

    same = [r for r in results if r[1]]
    for name, equal, _, difference in results:
        if not equal:
            print(f"DIFFERENT {name}: {difference}", file=sys.stderr)
    imported = sum(1 for r in same if r[2])
    print(
        f"compare: {len(same)} of {len(files)} files give the same JSON under Wine as natively "
        f"({imported} of them imported)",
        file=sys.stderr,
    )
    with open(os.path.join(args.work, "summary"), "w") as f:
        f.write(f"{len(same)} {len(files) - len(same)}\n")
    return 0 if len(same) == len(files) else 1


if __name__ == "__main__":
    sys.exit(main())
