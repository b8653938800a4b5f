#!/usr/bin/env bash
# Runs every test of the build folder ($1) once; a failure fails the run.
set -euo pipefail
exec ctest --test-dir "$1" --output-on-failure -j"$(nproc)"
