#!/usr/bin/env bash
# Builds the engine and the host program in a Release tree (no sanitizers)
# and runs the host on the bundled sample report. The exit status is the
# host's.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DOVQ_SANITIZE=OFF -DOVQ_TESTS=OFF
cmake --build "$build" --target ovqhost qlwres
# The platform's Windows folder (WIN.INI and the rest) lives in the build
# tree unless one is given.
export OVQ_PLATFORM_ROOT="${OVQ_PLATFORM_ROOT:-$PWD/$build/platform}"
mkdir -p "$OVQ_PLATFORM_ROOT"
# A new platform root is a machine with the platform's PDF printer as its
# default printer (the entries platform/gdi/printer_list.h installs), so the
# sample's printer records resolve.
winini="$OVQ_PLATFORM_ROOT/WINDOWS/WIN.INI"
if ! grep -qi '^device=' "$winini" 2>/dev/null; then
  mkdir -p "$(dirname "$winini")"
  printf '[windows]\r\ndevice=Orvanta PDF,PDF,printer.pdf\r\n[PrinterPorts]\r\nOrvanta PDF=PDF,printer.pdf,15,45\r\n[devices]\r\nOrvanta PDF=PDF,printer.pdf\r\n' >>"$winini"
fi
exec "$build/bin/ovqhost" samples/sample.rpt
