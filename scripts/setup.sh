#!/usr/bin/env bash
# Installs what the build, the tool and its tests need on Debian 12, only when missing.
set -euo pipefail

paquets=(
  g++ cmake ninja-build pkg-config dpkg-dev file binutils
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-translations-l10n gettext
  libfmt-dev libfontconfig-dev
  libgtest-dev libbenchmark-dev nlohmann-json3-dev
  locales fonts-liberation fonts-dejavu-core
  xvfb xdotool x11-utils imagemagick desktop-file-utils python3
  dbus-daemon at-spi2-core python3-pyatspi
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  lintian help2man man-db groff-base appstream shared-mime-info libglib2.0-bin
  g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user-static
)
manquants=()
for p in "${paquets[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || manquants+=("$p")
done
if [ ${#manquants[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "Installing: ${manquants[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${manquants[@]}" > /dev/null
fi
# The number tests run once under a French locale, and the tests of the texts under an
# English one; the manual pages take help2man's headings from them too.
for l in fr_FR en_US; do
  if ! locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$"; then
    sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo localedef -i "$l" -f UTF-8 "$l.UTF-8"
  fi
done
