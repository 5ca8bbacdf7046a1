#!/usr/bin/env python3
"""Holds tarnvel-check.exe under Wine to what it must say where a Windows user's paths and habits
differ from Linux: network paths and the long-path form, links and a loop, a folder deeper than
260 characters, wildcards, /? and /r, a quoted folder's trailing backslash, a file held open by
another program, a file given twice, folders outside ASCII and the code page, a folder dropped
onto the program, a folder named like a model file, a folder of text models and, when the test
does not run as root, a file that may not be read.

Builds the cases in WORK and runs each through tarnvel-test-launcher.exe, which gives the
program the exact command line a user's prompt would, holds a file open without sharing, or
starts it in a console of its own. A file that cannot be opened must get the plug-in's own
reason: what tarnvel-host.exe, loading tarnvel.dll, says of the same file in the same state.

Expects WINEPREFIX and DISPLAY to be set up already (wine-env.sh). Writes "<passed> <failed>"
to WORK/summary: one comparison per case."""

import argparse
import os
import re
import shutil
import subprocess
import sys

from compare_imports import windows_path

# A model that reads with nothing to warn about: its one texture is the team colour, which
# names no file.
PLAIN_MODEL = """version 800
model Plain
texture ""
material
  layer 0
geoset 0
  matrices 0
  vertex 0 0 0 0 0 0
  vertex 1 0 0 1 0 0
  vertex 0 1 0 0 1 0
  triangle 0 1 2
bone Root id 0 parent -1 pivot 0 0 0
"""

WINE_SAYS = re.compile(r"^[0-9a-f]{4}:(err|fixme|warn|trace):")
NOT_FOLLOWED = (": it is a link to another folder, which -r does not follow; name it on the "
                "command line to check its files.")


def run(args, launch, cwd, hold=None, own_console=None):
    """Runs the words as one command line through the launcher: (status, out lines, err lines)."""
    command = ["timeout", "--kill-after=10", "120", "wine", windows_path(args.launcher)]
    if hold:
        command += ["--hold", windows_path(hold)]
    if own_console:
        command += ["--own-console", "--out", windows_path(own_console)]
    command += ["--"] + launch
    done = subprocess.run(command, cwd=cwd, stdin=subprocess.DEVNULL, capture_output=True)
    out = done.stdout.decode("utf-8", "replace")
    if own_console:
        with open(own_console, "rb") as f:
            out = f.read().decode("utf-8", "replace")
    lines = lambda text: text.replace("\r\n", "\n").splitlines()
    # Wine's own messages ("0044:err:winediag:...") are not the program's.
    err = [l for l in lines(done.stderr.decode("utf-8", "replace")) if not WINE_SAYS.match(l)]
    return done.returncode, lines(out), err


def quoted(path):
    return '"' + path + '"'


def dll_reason(args, work, path, hold=None):
    """What tarnvel.dll's read command says of the file, through tarnvel-host.exe."""
    status, _, err = run(args, [quoted(windows_path(args.host)), "import", quoted(path), "--quiet"],
                         work, hold=hold)
    for line in err:
        said, found, rest = line.partition("the plug-in could not read ")
        if found:
            return rest.partition(": ")[2]
    return f"(no reason from tarnvel-host.exe, exit {status}: {err})"


