#!/usr/bin/env python3
"""Counts behind the checker's sentences, found independently of the plug-in: every record of an
MDX file is walked by its own layout. For each file that holds geometry it prints the counts of
each kind of loss, for each file without it the objects it holds; then how many files have each
kind and the sums, which the checker's corpus test holds the checker to.

usage: warning_facts.py FOLDER..."""
import collections
import os
import struct
import sys


def u32(data, at):
    return struct.unpack_from("<I", data, at)[0]


def i32(data, at):
    return struct.unpack_from("<i", data, at)[0]


def chunks(data):
    at = 4
    while at + 8 <= len(data):
        yield data[at:at + 4], at + 8, at + 8 + u32(data, at + 4)
        at += 8 + u32(data, at + 4)


def text(field):
    return field.split(b"\0")[0]


def geosets(data, start, end, version):
    found, at = [], start
    while at < end:
        g = dict(vertices=0, triangles=[], uvs=0, groups=[], sizes=[], ids=[], level=0, skin=None,
                 material=0, index=len(found))
        p, stop = at + 4, at + u32(data, at)
        while p < stop:
            tag, n = data[p:p + 4], u32(data, p + 4)
            p += 8
            if tag == b"VRTX":
                g["vertices"], p = n, p + 12 * n
            elif tag in (b"NRMS",):
                p += 12 * n
            elif tag in (b"PTYP", b"PCNT"):
                p += 4 * n
            elif tag == b"PVTX":
                g["triangles"] = struct.unpack_from("<%dH" % (n - n % 3), data, p)
                p += 2 * n
            elif tag == b"GNDX":
                g["groups"], p = list(data[p:p + n]), p + n
            elif tag == b"MTGC":
                g["sizes"], p = list(struct.unpack_from("<%dI" % n, data, p)), p + 4 * n
            elif tag == b"MATS":
                g["ids"], p = list(struct.unpack_from("<%dI" % n, data, p)), p + 4 * n
                g["material"], p = i32(data, p), p + 12
                if version >= 900:
                    g["level"], p = i32(data, p), p + 84
                p += 28
                p += 4 + 28 * u32(data, p)
            elif tag == b"UVBS":
                g["uvs"], p = n, p + 8 * n
            elif tag == b"TANG":
                p += 16 * n
            elif tag == b"SKIN":
                g["skin"], p = data[p:p + n], p + n
            elif tag != b"UVAS":
                raise ValueError("sub-chunk %r" % tag)
        found.append(g)
        at = stop
    return found


def node_ids(data, start, end, trailer):
    ids, at = [], start
    while at < end:
        ids.append(i32(data, at + 84))
        at += u32(data, at) + trailer
    return ids


def materials(data, start, end, version):
    """Per material: physically based or not, and per layer (its texture, the ids it names, its
    filter mode, shading flags and coordinate id)."""
    found, at = [], start
    while at < end:
        p, stop, hd, layers = at + 12, at + u32(data, at), False, []
        if version in (900, 1000):
            hd, p = text(data[p:p + 80]) == b"Shader_HD_DefaultUnit", p + 80
        count = u32(data, p + 4) if p < stop else 0
        p += 8
        for i in range(count):
            if version >= 1100:
                q, pairs = p + 60, []
                for _ in range(u32(data, p + 56)):
                    pairs.append((i32(data, q), u32(data, q + 4)))
                    q += 8
                    if data[q:q + 4] == b"KMTF":
                        q += 16 + u32(data, q + 4) * (16 if u32(data, q + 8) > 1 else 8)
                slot0 = [t for t, slot in pairs if slot == 0]
                texture = slot0[0] if slot0 else pairs[0][0] if pairs else -1
                hd = hd or (i == 0 and u32(data, p + 52) == 1)
            else:
                texture, pairs = i32(data, p + 12), []
            named = [t for t, _ in pairs] if version >= 1100 else [texture]
            layers.append((texture, named, u32(data, p + 4), u32(data, p + 8), i32(data, p + 20)))
            p += u32(data, p)
        found.append((hd, layers))
        at = stop
    return found


