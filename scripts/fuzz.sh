#!/usr/bin/env bash
# Builds the fuzz targets (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer) in build/fuzz and runs each for a bounded time
# over a copy of its seed corpus in fuzz/corpus/<target>/; the committed
# corpus is never changed. A crash, leak, hang or memory blow-up fails the
# script, and the input that causes it is printed into the log (hex dump and
# base64) and kept under build/fuzz/findings/.
#
#   scripts/fuzz.sh [-t SECONDS] [target ...]
#
# SECONDS per target (default 60; also OVQ_FUZZ_TIME); no targets means every
# fuzz/fuzz_*.cpp. OVQ_FUZZ_PARALLEL targets run at once (default 4),
# OVQ_FUZZ_RSS_MB bounds each one's memory (default 2048).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${OVQ_FUZZ_TIME:-60}"
if [ "${1:-}" = "-t" ]; then
  seconds="$2"
  shift 2
fi
parallel="${OVQ_FUZZ_PARALLEL:-4}"
rss="${OVQ_FUZZ_RSS_MB:-2048}"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in fuzz/fuzz_*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

scripts/install-deps.sh fuzz
build=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DOVQ_FUZZ=ON -DOVQ_TESTS=OFF > /dev/null
cmake --build "$build" --target "${targets[@]}"

# The corpus copies, the logs and the fuzzers' platform roots live in memory
# when the system has /dev/shm: the targets rewrite files at every input.
scratch=/dev/shm
[ -d "$scratch" ] && [ -w "$scratch" ] || scratch="${TMPDIR:-/tmp}"
work="$(mktemp -d "$scratch/ovqfuzz-run.XXXXXX")"
trap 'rm -rf "$work"' EXIT
findings="$build/findings"
mkdir -p "$findings"

run_target() {
  local t="$1"
  mkdir -p "$work/corpus/$t" "$work/scratch/$t" "$work/artifacts/$t"
  if [ -d "fuzz/corpus/$t" ]; then cp -r "fuzz/corpus/$t/." "$work/corpus/$t/"; fi
  local rc=0
  OVQ_FUZZ_SCRATCH="$work/scratch/$t" "$build/bin/$t" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb="$rss" -print_final_stats=1 -artifact_prefix="$work/artifacts/$t/" \
    "$work/corpus/$t" > "$work/$t.log" 2>&1 || rc=$?
  echo "$rc" > "$work/$t.rc"
}

echo "Fuzzing ${targets[*]} for ${seconds} s each"
running=0
for t in "${targets[@]}"; do
  run_target "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

failed=0
for t in "${targets[@]}"; do
  rc="$(cat "$work/$t.rc")"
  runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log" | tail -1)"
  echo "$t: exit $rc, ${runs:-?} inputs in ${seconds} s"
  shopt -s nullglob
  artifacts=("$work/artifacts/$t"/*)
  shopt -u nullglob
  if [ "$rc" -eq 0 ] && [ ${#artifacts[@]} -eq 0 ]; then continue; fi
  failed=1
  echo "---- $t: log (last 60 lines)"
  tail -n 60 "$work/$t.log"
  for a in "${artifacts[@]}"; do
    cp "$a" "$findings/$t-$(basename "$a")"
    echo "---- $t: reproducing input $(basename "$a") ($(stat -c %s "$a") bytes), kept as $findings/$t-$(basename "$a")"
    echo "hex:"
    od -A x -t x1z -v "$a" | head -n 64
    echo "base64:"
    base64 "$a"
    echo "replay: $build/bin/$t $findings/$t-$(basename "$a")"
  done
done
exit "$failed"
