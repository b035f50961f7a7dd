#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the main job: a stand-in host loads the
# Linux build of the module, prints the description text it offers the host, and plays a demo
# group chat through it (replies, removals, and 群管.ini afterwards).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh linux win32
echo "== The description the module offers the host"
build/linux/hostsim/qunguan_host describe build/linux/libqunguan.so
echo "== A demo chat (the host's home, with 群管.ini, is build/demo)"
rm -rf build/demo
build/linux/hostsim/qunguan_host demo build/linux/libqunguan.so build/demo
