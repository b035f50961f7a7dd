#!/usr/bin/env python3
"""host_exit_cases.py [--valgrind] HOST_EXIT MODULE

Runs tests/host_exit.cc once per case, each in a fresh process with a fresh QUNGUAN_HOME: every
kind of export reply, then every way a host ends (exit without unloading, unload then exit,
exit() from a second thread while exports are being called). A case passes when the process
ends with status 0 and writes nothing on standard error. With --valgrind each run goes through
valgrind, which must find no error (an invalid free or read at exit, say).
"""
import os
import subprocess
import sys
import tempfile

CALLS = ["info", "text", "nickname", "moderation", "all"]
ENDINGS = ["exit", "dlclose", "thread-exit"]


def main() -> int:
    args = sys.argv[1:]
    valgrind = args[:1] == ["--valgrind"]
    if valgrind:
        args = args[1:]
    host, module = args
    prefix = ["valgrind", "-q", "--error-exitcode=1"] if valgrind else []
    failed = 0
    for calls in CALLS:
        for ending in ENDINGS:
            with tempfile.TemporaryDirectory(prefix="host_exit_") as home:
                env = dict(os.environ, QUNGUAN_HOME=home)
                run = subprocess.run(prefix + [host, module, calls, ending], env=env,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
            errors = run.stderr.decode("utf-8", "replace")
            ok = run.returncode == 0 and not errors
            print("%s %s, then %s: status %d" % ("ok  " if ok else "FAIL", calls, ending,
                                                run.returncode))
            if not ok:
                failed += 1
                print("    " + errors.strip().replace("\n", "\n    "))
    print("%d of %d cases failed" % (failed, len(CALLS) * len(ENDINGS)))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