def losses(path, data):
    version = 800
    for tag, start, end in chunks(data):
        if tag == b"VERS":
            version = u32(data, start)
    parts = dict(geosets=[], bones=[], helpers=[], pivots=0, textures=[], materials=[],
                 replaceable=[], sequences=[], animations=[])
    for tag, start, end in chunks(data):
        if tag == b"GEOS":
            parts["geosets"] = geosets(data, start, end, version)
        elif tag == b"BONE":
            parts["bones"] = node_ids(data, start, end, 8)
        elif tag == b"HELP":
            parts["helpers"] = node_ids(data, start, end, 0)
        elif tag == b"PIVT":
            parts["pivots"] = (end - start + 11) // 12
        elif tag == b"TEXS":
            parts["textures"] = [text(data[at + 4:at + 260]) for at in range(start, end, 268)]
            parts["replaceable"] = [u32(data, at) for at in range(start, end, 268)]
        elif tag == b"SEQS":
            parts["sequences"] = [(text(data[at:at + 80]), u32(data, at + 80), u32(data, at + 84))
                                  for at in range(start, end, 132)]
        elif tag == b"GEOA":
            parts["animations"] += animations(data, start, end)
        elif tag == b"MTLS":
            parts["materials"] = materials(data, start, end, version)
    kept = [g for g in parts["geosets"] if g["level"] < 1]
    if not kept:
        return None
    f = collections.Counter(coarser=len(parts["geosets"]) - len(kept))
    nodes = parts["bones"] + parts["helpers"]
    node = lambda object_id: nodes.index(object_id) if object_id in nodes else -1
    moved = set()
    for g in kept:
        firsts = [sum(g["sizes"][:k]) for k in range(len(g["sizes"]))]
        lists = [[] for _ in range(g["vertices"])]
        if g["skin"] is not None and len(g["skin"]) == 8 * g["vertices"] > 0:
            for v in range(g["vertices"] if g["sizes"] else 0):
                skin = g["skin"][8 * v:8 * v + 8]
                for s in range(4):
                    group = skin[s]
                    if skin[4 + s] > 0 and group < len(g["sizes"]):
                        named = g["sizes"][group] > 0 and firsts[group] < len(g["ids"])
                        lists[v].append(node(g["ids"][firsts[group]]) if named else -1)
        elif g["groups"] and g["sizes"] and g["ids"]:
            for v in range(min(g["vertices"], len(g["groups"]))):
                group = g["groups"][v]
                if group < len(g["sizes"]):
                    first = firsts[group]
                    last = min(first + g["sizes"][group], len(g["ids"]))
                    lists[v] = [node(i) for i in g["ids"][first:last]]
        f["unknown nodes"] += sum(1 for l in lists if -1 in l)
        moved |= {n for l in lists for n in l if 0 <= n < len(parts["bones"])}
        f["no faces"] += 1 if not g["triangles"] else 0
        f["faces past uvs"] += 1 if g["triangles"] and max(g["triangles"]) >= g["uvs"] else 0
    own = lambda object_id: 0 <= object_id < parts["pivots"]
    unplaced = [b for b, object_id in enumerate(parts["bones"]) if not own(object_id)]
    f["bones without pivot"] = len(unplaced)
    f["bones at centre"] = sum(1 for b in unplaced if parts["pivots"] > 0 and b in moved)
    f["helpers without pivot"] = sum(1 for object_id in parts["helpers"] if not own(object_id))
    folder = os.path.dirname(path).encode() + b"\\"
    names = []
    for t in parts["textures"]:
        parts_of_path = [c for c in t.replace(b"/", b"\\").split(b"\\") if c]
        names.append(parts_of_path[-1] if parts_of_path else t or b"blank")
    seen, missing = set(), []
    for hd, layers in parts["materials"] or [(False, [])]:
        given = [layers[0][0] if layers else -1, layers[1][0] if len(layers) > 1 and not hd else -1]
        for t in given:
            if t < 0 or t >= len(names) or t in seen or names[t].lower() == b"blank":
                continue
            seen.add(t)
            host_path = folder + names[t]
            if len(host_path) > 255:
                f["long paths"] += 1
            elif host_path not in missing and not os.path.isfile(
                    host_path.replace(b"\\", b"/")):
                missing.append(host_path)
        if hd:
            named = sum(1 for layer in layers for t in layer[1] if t >= 0)
            f["hd left out"] += named - (1 if layers and layers[0][0] >= 0 else 0)
    f["missing files"] = len(missing)
    display(parts, kept, names, f)
    return f


def animations(data, start, end):
    """Per entry walked whole: its geoset id, static alpha bits and alpha track (bound to a global
    sequence or not, the keys as (time, value bits)), or None for no alpha track."""
    found, at = [], start
    while end - at >= 28 and 28 <= u32(data, at) <= end - at:
        stop, p, track, whole = at + u32(data, at), at + 28, None, True
        while p < stop:
            tag, n, kind, global_id = struct.unpack_from("<4sIII", data, p) if stop - p >= 16 else (
                None, 0, 0, 0)
            value = {b"KGAO": 4, b"KGAC": 12}.get(tag)
            size = value * (3 if kind > 1 else 1) + 4 if value else 0
            if not value or p + 16 + n * size > stop:
                whole = False
                break
            if tag == b"KGAO":
                track = (global_id != 0xFFFFFFFF,
                         [struct.unpack_from("<II", data, p + 16 + k * size) for k in range(n)])
            p += 16 + n * size
        if whole:
            found.append((u32(data, at + 24), u32(data, at + 4), track))
        at = stop
    return found


