#!/usr/bin/env bash
# Configures and builds TORVEL into build/ (or $TORVEL_BUILD_DIR): the UI
# (through npm, embedded into the executables), build/torvel,
# build/torvel-devhost and the host tests.
#
#   scripts/build.sh            everything
#   scripts/build.sh TARGET...  only these targets (e.g. torvel torvel-devhost)
#
# Run scripts/setup.sh first on a fresh machine (run.sh and test.sh do).
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
# Cached objects are shared between build folders and clones on this machine.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}" CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"
build="${TORVEL_BUILD_DIR:-$root/build}"
jobs="$(nproc 2>/dev/null || echo 2)"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}"
if [ "$#" -gt 0 ]; then
  cmake --build "$build" -j "$jobs" --target "$@"
else
  cmake --build "$build" -j "$jobs"
fi
