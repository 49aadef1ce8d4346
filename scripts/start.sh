#!/usr/bin/env bash
# Installs what is missing, builds and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
program=./"${Z3_BUILD_DIR:-build}"/bin/zembrak3
if [[ ! -x "$program" ]]; then
    echo "The editor window is not built yet; the core library and tools were built." >&2
    exit 0
fi
exec "$program" "$@"
