#!/usr/bin/env python3
"""Runs the checker's --tga on a tree where hostile things already have the names it writes, the
TGA's own and its temporary one (links to files inside and outside the tree, to a folder and to
nothing, a folder, a pipe, a device, a user's file, one at a temporary-looking name), with a
read-only folder and a full disk, and then kills a run mid-write and runs again; natively and,
with --windows, tarnvel-check.exe under Wine on a tree made alike, and in a folder past 260
characters.

usage: tga_hostile_check.py --tree-writer WRITER --native HOST
                            [--windows CHECK_EXE --launcher LAUNCHER_EXE] [--summary FILE] WORK

Each run must leave every byte that was there as it was (a link's target too, and what lies
outside the tree), replace no link, write only the TGAs its lines say were written, and give
each case the line it expects. The temporary names are the run's own (its process number): a
run's hostile temporary names are made once it is started and before it runs (natively in the
child before it becomes the checker, under Wine through the launcher's --pid and --go). The full
disk is a small tmpfs and the read-only folder a read-only one where this user may mount them
(root); elsewhere a file-size limit stands for the full disk natively, and folder permissions for
the read-only folder. Under Wine, expects WINEPREFIX and DISPLAY to be set up already
(scripts/wine/wine-env.sh). Writes "<passed> <failed>" to --summary: one for each platform.
"""
import argparse
import os
import pathlib
import resource
import shutil
import signal
import subprocess
import sys
import time

here = pathlib.Path(__file__).resolve().parent
sys.path.insert(0, str(here.parent.parent / "scripts" / "wine"))
from compare_imports import windows_path  # noqa: E402
from tga_tree_check import neutral  # noqa: E402

SUFFIX = ".tarnvel-partial"
LEFT = ": left by an interrupted run: delete it when no run is going."
GIVES_TGA = ", which 1 model uses; the import gives the host the TGA."

# The textures of the model, in the order it names them: (stored path, what has the TGA's name,
# what has the run's first temporary name). The lines come in this order.
TEXTURES = [
    ("Textures\\Plain.blp", None, None),
    ("Textures\\Mine.blp", "file", None),
    ("Textures\\LinkOut.blp", "link-outside", None),
    ("Textures\\LinkIn.blp", "link-inside", None),
    ("Textures\\Dangling.blp", "link-to-nothing", None),
    ("Textures\\Folder.blp", "folder", None),
    ("Textures\\LinkFolder.blp", "link-to-folder", None),
    ("Textures\\Fifo.blp", "fifo", None),
    ("Textures\\Device.blp", "device", None),
    ("Textures\\TmpMine.blp", None, "file"),
    ("Textures\\TmpLinkOut.blp", None, "link-outside"),
    ("Textures\\TmpDangling.blp", None, "link-to-nothing"),
    ("Textures\\TmpFolder.blp", None, "folder"),
    ("Textures\\TmpFifo.blp", None, "fifo"),
    ("Textures\\Old.blp", None, None),  # a file at the name runs before this one used
    ("ReadOnly\\Locked.blp", None, None),
    ("Full\\Big.blp", None, None),
]


def put(path, what, outside, make=True):
    """Makes what at path, a hostile thing, its targets in outside (beyond the tree), and
    answers {path: what it is} of what it made, as snapshot() tells it; with make false, only
    answers."""
    name = path.name
    made = {}
    if what == "file":
        made[path] = ("file", b"the user's own " + name.encode())
    elif what == "link-outside":
        target = outside / (name + ".target")
        made[target] = ("file", b"outside the tree")
        made[path] = ("link", str(target))
    elif what == "link-inside":
        made[path.parent / "Inside.bin"] = ("file", b"inside the tree")
        made[path] = ("link", "Inside.bin")
    elif what == "link-to-nothing":
        made[path] = ("link", str(outside / (name + ".missing")))
    elif what == "folder":
        made[path] = ("folder",)
    elif what == "link-to-folder":
        made[path] = ("link", str(outside))
    elif what == "fifo":
        made[path] = ("fifo",)
    elif what == "device":
        made[path] = ("link", "/dev/null")
    for made_path, (kind, *content) in made.items() if make else ():
        made_path.parent.mkdir(parents=True, exist_ok=True)
        if kind == "file":
            made_path.write_bytes(content[0])
        elif kind == "link":
            os.symlink(content[0], made_path)
        elif kind == "folder":
            made_path.mkdir()
        else:
            os.mkfifo(made_path)
    return {str(p): w for p, w in made.items()}


