#!/usr/bin/env bash
# Builds everything under AddressSanitizer and UndefinedBehaviorSanitizer and
# runs every test, then fuzzes each reader of outside input for a bounded
# time (scripts/fuzz.sh; OVQ_FUZZ_TIME seconds per target, 0 skips it).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DOVQ_SANITIZE=ON
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
if [ "${OVQ_FUZZ_TIME:-60}" != 0 ]; then
  scripts/fuzz.sh
fi
