#!/usr/bin/env python3
"""Fails when a function of the plug-in or the checker has no caller in the programs that run
them: the plug-in itself and tarnvel-host (whose check command is the checker). Tests do not count:
a function only tests call is dead.

It builds those two programs natively, unoptimised (so that nothing is inlined away) with one
section per function, and links them with --gc-sections, which drops every function that nothing
the program runs can reach, transitively. A function defined in one of the folders below that is
in neither program has no caller. Code that only Windows builds compile (tarnvel-check.exe's main,
the parts under _WIN32) is read as text instead: a function it calls by name counts as called.
Failure sites are recorded, as in the test and sanitizer builds of the plug-in, so that recording
them counts too.

What it cannot see: an inline function of a header that nothing uses is never compiled at all.

usage: check-callers.py [BUILD_DIR]     BUILD_DIR defaults to build/callers
"""

import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# The plug-in's folders, the checker's, its texture converter's and what its programs share. The
# reference host and the stand-in play the host and Windows for the tests: their hooks and logs
# are there for the tests.
FOLDERS = ("common/", "host/", "mdx/", "dialog/", "builder/", "shell/", "program_io/", "checker/",
           "textures/")
PROGRAMS = ("tarnvel.so", "tarnvel-host")
# Sources whose functions only the tests, the fuzz targets or the benchmarks call yet, while the
# programs that will call them are being built: none now.
AWAITING_CALLER = ()
# Instantiations of the standard library compiled into our objects are not ours to call.
NOT_OURS = re.compile(r"^(\S+ )*(std|__gnu_cxx|__cxxabiv1)::|^operator (new|delete)")


def run(command, **options):
    return subprocess.run(command, check=True, text=True, **options)


def build(folder):
    flags = "-O0 -ffunction-sections -DTARNVEL_FAILURE_SITES=1"
    run(["cmake", "-S", ROOT, "-B", folder, "-DCMAKE_BUILD_TYPE=", f"-DCMAKE_CXX_FLAGS={flags}",
         "-DCMAKE_SHARED_LINKER_FLAGS=-Wl,--gc-sections",
         "-DCMAKE_EXE_LINKER_FLAGS=-Wl,--gc-sections", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON",
         "-DTARNVEL_BUILD_TESTS=OFF", "-DTARNVEL_WARNINGS_AS_ERRORS=ON"],
        stdout=subprocess.DEVNULL)
    jobs = str(min(8, os.cpu_count() or 1))
    run(["cmake", "--build", folder, "-j", jobs, "--target", "tarnvel", "tarnvel-host"],
        stdout=subprocess.DEVNULL)


def functions(path):
    """The functions a file defines, by symbol: text symbols, global, local or weak."""
    listed = run(["nm", "--defined-only", path], capture_output=True).stdout
    return {fields[2] for fields in (line.split() for line in listed.splitlines())
            if len(fields) == 3 and fields[1] in "TtWw"}


def demangle(symbols):
    symbols = sorted(symbols)
    named = run(["c++filt"], input="\n".join(symbols), capture_output=True).stdout.splitlines()
    return dict(zip(symbols, named))


def ours(relative):
    return relative.startswith(FOLDERS)


def windows_only_text(compiled):
    """The text of our sources that only Windows builds compile: whole files the native build
    leaves out, and the branches of the others that only _WIN32 takes."""
    tracked = run(["git", "-C", ROOT, "ls-files", "*.cpp", "*.h"], capture_output=True).stdout
    text = []
    for relative in tracked.split():
        if not ours(relative):
            continue
        with open(os.path.join(ROOT, relative), encoding="utf-8", errors="replace") as source:
            lines = source.read().splitlines()
        if relative.endswith(".cpp") and relative not in compiled:
            text += lines
            continue
        # A stack of (whether the branch is Windows-only, the condition's sense for #else).
        stack = []
        for line in lines:
            directive = re.match(r"\s*#\s*(if|ifdef|ifndef|elif|else|endif)\b(.*)", line)
            if directive:
                word, rest = directive.groups()
                if word in ("if", "ifdef", "ifndef"):
                    positive = re.fullmatch(r"\s*(defined\s*\(\s*_WIN32\s*\)|_WIN32)\s*", rest)
                    negative = re.fullmatch(r"\s*!\s*defined\s*\(\s*_WIN32\s*\)\s*", rest)
                    if word == "ifdef":
                        positive, negative = rest.strip() == "_WIN32", False
                    if word == "ifndef":
                        positive, negative = False, rest.strip() == "_WIN32"
                    stack.append([bool(positive), bool(negative)])
                elif word == "elif" and stack:
                    stack[-1] = [False, False]
                elif word == "else" and stack:
                    stack[-1] = [stack[-1][1], stack[-1][0]]
                elif word == "endif" and stack:
                    stack.pop()
                continue
            if any(windows for windows, _ in stack):
                text.append(line)
    return "\n".join(text)


def main():
    folder = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                             os.path.join(ROOT, "build", "callers"))
    build(folder)
    with open(os.path.join(folder, "compile_commands.json"), encoding="utf-8") as listing:
        commands = json.load(listing)
    compiled = set()
    defined = {}  # symbol: the source that defines it
    for command in commands:
        source = os.path.relpath(command["file"], ROOT)
        compiled.add(source)
        output = command.get("output") or re.search(r"-o (\S+)", command["command"]).group(1)
        obj = os.path.join(command["directory"], output)
        if ours(source) and os.path.exists(obj):
            for symbol in functions(obj):
                defined.setdefault(symbol, source)
    kept = set()
    for program in PROGRAMS:
        kept |= functions(os.path.join(folder, program))
    names = demangle(set(defined) - kept)
    windows_text = windows_only_text(compiled)

    dead = []
    for symbol, name in names.items():
        if NOT_OURS.search(name) or defined[symbol] in AWAITING_CALLER:
            continue
        # The unqualified name, as a call writes it: "Name(" after the last "::" of the part
        # before the parameters.
        unnamed = name.replace("(anonymous namespace)::", "")
        simple = re.sub(r"\[abi:[^\]]*\]", "", unnamed.split("(")[0]).split("::")[-1].split()[-1]
        if re.search(r"\b" + re.escape(simple) + r"\s*\(", windows_text):
            continue
        dead.append(f"{defined[symbol]}: {name}")
    for line in sorted(set(dead)):
        print("FAIL: no caller in the plug-in or its programs: " + line, file=sys.stderr)
    if dead:
        print("A function only tests call is dead: remove it, or call it from the product.",
              file=sys.stderr)
        return 1
    sources = set(defined.values()) - set(AWAITING_CALLER)
    print(f"callers: every one of {len(sources)} sources' functions has a caller in "
          f"{' or '.join(PROGRAMS)}; {len(AWAITING_CALLER)} await theirs")
    return 0


if __name__ == "__main__":
    sys.exit(main())
