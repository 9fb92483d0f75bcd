# Sourced by setup.sh and package.sh: the Debian 12 packages this tree needs, and apt run as
# root or through sudo.

# What building the tool and its Debian package needs.
paquets_construction=(
  g++ cmake ninja-build pkg-config dpkg-dev file binutils
  qt6-base-dev qt6-tools-dev qt6-l10n-tools gettext
  libfmt-dev libfontconfig-dev libxcb1-dev nlohmann-json3-dev
  help2man locales
)
# What the window needs to run besides: Qt's own translations, and the faces it fits its
# texts with.
paquets_execution=(qt6-translations-l10n fonts-liberation fonts-dejavu-core)
# What the tests need besides: the test kit.
paquets_essais=(
  libgtest-dev libbenchmark-dev
  xvfb xdotool x11-utils imagemagick desktop-file-utils python3 openbox
  dbus-daemon at-spi2-core python3-pyatspi
  orca speech-dispatcher speech-dispatcher-espeak-ng espeak-ng
  lintian man-db groff-base appstream shared-mime-info libglib2.0-bin
  g++-arm-linux-gnueabihf g++-aarch64-linux-gnu qemu-user-static
  chromium chromium-driver python3-selenium firefox-esr
)
# What building the page (scripts/web.sh) needs besides the build's packages: emscripten,
# its optimiser's JavaScript parser, and the headers of the libraries the page embeds.
paquets_page=(emscripten node-acorn libfmt-dev nlohmann-json3-dev gettext)

# The packages named that are not installed, one per line.
manquants() {
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed" || echo "$p"
  done
}

# apt-get as root: through sudo when needed, with the frontend variable passed through it
# (sudo drops the caller's environment).
apt_root() {
  if [ "$(id -u)" -eq 0 ]; then
    DEBIAN_FRONTEND=noninteractive apt-get "$@"
  else
    sudo env DEBIAN_FRONTEND=noninteractive apt-get "$@"
  fi
}
