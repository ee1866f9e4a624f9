#!/usr/bin/env bash
# Plays every level under Assets/ headless with both sides commanded, to a completion or the
# time limit: campaign levels in campaign mode, boss levels in boss mode, zombie levels in
# zombie mode. One JSON line per battle goes to the results file; a run that fails or prints
# no proper line is listed at the end and makes the script fail. A developer tool, not for CI.
#
#   tools/play-all-levels.sh [-t path/to/tolvar-battle] [-s "1 2"] [-m 600] [-j 4] [-o results.jsonl]
#                            [-M "campaign boss zombie"]
#                            [-- extra tolvar-battle arguments, e.g. --attack-after 20 --boosters 10]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
tool=""
seeds="1"
max_seconds=600
jobs=$(nproc 2>/dev/null || echo 2)
out="play-all-levels.jsonl"
modes="campaign boss zombie"
while getopts "t:s:m:j:o:M:h" opt; do
  case "$opt" in
    t) tool="$OPTARG" ;;
    s) seeds="$OPTARG" ;;
    m) max_seconds="$OPTARG" ;;
    j) jobs="$OPTARG" ;;
    o) out="$OPTARG" ;;
    M) modes="$OPTARG" ;;
    *) sed -n '2,10p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
extra=("$@")

if [[ -z "$tool" ]]; then
  tool="$(ls -t "$root"/build/*/tools/tolvar-battle 2>/dev/null | head -n 1 || true)"
fi
if [[ -z "$tool" || ! -x "$tool" ]]; then
  echo "play-all-levels: no tolvar-battle found; build it or pass -t" >&2
  exit 2
fi

# mode level pairs, read from the level assets themselves.
cases=()
for file in "$root"/Assets/Levels/LevelConfig*.json; do
  name="$(basename "$file" .json)"
  level="${name#LevelConfig}"
  [[ "$level" =~ ^[0-9]+$ ]] || continue
  cases+=("campaign $level")
  if grep -q '"mode": *"Boss"' "$file"; then cases+=("boss $level"); fi
done
wanted() { [[ " $modes " == *" $1 "* ]]; }
for file in "$root"/Assets/ZombieLevels/LevelConfigZombie*.json; do
  name="$(basename "$file" .json)"
  level="${name#LevelConfigZombie}"
  [[ "$level" =~ ^[0-9]+$ ]] || continue
  cases+=("zombie $level")
done
selected=()
for c in "${cases[@]}"; do
  if wanted "${c%% *}"; then selected+=("$c"); fi
done
if ((${#selected[@]} == 0)); then
  echo "play-all-levels: no battles of the modes \"$modes\"" >&2
  exit 2
fi
cases=("${selected[@]}")

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

run_one() {
  local mode="$1" level="$2" seed="$3" tag="$4"
  shift 4
  if "$tool" --level "$level" --mode "$mode" --seed "$seed" --both-automatic --max-seconds "$max_seconds" "$@" \
      >"$work/$tag.out" 2>"$work/$tag.err"; then
    if [[ "$(wc -l <"$work/$tag.out")" -eq 1 ]] && grep -q '"reason":' "$work/$tag.out"; then return 0; fi
  fi
  echo "$mode $level seed $seed" >"$work/$tag.failed"
}
extra_words=""
if ((${#extra[@]})); then extra_words="$(printf '%q ' "${extra[@]}")"; fi
export -f run_one
export tool max_seconds work

n=0
# (the loop runs in the pipeline's subshell: n only numbers the runs)
for seed in $seeds; do
  for c in "${cases[@]}"; do
    read -r mode level <<<"$c"
    n=$((n + 1))
    printf '%s\0' "$mode" "$level" "$seed" "$(printf '%05d' "$n")"
  done
done | xargs -0 -n 4 -P "$jobs" bash -c 'run_one "$@" '"$extra_words" _

cat "$work"/*.out 2>/dev/null >"$out" || true
echo "play-all-levels: $(wc -l <"$out") battles played, lines in $out"
if compgen -G "$work/*.failed" >/dev/null; then
  echo "play-all-levels: failed:" >&2
  cat "$work"/*.failed >&2
  exit 1
fi
python3 - "$out" <<'PY' 2>/dev/null || true
import json, sys, collections
rows = [json.loads(l) for l in open(sys.argv[1]) if l.strip()]
by = collections.Counter((r["mode"], r["reason"]) for r in rows)
for (mode, reason), count in sorted(by.items()):
    print(f"  {mode:9s} {reason:16s} {count}")
PY