def build(args, work):
    """The tree of cases in WORK; answers the long folder's path below WORK."""
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    description = os.path.join(work, "plain.txt")
    with open(description, "w") as f:
        f.write(PLAIN_MODEL)
    plain = os.path.join(work, "plain.mdx")
    subprocess.run([args.make_sample, description, plain], check=True, stdout=subprocess.DEVNULL)

    def put(relative, source=plain, text=None):
        path = os.path.join(work, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        if text is None:
            shutil.copyfile(source, path)
        else:
            with open(path, "w") as f:
                f.write(text)
        return path

    put("models/plain.mdx")
    put("models/empty.mdx", text="MDLX")
    # Its 8.3 name, PLAIN~1.MDX, is one that *.mdx matches.
    put("models/plain.mdxold")
    put("models/notes.txt", text="notes")
    put("models/folder.mdx/inner.mdx")
    put("tree/a.mdx")
    os.makedirs(os.path.join(work, "tree/sub"))
    os.symlink(os.path.join(work, "tree"), os.path.join(work, "tree/sub/loop"))
    os.symlink(os.path.join(work, "models"), os.path.join(work, "tree/elsewhere"))
    long = os.path.join("long", "k" * 90, "l" * 90, "m" * 90)
    put(os.path.join(long, "deep.mdx"))
    put("my models/plain.mdx")
    put("my models/sub/b.mdx")
    put("Modèles/plain.mdx")
    put("Модели/plain.mdx")
    for name in ("a.mdl", "b.mdl", "c.MDL"):
        put("text/" + name, text="Version {\n\tFormatVersion 800,\n}\n")
    put("held/locked.mdx")
    put("unreadable/secret.mdx")
    os.chmod(os.path.join(work, "unreadable/secret.mdx"), 0)
    # \\localhost\share is the models folder: Wine finds network shares under dosdevices/unc.
    unc = os.path.join(os.environ["WINEPREFIX"], "dosdevices", "unc", "localhost")
    os.makedirs(unc, exist_ok=True)
    if os.path.lexists(os.path.join(unc, "share")):
        os.remove(os.path.join(unc, "share"))
    os.symlink(os.path.join(work, "models"), os.path.join(unc, "share"))
    return long.replace("/", "\\")


def cases(args, work, long):
    """(what, words after the program, expected status, out lines, err lines, options)."""
    w = windows_path(work)
    # With the old full-path rewrite, \\tmp\<rest> became Z:\tmp\<rest>, which exists.
    server, share, *rest = work.strip("/").split("/")
    trap = "\\\\" + "\\".join([server, share] + rest + ["models", "plain.mdx"])
    missing = "\\\\localhost\\share\\missing.mdx"
    locked = "held\\locked.mdx"
    folder_text = dll_reason(args, work, "models\\folder.mdx")
    deep = long + "\\deep.mdx"
    yield ("a network path", ["\\\\localhost\\share\\plain.mdx"], 0,
           ["\\\\localhost\\share\\plain.mdx: ok", "1 file: 1 ok"], [], {})
    yield ("a network path that names nothing", [missing], 2,
           [f"{missing}: {dll_reason(args, work, missing)}", "1 file: 0 ok, 1 could not be read"],
           [], {})
    yield ("a network path is not a path on the current drive", [trap], 2,
           [f"{trap}: {dll_reason(args, work, trap)}", "1 file: 0 ok, 1 could not be read"], [],
           {})
    for path in (f"\\\\?\\{w}\\models\\plain.mdx", "\\\\?\\UNC\\localhost\\share\\plain.mdx"):
        yield ("the long-path form", [path], 0, [f"{path}: ok", "1 file: 1 ok"], [], {})
    yield ("links and a loop are passed over", ["-r", "tree"], 0,
           ["tree\\a.mdx: ok", "1 file: 1 ok"],
           [f"tarnvel-check: passed over tree\\elsewhere{NOT_FOLLOWED}",
            f"tarnvel-check: passed over tree\\sub\\loop{NOT_FOLLOWED}"], {})
    yield ("a link given by name is followed", ["tree\\elsewhere"], 2,
           ["tree\\elsewhere\\empty.mdx: No geometry found.", "tree\\elsewhere\\plain.mdx: ok",
            "2 files: 1 ok, 1 without geometry"], [], {})
    yield ("a folder past 260 characters", ["-r", "long"], 0, [f"{deep}: ok", "1 file: 1 ok"],
           [], {})
    yield ("*.mdx matches long names only", ["models\\*.mdx"], 2,
           ["models\\empty.mdx: No geometry found.", f"models\\folder.mdx: {folder_text}",
            "models\\folder.mdx\\inner.mdx: ok", "models\\plain.mdx: ok",
            "4 files: 2 ok, 1 without geometry, 1 not a model file"], [], {})
    yield ("? matches one character", ["models\\pl?in.*"], 0,
           ["models\\plain.mdx: ok", "models\\plain.mdxold: ok", "2 files: 2 ok"], [], {})
    yield ("a wildcard that matches nothing", ["models\\*.mdl"], 2, [],
           ["tarnvel-check: no file or folder matches models\\*.mdl."], {})
    yield ("a folder named like a model file", ["models\\folder.mdx", "models\\plain.mdx"], 2,
           [f"models\\folder.mdx: {folder_text}", "models\\folder.mdx\\inner.mdx: ok",
            "models\\plain.mdx: ok", "3 files: 2 ok, 1 not a model file"], [], {})
    both = ["my models\\plain.mdx: ok", "my models\\sub\\b.mdx: ok", "2 files: 2 ok"]
    yield ("/r", ["/r", quoted("my models")], 0, both, [], {})
    yield ("a quoted folder's trailing backslash", [quoted("my models\\")], 0,
           ["my models\\plain.mdx: ok", "1 file: 1 ok"], [], {})
    yield ("a quoted folder's trailing backslash, then /r", [quoted("my models\\"), "/r"], 0,
           both, [], {})
    yield ("a file held open by another program", [locked], 2,
           [f"{locked}: {dll_reason(args, work, locked, hold=os.path.join(work, locked))}",
            "1 file: 0 ok, 1 could not be read"], [], {"hold": os.path.join(work, locked)})
    yield ("a file given twice, in two spellings and in its folder",
           ["models\\plain.mdx", "MODELS\\PLAIN.MDX", "models\\.\\plain.mdx", "models"], 2,
           ["models\\plain.mdx: ok", "models\\empty.mdx: No geometry found.",
            "2 files: 1 ok, 1 without geometry"], [], {})
    yield ("folders outside ASCII and the code page", ["-r", "Modèles", "Модели"], 0,
           ["Modèles\\plain.mdx: ok", "Модели\\plain.mdx: ok", "2 files: 2 ok"], [], {})
    dropped = f"{w}\\my models"
    yield ("a folder dropped onto the program", [quoted(dropped)], 0,
           [f"{dropped}\\plain.mdx: ok", f"{dropped}\\sub\\b.mdx: ok", "2 files: 2 ok"], [],
           {"own_console": os.path.join(work, "dropped.txt")})
    yield ("a folder of text models", ["text"], 1, [],
           ["tarnvel-check: text holds no .mdx files, only 3 text models (.mdl): the plug-in "
            "reads binary MDX files, so convert the text models to .mdx to check them."], {})
    if os.geteuid() != 0:
        secret = "unreadable\\secret.mdx"
        yield ("a file that may not be read", [secret], 2,
               [f"{secret}: {dll_reason(args, work, secret)}",
                "1 file: 0 ok, 1 could not be read"], [], {})
    else:
        print("check-windows-paths: running as root, which reads any file: the case of a file "
              "that may not be read is left out", file=sys.stderr)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--checker", required=True, help="tarnvel-check.exe")
    parser.add_argument("--host", required=True, help="tarnvel-host.exe, with tarnvel.dll beside")
    parser.add_argument("--launcher", required=True, help="tarnvel-test-launcher.exe")
    parser.add_argument("--make-sample", required=True, help="the native tarnvel-make-sample")
    parser.add_argument("--work", required=True)
    args = parser.parse_args()
    for tool in ("checker", "host", "launcher", "make_sample"):
        setattr(args, tool, os.path.abspath(getattr(args, tool)))
    work = os.path.abspath(args.work)
    long = build(args, work)
    checker = quoted(windows_path(args.checker))
    passed = failed = 0

    usage_status, usage, _ = run(args, [checker, "/?"], work)
    wide = [line for line in usage if len(line) > 79]
    if usage_status == 0 and usage[:1] == ["usage: tarnvel-check [-r] [--tga] FILE|FOLDER..."] and not wide:
        passed += 1
    else:
        print(f"FAIL /?: exit {usage_status}, {usage[:1]}, lines past 79 columns: {wide}",
              file=sys.stderr)
        failed += 1

    for what, words, status, out, err, options in cases(args, work, long):
        got = run(args, [checker] + words, work, **options)
        if got == (status, out, err):
            passed += 1
            continue
        failed += 1
        print(f"FAIL {what}: {' '.join(words)}", file=sys.stderr)
        print(f"  expected exit {status}\n    " + "\n    ".join(out + err), file=sys.stderr)
        print(f"  got exit {got[0]}\n    " + "\n    ".join(got[1] + got[2]), file=sys.stderr)
    print(f"check-windows-paths: {passed} cases as they should be, {failed} not", file=sys.stderr)
    with open(os.path.join(work, "summary"), "w") as f:
        f.write(f"{passed} {failed}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
