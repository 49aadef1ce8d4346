#!/usr/bin/env bash
# Prints the folder of the shared project material (the one holding corpus/patches):
# $Z3_SHARED_DIR when set, otherwise "shared" beside this checkout, otherwise "shared"
# beside the local repository this checkout was cloned from. Prints nothing when none
# of them holds the corpus.
set -euo pipefail
cd "$(dirname "$0")/.."

holds_corpus() { [[ -n $1 && -d $1/corpus/patches ]]; }

if [[ -n ${Z3_SHARED_DIR:-} ]]; then
    holds_corpus "$Z3_SHARED_DIR" && cd "$Z3_SHARED_DIR" && pwd
    exit 0
fi
if holds_corpus ../shared; then
    cd ../shared && pwd
    exit 0
fi
# A fresh clone (as CI makes one) lies wherever its runner put it; the repository it
# was cloned from keeps its place beside the shared folder.
origin=$(git remote get-url origin 2>/dev/null || true)
origin=${origin#file://}
if [[ -n $origin && -d $origin ]]; then
    origin=$(cd "$origin" && pwd)
    [[ ${origin##*/} == .git ]] && origin=${origin%/.git}
    if holds_corpus "$origin/../shared"; then
        cd "$origin/../shared" && pwd
    fi
fi
