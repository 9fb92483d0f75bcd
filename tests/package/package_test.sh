#!/usr/bin/env bash
# The Debian package: built by CPack with its shared-library dependencies computed, a valid
# menu entry and icon, installable (dependencies resolved by apt), and the program starts
# the way the menu entry starts it.
set -u
build=$1
travail=$(mktemp -d)
app=""
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$travail"' EXIT
reussis=0 echecs=0
silencieux() { "$@" > /dev/null 2>&1; }
verifie() {
    local nom=$1; shift
    if "$@"; then echo "ok   $nom"; reussis=$((reussis + 1)); else echo "FAIL $nom"; echecs=$((echecs + 1)); fi
}

(cd "$build" && cpack -G DEB -B "$travail/cpack" > "$travail/cpack.log" 2>&1)
verifie "cpack builds the package" test $? -eq 0
deb=$(ls "$travail"/cpack/configq7_*.deb 2>/dev/null | head -n1)
verifie "package file" test -n "$deb"
if [ -n "$deb" ]; then
    info=$(dpkg-deb -I "$deb")
    verifie "depends on the Qt widgets library" grep -q 'Depends:.*libqt6widgets6' <<< "$info"
    verifie "section science" grep -q 'Section: science' <<< "$info"
    dpkg-deb -x "$deb" "$travail/racine"
    bureau=$travail/racine/usr/share/applications/configq7.desktop
    verifie "menu entry installed" test -f "$bureau"
    verifie "menu entry valid" desktop-file-validate "$bureau"
    verifie "menu entry in Science and Astronomy" grep -q '^Categories=.*Science;.*Astronomy;' "$bureau"
    verifie "icon in the hicolor theme" test -s "$travail/racine/usr/share/icons/hicolor/32x32/apps/configq7.png"
    verifie "command-line companion installed" silencieux "$travail/racine/usr/bin/configq7-cli" --help
    verifie "dependencies resolve with apt" silencieux apt-get install -s -qq "$deb"
    # Start it as the menu entry does, on a display of its own.
    commande=$(sed -n 's/^Exec=//p' "$bureau")
    PATH=$travail/racine/usr/bin:$PATH QT_QPA_PLATFORM=offscreen HOME=$travail $commande > /dev/null 2>&1 &
    app=$!
    sleep 2
    verifie "program started from the menu entry keeps running" kill -0 "$app"
fi
echo "$reussis passed, $echecs failed"
[ "$echecs" -eq 0 ]