def zero(bits):
    return bits & 0x7FFFFFFF == 0


def hidden_in(entry, first, last):
    _, alpha, track = entry
    if track is None:
        return zero(alpha)
    bound, keys = track
    if bound:
        return bool(keys) and all(zero(v) for _, v in keys)
    inside = [v for t, v in keys if first <= t <= last]
    return all(zero(v) for v in inside) if inside else zero(alpha)


def display(parts, kept, names, f):
    """What the host will not show, by the rules the checker's display clauses state."""
    materials = parts["materials"] or [(False, [])]
    given = []
    for hd, layers in materials:
        given.append([layers[i] for i in range(min(len(layers), 1 if hd else 2))])
    attached = lambda t: 0 <= t < len(names) and names[t].lower() != b"blank"
    kinds = set()
    for layers in given:
        for layer in layers:
            t = layer[0]
            if 0 <= t < len(names) and not attached(t) and parts["replaceable"][t]:
                r = parts["replaceable"][t]
                kinds.add(31 if 31 <= r <= 37 else r)
    f["replaceable kinds"] = len(kinds)
    if kinds:
        f["geosets without texture"] = sum(
            1 for g in kept if g["triangles"] and not (
                0 <= g["material"] < len(given) and
                any(attached(layer[0]) for layer in given[g["material"]])))
    for layers in given:
        f["mixing layers"] += sum(1 for layer in layers if 3 <= layer[2] <= 6)
        f["two-sided layers"] += sum(1 for layer in layers if layer[3] & 0x10)
        f["layers naming no texture"] += sum(
            1 for layer in layers if layer[0] != -1 and not 0 <= layer[0] < len(names))
        if len(layers) == 2 and attached(layers[0][0]) and attached(layers[1][0]):
            f["materials on two sets"] += 1 if layers[0][4] != layers[1][4] else 0
    last = {}
    for entry in parts["animations"]:
        last[entry[0]] = entry
    sequences = parts["sequences"]
    stands = [s for s in sequences if s[0].lower().startswith(b"stand")] or sequences[:1]
    spans = [(a, b) for _, a, b in sequences] or [(0, 0xFFFFFFFF)]
    for g in kept:
        entry = last.get(g["index"])
        if entry is None or not g["triangles"]:
            continue
        if all(hidden_in(entry, a, b) for a, b in spans):
            f["hidden always"] += 1
        elif stands and hidden_in(entry, stands[0][1], stands[0][2]):
            f["hidden in stand"] += 1


SIZED = {b"PREM": "particle emitters", b"PRE2": "particle emitters", b"RIBB": "ribbons",
         b"LITE": "lights", b"ATCH": "attachments", b"CAMS": "cameras"}
SHAPE_BYTES = {0: 24, 1: 24, 2: 16, 3: 28}


def objects(data):
    found = collections.Counter()
    for tag, start, end in chunks(data):
        at = start
        while at < end:
            if tag == b"EVTS":
                track = at + u32(data, at)
                at = track + 12 + 4 * u32(data, track + 4)
            elif tag == b"CLID":
                shape = at + u32(data, at)
                at = shape + 4 + SHAPE_BYTES[u32(data, shape)]
            elif tag in SIZED:
                at += u32(data, at)
            else:
                break
            found["event objects" if tag == b"EVTS" else
                  "collision shapes" if tag == b"CLID" else SIZED[tag]] += 1
    return found


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    files_per_kind, sums, all_objects, without = (collections.Counter() for _ in range(4))
    for folder in sys.argv[1:]:
        for name in sorted(os.listdir(folder)):
            path = os.path.join(folder, name)
            if not name.endswith(".mdx"):
                continue
            data = open(path, "rb").read()
            held = objects(data)
            all_objects += held
            try:
                found = losses(path, data)
            except (ValueError, struct.error) as error:
                print(name, "not walked:", error)
                continue
            if found is None:
                without += held
                print(name, "without geometry:", dict(held))
                continue
            print(name, {k: v for k, v in found.items() if v})
            files_per_kind.update(k for k, v in found.items() if v)
            sums += found
    print("files per kind:", dict(files_per_kind))
    print("sums:", dict(sums))
    print("objects in every file:", dict(all_objects))
    print("objects in files without geometry:", dict(without))
    return 0


if __name__ == "__main__":
    sys.exit(main())
