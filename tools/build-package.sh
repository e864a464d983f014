#!/usr/bin/env bash
# Builds the Debian package into build-package/: a release build of its own (no sanitizers, no
# tests), then cpack. test.sh calls it, and tests/package checks what it made.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLON_TESTS=OFF \
  -DQUILLON_WERROR=ON -DQUILLON_PACKAGE=ON >/dev/null
cmake --build build-package --parallel 2
rm -f build-package/quillon_*.deb
(cd build-package && cpack -G DEB >/dev/null)
ls build-package/quillon_*.deb
