#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the main job: qunguan-host, the operator's
# stand-in host, loads the Linux build of the module, prints the description text it offers the
# host, and plays the shipped demo (examples/群管.ini and examples/demo-chat.log) in a temporary
# folder: replies, removals, a summary, and 群管.ini afterwards.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh linux win32
echo "== The description the module offers the host"
build/linux/qunguan-host describe
echo "== The demo"
build/linux/qunguan-host demo
