#!/usr/bin/env bash
# The main job: builds the engine, its dBASE driver and the host program in
# a Release tree (no sanitizers) and prints the bundled sample report
# samples/sample.rpt on the PDF printer into build/release/sample.pdf, or
# into the file given:
#
#   scripts/run-sample.sh [OUTPUT.pdf]
#
# The host tells its progress on the standard error; the script then says
# where the PDF is. The exit status is the host's.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build=build/release
output="${1:-$root/$build/sample.pdf}"
# A path given is taken from where the script was called.
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac
cd "$root"
scripts/install-deps.sh
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVQ_SANITIZE=OFF -DOVQ_TESTS=OFF
cmake --build "$build" --target ovqhost qlwres pdbdbf
# The platform's Windows folder (WIN.INI and the rest) lives in the build
# tree unless one is given.
export OVQ_PLATFORM_ROOT="${OVQ_PLATFORM_ROOT:-$PWD/$build/platform}"
mkdir -p "$OVQ_PLATFORM_ROOT"
mkdir -p "$(dirname "$output")"
status=0
"$build/bin/ovqhost" samples/sample.rpt "$output" || status=$?
if [ "$status" -eq 0 ]; then
  echo "The sample report is printed: $output"
else
  echo "The sample report was not printed (ovqhost exit status $status)." >&2
fi
exit "$status"
