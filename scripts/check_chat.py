#!/usr/bin/env python3
"""Plays the demo chat through the module and compares the transcript with the golden one.

  check_chat.py linux LINUX_BUILD GOLDEN
      through libqunguan.so and the Linux stand-in host
  check_chat.py win32|win64 WINDOWS_BUILD LINUX_BUILD GOLDEN
      through qunguan.dll under Wine, in a fresh host folder holding the test host, the DLL and
      the stand-in cqapi.dll; then the same chat through libqunguan.so, whose transcript (replies,
      removals and every value read back from 群管.ini) must be the same bytes.
"""
import difflib
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def play_linux(build: str, home: str) -> bytes:
    out = os.path.join(home, "transcript.txt")
    subprocess.run([os.path.join(build, "qunguan-host"), "play",
                    os.path.join(build, "libqunguan.so"), home, out], check=True, timeout=120)
    with open(out, "rb") as f:
        return f.read()


def play_windows(build: str, home: str) -> bytes:
    os.makedirs(home, exist_ok=True)
    for name in ("test_host.exe", "qunguan.dll", os.path.join("standin", "cqapi.dll")):
        shutil.copy(os.path.join(build, name), home)
    # The 32-bit loader may run emulated, where a program start alone takes over a minute.
    subprocess.run([os.path.join(HERE, "wine_run.sh"), "test_host.exe", "play", "transcript.txt"],
                   cwd=home, check=True, timeout=900)
    with open(os.path.join(home, "transcript.txt"), "rb") as f:
        return f.read()


def same(got: bytes, want: bytes, got_name: str, want_name: str) -> bool:
    if got == want:
        return True
    diff = difflib.unified_diff(want.decode("gbk", "replace").splitlines(),
                                got.decode("gbk", "replace").splitlines(),
                                want_name, got_name, lineterm="")
    print("\n".join(diff))
    return False


def main() -> int:
    kind = sys.argv[1]
    golden_path = sys.argv[-1]
    with open(golden_path, encoding="utf-8") as f:
        golden = f.read().encode("gbk")
    ok = True
    with tempfile.TemporaryDirectory() as work:
        if kind == "linux":
            linux = play_linux(sys.argv[2], os.path.join(work, "linux"))
            ok = same(linux, golden, "linux transcript", "golden")
        elif kind in ("win32", "win64"):
            windows = play_windows(sys.argv[2], os.path.join(work, "windows"))
            ok = same(windows, golden, "windows transcript", "golden")
            linux_build = sys.argv[3]
            if not os.path.exists(os.path.join(linux_build, "libqunguan.so")):
                print("check_chat: no Linux build at %s to cross-check with" % linux_build)
                return 1
            linux = play_linux(linux_build, os.path.join(work, "linux"))
            ok = same(windows, linux, "windows transcript", "linux transcript") and ok
        else:
            print(__doc__)
            return 2
    print("check_chat: %s" % ("transcripts match" if ok else "transcripts differ"))
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
