#!/usr/bin/env bash
# Runs the fuzz targets of a fuzz build, each for a bounded time, and prints one line per target
# (executions, findings). Exits non-zero when any target found an input that fails.
#
#   fuzz/run.sh BUILD SECONDS [TARGET...]     TARGET: a name of fuzz/ (BundleIndexText); all by default
#
# FUZZ_JOBS targets run at once (default 2, at most 4). Seeds are made first with the build's
# zirvel-pack from content/demo (see make_seeds); a target names the ones it wants on its first
# line ("// seeds: GLOB..."), relative to BUILD/fuzz-work/made, and fuzz/seeds/NAME/ adds more.
# Each target keeps its growing corpus in BUILD/fuzz-work/corpus/NAME and writes what fails to
# BUILD/fuzz-work/artifacts/NAME/; copy such a file to fuzz/regressions/NAME/ once mended, and
# the test build replays it from then on.
set -euo pipefail
shopt -s nullglob globstar

src=$(cd "$(dirname "$0")/.." && pwd)

run_one() {
  local build=$1 seconds=$2 name=$3
  local work=$build/fuzz-work
  local exe=$build/bin/fuzz_$name
  local corpus=$work/corpus/$name seeds=$work/seeds/$name art=$work/artifacts/$name log=$work/logs/$name.log
  if [ ! -x "$exe" ]; then
    echo "$name: no such fuzz target ($exe)" > "$work/logs/$name.summary"
    return 0
  fi
  mkdir -p "$corpus" "$art"
  rm -rf "$seeds" && mkdir -p "$seeds"
  local globs
  globs=$(sed -n '1s#^// seeds:##p' "$src/fuzz/$name.cpp")
  local g f
  for g in $globs; do
    for f in "$work"/made/$g; do
      [ -f "$f" ] && cp "$f" "$seeds/$(realpath --relative-to="$work/made" "$f" | tr '/' '_')"
    done
  done
  local dirs=("$corpus" "$seeds")
  [ -d "$src/fuzz/seeds/$name" ] && dirs+=("$src/fuzz/seeds/$name")
  [ -d "$src/fuzz/regressions/$name" ] && dirs+=("$src/fuzz/regressions/$name")
  local before rc=0
  before=$(find "$art" -type f | wc -l)
  (cd "$work" && ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1} "$exe" -max_total_time="$seconds" -rss_limit_mb=1536 \
      -print_final_stats=1 -artifact_prefix="$art/" "${dirs[@]}") > "$log" 2>&1 || rc=$?
  local execs found
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  found=$(( $(find "$art" -type f | wc -l) - before ))
  local status=clean
  if [ "$rc" -ne 0 ] || [ "$found" -gt 0 ]; then status="FAILED (exit $rc, $found new inputs in $art; log $log)"; fi
  echo "$name: ${execs:-0} executions in ${seconds} s, $status" > "$work/logs/$name.summary"
}

if [ "${1:-}" = "--one" ]; then
  shift
  run_one "$@"
  exit 0
fi

if [ $# -lt 2 ]; then
  echo "usage: fuzz/run.sh BUILD SECONDS [TARGET...]" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
seconds=$2
shift 2
jobs=${FUZZ_JOBS:-2}
[ "$jobs" -gt 4 ] && jobs=4
[ "$jobs" -lt 1 ] && jobs=1
work=$build/fuzz-work
mkdir -p "$work/logs"

# Seeds made by the pack tool from the demo content: builds with a text and a binary index, an
# update package from the demo to a changed copy, and the payload of every packed asset.
make_seeds() {
  local made=$work/made next=$work/demo-next
  rm -rf "$made" "$next"
  mkdir -p "$made"
  local pack=$build/bin/zirvel-pack
  ASAN_OPTIONS=detect_leaks=0 "$pack" build "$src/content/demo" "$made/packed" > /dev/null
  ASAN_OPTIONS=detect_leaks=0 "$pack" build "$src/content/demo" "$made/packed-binary" --binary-index > /dev/null
  cp -r "$src/content/demo" "$next"
  echo "9.9.9" > "$next/version.txt"
  echo "-- the next version" >> "$next/Assets/Lua/main/main.lua"
  ASAN_OPTIONS=detect_leaks=0 "$pack" build "$next" "$made/packed-next" > /dev/null
  ASAN_OPTIONS=detect_leaks=0 "$pack" diff "$made/packed" "$made/packed-next" "$made/update.zip" > /dev/null
  ASAN_OPTIONS=detect_leaks=0 "$build/bin/zirvel-fuzz-payloads" "$made/packed" "$made/payloads" > /dev/null
  rm -rf "$next"
}
make_seeds

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in "$src"/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi
for i in "${!targets[@]}"; do
  targets[$i]=${targets[$i]#fuzz_}
  rm -f "$work/logs/${targets[$i]}.summary"
done

printf '%s\n' "${targets[@]}" | xargs -P "$jobs" -I{} bash "$0" --one "$build" "$seconds" {}

status=0
for name in "${targets[@]}"; do
  cat "$work/logs/$name.summary"
  grep -q ', clean$' "$work/logs/$name.summary" || status=1
done
exit $status
