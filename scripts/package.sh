#!/usr/bin/env bash
# Builds the release package for Windows operators (as root on Debian 12):
# build/win32/package/qunguan-<version>-win32.zip, holding qunguan.dll, qunguan-host.exe, the
# example 群管.ini in GBK and the guide in Chinese; checks what it holds and prints its path.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh win32
python3 scripts/check_package.py build/win32
