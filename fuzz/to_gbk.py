#!/usr/bin/env python3
"""to_gbk.py SOURCE OUTPUT: writes SOURCE (UTF-8) as GBK to OUTPUT, for compilers that cannot
convert string literals themselves (clang knows no -fexec-charset but UTF-8, and copies the
bytes of a literal as they stand). Fails when a two-byte character ends in a backslash (0x5C):
inside a literal the compiler would read it as the start of an escape."""
import pathlib
import subprocess
import sys


def main() -> int:
    source, output = sys.argv[1], pathlib.Path(sys.argv[2])
    data = subprocess.run(["iconv", "-f", "UTF-8", "-t", "GBK", source],
                          check=True, capture_output=True).stdout
    i = 0
    while i < len(data):
        if 0x81 <= data[i] <= 0xFE:
            if i + 1 < len(data) and data[i + 1] == 0x5C:
                print(f"{source}: a character ends in a backslash at byte {i + 1}", file=sys.stderr)
                return 1
            i += 2
        else:
            i += 1
    output.parent.mkdir(parents=True, exist_ok=True)
    output.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
