#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the main job: a stand-in host loads the
# Linux build of the module and prints the description text it offers the host.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/setup.sh
bash scripts/build.sh linux win32
build/linux/hostsim/qunguan_host build/linux/libqunguan.so
