#!/usr/bin/env bash
# Runs a Windows program under Wine with code page 936, in a prefix of the project's own.
#
# Wine has two loaders: /usr/lib/wine/wine for 32-bit programs (itself a 32-bit Linux program)
# and /usr/lib/wine/wine64 for 64-bit ones, each with a prefix of its own under build/. The
# loader is QUNGUAN_WINE_LOADER and the prefix QUNGUAN_WINEPREFIX where they are set (the win64
# build's tests set both); otherwise they follow the program's own PE header, when it names a
# file here, and are the 32-bit pair when it does not.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# 8664 for an x86-64 program, 014c for an i386 one, empty for anything else.
pe_machine() {
  local offset
  [ -f "$1" ] || return 0
  [ "$(head -c 2 "$1")" = MZ ] || return 0
  offset=$(od -An -t u4 -j 60 -N 4 "$1" | tr -d ' ')
  od -An -t x2 -j $((offset + 4)) -N 2 "$1" | tr -d ' '
}

if [ -n "${QUNGUAN_WINE_LOADER:-}" ]; then
  loader=$QUNGUAN_WINE_LOADER
elif [ "$(pe_machine "${1:-}")" = 8664 ]; then
  loader=/usr/lib/wine/wine64
else
  loader=wine
fi
if [ "$loader" = /usr/lib/wine/wine64 ]; then
  export WINEPREFIX=${QUNGUAN_WINEPREFIX:-$here/build/wineprefix-win64}
  export WINEARCH=win64 WINELOADER=$loader
else
  export WINEPREFIX=${QUNGUAN_WINEPREFIX:-$here/build/wineprefix}
fi
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY
if [ -z "${QUNGUAN_WINE_RETRY_START:-}" ]; then
  exec "$loader" "$@"
fi
# Under an emulated loader a start sometimes fails before the program runs, while another
# emulated program runs ("failed to map the shared user data"). Such a start, and only such a
# start, is tried again: a program that ran and failed is never run twice.
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
for attempt in 1 2 3; do
  status=0
  "$loader" "$@" 2>"$errors" || status=$?
  cat "$errors" >&2
  if [ $status -eq 0 ] || ! grep -q 'failed to map the shared user data' "$errors"; then
    exit $status
  fi
  echo "wine_run.sh: the loader did not start (attempt $attempt), starting it again" >&2
done
exit $status
