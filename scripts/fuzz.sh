#!/usr/bin/env bash
# Builds the fuzz targets of tests/Fuzz with clang (libFuzzer, AddressSanitizer, UBSan) in
# build/fuzz and runs each for the given time, a few at a time; prints the executions per
# target. Any finding (crash, sanitizer report, leak, an input slower than FUZZ_TIMEOUT
# seconds, more than FUZZ_RSS_MB of memory) fails the run; its input is kept under
# build/fuzz/findings/<target>/ and its report in build/fuzz/logs/<target>.log.
#
#   scripts/fuzz.sh [seconds] [target...]     (600 seconds, every target)
#
# FUZZ_JOBS: targets run at the same time (4); FUZZ_CXX: the compiler (clang++-16);
# FUZZ_FLAGS: the optimisation and debug flags ("-O1 -gline-tables-only"; test.sh builds with
# -O0, which halves the build of a short run); FUZZ_TREE: the build tree (build/fuzz);
# CMAKE_BUILD_PARALLEL_LEVEL: the build's jobs (every core).
# Replay a finding: build/fuzz/tests/Fuzz/<target> <input>   (TOLVAR_FUZZ_LOG=1 shows the log)
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"

seconds="${1:-600}"
shift || true
case "$seconds" in '' | *[!0-9]*) echo "fuzz.sh: the time must be whole seconds, not '$seconds'" >&2; exit 2 ;; esac
[ "$seconds" -ge 1 ] || { echo "fuzz.sh: the time must be at least 1 second" >&2; exit 2; }

jobs="${FUZZ_JOBS:-4}"
timeout="${FUZZ_TIMEOUT:-5}"
rss_mb="${FUZZ_RSS_MB:-2048}"
cxx="${FUZZ_CXX:-clang++-16}"
flags="${FUZZ_FLAGS:--O1 -gline-tables-only}"
tree="${FUZZ_TREE:-$root/build/fuzz}"

command -v "$cxx" >/dev/null || { echo "fuzz.sh: $cxx is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }

start=$(date +%s)
# A Debug build keeps the assertions on.
cmake -S "$root" -B "$tree" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="$flags" \
  -DTOLVAR_FUZZ=ON -DTOLVAR_TESTS=OFF -DTOLVAR_BENCH=OFF >/dev/null
cmake --build "$tree" -j"${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}" --target fuzz_targets >"$tree/build.log" 2>&1 || {
  tail -n 40 "$tree/build.log" >&2
  echo "fuzz.sh: the build failed (whole log: $tree/build.log)" >&2
  exit 1
}
echo "fuzz.sh: built in $(($(date +%s) - start)) s"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in "$root"/tests/Fuzz/Fuzz*.cpp; do
    name="$(basename "$source" .cpp)"
    [ "$name" = FuzzSupport ] || targets+=("$name")
  done
fi

mkdir -p "$tree/logs" "$tree/tmp"
export TMPDIR="$tree/tmp"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Reports name files and lines.
symbolizer="$(dirname "$(readlink -f "$(command -v "$cxx")")")/llvm-symbolizer"
[ -x "$symbolizer" ] || symbolizer="$(command -v llvm-symbolizer || true)"
if [ -n "$symbolizer" ]; then export ASAN_SYMBOLIZER_PATH="${ASAN_SYMBOLIZER_PATH:-$symbolizer}"; fi

run_one() {
  local name="$1" reader="${1#Fuzz}"
  local seeds="$root/tests/Fuzz/corpus/$reader" corpus="$tree/corpus/$reader" findings="$tree/findings/$name/"
  mkdir -p "$corpus" "$findings"
  [ -d "$seeds" ] && cp -n "$seeds"/* "$corpus"/ 2>/dev/null || true
  "$tree/tests/Fuzz/$name" "$corpus" -max_total_time="$seconds" -timeout="$timeout" -rss_limit_mb="$rss_mb" \
    -malloc_limit_mb="$rss_mb" -max_len=65536 -dict="$root/tests/Fuzz/json.dict" -print_final_stats=1 \
    -artifact_prefix="$findings" \
    >"$tree/logs/$name.log" 2>&1
}

echo "fuzz.sh: ${#targets[@]} targets, $seconds s each, $jobs at a time"
declare -A pids
for name in "${targets[@]}"; do
  [ -x "$tree/tests/Fuzz/$name" ] || { echo "fuzz.sh: no target $name" >&2; exit 2; }
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  run_one "$name" &
  pids[$name]=$!
done

failed=0
printf '%-22s %-8s %14s %10s %8s\n' target result executions "exec/s" corpus
for name in "${targets[@]}"; do
  status=0
  wait "${pids[$name]}" || status=$?
  log="$tree/logs/$name.log"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)
  corpus=$(find "$tree/corpus/${name#Fuzz}" -type f | wc -l)
  result=ok
  if [ "$status" -ne 0 ]; then
    result=FINDING
    failed=1
  fi
  printf '%-22s %-8s %14s %10s %8s\n' "$name" "$result" "${executions:-?}" "${speed:-?}" "$corpus"
done

if [ "$failed" -ne 0 ]; then
  for name in "${targets[@]}"; do
    log="$tree/logs/$name.log"
    if grep -qE '^==[0-9]+==ERROR|^SUMMARY: |==FINDING==|deadly signal|Test unit written' "$log"; then
      echo "---- $name ($log)" >&2
      grep -E '==ERROR|==FINDING==|^SUMMARY: |Test unit written|^    #[0-9]+ ' "$log" | head -n 30 >&2
    fi
  done
  echo "fuzz.sh: findings; see above" >&2
  exit 1
fi
echo "fuzz.sh: no findings in $(($(date +%s) - start)) s"
