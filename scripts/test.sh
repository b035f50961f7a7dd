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
# The Windows programs run under Wine, whose loader is a 32-bit Linux program. A machine whose
# kernel runs no 32-bit programs (some virtual machines have no 32-bit user mode) cannot run
# them: there the tests that need Wine are left out, loudly, and everything else still runs.
wine_excluded=()
if ! /usr/lib/wine/wine --version >/dev/null 2>&1; then
  echo "== NOTE: this machine cannot run 32-bit programs, so Wine cannot start:" \
       "the win32 tests that run under Wine are NOT run here (the win32 build and its" \
       "package and export checks still are)"
  wine_excluded=(-E wine)
fi
status=0
for preset in "${presets[@]}"; do
  echo "== tests: $preset"
  if [ "$preset" = win32 ]; then
    ctest --preset "$preset" "${wine_excluded[@]}" || status=1
  else
    ctest --preset "$preset" || status=1
  fi
done
exit $status
