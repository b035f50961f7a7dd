#!/usr/bin/env python3
"""expect_fatal.py CODE MESSAGE -- COMMAND...

Runs a Windows test program under Wine with call tracing and succeeds when it ended the way the
module's fatal error must: a message box with no owner, the title "错误", the error icon and the
text built from CODE and MESSAGE, then exit status 255.
"""
import os
import re
import subprocess
import sys


def wine_escaped(text: str) -> str:
    """The GBK bytes of text as Wine's call trace prints a string argument."""
    out = []
    for byte in text.encode("gbk"):
        if byte == 0x0D:
            out.append("\\r")
        elif byte == 0x0A:
            out.append("\\n")
        elif 0x20 <= byte < 0x7F and byte not in (0x22, 0x5C):
            out.append(chr(byte))
        else:
            out.append("\\x%02x" % byte)
    return "".join(out)


def main() -> int:
    code, message, sep, *command = sys.argv[1:]
    assert sep == "--" and command, __doc__
    text = "运行时出错!\r\n\r\n"
    if int(code) != 0:
        text += "错误代码：%d\r\n\r\n" % int(code)
    if message:
        text += "错误信息：" + message + "\r\n"
    env = dict(os.environ, WINEDEBUG="+relay")
    run = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=240)
    trace = run.stderr.decode("latin-1")
    # Call user32.MessageBoxA(<owner>,<ptr> "<text>",<ptr> "<title>",<flags>) ret=...
    shown = re.compile(r'Call user32\.MessageBoxA\(([0-9a-f]+),[0-9a-f]+ "(.*)",[0-9a-f]+ "(.*)",'
                       r'([0-9a-f]+)\)')
    calls = [m.groups() for m in map(shown.search, trace.splitlines()) if m]
    want = ("00000000", wine_escaped(text), wine_escaped("错误"), "00000010")  # MB_ICONERROR
    ok = want in calls
    if run.returncode != 255:
        print("expect_fatal: exit status %d, expected 255" % run.returncode)
        ok = False
    if not calls:
        print("expect_fatal: no message box was shown")
    elif not ok:
        print("expect_fatal: message box differs:\n  got:  %s\n  want: %s" % (calls[0], want))
    if ok:
        print("expect_fatal: message box and exit status 255 as expected")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