def what_is(path):
    """What path is: a link's target, a folder, a pipe, or a file's bytes."""
    if path.is_symlink():
        return ("link", os.readlink(path))
    if path.is_dir():
        return ("folder",)
    if path.is_fifo():
        return ("fifo",)
    return ("file", path.read_bytes())


def snapshot(*roots):
    """{path: what it is} of everything below the roots."""
    return {str(pathlib.Path(folder) / name): what_is(pathlib.Path(folder) / name)
            for root in roots for folder, folders, files in os.walk(root)
            for name in folders + files}


class Mounts:
    """A small tmpfs for the full disk and the read-only folder, where this user may mount one;
    unmounted when done. One file system for both, bound into the tree, so that no two files
    share an inode number (Wine tells every tmpfs by the same volume number)."""

    def __init__(self, disk):
        self.disk = disk
        self.mounted = []

    def _mount(self, *words):
        done = subprocess.run(["mount"] + list(words), capture_output=True)
        if done.returncode == 0:
            self.mounted.append(pathlib.Path(words[-1]))
        return done.returncode == 0

    def place(self, full, read_only):
        """Moves the folders full and read_only onto the disk, the first with little room and
        the second read-only; answers whether it could."""
        if os.geteuid() != 0:
            return False
        self.disk.mkdir(parents=True, exist_ok=True)
        if not self._mount("-t", "tmpfs", "-o", "size=256k", "tmpfs", str(self.disk)):
            return False
        for folder in (full, read_only):
            shutil.copytree(folder, self.disk / folder.name)
            shutil.rmtree(folder)
            folder.mkdir()
            if not self._mount("--bind", str(self.disk / folder.name), str(folder)):
                return False
        return subprocess.run(["mount", "-o", "remount,bind,ro", str(read_only)],
                              capture_output=True).returncode == 0

    def release(self):
        for folder in reversed(self.mounted):
            if subprocess.run(["umount", str(folder)], capture_output=True).returncode != 0:
                subprocess.run(["umount", "-l", str(folder)], capture_output=True)
        self.mounted = []


def make_tree(args, root, outside, mounts):
    """The model and its textures, the hostile things at the TGAs' own names, a full disk and a
    read-only folder; answers how the last two were made."""
    shutil.rmtree(root, ignore_errors=True)
    shutil.rmtree(outside, ignore_errors=True)
    outside.mkdir(parents=True)
    subprocess.run([args.tree_writer, str(root / "unit.mdx")] + [t for t, _, _ in TEXTURES],
                   check=True, timeout=60)
    for stored, final, _ in TEXTURES:
        if final:
            put((root / stored.replace("\\", "/")).with_suffix(".tga"), final, outside)
    put(root / "Textures" / ("Old.tga" + SUFFIX), "file", outside)
    if mounts.place(root / "Full", root / "ReadOnly"):
        return True, "read-only disk"
    mounts.release()
    if os.geteuid() == 0:
        return False, None  # root may write anywhere
    (root / "ReadOnly").chmod(0o555)
    return False, "permissions"


def put_temporaries(root, outside, pid, make=True):
    """The hostile things at the run's first temporary names, as put() answers them."""
    made = {}
    for stored, _, temporary in TEXTURES:
        if temporary:
            tga = (root / stored.replace("\\", "/")).with_suffix(".tga")
            made.update(put(tga.parent / f"{tga.name}.{pid}{SUFFIX}", temporary, outside, make))
    return made


