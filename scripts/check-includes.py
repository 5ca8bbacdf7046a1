#!/usr/bin/env python3
"""Holds every include of the C++ sources and the resource script to the table of folders in
README.md ("How the pieces fit"): a file includes files of its own folder and of the folders its
folder's row names under "may include", and nothing else of the project. Also refuses a table
whose folders include each other in a circle, a circle of includes between files, a source in no
folder of the table, and an include that names no file of the project.

usage: check-includes.py [ROOT]     ROOT defaults to the checkout this script lies in
"""

import os
import re
import subprocess
import sys

# Written into the build folder by CMake, so found in no folder of the table.
GENERATED = {"tarnvel_version.h", "tarnvel_build.h"}
SOURCE_ENDINGS = (".cpp", ".h", ".rc")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
ROW = re.compile(r"^\|\s*`([^`]+/)`\s*\|.*\|([^|]*)\|\s*$")


def read_table(readme):
    """{folder: set of folders it may include}, from the table's rows that have three columns."""
    table = {}
    with open(readme, encoding="utf-8") as text:
        for line in text:
            match = ROW.match(line.rstrip("\n"))
            if match:
                table[match.group(1)] = set(re.findall(r"`([^`]+/)`", match.group(2)))
    return table


def table_problems(table):
    problems = []
    for folder, allowed in sorted(table.items()):
        for other in sorted(allowed - set(table)):
            problems.append(f"README: {folder} may include {other}, which has no row")
    # A circle among the folders: a depth-first walk that meets a folder it is still inside.
    state = {}

    def visit(folder, trail):
        state[folder] = "open"
        for other in sorted(table.get(folder, ())):
            if state.get(other) == "open":
                circle = trail[trail.index(other):] + [other]
                problems.append("README: the folders include each other in a circle: " +
                                " -> ".join(circle))
            elif other not in state:
                visit(other, trail + [other])
        state[folder] = "done"

    for folder in sorted(table):
        if folder not in state:
            visit(folder, [folder])
    return problems


def room_of(path, table):
    """The table's folder that holds path: the longest that is a prefix of it."""
    rooms = [folder for folder in table if path.startswith(folder)]
    return max(rooms, key=len) if rooms else None


def tracked_sources(root):
    try:
        listed = subprocess.run(["git", "-C", root, "ls-files", "-z"], check=True,
                                capture_output=True).stdout.decode().split("\0")
    except (OSError, subprocess.CalledProcessError):  # a copy of the sources without git
        listed = [os.path.relpath(os.path.join(folder, name), root)
                  for folder, subfolders, names in os.walk(root)
                  if not os.path.relpath(folder, root).startswith(("build", ".git"))
                  for name in names]
    return sorted(path.replace(os.sep, "/") for path in listed if path.endswith(SOURCE_ENDINGS))


def resolve(root, source, name):
    """The project file an include names: beside the source first, then from the root."""
    beside = os.path.normpath(os.path.join(os.path.dirname(source), name)).replace(os.sep, "/")
    if os.path.isfile(os.path.join(root, beside)):
        return beside
    if os.path.isfile(os.path.join(root, name)):
        return os.path.normpath(name).replace(os.sep, "/")
    return None


def file_circles(graph):
    problems = []
    state = {}
    for start in sorted(graph):
        if start in state:
            continue
        # An explicit stack: (file, the files it includes still to visit).
        trail = [start]
        stack = [iter(sorted(graph[start]))]
        state[start] = "open"
        while stack:
            following = next(stack[-1], None)
            if following is None:
                state[trail.pop()] = "done"
                stack.pop()
            elif state.get(following) == "open":
                circle = trail[trail.index(following):] + [following]
                problems.append("includes run in a circle: " + " -> ".join(circle))
            elif following not in state:
                state[following] = "open"
                trail.append(following)
                stack.append(iter(sorted(graph.get(following, ()))))
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    table = read_table(os.path.join(root, "README.md"))
    if not table:
        print("check-includes: no table of folders with a \"may include\" column in README.md",
              file=sys.stderr)
        return 2
    problems = table_problems(table)
    graph = {}
    sources = tracked_sources(root)
    for source in sources:
        room = room_of(source, table)
        if room is None:
            problems.append(f"{source}: in no folder of README's table; give its folder a row")
            continue
        with open(os.path.join(root, source), encoding="utf-8", errors="replace") as text:
            names = INCLUDE.findall(text.read())
        graph[source] = set()
        for name in names:
            target = resolve(root, source, name)
            if target is None:
                if name not in GENERATED:
                    problems.append(f'{source}: includes "{name}", which is no file of the project')
                continue
            graph[source].add(target)
            target_room = room_of(target, table) or "no folder of the table"
            if target_room != room and target_room not in table[room]:
                problems.append(f'{source}: includes "{name}" of {target_room}, '
                                f"which README's table does not let {room} include")
    problems += file_circles(graph)
    for problem in problems:
        print("FAIL: " + problem, file=sys.stderr)
    if problems:
        return 1
    print(f"includes: {len(sources)} sources in {len(table)} folders, each looking only down")
    return 0


if __name__ == "__main__":
    sys.exit(main())
