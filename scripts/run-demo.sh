#!/usr/bin/env bash
# Runs the demo game in the host of a build folder: scripts/run-demo.sh <build-dir> [host arguments]
set -euo pipefail
build=${1:?build folder}
shift
root=$(cd "$(dirname "$0")/.." && pwd)
bin="$root/$build/bin"
data="$root/$build/demo-data"
persistent="$root/$build/demo-persistent"
mkdir -p "$data" "$persistent"
if [ -x "$bin/zirvel-pack" ]; then
  "$bin/zirvel-pack" build "$root/content/demo" "$data"
  # The game keeps a copy of the bundle index in its persistent folder and prefers it at every
  # start; the freshly packed demo must not be hidden behind the copy of an earlier build.
  rm -rf "$persistent/AssetBundles"
fi
# The demo's recorded touches, unless the caller gives an input file of its own.
input=()
case " $* " in *" --input "*) ;; *) input=(--input "$root/content/demo-input.txt") ;; esac
exec "$bin/zirvel" --data "$data" --persistent "$persistent" "${input[@]}" "$@"
