#!/usr/bin/env python3
"""Runs a table's generating script on its data and compares the result with the checked-in table.

Usage: check_generated_table.py SCRIPT DATA TABLE
Exit status 0 when they agree, 1 when they differ, 77 (skipped) when DATA is missing or is not
the version the table names in its first lines.
"""
import re
import subprocess
import sys


def main(script, data, table):
    try:
        open(data, "rb").close()
    except OSError:
        print(f"skipped: {data} is missing (scripts/setup.sh installs the package that holds it)")
        return 77
    made = subprocess.run([sys.executable, script, data], capture_output=True, text=True,
                          check=True).stdout
    with open(table, encoding="utf-8") as kept_file:
        kept = kept_file.read()
    version = re.compile(r"version (\S+)\.")
    made_version, kept_version = version.search(made), version.search(kept)
    if made_version and kept_version and made_version.group(1) != kept_version.group(1):
        print(f"skipped: the installed data is version {made_version.group(1)}, "
              f"the table was made from {kept_version.group(1)}")
        return 77
    if made != kept:
        print(f"{table} differs from what {script} makes of {data}: run the script again")
        return 1
    print(f"{table} is what {script} makes of {data}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
