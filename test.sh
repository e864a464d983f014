#!/usr/bin/env bash
# Installs what is missing, builds the test configuration (AddressSanitizer and
# UndefinedBehaviorSanitizer) into build-test/ and runs every test on the offscreen platform.
# The screenshot tool is built too, so that it keeps up with the windows it shows, and the Debian
# package (tools/build-package.sh, a release build in build-package/). npm ci installs
# the interop test's BACnet client into tests/interop/node_modules.
set -euo pipefail
cd "$(dirname "$0")"
tools/install-deps.sh
tools/format.sh --check
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUILLON_SANITIZE=ON \
  -DQUILLON_WERROR=ON -DQUILLON_TESTS=ON -DQUILLON_SCREENSHOTS=ON >/dev/null
cmake --build build-test --parallel 2
# The Debian package, which the test test_package checks.
tools/build-package.sh >/dev/null
# The interop test's BACnet client, as its lockfile pins it.
(cd tests/interop && npm ci --no-audit --no-fund --loglevel=error >/dev/null)
cd build-test
QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel 2 "$@"
