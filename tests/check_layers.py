#!/usr/bin/env python3
"""Fails when an include of src/ crosses the layers of src/layers.txt the wrong way.

A folder includes only itself and the folders on lines above its own, but
for the back-edges the file allows by name; no folder but a sealed one
includes a sealed folder's headers. Every folder of src/ (and of
src/platform) is in a layer.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def read_layers(path):
    levels, sealed, allowed = {}, set(), set()
    level = 0
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        words = line.split("#", 1)[0].split()
        if not words:
            continue
        if words[0] == "layer" and len(words) > 1:
            levels.update((folder, level) for folder in words[1:])
            level += 1
        elif words[0] == "sealed" and len(words) > 2 and words[1].endswith(":"):
            sealed.add(words[1][:-1])
        elif words[0] == "allow" and len(words) > 4 and words[2] == "->" and words[3].endswith(":"):
            allowed.add((words[1], words[3][:-1]))
        else:
            sys.exit(f"{path}:{number}: not a layer, sealed or allow line (with its reason)")
    return levels, sealed, allowed


def folder_of(parts):
    """The layer folder of a path inside src/, as its parts; None for a file of no folder."""
    if parts[0] == "platform":
        return "platform/" + parts[1] if len(parts) > 2 else None
    return parts[0] if len(parts) > 1 else None


def main(source):
    levels, sealed, allowed = read_layers(source / "layers.txt")
    faults = []
    found = {p.name for p in source.iterdir() if p.is_dir() and p.name != "platform"}
    found |= {"platform/" + p.name for p in (source / "platform").iterdir() if p.is_dir()}
    faults += [f"src/{folder}/ is in no layer" for folder in sorted(found - set(levels))]
    faults += [f"src/{folder}/ is in the layers but not in src/" for folder in sorted(set(levels) - found)]
    faults += [f"src/platform/{p.name} is in no layer" for p in sorted((source / "platform").glob("*.[hc]*"))]
    for (origin, target) in sorted(allowed):
        if origin not in levels or target not in levels or levels[target] < levels[origin]:
            faults.append(f"layers.txt allows {origin} -> {target}, which is no back-edge")
    used = set()
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(source)
        folder = folder_of(relative.parts)
        for included in INCLUDE.findall(path.read_text(encoding="utf-8")):
            parts = included.split("/")
            if len(parts) < 2:
                continue  # beside the file
            target = folder_of(parts)
            if target is None or target not in levels:
                faults.append(f"{relative}: {included} is in no layer")
            elif folder is None or target == folder:
                continue
            elif target in sealed:
                faults.append(f"{relative}: only {target} includes {included}")
            elif levels[target] >= levels[folder]:
                if (folder, target) in allowed:
                    used.add((folder, target))
                else:
                    faults.append(f"{relative}: a {folder} file includes {included}")
    faults += [f"layers.txt allows {o} -> {t}, which no include needs" for (o, t) in sorted(allowed - used)]
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
