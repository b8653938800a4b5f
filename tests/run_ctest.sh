#!/usr/bin/env bash
# Runs every test of the build folder ($1) once. A test that passed and then lost only its leak check, to
# LeakSanitizer's tracer crashing at exit ("Tracer caught signal 11", now and then while Mesa's threads are alive),
# runs once more, named in the log; any other failure fails the run (leak_tracer_crashes.py decides).
set -uo pipefail
build_dir=$1
jobs=$(nproc)
ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" && exit 0
python3 "$(dirname "${BASH_SOURCE[0]}")/leak_tracer_crashes.py" "$build_dir" || exit 1
exec ctest --test-dir "$build_dir" --output-on-failure -j"$jobs" --rerun-failed
