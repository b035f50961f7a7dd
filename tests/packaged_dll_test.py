#!/usr/bin/env python3
"""packaged_dll_test.py WIN32_BUILD: the qunguan.dll inside the release zip, loaded by the 32-bit
test host under Wine as the host loads it: the eight exports found by their GBK names and called
with stdcall, each call's stack checked, their answers checked (test_host.exe check).

The zip is the one release_package made (BUILD/package/qunguan-<version>-win32.zip); the DLL is
taken out of it into a host folder of its own beside a copy of the test host.
"""
import glob
import os
import shutil
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(HERE)


def main() -> int:
    build = os.path.abspath(sys.argv[1])
    packages = glob.glob(os.path.join(build, "package", "qunguan-*-win32.zip"))
    if len(packages) != 1:
        print("packaged_dll_test: expected one release zip in %s, found %s"
              % (os.path.join(build, "package"), packages))
        return 1
    home = os.path.join(build, "host-packaged")
    shutil.rmtree(home, ignore_errors=True)
    os.makedirs(home)
    with zipfile.ZipFile(packages[0]) as package:
        [member] = [n for n in package.namelist() if n.endswith("/qunguan.dll")]
        with open(os.path.join(home, "qunguan.dll"), "wb") as f:
            f.write(package.read(member))
    shutil.copy(os.path.join(build, "test_host.exe"), home)
    env = dict(os.environ, QUNGUAN_NICKNAME_HOST="127.0.0.1:9")
    result = subprocess.run([os.path.join(SOURCE, "scripts", "wine_run.sh"), "test_host.exe",
                             "check", "qunguan.dll"], cwd=home, env=env, timeout=600)
    return result.returncode


if __name__ == "__main__":
    sys.exit(main())
