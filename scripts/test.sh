#!/usr/bin/env bash
# Installs what is missing, builds and runs every test. Arguments go to CMake.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh --tests
# The corpus tests read the shared material; without it they fail and say so.
shared=$(bash scripts/shared-dir.sh)
[[ -n $shared ]] && export Z3_SHARED_DIR=$shared
bash scripts/build.sh -DZ3_WERROR=ON "$@"
build=${Z3_BUILD_DIR:-build}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
