#!/usr/bin/env bash
# Remakes the golden files of tests/golden/demo-plant from the Demo Plant with the quillon-cli of
# build-test/ (or the one given as $1): only when a change of the written files is intended.
# Review the difference (git diff --stat tests/golden) before committing it.
set -euo pipefail
cd "$(dirname "$0")/.."
cli=${1:-build-test/bin/quillon-cli}
golden=tests/golden/demo-plant
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The compile writes into the project's bin folder: work on a copy named like the demo.
cp -r "examples/Demo Plant" "$work/Demo Plant"
"$cli" compile "$work/Demo Plant" >/dev/null
cp "$work/Demo Plant/bin/bank1.bin" "$work/Demo Plant/bin/bank2.bin" "$golden/"
# The time stamp line changes at every export: the golden files keep its form only.
for layout in compact full; do
  flag=()
  [[ $layout == full ]] && flag=(--full-layout)
  "$cli" ede "$work/Demo Plant" "$work/ede-$layout.csv" "${flag[@]}" >/dev/null
  sed -E -e 's#^TIMESTAMP_OF_LAST_CHANGE;[0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{2}/[0-9]{2}/[0-9]{4};#TIMESTAMP_OF_LAST_CHANGE;HH:mm:ss dd/MM/yyyy;#' \
    -e 's#^TIMESTAMP_OF_LAST_CHANGE;[0-9]{2}\.[0-9]{2}\.[0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2};#TIMESTAMP_OF_LAST_CHANGE;dd.MM.yyyy HH:mm:ss;#' \
    "$work/ede-$layout.csv" >"$golden/ede-$layout.csv"
done
echo "remade $golden: $(cd "$golden" && ls | tr '\n' ' ')"
