#!/usr/bin/env python3
"""Writes ordinary Chinese sentences, one a line, GBK: the texts of the pinyin match mode's
false-positive count (bench/match_false_positives.cc).

Usage: make_chinese_sentences.py [MANDIR] > sentences.txt
MANDIR defaults to /usr/share/man/zh_CN, the Chinese manual pages of Debian's manpages-zh.

Each page's troff source is read as UTF-8; macro names, comments, font and character escapes
are dropped, and the text is cut into sentences at 。！？； and at blank lines. A sentence is kept
when it holds at least four Chinese characters, is at most 200 characters long and can be
written in GBK; each is kept once, in the order of the pages' names.
"""
import gzip
import pathlib
import re
import sys

MANDIR = "/usr/share/man/zh_CN"
ESCAPES = re.compile(r"\\(?:f(?:\[[^\]]*\]|\(..|.)|s[-+]?\d+|\(..|\*(?:\(..|.)|\[[^\]]*\]|[e\-&|^%c0 ])")
HAN = re.compile(r"[\u4e00-\u9fff]")
CUT = re.compile(r"(?<=[。！？；])|\n\s*\n")


def page_text(path):
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        lines = []
        for line in f:
            if line.startswith(('.\\"', "'\\\"")):
                continue
            if line.startswith((".", "'")):
                parts = line[1:].split(None, 1)
                if not parts:
                    lines.append("")
                    continue
                # Font and section macros carry text; the others only lay it out.
                if parts[0] in ("B", "I", "BR", "BI", "IR", "IB", "RB", "RI", "SH", "SS"):
                    lines.append(parts[1].replace('"', "") if len(parts) > 1 else "")
                else:
                    lines.append("")
                continue
            lines.append(line.rstrip("\n"))
    text = "\n".join(lines)
    return ESCAPES.sub("", text).replace("\\", "")


def main(argv):
    mandir = pathlib.Path(argv[1] if len(argv) > 1 else MANDIR)
    seen = set()
    out = sys.stdout.buffer
    for path in sorted(mandir.glob("man*/*.gz")):
        for piece in CUT.split(page_text(path)):
            sentence = " ".join(piece.split())
            if len(HAN.findall(sentence)) < 4 or len(sentence) > 200 or sentence in seen:
                continue
            try:
                encoded = sentence.encode("gbk")
            except UnicodeEncodeError:
                continue
            seen.add(sentence)
            out.write(encoded + b"\n")


if __name__ == "__main__":
    main(sys.argv)
