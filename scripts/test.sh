#!/usr/bin/env bash
# Sets up the machine, builds every target and runs every test: native, under the sanitizers,
# and the 32-bit DLL under Wine. Exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
presets=(linux linux-asan linux-tsan win32)
bash scripts/build.sh "${presets[@]}"
# No test may reach the public nickname service: tests that look nicknames up start a local
# server and point the module at it; anything else gets a closed local port.
export QUNGUAN_NICKNAME_HOST=127.0.0.1:9
status=0
for preset in "${presets[@]}"; do
  echo "== tests: $preset"
  ctest --preset "$preset" || status=1
done
exit $status
