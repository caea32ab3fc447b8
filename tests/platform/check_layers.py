#!/usr/bin/env python3
"""Fails when an include crosses the platform's layers the wrong way.

Each folder of src/platform may include only the folders before it in
LAYERS, never the program's own folders (composer, widgets, …), and only
src/platform/mail includes the mail library's headers: the core loads that
library at run time and must build without it.
"""
import pathlib
import re
import sys

LAYERS = ["core", "interfaces", "storage", "ui", "process", "spelling", "mail", "components"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def project_includes(path):
    return INCLUDE.findall(path.read_text(encoding="utf-8"))


def main(source):
    platform = source / "platform"
    found = {p.name for p in platform.iterdir() if p.is_dir()}
    faults = [f"src/platform/{name}/ is in no layer" for name in sorted(found - set(LAYERS))]
    faults += [f"src/platform/{p.name} is in no layer" for p in sorted(platform.glob("*.[hc]*"))]
    for path in sorted(source.rglob("*")):
        if path.suffix not in (".h", ".cpp"):
            continue
        relative = path.relative_to(source)
        folder = relative.parts[1] if relative.parts[0] == "platform" and len(relative.parts) > 2 else None
        for included in project_includes(path):
            parts = included.split("/")
            if len(parts) < 2:
                continue  # beside the file
            if parts[0] == "platform" and len(parts) == 2:
                faults.append(f"{relative}: {included} is in no layer")
            elif parts[0] == "platform":
                target = parts[1]
                if folder is not None and target != folder and (
                    target not in LAYERS or LAYERS.index(target) > LAYERS.index(folder)
                ):
                    faults.append(f"{relative}: a {folder} file includes {included}")
                if target == "mail" and folder != "mail":
                    faults.append(f"{relative}: only the mail library includes {included}")
            elif folder is not None:
                faults.append(f"{relative}: the platform includes the program's {included}")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1])))
