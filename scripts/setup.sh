#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the editor need.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libgl-dev
    libzip-dev
    libsdl2-dev
    freedoom ttf-bitstream-vera
    xvfb xauth
)
# Only the tests need these: real engines that load our patches, clang for the fuzzers,
# and xdotool to answer the installed editor's dialogs.
if [[ "${1:-}" == "--tests" ]]; then
    packages+=(chocolate-doom woof-doom dsda-doom clang libclang-rt-14-dev xdotool)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if ((${#missing[@]} == 0)); then
    exit 0
fi

echo "Installing: ${missing[*]}"
sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "Run as root or install sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q "${missing[@]}"
