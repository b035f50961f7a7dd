"""What the scripts that write the tables of domain names share: the Debian package version
named in a table's header, the test for a Chinese character, and the "-o OUTPUT" option."""
import subprocess
import sys


def package_version(package):
    try:
        return subprocess.run(["dpkg-query", "-W", "-f=${Version}", package],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def is_han(character):
    code = ord(character)
    return 0x4E00 <= code <= 0x9FFF or 0x3400 <= code <= 0x4DBF or 0xF900 <= code <= 0xFAFF


def take_output_option(argv):
    """The arguments after the program's name without "-o OUTPUT", and OUTPUT (None without it)."""
    args = list(argv[1:])
    if "-o" not in args:
        return args, None
    at = args.index("-o")
    output = args[at + 1]
    del args[at:at + 2]
    return args, output


def write_table(text, output):
    """Writes `text` to the file `output`, with "\\n" line ends, or to standard output."""
    if output:
        with open(output, "w", encoding="utf-8", newline="\n") as out:
            out.write(text)
    else:
        sys.stdout.write(text)