def expected_lines(windows, pid, full, read_only):
    """What the run must say of each texture, in order, and its summary. full: the disk is full
    (else natively a file-size limit stands in, and under Wine the disk has room); read_only:
    how the read-only folder was made, if it could be."""
    if windows:
        # Wine lists a pipe and a device as files, so the lookup stops at them; it lists no
        # link to nothing.
        no_file = "and the import gives the host what has it instead of "
    else:
        no_file = "and the import goes on giving the host "
    lines = []
    counts = {"written": 0, "already there": 0, "not converted": 0}
    for stored, final, temporary in TEXTURES:
        blp = stored.replace("\\", "/")
        name = blp.rsplit("/", 1)[1]
        tga = blp[:-4] + ".tga"
        stay = ", so no TGA is written "
        if final in ("file", "link-outside", "link-inside"):
            lines.append(f"{tga}: already there, left as it is, beside {name}{GIVES_TGA}")
        elif final == "link-to-nothing":
            lines.append(f"{tga}: a link to nothing has this name{stay}and the import goes on "
                         f"giving the host {name}, which 1 model uses: remove the link to convert "
                         "the texture.")
        elif final in ("folder", "link-to-folder"):
            lines.append(f"{tga}: a folder has this name{stay}and the import goes on giving the "
                         f"host {name}, which 1 model uses: rename or remove the folder to convert "
                         "the texture.")
        elif final in ("fifo", "device"):
            lines.append(f"{tga}: something that is no file has this name{stay}{no_file}{name}, "
                         "which 1 model uses: rename or remove it to convert the texture.")
        elif name == "Locked.blp" and read_only:
            # Wine tells a read-only file system as access denied.
            why = ("Read-only file system" if read_only == "read-only disk" and not windows
                   else "Permission denied")
            lines.append(f"{blp}: used by 1 model, not converted: Cannot write a TGA beside the "
                         f"texture: {why}.")
        elif name == "Big.blp" and (full or not windows):
            why = "the disk is full" if full else "File too large"
            lines.append(f"{blp}: used by 1 model, not converted: Writing the TGA failed, and "
                         f"nothing was kept: {why}.")
        else:
            lines.append(f"{tga}: written from {name}{GIVES_TGA}")
        said = lines[-1]
        counts["written" if ": written from " in said else
               "already there" if ": already there" in said else "not converted"] += 1
        if temporary and not (windows and temporary == "link-to-nothing"):
            lines.append(f"{tga}.{pid}{SUFFIX}{LEFT}")
        if name == "Old.blp":
            lines.append(f"{tga}{SUFFIX}{LEFT}")
    lines.append(f"1 file, 17 textures: {counts['written']} TGA files written, "
                 f"{counts['already there']} already there, {counts['not converted']} not converted")
    return lines


def check_files(before, after, lines, root):
    """What is wrong with the files a run left: every one that was there as it was, and the only
    new ones the TGAs its lines say it wrote, each whole (4 x 4 pixels)."""
    problems = [f"{path} changed: {before[path][:2]} -> {after.get(path, ('gone',))[:2]}"
                for path in before if after.get(path) != before[path]]
    written = sorted(str(root / line.split(": ")[0]) for line in lines
                     if ": written from " in line)
    new = sorted(set(after) - set(before))
    if new != written:
        problems.append(f"new files {new}, the lines say {written} were written")
    for path in new:
        side = 512 if path.endswith("Big.tga") else 4
        if after[path][0] != "file" or len(after[path][1]) != 18 + side * side * 4:
            problems.append(f"{path} is not a whole TGA of {side} x {side} pixels")
    return problems


def finish(child, seconds):
    """The child's exit status and output lines; a child that runs past seconds (one that waits
    on a pipe it opened, say) is killed and says so."""
    try:
        out, _ = child.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        child.kill()
        out, _ = child.communicate()
        return None, [f"(killed after {seconds} s)"]
    return child.returncode, out.decode("utf-8", "replace").replace("\r\n", "\n").splitlines()


