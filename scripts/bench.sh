#!/usr/bin/env bash
# Builds the Linux preset and runs the benchmarks through the module's exports and the operator
# tool. Prints each table, and puts it with the machine it ran on into bench/RESULTS.md in place
# of the last one (between its markers; the rest of the file stays).
#   bash scripts/bench.sh            # full run, a quarter of an hour
#   bash scripts/bench.sh --quick    # fewer samples, for a try
#   BENCH=tool bash scripts/bench.sh # one table only: store, tool or matcher
# The scratch store goes to $TMPDIR (default /tmp): the offence figures include fsync, so run it
# on the kind of file system the host uses.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset linux >/dev/null

scratch=${TMPDIR:-/tmp}
machine="$(uname -srm); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//');"
machine+=" $(nproc) cores; scratch folder on $(df -T "$scratch" | awk 'NR==2 {print $2}')"
run="$(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD), bash scripts/bench.sh $*"

# record MARKER TABLE: the table between "<!-- MARKER:begin" and "<!-- MARKER:end -->".
record() {
  MARKER="$1" TABLE="$2" MACHINE="$machine" RUN="$run" python3 - <<'PY'
import os, re
path = "bench/RESULTS.md"
marker = os.environ["MARKER"]
block = (f"<!-- {marker}:begin (written by scripts/bench.sh) -->\n"
         f"Run: {os.environ['RUN']}  \nMachine: {os.environ['MACHINE']}\n\n"
         f"{os.environ['TABLE']}\n<!-- {marker}:end -->")
text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
pattern = re.compile(r"<!-- " + marker + r":begin.*?<!-- " + marker + r":end -->", re.S)
text = pattern.sub(lambda _: block, text) if pattern.search(text) else text + block + "\n"
open(path, "w", encoding="utf-8").write(text)
PY
}

for part in store tool matcher; do
  [[ -n "${BENCH:-}" && "$BENCH" != "$part" ]] && continue
  case $part in
    store) target=store_exports_bench ;;
    tool) target=tool_bench ;;
    matcher) target=matcher_worst_case_bench ;;
  esac
  cmake --build --preset linux --target "$target" >/dev/null
  table=$("build/linux/bench/$target" "$@")
  echo "$table"
  record "$part" "$table"
done
