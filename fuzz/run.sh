#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds,
# then prints the executions and the findings per target.
#   fuzz/run.sh SECONDS [TARGET...]      (targets: configuration, tablefile, wad, patch_doom19, ...)
# Z3_FUZZ_JOBS   targets run at once (default 6)
# Z3_FUZZ_BUILD  build folder (default build-fuzz)
# Z3_SHARED_DIR  the shared material, whose real patches seed the patch target
#                (default: as scripts/shared-dir.sh finds it)
# Findings are saved under BUILD/findings/TARGET/; the growing corpus under BUILD/corpus/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:?usage: fuzz/run.sh SECONDS [TARGET...]}
shift
build=${Z3_FUZZ_BUILD:-build-fuzz}
jobs=${Z3_FUZZ_JOBS:-6}
shared=$(bash scripts/shared-dir.sh)

cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DZ3_BUILD_FUZZ=ON -DZ3_SANITIZE=ON -DZ3_BUILD_GUI=OFF -DZ3_BUILD_TESTS=OFF -DZ3_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j 8 >/dev/null
"$build/bin/z3fuzz-seeds" "$build/seeds"

targets=("$@")
if ((${#targets[@]} == 0)); then
    for program in "$build"/bin/z3fuzz_*; do targets+=("${program##*/z3fuzz_}"); done
fi

run_target() {
    local target=$1
    local corpus=$build/corpus/$target findings=$build/findings/$target
    mkdir -p "$corpus" "$findings" "$build/logs"
    # The patch targets (one per engine) share their seeds, and real patches seed them too.
    local seeds=() real=() seedname=$target options=()
    if [[ $target == patch_* ]]; then
        seedname=patch
        real=("$shared/corpus/patches" "$shared/corpus/mbf21")
        options=(-dict=fuzz/patch.dict)
    fi
    for folder in fuzz/corpus/"$seedname" "$build/seeds/$seedname" "${real[@]}"; do
        [[ -d $folder ]] && seeds+=("$folder")
    done
    # Fork mode goes on after a finding, so one run reports all it finds.
    "$build/bin/z3fuzz_$target" "${options[@]}" -fork=1 -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
        -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$findings/" \
        "$corpus" "${seeds[@]}" >"$build/logs/$target.log" 2>&1 || true
}

running=0
for target in "${targets[@]}"; do
    if [[ ! -x $build/bin/z3fuzz_$target ]]; then
        echo "No fuzz target $target" >&2
        exit 1
    fi
    # Findings of earlier runs stay in the folder; count only this run's.
    find "$build/findings/$target" -type f -delete 2>/dev/null || true
    run_target "$target" &
    running=$((running + 1))
    if ((running >= jobs)); then
        wait -n
        running=$((running - 1))
    fi
done
wait

printf '%-14s %12s %8s %8s %6s %6s\n' target executions crashes timeouts ooms leaks
for target in "${targets[@]}"; do
    findings=$build/findings/$target
    last=$(grep -E '^#[0-9]+: ' "$build/logs/$target.log" | tail -1 || true)
    executions=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    count() { find "$findings" -name "$1-*" -type f | wc -l; }
    printf '%-14s %12s %8s %8s %6s %6s\n' "$target" "${executions:-0}" "$(count crash)" "$(count timeout)" \
        "$(count oom)" "$(count leak)"
done
echo "Findings: $build/findings/TARGET/, logs: $build/logs/TARGET.log"
