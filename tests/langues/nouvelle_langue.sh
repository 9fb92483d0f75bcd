#!/usr/bin/env bash
# The README's steps for a new language, taken once in a copy of the sources: msginit, every
# entry translated (here a pseudo-language, "eo", whose texts are the French ones with every a
# accented: as wide, and told apart), then a build. Both programs speak it, its manual pages,
# menu entry and AppStream text are made, and the window's fit tests run in it.
# Usage: nouvelle_langue.sh SOURCES
set -u
source=$(cd "$1" && pwd)
. "$source/scripts/verifie.sh"
git -C "$source" rev-parse --git-dir > /dev/null 2>&1 || { echo "not a git checkout: skipped"; exit 77; }
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT
mkdir "$t/src"
(cd "$source" && git ls-files -z | xargs -0 cp --parents -t "$t/src")
cd "$t/src"
msginit -i po/configq7.pot -l eo -o po/eo.po --no-translator 2> /dev/null
msgen -o po/eo.po po/eo.po
msgfilter --keep-header -i po/eo.po -o po/eo.po sed -e 's/a/à/g'
verifie "the new catalogue is whole" sh -c 'scripts/traductions.sh --verifie | grep -q "^po/eo.po: complete"'
cmake -S . -B b -G Ninja -DCMAKE_BUILD_TYPE=Release -DCONFIGQ7_BENCH=OFF > /dev/null
cmake --build b --target configq7-cli configQ7 q7_ui_tests q7-man q7-bureau q7-metainfo > b.log 2>&1
verifie "it builds with no code change" test $? -eq 0 || tail -n 20 b.log
langue() { env -i PATH="$PATH" LANGUAGE=eo LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen "$@"; }
verifie "the companion speaks it" test "$(langue b/configq7-cli --help | head -n1)" = \
    "Utilisàtion : configq7-cli COMMANDE ..."
verifie "and its errors" sh -c '"$@" show "" 2>&1 | grep -q "nom de fichier vide"' _ \
    env -i PATH="$PATH" LANGUAGE=eo LC_ALL=en_US.UTF-8 b/configq7-cli
# (Its first line is Qt's, in Qt's own translation of the language where it has one.)
verifie "the window's --help speaks it" sh -c \
    'env -i PATH="$PATH" LANGUAGE=eo LC_ALL=en_US.UTF-8 QT_QPA_PLATFORM=offscreen b/ui/configQ7 --help | sed -n 2p | grep -q "^Prépàre le bloc"'
for page in configQ7 configq7-cli; do
    verifie "its manual page of $page, in it, with a synopsis under help2man's heading" sh -c \
        'zcat "$0" | grep -q "^Prépàre" && zcat "$0" | grep -A1 "^\.SH " | grep -q "^\.B $1"' \
        "b/packaging/man/eo/man1/$page.1.gz" "$page"
done
verifie "the menu entry speaks it" grep -q '^Comment\[eo\]=' b/packaging/configq7.desktop
verifie "the AppStream file speaks it" grep -q 'xml:lang="eo"' b/packaging/*.metainfo.xml
(cd b && ctest -R '^textes_eo(_200)?$' > ../fit.log 2>&1)
verifie "the window's fit tests run in it, at 100 and 200 %" sh -c \
    'grep -q "100% tests passed, 0 tests failed out of 2" fit.log' || tail -n 20 fit.log
bilan