def run_native(args, model, prepare, limits=None, killed=True):
    """(exit status, out lines) of the native checker on model; prepare(pid) runs in the child
    before it becomes the checker, so that the names it makes are the run's own. A write past
    limits bytes kills it, or when not killed fails as on a full disk."""
    def before_exec():
        if prepare:
            prepare(os.getpid())
        if limits:
            resource.setrlimit(resource.RLIMIT_FSIZE, (limits, resource.RLIM_INFINITY))
            if not killed:
                signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
    child = subprocess.Popen([args.native, "check", "--tga", str(model)], preexec_fn=before_exec,
                             stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE)
    code, lines = finish(child, 60)
    return code, lines, child.pid


def run_windows(args, model, prepare, work, limits=None):
    """The same with tarnvel-check.exe under Wine; with prepare, through the launcher, which
    starts it stopped and tells its process number."""
    checker = windows_path(args.windows)
    command = ["timeout", "--kill-after=10", "300", "wine"]
    before_exec = None
    if limits:
        # A server the limit would hold too dies of it: the run joins one that is there already.
        subprocess.run(["wineserver", "-p", "60"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        def before_exec():
            resource.setrlimit(resource.RLIMIT_FSIZE, (limits, resource.RLIM_INFINITY))
    pid_file, go = work / "pid", work / "go"
    for path in (pid_file, go):
        if path.exists():
            path.unlink()
    if prepare:
        command += [args.launcher, "--pid", windows_path(str(pid_file)), "--go",
                    windows_path(str(go)), "--", f'"{checker}"', "--tga",
                    f'"{windows_path(str(model))}"']
    else:
        command += [args.windows, "--tga", windows_path(str(model))]
    child = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, preexec_fn=before_exec)
    pid = ""
    if prepare:
        waited = 0
        while not (pid_file.exists() and pid_file.read_text().strip()) and waited < 600:
            time.sleep(0.1)
            waited += 1
        pid = pid_file.read_text().strip() if pid_file.exists() else ""
        if pid:
            prepare(int(pid))
        go.write_text("go\n")
    code, lines = finish(child, 300)
    return code, lines, int(pid) if pid else None


def hostile_run(args, work, windows, mounts):
    """What is wrong with a run on the hostile tree."""
    root, outside = work / "tree", work / "outside"
    full, read_only = make_tree(args, root, outside, mounts)
    before = snapshot(root, outside)

    def prepare(pid):
        put_temporaries(root, outside, pid)

    limit = None if full or windows else 100000
    if windows:
        code, lines, pid = run_windows(args, root / "unit.mdx", prepare, work)
        folder, separator = windows_path(str(root)), "\\"
    else:
        code, lines, pid = run_native(args, root / "unit.mdx", prepare, limit, killed=False)
        folder, separator = str(root), "/"
    if pid is None:
        return [f"the run never started (exit {code})"]
    # What the run met: the tree with its temporary names' hostile things, as they were made.
    before.update(put_temporaries(root, outside, pid, make=False))
    lines = neutral(lines, folder, separator)
    problems = []
    expected = expected_lines(windows, pid, full, read_only)
    if lines != expected:
        problems.append("the lines differ:\n  expected:\n    " + "\n    ".join(expected) +
                        "\n  got:\n    " + "\n    ".join(lines))
    if code != 2:
        problems.append(f"exit {code}, not 2")
    problems += check_files(before, snapshot(root, outside), lines, root)
    if not full:
        print("tga-hostile: no tmpfs for a full disk here: "
              + ("Wine's case is left out" if windows else "a file-size limit stands in"),
              file=sys.stderr)
    if not read_only:
        print("tga-hostile: root, and no read-only disk to mount: the read-only folder's case "
              "is left out", file=sys.stderr)
    return problems


def killed_run(args, work, windows):
    """What is wrong with a run killed mid-write (a file-size limit, whose signal ends it) and
    the run after it: the unfinished TGA stays, named, and the TGA is written."""
    root = work / "killed"
    shutil.rmtree(root, ignore_errors=True)
    subprocess.run([args.tree_writer, str(root / "unit.mdx"), "Textures\\Big.blp"], check=True,
                   timeout=60)
    model = root / "unit.mdx"
    if windows:
        code, _, _ = run_windows(args, model, None, work, limits=4096)
    else:
        code, _, _ = run_native(args, model, None, limits=4096)
    left = sorted(p.name for p in (root / "Textures").iterdir() if p.name.endswith(SUFFIX))
    problems = []
    if len(left) != 1 or (root / "Textures" / "Big.tga").exists():
        return [f"the killed run (exit {code}) left {left}, and Big.tga "
                f"{'is' if (root / 'Textures' / 'Big.tga').exists() else 'is not'} there"]
    leftover = root / "Textures" / left[0]
    cut = leftover.read_bytes()
    if windows:
        code, lines, _ = run_windows(args, model, None, work)
        lines = neutral(lines, windows_path(str(root)), "\\")
    else:
        code, lines, _ = run_native(args, model, None)
        lines = neutral(lines, str(root), "/")
    expected = [f"Textures/Big.tga: written from Big.blp{GIVES_TGA}",
                f"Textures/{left[0]}{LEFT}", "1 file, 1 texture: 1 TGA file written"]
    if lines != expected or code != 0:
        problems.append(f"the run after it (exit {code}) says {lines}, not {expected}")
    if leftover.read_bytes() != cut:
        problems.append(f"{left[0]} changed")
    if (root / "Textures" / "Big.tga").stat().st_size != 18 + 512 * 512 * 4:
        problems.append("Big.tga is not whole")
    return problems


def deep_run(args, work):
    """What is wrong with --tga under Wine in a folder past 260 characters, whose model the
    plug-in is given in the short 8.3 form: the TGA is written beside its BLP file."""
    folder = work / "deep"
    shutil.rmtree(folder, ignore_errors=True)
    for part in "klmno":
        folder = folder / (part * 60)
    subprocess.run([args.tree_writer, str(folder / "unit.mdx"), "Skin.blp"], check=True,
                   timeout=60)
    code, lines, _ = run_windows(args, folder / "unit.mdx", None, work)
    expected = [f"{windows_path(str(folder))}\\Skin.tga: written from Skin.blp, which 1 model "
                "uses; the import still gives the host Skin.blp itself, as it lies beside the "
                "model under the name the model gives.",
                "1 file, 1 texture: 1 TGA file written (1 beside a texture file the host is still "
                "given)"]
    tga = folder / "Skin.tga"
    if code != 0 or lines != expected or not tga.exists() or tga.stat().st_size != 18 + 64:
        return [f"in a folder of {len(str(folder))} characters (exit {code}): {lines}"]
    return []


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tree-writer", required=True, help="tarnvel-hostile-tree")
    parser.add_argument("--native", required=True, help="the native tarnvel-host")
    parser.add_argument("--windows", help="tarnvel-check.exe, run under wine")
    parser.add_argument("--launcher", help="tarnvel-test-launcher.exe")
    parser.add_argument("--summary")
    parser.add_argument("work")
    args = parser.parse_args()
    for tool in ("tree_writer", "native", "windows", "launcher"):
        if getattr(args, tool):
            setattr(args, tool, os.path.abspath(getattr(args, tool)))
    work = pathlib.Path(args.work).resolve()
    passed = failed = 0
    platforms = [False] + ([True] if args.windows else [])
    for windows in platforms:
        label = "tarnvel-check.exe under Wine" if windows else "the native checker"
        place = work / ("w" if windows else "n")
        mounts = Mounts(place / "disk")
        try:
            shutil.rmtree(place, ignore_errors=True)
            place.mkdir(parents=True)
            problems = hostile_run(args, place, windows, mounts)
            problems += killed_run(args, place, windows)
            if windows:
                problems += deep_run(args, place)
        finally:
            mounts.release()
            for folder in (place / "tree" / "ReadOnly",):
                if folder.exists():
                    folder.chmod(0o755)
        if problems:
            failed += 1
            for problem in problems:
                print(f"FAIL tga-hostile, {label}: {problem}", file=sys.stderr)
        else:
            passed += 1
            print(f"tga-hostile: {label} left every name it did not make as it was, with a line "
                  "for each case, and named what a killed run left"
                  + (", and wrote a TGA past 260 characters" if windows else ""), file=sys.stderr)
    if args.summary:
        pathlib.Path(args.summary).write_text(f"{passed} {failed}\n")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
