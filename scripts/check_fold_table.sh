#!/usr/bin/env bash
# Regenerates the fold table into OUTPUT and compares it with the checked-in one. Exits 77
# (skipped) when the data it is made from is not installed.
set -euo pipefail
src=$1 out=$2
if [ ! -x /usr/bin/python3 ] || ! command -v opencc_dict >/dev/null ||
   [ ! -f /usr/share/opencc/TSCharacters.ocd2 ]; then
  echo "skipped: Debian's python3, opencc and libopencc-data are needed (scripts/setup.sh installs them)"
  exit 77
fi
/usr/bin/python3 "$src/scripts/make_fold_table.py" --output "$out"
if ! diff -u "$src/text/gbk_fold_table.inc" "$out" | head -40; then :; fi
cmp -s "$src/text/gbk_fold_table.inc" "$out" || {
  echo "text/gbk_fold_table.inc differs from what scripts/make_fold_table.py makes now"
  exit 1
}
echo "text/gbk_fold_table.inc is what scripts/make_fold_table.py makes"
