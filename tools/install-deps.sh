#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the GUI need, when missing. The package
# and its checks need dpkg-dev (dpkg-shlibdeps), lintian, desktop-file-utils, appstream,
# help2man and librsvg2-bin (the manual pages and icons), and bash-completion.
set -euo pipefail
packages=(build-essential cmake ninja-build ccache qt6-base-dev qt6-base-dev-tools
          libpugixml-dev libgl-dev xvfb xauth clang-format
          qt6-translations-l10n poppler-utils tshark
          dpkg-dev fakeroot lintian desktop-file-utils appstream help2man librsvg2-bin
          bash-completion)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
# Node and npm for the interop test; any installation that provides the commands will do.
command -v node >/dev/null || missing+=(nodejs)
command -v npm >/dev/null || missing+=(npm)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  # tshark asks whether non-root users may capture: no, and no question.
  echo "wireshark-common wireshark-common/install-setuid boolean false" |
    $sudo_cmd debconf-set-selections
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
