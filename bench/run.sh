#!/usr/bin/env bash
# Runs every benchmark program of the release build and prints one line per ratio:
#   <name>: <ratio> (target <= <value>)
# Usage: bench/run.sh [build-dir]   (default build/release; `make bench` builds it first)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/${1:-build/release}/bin"
status=0
for prog in "$bin"/bench_*; do
  [ -x "$prog" ] || continue
  out=$("$prog" --benchmark_min_time=0.2 --benchmark_color=false 2>/dev/null) || status=1
  printf '%s\n' "$out" | sed 's/\x1b\[[0-9;]*m//g' | grep -E '\(target <= ' || true
done
exit $status
