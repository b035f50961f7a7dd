#!/usr/bin/env bash
# fuzz.sh TARGET [SECONDS]: builds the linux-fuzz preset and fuzzes one target (primitives, links,
# ini_document or moderation) for SECONDS (600 by default), starting from its kept corpus. New
# inputs go to build/linux-fuzz/corpus/TARGET, findings to build/linux-fuzz/findings/. To keep
# what was learnt, merge the new inputs into the small kept corpus:
#   build/linux-fuzz/fuzz/fuzz_TARGET -merge=1 fuzz/corpus/TARGET build/linux-fuzz/corpus/TARGET
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
target=${1:?usage: fuzz.sh primitives|ini_document|moderation|links [SECONDS]}
seconds=${2:-600}
cmake --preset linux-fuzz >/dev/null
cmake --build --preset linux-fuzz
work=build/linux-fuzz/corpus/$target
mkdir -p "$work" build/linux-fuzz/findings
exec "build/linux-fuzz/fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="build/linux-fuzz/findings/$target-" "$work" "fuzz/corpus/$target"
