#!/usr/bin/env bash
# Sets up the machine, builds every target and runs every test: native, under the sanitizers,
# every Windows test in the 64-bit build under Wine's 64-bit loader, and the 32-bit DLL people
# install under Wine's 32-bit loader. Exits non-zero on any failure, and when the 32-bit DLL could
# not be run at all.
#
# Wine's 32-bit loader is itself a 32-bit Linux program. Where the kernel runs 32-bit programs,
# the whole win32 suite runs as it is. Where it does not (virtual machines with no 32-bit user
# mode), the loader runs through qemu-i386 registered with binfmt_misc for the length of this
# script, in a 64-bit prefix whose syswow64 holds Wine's 32-bit builtins. Each program start then
# costs over a minute, so there a small set of the win32 tests runs (see emulated_tests below),
# one program at a time.
#
#   bash scripts/test.sh               every preset
#   bash scripts/test.sh win64 win32   only these (the Windows sets also use build/linux)
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
started=$SECONDS
bash scripts/setup.sh
presets=(linux linux-asan linux-tsan win64 win32)
[ $# -eq 0 ] || presets=("$@")
wants() { [[ " ${presets[*]} " == *" $1 "* ]]; }
bash scripts/build.sh "${presets[@]}"
# No test may reach the public nickname service: tests that look nicknames up start a local
# server and point the module at it; anything else gets a closed local port.
export QUNGUAN_NICKNAME_HOST=127.0.0.1:9

# The win32 tests run where Wine's 32-bit loader needs no emulator: the export table, the
# package, the DLL from the package, the loose and pinyin match tables (and the pinyin readings)
# through the eight stdcall exports, the demo chat (a keyword sequence up to a removal through the stand-in cqapi.dll, every value
# read back from 群管.ini) and the store's saves through a copy read back.
emulated_tests='^(win32_export_table|release_package|wine_release_package_dll|wine_loose_match|wine_pinyin_match|wine_sound_match|wine_pinyin_readings|wine_demo_chat_and_crosscheck|wine_store_replace)$'

binfmt=/proc/sys/fs/binfmt_misc
we_mounted=no
we_registered=no
paused_entries=()
cleanup() {
  if [ -n "${win64_prefix:-}" ]; then
    WINEPREFIX=$win64_prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  fi
  if [ -n "${wow64_prefix:-}" ]; then
    WINEPREFIX=$wow64_prefix /usr/lib/wine/wineserver64 -k 2>/dev/null || true
  fi
  if [ "$we_registered" = yes ] && [ -e $binfmt/qemu-i386 ]; then
    echo -1 >$binfmt/qemu-i386 || true
  fi
  for entry in "${paused_entries[@]}"; do echo 1 >"$entry" || true; done
  if [ "$we_mounted" = yes ]; then umount $binfmt || true; fi
}
trap cleanup EXIT

# Whether 32-bit programs run here natively: a tiny static i386 program that exits with 42. An
# i386 entry someone else registered with binfmt_misc would run it through an emulator, so such
# entries are switched off for the probe and on again after it.
probe=build/i386-probe
mkdir -p build
python3 scripts/make_i386_probe.py $probe
probe_entries=()
if [ -e $binfmt/status ]; then
  for entry in $binfmt/*; do
    case $(basename "$entry") in register | status) continue ;; esac
    if grep -qx enabled "$entry" && grep -q '^magic 7f454c46010101' "$entry"; then
      echo 0 >"$entry" && probe_entries+=("$entry")
    fi
  done
fi
paused_entries=("${probe_entries[@]}")
probe_status=0
$probe 2>/dev/null || probe_status=$?
for entry in "${probe_entries[@]}"; do echo 1 >"$entry"; done
paused_entries=()
if [ $probe_status -eq 42 ]; then
  win32_mode=native
else
  win32_mode=emulated
fi

status=0
summary=()
# run_set NAME CTEST-ARGUMENTS...: runs one set of tests and notes its count.
run_set() {
  local name=$1 log line set_status=0
  shift
  echo "== tests: $name"
  log=$(mktemp)
  ctest "$@" 2>&1 | tee "$log" || set_status=$?
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -1)
  [ -n "$line" ] || line="no tests ran"
  rm -f "$log"
  summary+=("$name: $line")
  if [ $set_status -ne 0 ] || [ "$line" = "no tests ran" ]; then status=1; fi
}

for preset in linux linux-asan linux-tsan; do
  wants $preset && run_set "$preset" --preset "$preset"
done

if wants win64; then
  # One Wine server serves the whole set, kept running until the end of this script, and the
  # prefix's services (services.exe, winedevice.exe, ...) are started here, once, by wineboot,
  # which also makes the prefix before the tests would race to make it. Wine's services keep
  # the Unix stderr of the program whose start launched them: started by a test's program,
  # they would hold that test's output pipe open for as long as any other test keeps the server
  # alive, and a test waiting for the end of its program's output would wait for them.
  win64_prefix=$PWD/build/wineprefix-win64
  mkdir -p "$win64_prefix"
  WINEPREFIX=$win64_prefix /usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
  QUNGUAN_WINE_LOADER=/usr/lib/wine/wine64 scripts/wine_run.sh wineboot -i </dev/null >/dev/null 2>&1
  # Two at a time: most of a Windows test is waiting on Wine's server and on other processes.
  # The crash suite, which kills Wine processes, runs alone (RUN_SERIAL).
  run_set win64 --preset win64 --parallel 2
fi

if ! wants win32; then
  :
elif [ $win32_mode = native ]; then
  echo "== 32-bit programs run natively here: the whole win32 suite runs"
  run_set win32 --preset win32
else
  echo "== this machine runs no 32-bit program natively (the probe ended with status" \
       "$probe_status): the 32-bit DLL runs through Wine's loader under qemu-i386"
  # A 64-bit prefix whose syswow64 holds Wine's 32-bit builtins, made at native speed before
  # the emulator is registered (with it, wineboot would set up the 32-bit side emulated, for many
  # minutes); a native wineserver is kept running for it while the emulated programs run.
  wow64_prefix=$PWD/build/wineprefix-wow64
  if [ ! -e "$wow64_prefix/system.reg" ]; then
    QUNGUAN_WINE_LOADER=/usr/lib/wine/wine64 QUNGUAN_WINEPREFIX=$wow64_prefix \
      scripts/wine_run.sh wineboot -i >/dev/null 2>&1
    WINEPREFIX=$wow64_prefix /usr/lib/wine/wineserver64 -w
  fi
  cp -u /usr/lib/i386-linux-gnu/wine/i386-windows/*.dll \
    /usr/lib/i386-linux-gnu/wine/i386-windows/*.exe "$wow64_prefix/drive_c/windows/syswow64/"
  reason=
  if [ ! -x /usr/bin/qemu-i386-static ]; then
    reason="qemu-i386-static is not installed"
  elif [ ! -e $binfmt/register ]; then
    if mount -t binfmt_misc binfmt_misc $binfmt; then
      we_mounted=yes
    else
      reason="binfmt_misc cannot be mounted at $binfmt"
    fi
  fi
  if [ -z "$reason" ] && [ ! -e $binfmt/qemu-i386 ]; then
    if printf '%s' ':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:/usr/bin/qemu-i386-static:F' \
        >$binfmt/register; then
      we_registered=yes
    else
      reason="qemu-i386 cannot be registered with binfmt_misc"
    fi
  fi
  if [ -z "$reason" ]; then
    probe_status=0
    $probe 2>/dev/null || probe_status=$?
    [ $probe_status -eq 42 ] || reason="the i386 probe does not run even through qemu-i386"
  fi
  if [ -n "$reason" ]; then
    echo "== FAILED: the 32-bit DLL cannot be run on this machine, neither natively nor" \
         "emulated ($reason): the product is untested"
    summary+=("win32 (emulated): NOT RUN, $reason")
    status=1
  else
    # The server kept running and the prefix's services started by a native 64-bit program
    # with no output, as for the win64 set.
    WINEPREFIX=$wow64_prefix /usr/lib/wine/wineserver64 -p </dev/null >/dev/null 2>&1
    QUNGUAN_WINE_LOADER=/usr/lib/wine/wine64 QUNGUAN_WINEPREFIX=$wow64_prefix \
      scripts/wine_run.sh cmd /c exit </dev/null >/dev/null 2>&1
    emulated_started=$SECONDS
    QUNGUAN_WINEPREFIX=$wow64_prefix QUNGUAN_WINE_RETRY_START=1 \
      run_set "win32 (emulated)" --preset win32 -j1 -R "$emulated_tests" --timeout 1200
    echo "== win32 (emulated) took $((SECONDS - emulated_started)) s"
  fi
fi

echo "== summary ($((SECONDS - started)) s in all)"
printf '   %s\n' "${summary[@]}"
exit $status
