#!/usr/bin/env bash
# The Debian package that test.sh builds (build-package), checked by the ecosystem's own tools
# and then run from a copy unpacked into a temporary root, with a temporary home: the installed
# programs work without writing into the installation.
# Usage: test_package.sh PACKAGE_BUILD_FOLDER SOURCE_FOLDER VERSION
set -euo pipefail
package_build=$1 source=$2 version=$3
deb=$(ls -t "$package_build"/quillon_*.deb 2>/dev/null | head -n 1 || true)
if [ -z "$deb" ]; then
  echo "No package in $package_build: ./test.sh builds it (cpack -G DEB)." >&2
  exit 77
fi
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo "== lintian $(basename "$deb")"
# Errors and warnings fail: a warning is fixed, or, where it must stay, overridden with its reason
# in a lintian overrides file of packaging/. (Informational tags are left: the hardening flags
# of dpkg-buildflags are not used, and the spelling notes are built-in texts kept as they are.)
lintian --fail-on error,warning --tag-display-limit 0 "$deb"

echo "== declared dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
for library in libqt6core6 libqt6widgets6 libqt6network6 libpugixml1v5 qt6-qpa-plugins; do
  [[ $depends == *"$library"* ]] || fail "Depends lacks $library"
done

root=$work/root
dpkg-deb -x "$deb" "$root"
share=$root/usr/share
echo "== desktop-file-validate"
desktop-file-validate "$share/applications/com.tolmex.Quillon.desktop"
echo "== appstreamcli validate"
# --no-net: the screenshot's address is not fetched; the checks themselves all run.
appstreamcli validate --no-net "$share/metainfo/com.tolmex.Quillon.metainfo.xml"
for file in icons/hicolor/scalable/apps/com.tolmex.Quillon.svg \
  icons/hicolor/48x48/apps/com.tolmex.Quillon.png icons/hicolor/256x256/apps/com.tolmex.Quillon.png \
  man/man1/quillon.1.gz man/man1/quillon-cli.1.gz man/man1/converter-sim.1.gz \
  quillon/LANGUAGE/English.lng quillon/LANGUAGE/Italiano.lng "quillon/examples/Demo Plant/ParGen.xml"; do
  [ -s "$share/$file" ] || fail "the package lacks /usr/share/$file"
done
# The manual pages are the programs' --help texts.
zcat "$share/man/man1/quillon-cli.1.gz" | grep -qF 'lang\-template' || fail "quillon-cli.1 lacks the commands"
zcat "$share/man/man1/converter-sim.1.gz" | grep -qF '\-\-image' || fail "converter-sim.1 lacks the options"

# From here on the installation is read-only, as /usr is (though root may write anyway).
chmod -R a-w "$root"
installed_files=$(cd "$root" && find . | sort)
bin=$root/usr/bin
home=$work/home
mkdir -p "$home"
run() { env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" QT_QPA_PLATFORM=offscreen "$@"; }

echo "== quillon-cli --version"
[ "$(run "$bin/quillon-cli" --version)" = "$version" ] || fail "quillon-cli --version"

echo "== compile of the installed Demo Plant"
cp -R "$share/quillon/examples/Demo Plant" "$home/"
chmod -R u+w "$home/Demo Plant"
run "$bin/quillon-cli" compile "$home/Demo Plant"
for bank in bank1.bin bank2.bin; do
  cmp "$home/Demo Plant/bin/$bank" "$source/tests/golden/demo-plant/$bank" || fail "$bank"
done

echo "== the network module, loaded from the installation: a HART scan of the installed simulator"
module=$(find "$root/usr/lib" -path "*/quillon/quillon-network.so")
[ -s "$module" ] || fail "the package lacks quillon-network.so in /usr/lib/<multiarch>/quillon"
run "$bin/converter-sim" --port 0 >"$work/sim.log" 2>&1 &
sim=$!
until grep -q "listening on" "$work/sim.log"; do
  kill -0 "$sim" 2>/dev/null || { cat "$work/sim.log"; fail "converter-sim ended while starting"; }
  sleep 0.1
done
sim_port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/sim.log" | head -n 1)
scanned=$(run "$bin/quillon-cli" scan 127.0.0.1 --port "$sim_port") || { kill "$sim"; fail "scan"; }
kill "$sim"
wait "$sim" 2>/dev/null || true
echo "$scanned"
grep -q "TT-101" <<<"$scanned" || fail "the scan found no TT-101"

echo "== bash completion of quillon-cli's commands"
completions=$(PATH="$bin:$PATH" bash -c '
  source /usr/share/bash-completion/bash_completion
  source "$1"
  COMP_WORDS=(quillon-cli c); COMP_CWORD=1; COMP_LINE="quillon-cli c"; COMP_POINT=${#COMP_LINE}
  _quillon_cli; echo "${COMPREPLY[*]}"
  COMP_WORDS=(quillon-cli update x 1.2.3.4 --option ""); COMP_CWORD=5
  _quillon_cli; echo "${COMPREPLY[*]}"' _ "$share/bash-completion/completions/quillon-cli")
echo "$completions"
[ "$completions" = $'compile check csv checkout\nboth firmware configuration' ] || fail "completion"

echo "== the configurator, started with that home"
run "$bin/quillon" >"$work/quillon.log" 2>&1 &
pid=$!
user_folder=$home/.local/share/quillon
# It makes its per-user folder with the Demo Plant while starting; wait for that (the test's
# own time limit ends a hang).
until [ -f "$user_folder/PROJECTS/Demo Plant/ParGen.xml" ]; do
  kill -0 "$pid" 2>/dev/null || { cat "$work/quillon.log"; fail "quillon ended while starting"; }
  sleep 0.2
done
sleep 1
kill -0 "$pid" 2>/dev/null || { cat "$work/quillon.log"; fail "quillon ended after starting"; }
kill -TERM "$pid"
wait "$pid" || true
[ -d "$user_folder/LANGUAGE" ] || fail "no per-user LANGUAGE folder"
[ "$(cd "$root" && find . | sort)" = "$installed_files" ] || fail "a file was added to the installation"
echo "ok"
