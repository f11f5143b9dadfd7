#!/usr/bin/env bash
# hglrace.sh -- copies of the game saving highlight reels into one folder at once, through the
# game's own save (bench_hglrace): eight slots filled, then COPIES processes started together,
# SAVES saves each, the folder and every copy's log checked after, RUNS times. Outside the test
# run: it takes a few seconds a run on a local disk.
#   bench/hglrace.sh [BUILD_DIR [COPIES [SAVES [RUNS]]]]     (build 2 300 4)
# Exits 1 when any run lost a reel, left a match two reels or gave a slot up for nothing.
set -euo pipefail
build=${1:-build}
copies=${2:-2}
saves=${3:-300}
runs=${4:-4}
driver="$build/bench_hglrace"
if [ ! -x "$driver" ]; then
  echo "hglrace.sh: no $driver: build the benches first" >&2
  exit 2
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/zv_hglrace_XXXXXX")
trap 'rm -rf "$scratch"' EXIT
bad=0
for run in $(seq 1 "$runs"); do
  root="$scratch/run$run"
  mkdir -p "$root/ASSTS/ZVDB"
  "$driver" fill "$root" "$root/fill.log"
  pids=()
  for copy in $(seq 1 "$copies"); do
    "$driver" save "$root" "$copy" "$saves" "$root/copy$copy.log" 2>>"$root/said.txt" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do
    wait "$pid" || { echo "hglrace.sh: a copy ended with an error" >&2; bad=1; }
  done
  echo "run $run, $copies copies x $saves saves:"
  logs=("$root/fill.log")
  for copy in $(seq 1 "$copies"); do logs+=("$root/copy$copy.log"); done
  "$driver" check "$root" "${logs[@]}" | sed 's/^/  /' || bad=1
  left=$(find "$root/ASSTS/ZVDB" -name '*.tmp*' | wc -l)
  kept=$(find "$root/ASSTS/ZVDB" -name '*.kept*' | wc -l)
  echo "  temporaries left $left, files kept aside $kept"
done
exit $bad
