#!/usr/bin/env python3
"""Dependencies point one way: src/shell (the services every subsystem uses) includes nothing of ours
but shell/ and platform/; no subsystem's core (a src/<subsystem> file outside windows/) includes app/,
the top floor that knows every subsystem; no core at all (app/'s included) includes a windows/ header,
so the cores build without QtWidgets. The windows/ folders may include app/: they are wired into the
main window. Prints each include that breaks a rule and exits 1."""
import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
# Folders below the services: the stand-ins for the platform and the two libraries.
BELOW_SHELL = {"shell", "platform"}


def sources(src):
    for folder, _, names in os.walk(src):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, src).replace(os.sep, "/"), path


def problems(repo):
    src = os.path.join(repo, "src")
    found = []
    for rel, path in sources(src):
        parts = rel.split("/")
        if len(parts) < 2:
            continue  # main.cpp builds the whole program
        top = parts[0]
        in_windows = "windows" in parts[1:-1]
        with open(path, encoding="utf-8", errors="replace") as fh:
            text = fh.read()
        for m in INCLUDE.finditer(text):
            target = m.group(1)
            target_top = target.split("/")[0] if "/" in target else top
            line = text.count("\n", 0, m.start()) + 1
            if top == "shell" and target_top not in BELOW_SHELL:
                found.append(f"src/{rel}:{line}: the services include {target}")
            elif top not in ("app", "shell", "platform") and not in_windows and target_top == "app":
                found.append(f"src/{rel}:{line}: the core of {top}/ includes {target}")
            elif not in_windows and "windows" in target.split("/")[:-1]:
                found.append(f"src/{rel}:{line}: the core of {top}/ includes the window code {target}")
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--repo", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    args = ap.parse_args()
    found = problems(args.repo)
    for p in found:
        print(p)
    if found:
        print(f"{len(found)} include(s) point the wrong way")
        return 1
    print("every include points one way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
