#!/usr/bin/env bash
# Runs every benchmark program of the release build and prints one line per ratio:
#   <name>: <ratio> (target <= <value>)[; note]
# After all of them it names every ratio above its target, every ratio that could not be measured
# and every program that failed, and exits non-zero when there is any.
# Usage: bench/run.sh [build-dir]   (default build/release; `make bench` builds it first)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/${1:-build/release}/bin"
above=()
unmeasured=()
failed=()
ran=0
pattern='^(.*): ([0-9.eE+-]+)([^(]*)\(target <= ([0-9.eE+-]+)\)(;.*)?$'
for prog in "$bin"/bench_*; do
  [ -x "$prog" ] || continue
  ran=$((ran + 1))
  # Repetitions in random order, the fastest of each counting: ours and its baseline meet the
  # same moments of a busy machine.
  out=$("$prog" --benchmark_min_time=0.2 --benchmark_repetitions=3 --benchmark_enable_random_interleaving=true \
    --benchmark_color=false 2>/dev/null)
  rc=$?
  lines=$(printf '%s\n' "$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -E '\(target <= ' || true)
  [ -n "$lines" ] && printf '%s\n' "$lines"
  misses=$(( ${#above[@]} + ${#unmeasured[@]} ))
  while IFS= read -r line; do
    [ -n "$line" ] || continue
    # The name may itself hold ": ", so the figure is taken from the end of the line.
    if [[ "$line" =~ $pattern ]]; then
      name=${BASH_REMATCH[1]} value=${BASH_REMATCH[2]} target=${BASH_REMATCH[4]}
      if awk -v v="$value" -v t="$target" 'BEGIN { exit !(v > t) }'; then above+=("$name"); fi
    else
      unmeasured+=("${line%%: *}")
    fi
  done <<< "$lines"
  # A program exits 1 when one of its ratios misses; any other failure is named on its own.
  if [ $rc -ne 0 ] && { [ $rc -ne 1 ] || [ $(( ${#above[@]} + ${#unmeasured[@]} )) -eq $misses ]; }; then
    failed+=("$(basename "$prog") (exit $rc)")
  fi
done
status=0
if [ $ran -eq 0 ]; then echo "no benchmark programs in $bin"; status=1; fi
if [ ${#above[@]} -gt 0 ]; then
  echo "above target:"; printf '  %s\n' "${above[@]}"; status=1
fi
if [ ${#unmeasured[@]} -gt 0 ]; then
  echo "not measured:"; printf '  %s\n' "${unmeasured[@]}"; status=1
fi
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed programs:"; printf '  %s\n' "${failed[@]}"; status=1
fi
[ $status -eq 0 ] && echo "all ratios within their targets"
exit $status
