#!/usr/bin/env python3
"""Writes ordinary Chinese texts, one a line, GBK: the second corpus of the pinyin match mode's
false-positive count (bench/match_false_positives.cc), the simplified Chinese translations of
the messages of common Debian programs.

Usage: make_catalogue_sentences.py [PACKAGE...] > texts.txt
The packages default to PACKAGES below (scripts/setup.sh installs them). The zh_CN message
catalogues (*.mo) each package installs are read in the order of their paths; every translated
message is cut into texts at line ends and at 。！？；, format directives (%s, %d, %1$s, {name})
are dropped, and a text is kept when it holds at least four Chinese characters, is at most 200
characters long and can be written in GBK; each is kept once.
"""
import gettext
import re
import subprocess
import sys

PACKAGES = ["git", "gnupg-l10n", "coreutils", "libgtk-3-common", "libgtk2.0-common", "libc-l10n",
            "libglib2.0-data", "dpkg", "binutils-common", "xkb-data", "apt", "gettext", "bash",
            "tar", "diffutils", "findutils", "grep", "sed", "wget", "make", "shared-mime-info",
            "psmisc", "procps", "iso-codes"]
HAN = re.compile(r"[\u4e00-\u9fff]")
CUT = re.compile(r"(?<=[。！？；])|\n")
FORMAT = re.compile(r"%(?:\d+\$)?[-+ #0']*\d*(?:\.\d+)?(?:hh|h|ll|l|L|q|j|z|t)?[a-zA-Z%]|\{[a-z_]*\}")


def catalogues(package):
    try:
        listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True,
                                check=True).stdout.split("\n")
    except (OSError, subprocess.CalledProcessError):
        return []
    return sorted(p for p in listed if "/locale/zh_CN/" in p and p.endswith(".mo"))


def main(argv):
    packages = argv[1:] or PACKAGES
    seen = set()
    out = sys.stdout.buffer
    paths = []
    for package in packages:
        for path in catalogues(package):
            if path not in paths:
                paths.append(path)
    for path in paths:
        with open(path, "rb") as f:
            catalogue = gettext.GNUTranslations(f)._catalog
        for key in sorted(catalogue, key=str):
            if key == "" or (isinstance(key, tuple) and key[0] == ""):
                continue
            for piece in CUT.split(FORMAT.sub("", catalogue[key])):
                text = " ".join(piece.split())
                if len(HAN.findall(text)) < 4 or len(text) > 200 or text in seen:
                    continue
                try:
                    encoded = text.encode("gbk")
                except UnicodeEncodeError:
                    continue
                seen.add(text)
                out.write(encoded + b"\n")


if __name__ == "__main__":
    main(sys.argv)
