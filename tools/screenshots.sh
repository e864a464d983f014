#!/usr/bin/env bash
# Remakes the README pictures in docs/: builds quillon-screenshots into build-shots/ (Release,
# no sanitizers) and runs it on the offscreen platform. It opens a copy of examples/Demo Plant
# in a throw-away program folder and scans converter-sim on 127.0.0.1. The pictures are taken in
# English, then once more in Italian, of which the BACnet Access window is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-deps.sh
cmake -S . -B build-shots -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_SANITIZE=OFF \
  -DQUILLON_TESTS=OFF -DQUILLON_SCREENSHOTS=ON >/dev/null
cmake --build build-shots --parallel 2 --target quillon-screenshots
QT_QPA_PLATFORM=offscreen build-shots/bin/quillon-screenshots docs
italian="$(mktemp -d)"
trap 'rm -rf "$italian"' EXIT
QT_QPA_PLATFORM=offscreen build-shots/bin/quillon-screenshots --language Italiano "$italian"
cp "$italian/bacnet-access.png" docs/bacnet-access-it.png
