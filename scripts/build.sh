#!/usr/bin/env bash
# Configures and builds into ./build (or the folder given as $Z3_BUILD_DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${Z3_BUILD_DIR:-build}
cmake -S . -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build"
