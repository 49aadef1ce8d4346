#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
bash scripts/build.sh -DZ3_WERROR=ON "$@"
build=${Z3_BUILD_DIR:-build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
