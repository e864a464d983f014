#!/bin/sh
# Runs a test as a user whose file permissions are enforced, so read-only files and folders
# really are read-only. Root ignores them: as root the test runs in a user namespace where it
# still owns its files but has no override. Exits 77 (skipped) where neither is possible.
set -eu
if [ "$(id -u)" != 0 ]; then
  exec "$@"
fi
namespace="unshare --user --map-user=65534 --map-group=65534"
if $namespace true 2>/dev/null; then
  exec $namespace "$@"
fi
echo "no user namespace here: the read-only cases cannot run as root" >&2
exit 77
