#!/usr/bin/env bash
# build.sh PRESET...: configures and builds each CMake preset (linux, linux-asan, linux-tsan, win32).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
for preset in "$@"; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset"
done
