#!/usr/bin/env bash
# The Debian package as the README's "Installing it" section makes it: from a clean copy of
# the tree (tracked and new files, no build products), `scripts/package.sh --install`. Then
# the package itself: its metadata, shared-library dependencies, menu entry, icons, manual
# pages, project type and lintian; the installed programs; and a purge that leaves nothing.
set -u
source=$1
# The programs' texts are checked in French, the source.
export LC_ALL=C
unset LANGUAGE
travail=$(mktemp -d)
app=""
trap '[ -n "$app" ] && kill "$app" 2>/dev/null; rm -rf "$travail"' EXIT
. "$source/scripts/verifie.sh"
silencieux() { "$@" > /dev/null 2>&1; }

# Installed packages that autoremove would keep: what the system holds for its own sake.
gardes() {
    comm -23 <(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' | awk '$1 ~ /^.i/ { print $2 }' | sort) \
        <(apt-get -s autoremove 2> /dev/null | awk '/^Remv / { print $2 }' | sort)
}
gardes > "$travail/avant"

# The README's command, as root or with sudo; without either it only builds.
installe=--install
[ "$(id -u)" -eq 0 ] || sudo -n true 2> /dev/null || installe=""
sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo -n"
mkdir "$travail/arbre"
if git -C "$source" rev-parse --is-inside-work-tree > /dev/null 2>&1; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$travail/arbre")
else # a checkout without its history: everything but the build folders
    tar -C "$source" --exclude='./build*' --exclude='./out' -cf - . | tar -C "$travail/arbre" -xf -
fi
(cd "$travail/arbre" && scripts/package.sh $installe) > "$travail/paquet.log" 2>&1
verifie "scripts/package.sh ${installe:-(build only)} on a clean tree" test $? -eq 0 || tail -n 30 "$travail/paquet.log"
deb=$(ls "$travail"/arbre/build-paquet/configq7_*_"$(dpkg --print-architecture)".deb 2>/dev/null | head -n1)
verifie "package file named by version and architecture" test -n "$deb"
[ -n "$deb" ] || { bilan; exit 1; }

info=$(dpkg-deb -I "$deb")
verifie "depends on the Qt widgets library" grep -q 'Depends:.*libqt6widgets6' <<< "$info"
verifie "section science" grep -q 'Section: science' <<< "$info"
verifie "English synopsis" grep -q '^ Description: parameter block editor for the TALMIVO Q7 mount controller$' <<< "$info"
verifie "English description under it" grep -q '^  configQ7 prepares the 49-byte parameter block' <<< "$info"
verifie "no home page without CONFIGQ7_URL" sh -c '! grep -q "Homepage:" "$0"' <(printf '%s\n' "$info")
verifie "... nor a source address" sh -c '! grep -q "^Source:" "$0"' "$travail/arbre/build-paquet/packaging/copyright"
dpkg-deb -x "$deb" "$travail/racine"
bureau=$travail/racine/usr/share/applications/configq7.desktop
verifie "menu entry installed" test -f "$bureau"
verifie "menu entry valid" desktop-file-validate "$bureau"
verifie "menu entry in Science and Astronomy" grep -q '^Categories=.*Science;.*Astronomy;' "$bureau"
verifie "icon in the hicolor theme" test -s "$travail/racine/usr/share/icons/hicolor/32x32/apps/configq7.png"
verifie "command-line companion in the package" silencieux "$travail/racine/usr/bin/configq7-cli" --help
# lintian: not one error or warning, and no section the binaries do not need.
lintian --allow-root -I "$deb" > "$travail/lintian" 2>&1
verifie "lintian: no error, no warning" test -z "$(grep -E '^[EW]: ' "$travail/lintian")"
grep -E '^[EW]: ' "$travail/lintian"
verifie "lintian: no unneeded section" sh -c '! grep -q binary-has-unneeded-section "$0"' "$travail/lintian"
for programme in configQ7 configq7-cli; do
    verifie "$programme without .comment" sh -c '! readelf -S "$0" | grep -q "\.comment"' \
        "$travail/racine/usr/bin/$programme"
done
verifie "licence and changelog" test -s "$travail/racine/usr/share/doc/configq7/copyright" -a \
    -s "$travail/racine/usr/share/doc/configq7/changelog.gz"
for langue in "" en/; do
    for page in configQ7 configq7-cli; do
        sortie=$travail/${langue%/}$page
        MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$travail/racine/usr/share/man/${langue}man1/$page.1.gz" \
            > "$sortie.txt" 2> "$sortie.err"
        verifie "manual page ${langue}man1/$page renders without warnings" test -s "$sortie.txt" -a ! -s "$sortie.err"
    done
done
verifie "the English pages are English" grep -q '^SYNOPSIS' "$travail/enconfigq7-cli.txt"
verifie "the English page says the companion's help in English" grep -q 'Prepares the parameter block of the TALMIVO Q7 controller' "$travail/enconfigq7-cli.txt"
verifie "the menu entry in English too" grep -q '^GenericName\[en\]=TALMIVO Q7 configuration$' "$bureau"
verifie "the catalogues are installed" test -s "$travail/racine/usr/share/locale/en/LC_MESSAGES/configq7.mo"
verifie "companion's page follows its --help" grep -q 'diff \[--json\] A B' "$travail/configq7-cli.txt"
entieres=0
for cle in MarqueDebut PeriodeTimer MaintienFoc PasParTranche TranchesPec FrequenceQuartz \
           DureeTourBits premiereLigneFixe adresseDepart finsDeLigne partenaire identiques; do
    grep -q "\"$cle\"" "$travail/configq7-cli.txt" && entieres=$((entieres + 1))
done
verifie "the page keeps every JSON key whole (no hyphenation)" test "$entieres" -eq 12
verifie "window's page names the project argument" grep -q 'FICHIER.tm2' "$travail/configQ7.txt"
# The desktop learns the project type from the package's MIME file.
mkdir -p "$travail/mime/packages"
cp "$travail/racine/usr/share/mime/packages/configq7.xml" "$travail/mime/packages/"
update-mime-database "$travail/mime" > /dev/null 2>&1
verifie "*.tm2 maps to the project type" grep -q '^50:application/x-configq7-project:\*\.tm2$' "$travail/mime/globs2"
verifie "project type has its comment and icon" grep -q 'application-x-configq7-project' "$travail/mime/icons"
# By content too: a project without its extension, but not a text that starts alike.
cp /usr/share/mime/packages/freedesktop.org.xml "$travail/mime/packages/"
update-mime-database "$travail/mime" > /dev/null 2>&1
mkdir -p "$travail/f"
"$travail/racine/usr/bin/configq7-cli" new "$travail/f/p" > /dev/null
cp "$travail/f/p.tm2" "$travail/f/sans-extension"
printf 'E#, une ligne de texte qui commence comme un projet' > "$travail/f/texte"
type_de() { XDG_DATA_HOME=/nonexistent XDG_DATA_DIRS=$travail gio info -a standard::content-type "$1" 2> /dev/null | sed -n 's/.*content-type: //p'; }
verifie "a project without extension is recognised" test "$(type_de "$travail/f/sans-extension")" = application/x-configq7-project
verifie "a text starting with E# is not a project" test "$(type_de "$travail/f/texte")" != application/x-configq7-project
verifie "project type icon installed" \
    test -s "$travail/racine/usr/share/icons/hicolor/48x48/mimetypes/application-x-configq7-project.png"
verifie "menu entry lists the project type" grep -q '^MimeType=application/x-configq7-project;$' "$bureau"
verifie "menu entry passes the file" grep -q '^Exec=configQ7 %f$' "$bureau"
metainfo=$(ls "$travail"/racine/usr/share/metainfo/*.metainfo.xml)
verifie "AppStream file validates" silencieux appstreamcli validate --no-net "$metainfo"
verifie "AppStream file: no pedantic error" silencieux appstreamcli validate --no-net --pedantic "$metainfo"
verifie "AppStream file: no address without CONFIGQ7_URL" sh -c '! grep -q "http" "$0"' "$metainfo"
# With a home page given: the same tree packaged again, only the texts that name it change.
adresse=https://example.org/configq7
(cd "$travail/arbre" && cmake -S . -B build-paquet -DCONFIGQ7_URL=$adresse > /dev/null &&
    cmake --build build-paquet --target package > /dev/null) > "$travail/url.log" 2>&1
verifie "packaged with CONFIGQ7_URL" test $? -eq 0 || tail -n 20 "$travail/url.log"
mkdir "$travail/avecurl"
dpkg-deb -x "$deb" "$travail/avecurl"
verifie "... its Homepage" grep -q "^ Homepage: $adresse$" <(dpkg-deb -I "$deb")
verifie "... in AppStream" grep -q "<url type=\"homepage\">$adresse</url>" "$travail"/avecurl/usr/share/metainfo/*.metainfo.xml
verifie "... AppStream still valid" silencieux appstreamcli validate --no-net --pedantic "$travail"/avecurl/usr/share/metainfo/*.metainfo.xml
lintian --allow-root "$deb" > "$travail/lintian-url" 2>&1
verifie "... lintian still clean" test -z "$(grep -E '^[EW]: ' "$travail/lintian-url")"
grep -E '^[EW]: ' "$travail/lintian-url"
(cd "$travail/arbre" && cmake -S . -B build-paquet -DCONFIGQ7_URL= > /dev/null &&
    cmake --build build-paquet --target package > /dev/null) >> "$travail/url.log" 2>&1
# apropos and whatis read the pages' NAME lines: whole words in every language.
mkdir -p "$travail/index"
cp -r "$travail/racine/usr/share/man/." "$travail/index/"
mandb -q "$travail/index" > /dev/null 2>&1
quoi() { MANPATH=$travail/index LC_ALL=$1 LANGUAGE=${2:-} whatis configq7-cli 2> /dev/null; }
for cas in "C.UTF-8||configq7-cli (1)     - projets et images TALMIVO Q7 sans fenêtre" \
           "en_US.UTF-8|en|configq7-cli (1)     - TALMIVO Q7 projects and images without a window"; do
    IFS='|' read -r locale langue attendu <<< "$cas"
    dit=$(quoi "$locale" "$langue")
    verifie "whatis under $locale${langue:+ ($langue)}: the whole name line" test "$dit" = "$attendu"
    [ "$dit" = "$attendu" ] || echo "whatis said: $dit"
done
verifie "apropos prints no escapes" sh -c '! MANPATH=$0 LC_ALL=C.UTF-8 apropos configq7 | grep -q "\[u00"' "$travail/index"
# Through sudo, apt still gets its frontend variable (sudo drops the caller's environment).
verifie "sudo passes DEBIAN_FRONTEND to apt" test "$(
    id() { echo 1000; }; sudo() { echo "$*"; }
    . "$source/scripts/dependances.sh"; apt_root install -y x)" = "env DEBIAN_FRONTEND=noninteractive apt-get install -y x"

if [ -n "$installe" ]; then
    # Installed by the README's command: as apt shows it, and as its programs run.
    montre=$(apt-cache show configq7 2> /dev/null)
    verifie "installed: apt shows the English synopsis" grep -q '^Description: parameter block editor for the TALMIVO Q7 mount controller$' <<< "$montre"
    verifie "installed: apt shows no home page" sh -c '! grep -q "^Homepage:" "$0"' <(printf '%s\n' "$montre")
    verifie "installed: configq7-cli on the PATH" test "$(configq7-cli --version)" = "configq7-cli $(sed -n 's/^  *\(Version\): //p' <<< "$info")"
    verifie "installed: configQ7 --help without a display" sh -c 'env -u DISPLAY configQ7 --help | grep -q FICHIER.tm2'
    verifie "installed: the manual page" silencieux man -w configq7-cli
    commande=$(sed -n 's/^Exec=//p' "$bureau" | sed 's/ %f//')
    QT_QPA_PLATFORM=offscreen HOME=$travail $commande > /dev/null 2>&1 &
    app=$!
    sleep 2
    verifie "the program started as the menu entry starts it keeps running" kill -0 "$app"
    kill "$app" 2> /dev/null; wait "$app" 2> /dev/null; app=""
    dpkg -L configq7 | while read -r f; do [ -f "$f" ] && echo "$f"; done > "$travail/fichiers"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get purge -y -qq configq7 > "$travail/purge.log" 2>&1
    verifie "purged" sh -c '! dpkg -s configq7 > /dev/null 2>&1'
    restes=0
    while read -r f; do [ -e "$f" ] && { echo "left: $f"; restes=$((restes + 1)); }; done < "$travail/fichiers"
    verifie "the purge leaves none of its $(wc -l < "$travail/fichiers") files" test "$restes" -eq 0
    gardes > "$travail/apres"
    # fonts-liberation stays where fontconfig-config did before, as the README says: that
    # package lists it among the fonts it depends on one of, and apt keeps all of them.
    cp "$travail/avant" "$travail/attendus"
    if grep -qx fontconfig-config "$travail/avant" && grep -qx fonts-liberation "$travail/apres"; then
        echo fonts-liberation >> "$travail/attendus"
        verifie "the README names fonts-liberation as the package that may stay" \
            grep -qF 'One package may stay:' "$source/README.md"
    fi
    sort -u -o "$travail/attendus" "$travail/attendus"
    verifie "after the purge and autoremove, the system's packages are as before ($(wc -l < "$travail/avant"))" \
        cmp -s "$travail/attendus" "$travail/apres"
    diff "$travail/attendus" "$travail/apres" | head -n 20
    verifie "the build's own package is gone" sh -c '! dpkg -s configq7-build-deps > /dev/null 2>&1'
else
    echo "skip installing: neither root nor sudo here"
    verifie "dependencies resolve with apt" silencieux apt-get install -s -qq "$deb"
fi
bilan
