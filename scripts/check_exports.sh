#!/usr/bin/env bash
# Checks a built module's export table: exactly the eight GBK names (and, for the DLL, ordinals
# 1 to 8 in table order and imports from system DLLs only).
set -euo pipefail
export LC_ALL=C  # the names are GBK bytes, not text in the terminal's encoding
kind=$1 file=$2
expected=$(printf '%s\n' info 非法关键字 非法关键字监测 关键字白名单监测 获取昵称 取文本之间 去空格换行 时间格式化 |
  iconv -f UTF-8 -t GBK)
fail() { echo "check_exports: $*" >&2; exit 1; }
shown() { printf '%s\n' "$1" | iconv -f GBK -t UTF-8 -c; }

case $kind in
  linux)
    got=$(nm -D --defined-only "$file" | awk '$2 ~ /^[TtWDdBbVvRr]$/ {print $3}' |
      grep -a -v -E '^(_init|_fini)$' | LC_ALL=C sort)
    want=$(printf '%s\n' "$expected" | LC_ALL=C sort)
    [ "$got" = "$want" ] || fail "visible symbols differ:"$'\n'"$(shown "$got")"
    ;;
  win32|win64)
    # win64 is the same table in the 64-bit test build, whose exports carry no stdcall decoration.
    if [ "$kind" = win32 ]; then
      dump=$(i686-w64-mingw32-objdump -p "$file")
      grep -a -q 'file format pei-i386' <<<"$dump" || fail "not a PE32 i386 file"
    else
      dump=$(x86_64-w64-mingw32-objdump -p "$file")
      grep -a -q 'file format pei-x86-64' <<<"$dump" || fail "not a PE32+ x86-64 file"
    fi
    grep -a -q -E 'Ordinal Base\s+1$' <<<"$dump" || fail "ordinal base is not 1"
    # "[Ordinal/Name Pointer] Table" lists "[ k] name" with k = ordinal - base.
    got=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" | grep -a -E '^\s*\[ *[0-9]+\]' |
      sed -E 's/^\s*\[\s*([0-9]+)\] (.*)$/\1 \2/' | awk '{print $1 + 1 " " $2}' | LC_ALL=C sort -n)
    want=$(printf '%s\n' "$expected" | awk '{print NR " " $0}')
    [ "$got" = "$want" ] || fail "export table differs:"$'\n'"$(shown "$got")"
    imports=$(grep -a -E '^\s+DLL Name:' <<<"$dump" | awk '{print tolower($3)}' | sort -u)
    while read -r dll; do
      case $dll in
        kernel32.dll|user32.dll|wininet.dll|msvcrt.dll|advapi32.dll|ws2_32.dll|shell32.dll) ;;
        *) fail "imports a DLL that is not part of Windows: $dll" ;;
      esac
    done <<<"$imports"
    ;;
  *) fail "usage: check_exports.sh linux|win32|win64 FILE" ;;
esac
echo "check_exports: $kind export table ok"
