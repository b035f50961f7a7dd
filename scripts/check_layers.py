#!/usr/bin/env python3
"""Checks that the module's includes run downward: each folder of the module includes only the
folders listed below it here (its tests may also include tests/ fixtures). Prints every include
that runs sideways or upward and exits 1 when there is one."""
import pathlib
import re
import sys

# Each folder with the folders it may include, top first: the folders whose libraries its own
# library links, directly or through them (each folder's CMakeLists.txt). The build enforces the
# same; this check names every offending line at once.
ALLOWED = {
    "plugin": {
        "moderation", "policy", "record", "filter", "store", "cqapi", "utility", "text", "base",
    },
    "moderation": {"policy", "record", "filter", "store", "cqapi", "utility", "text", "base"},
    "policy": {"record", "filter", "store", "cqapi", "utility", "text", "base"},
    "record": {"store", "utility", "text", "base"},
    "filter": {"pinyin", "store", "text", "base"},
    "pinyin": set(),
    "store": {"text", "base"},
    "cqapi": {"utility", "text", "base"},
    "utility": {"text", "base"},
    "text": {"base"},
    "base": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([a-z_]+)/', re.M)


def main(root: pathlib.Path) -> int:
    faults = []
    for folder, allowed in ALLOWED.items():
        for path in sorted((root / folder).glob("*")):
            if path.suffix not in (".h", ".cc", ".inc"):
                continue
            is_test = path.stem.endswith("_test")
            for used in INCLUDE.findall(path.read_text(encoding="utf-8")):
                if used == folder or used in allowed or (is_test and used == "tests"):
                    continue
                faults.append(f"{path.relative_to(root)} includes {used}/")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")))
