#!/usr/bin/env python3
"""windows_text.py gbk|utf8-bom SRC DST: a UTF-8 text file as Windows tools read it.

  gbk       GBK bytes with CR LF line ends, as 群管.ini must be saved for the module
  utf8-bom  UTF-8 with a byte-order mark and CR LF line ends, which every Notepad shows right;
            lines that only show a picture (Markdown "![text](file)") are left out, as a text
            file shows no picture and the package holds none
"""
import re
import sys

PICTURE_LINE = re.compile(r"^!\[[^\]]*\]\([^)]*\)[ \t]*\n\n?", re.M)


def main() -> int:
    mode, source, target = sys.argv[1:4]
    with open(source, encoding="utf-8", newline="") as f:
        text = f.read().replace("\r\n", "\n").replace("\n", "\r\n")
    if mode == "gbk":
        data = text.encode("gbk")
    else:
        text = PICTURE_LINE.sub("", text.replace("\r\n", "\n")).replace("\n", "\r\n")
        data = b"\xef\xbb\xbf" + text.encode("utf-8")
    with open(target, "wb") as f:
        f.write(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
