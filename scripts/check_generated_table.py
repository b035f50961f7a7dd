#!/usr/bin/env python3
"""Runs a table's generating script on its data and compares the result with the checked-in table.

Usage: check_generated_table.py SCRIPT DATA TABLE [MORE_DATA...]
The script is run as SCRIPT DATA MORE_DATA... and writes the table on its standard output.
Exit status 0 when they agree, 1 when they differ, 77 (skipped) when a data file is missing or
is not the version the table names in its first lines ("version 15.0.0", "Unicode 14.0.0"), or
when the script itself exits 77 (a tool it needs is not installed).
"""
import re
import subprocess
import sys


def main(script, data, table, *more_data):
    for path in (data,) + more_data:
        try:
            open(path, "rb").close()
        except OSError:
            print(f"skipped: {path} is missing (scripts/setup.sh installs the package that holds it)")
            return 77
    run = subprocess.run([sys.executable, script, data, *more_data], capture_output=True,
                         text=True)
    if run.returncode == 77:
        print(f"skipped: {run.stderr.strip()}")
        return 77
    if run.returncode != 0:
        print(f"{script} failed (exit status {run.returncode}):\n{run.stderr}")
        return 1
    made = run.stdout
    with open(table, encoding="utf-8") as kept_file:
        kept = kept_file.read()
    version = re.compile(r"(?:version|Unicode) (\d\S*?)[.;)]?(?:\s|$)")
    head = lambda text: "\n".join(text.splitlines()[:3])
    made_versions, kept_versions = version.findall(head(made)), version.findall(head(kept))
    if made_versions != kept_versions:
        print(f"skipped: the installed data is version {', '.join(made_versions)}, "
              f"the table was made from {', '.join(kept_versions)}")
        return 77
    if made != kept:
        print(f"{table} differs from what {script} makes of {data}: run the script again")
        return 1
    print(f"{table} is what {script} makes of {data}")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
