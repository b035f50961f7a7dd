#!/usr/bin/env python3
"""check_package.py WIN32_BUILD: makes the release package with CPack and checks what it holds.

The zip, BUILD/package/qunguan-<version>-win32.zip, must hold in its one folder exactly
qunguan.dll (with its version resource), qunguan-host.exe, the example 群管.ini in GBK and the
guide 使用指南.txt, with the Chinese file names marked as UTF-8 so that Windows shows them.
Prints the package's path.
"""
import os
import re
import shutil
import subprocess
import sys
import zipfile


def fail(message):
    print("check_package: " + message)
    sys.exit(1)


def main() -> int:
    build = os.path.abspath(sys.argv[1])
    with open(os.path.join(build, "CPackConfig.cmake"), encoding="utf-8") as f:
        config = f.read()
    name = re.search(r'set\(CPACK_PACKAGE_FILE_NAME "([^"]+)"\)', config).group(1)
    version = re.search(r'set\(CPACK_PACKAGE_VERSION "([^"]+)"\)', config).group(1)
    output = os.path.join(build, "package")
    shutil.rmtree(output, ignore_errors=True)
    subprocess.run(["cpack", "--config", os.path.join(build, "CPackConfig.cmake"), "-B", output],
                   check=True, stdout=subprocess.DEVNULL)
    path = os.path.join(output, name + ".zip")
    if name != "qunguan-%s-win32" % version:
        fail("package %s is not named with the version %s" % (name, version))
    with zipfile.ZipFile(path) as package:
        files = {info.filename: info for info in package.infolist() if not info.is_dir()}
        want = {name + "/" + f for f in ("qunguan.dll", "qunguan-host.exe", "群管.ini", "使用指南.txt")}
        if set(files) != want:
            fail("holds %s, expected %s" % (sorted(files), sorted(want)))
        for member, info in files.items():
            if not member.isascii() and not info.flag_bits & 0x800:
                fail("%s: the name is not marked as UTF-8" % member)
        dll = package.read(name + "/qunguan.dll")
        if not dll.startswith(b"MZ"):
            fail("qunguan.dll is no Windows program file")
        for text in ("ProductName", "FileDescription", version, "群管"):
            if text.encode("utf-16-le") not in dll:
                fail("qunguan.dll's version resource lacks %r" % text)
        ini = package.read(name + "/群管.ini")
        try:
            ini.decode("utf-8")
            fail("群管.ini is UTF-8, not GBK")
        except UnicodeDecodeError:
            pass
        if "[群管]\r\n管理员=".encode("gbk") not in ini:
            fail("群管.ini lacks the [群管] section in GBK")
        guide = package.read(name + "/使用指南.txt")
        if not guide.startswith(b"\xef\xbb\xbf") or "qunguan-host".encode() not in guide:
            fail("使用指南.txt is not the guide in UTF-8 with a byte-order mark")
        # Every file the guide links to (Markdown "](file)") is in the package beside it.
        for target in re.findall(r"\]\(([^)#:]+)\)", guide.decode("utf-8-sig")):
            if name + "/" + target not in files:
                fail("使用指南.txt links to %s, which the package does not hold" % target)
    print(path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
