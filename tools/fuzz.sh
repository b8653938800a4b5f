#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs each for the given seconds (default 60) on a
# corpus seeded from Data/. Not part of ./test.sh or CI. Findings are left in build/fuzz/findings/.
set -euo pipefail
seconds="${1:-60}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
./tools/install-packages.sh
./tools/install-packages.sh tools/fuzz-packages.txt
build_dir=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUARRELWICK_FUZZ=ON \
    -DQUARRELWICK_TESTS=OFF >/dev/null
targets=(fuzz_json_reader fuzz_scene_file)
cmake --build "$build_dir" -j3 --target "${targets[@]}"

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
# Any other undefined behaviour stops the run as a finding.
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:suppressions=$root/tests/fuzz/ubsan.supp"
findings="$root/$build_dir/findings"
mkdir -p "$findings"
result=0
for target in "${targets[@]}"; do
    # Absolute paths: the targets work in a temporary folder of their own.
    corpus="$root/$build_dir/corpus/$target"
    mkdir -p "$corpus"
    # The game's own files are the seeds: every JSON file for the reader, the scene files for scenes.
    if [ "$target" = fuzz_scene_file ]; then seeds=(Data/scn_*.json); else seeds=(Data/*.json); fi
    cp -n "${seeds[@]}" "$corpus/"
    echo "== $target: ${seconds} s"
    status=0
    "$root/$build_dir/tests/fuzz/$target" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
        -rss_limit_mb=4096 -timeout=30 -artifact_prefix="$findings/$target-" >"$build_dir/$target.log" 2>&1 || status=$?
    grep -E '^#[0-9]+.*(INITED|DONE)|^stat::|ERROR|SUMMARY' "$build_dir/$target.log" || true
    [ "$status" -eq 0 ] || { echo "$target found a fault: see $build_dir/$target.log"; result=1; }
done
exit "$result"
