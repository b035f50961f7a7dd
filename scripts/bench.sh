#!/usr/bin/env bash
# Builds the Linux preset and runs the store's benchmarks through the module's exports. Prints
# the table, and puts it with the machine it ran on into bench/RESULTS.md in place of the last
# one (between the "store" markers; the rest of the file stays).
#   bash scripts/bench.sh            # full run, a few minutes
#   bash scripts/bench.sh --quick    # fewer samples, for a try
# The scratch store goes to $TMPDIR (default /tmp): the offence figures include fsync, so run it
# on the kind of file system the host uses.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
cmake --preset linux >/dev/null
cmake --build --preset linux --target store_exports_bench >/dev/null
table=$(build/linux/bench/store_exports_bench "$@")
echo "$table"

scratch=${TMPDIR:-/tmp}
machine="$(uname -srm); $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//');"
machine+=" $(nproc) cores; scratch folder on $(df -T "$scratch" | awk 'NR==2 {print $2}')"
run="$(date -u '+%Y-%m-%d %H:%M UTC'), commit $(git rev-parse --short HEAD), bash scripts/bench.sh $*"
TABLE="$table" MACHINE="$machine" RUN="$run" python3 - <<'PY'
import os, re
path = "bench/RESULTS.md"
block = ("<!-- store:begin (written by scripts/bench.sh) -->\n"
         f"Run: {os.environ['RUN']}  \nMachine: {os.environ['MACHINE']}\n\n"
         f"{os.environ['TABLE']}\n<!-- store:end -->")
text = open(path, encoding="utf-8").read() if os.path.exists(path) else ""
pattern = re.compile(r"<!-- store:begin.*?<!-- store:end -->", re.S)
text = pattern.sub(lambda _: block, text) if pattern.search(text) else text + block + "\n"
open(path, "w", encoding="utf-8").write(text)
PY
