#!/usr/bin/env bash
# Builds everything with the sanitizers (Debug) and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/test -DCMAKE_BUILD_TYPE=Debug -DTOLVAR_SANITIZE=ON -DTOLVAR_BENCH=ON >/dev/null
cmake --build build/test -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
cd build/test
ctest --output-on-failure -j"$(nproc)" --timeout 600
# Every reader of outside input under libFuzzer for a short, fixed time (scripts/fuzz.sh runs them longer).
cd ../..
FUZZ_JOBS="${FUZZ_JOBS:-5}" FUZZ_FLAGS="${FUZZ_FLAGS:--O0 -gline-tables-only}" ./scripts/fuzz.sh 20
