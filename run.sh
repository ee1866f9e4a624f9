#!/usr/bin/env bash
# Builds the game (Release) and starts it; arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/install-deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTOLVAR_TESTS=OFF -DTOLVAR_BENCH=OFF >/dev/null
cmake --build build/release --target tolvar -j"$(nproc)"
exec ./build/release/App/tolvar "$@"
