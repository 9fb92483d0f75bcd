#!/usr/bin/env bash
# Gathers every text people read into po/configq7.pot, then merges it into each po/LANG.po:
# the toolkit-free code, the companion and the page (the texts in Traduit and N_, and both
# forms in TraduitPluriel), the menu entry, the AppStream file, the project type and the
# manual pages' names with xgettext, the window with lupdate. Run it after changing a text,
# then translate what it left untranslated or fuzzy in each catalogue; a text with a count
# has a form for each of the language's plural forms (msgstr[0], msgstr[1]...).
# A new language: msginit -i po/configq7.pot -l LANG -o po/LANG.po --no-translator, then
# translate every entry (Qt Linguist opens .po files too).
# With --verifie it changes nothing and fails when the template no longer matches the
# sources or a catalogue is not complete.
set -euo pipefail
cd "$(dirname "$0")/.."
export PATH=$PATH:/usr/lib/qt6/bin
verifie=false
[ "${1:-}" = --verifie ] && verifie=true
t=$(mktemp -d)
trap 'rm -rf "$t"' EXIT

xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=Traduit \
    --keyword=TraduitPluriel:1,2 --keyword=N_ --add-comments=Translators: \
    --package-name=configQ7 --msgid-bugs-address=configq7 \
    -o "$t/coeur.pot" model/*.h model/*.cpp timing/*.cpp files/*.cpp cli/*.cpp web/*.cpp
xgettext --from-code=UTF-8 --language=Desktop --keyword= --keyword=GenericName \
    --keyword=Comment --keyword=Keywords -o "$t/bureau.pot" packaging/configq7.desktop.in
xgettext --its=/usr/share/gettext/its/metainfo.its -o "$t/metainfo.pot" packaging/metainfo.xml.in
xgettext --its=/usr/share/gettext/its/shared-mime-info.its -o "$t/mime.pot" \
    packaging/configq7-mime.xml.in
xgettext --from-code=UTF-8 --language=Shell --keyword= --keyword=gettext \
    -o "$t/pages.pot" packaging/noms-des-pages.sh
# The window's texts keep their Qt context in msgctxt ("TForm1|"), which lrelease reads back
# when the header says X-Qt-Contexts.
lupdate -silent -source-language fr -locations relative -I . ui -ts "$t/.fenetre.po"
sed "/^#: /s|$PWD/||g" "$t/.fenetre.po" > "$t/fenetre.po"
msgcat --use-first --sort-by-file -o "$t/tout.pot" "$t/coeur.pot" "$t/fenetre.po" \
    "$t/bureau.pot" "$t/metainfo.pot" "$t/mime.pot" "$t/pages.pot"
sed -e '0,/^"Content-Transfer-Encoding: 8bit\\n"$/s//&\n"X-Qt-Contexts: true\\n"/' \
    -e '/^"X-Language: \|^"X-Source-Language: /d' "$t/tout.pot" > "$t/configq7.pot"

if ! $verifie; then
    cp "$t/configq7.pot" po/configq7.pot
    for po in po/*.po; do
        msgmerge --quiet --update --backup=none --no-fuzzy-matching "$po" po/configq7.pot
    done
    exit 0
fi

# The texts themselves, without places or the header's dates.
textes() { msgcat --no-location --no-wrap --sort-output "$1" | sed '1,/^$/d'; }
echecs=0
if ! diff <(textes po/configq7.pot) <(textes "$t/configq7.pot") > "$t/ecart"; then
    echo "po/configq7.pot does not match the sources (run scripts/traductions.sh):"
    head -n 20 "$t/ecart"
    echecs=1
fi
for po in po/*.po; do
    langue=$(basename "$po" .po)
    probleme=""
    msgfmt --check --output-file=/dev/null "$po" 2> "$t/msgfmt" || probleme="msgfmt: $(head -n 3 "$t/msgfmt")"
    msgcmp "$po" "$t/configq7.pot" 2> "$t/msgcmp" || probleme="$probleme missing: $(head -n 5 "$t/msgcmp")"
    [ -z "$(msgattrib --only-fuzzy "$po")" ] || probleme="$probleme fuzzy entries;"
    [ -z "$(msgattrib --only-obsolete "$po")" ] || probleme="$probleme stale entries;"
    grep -q "^\"Language: $langue\\\\n\"$" "$po" || probleme="$probleme header Language is not $langue;"
    grep -q '^"X-Qt-Contexts: true\\n"$' "$po" || probleme="$probleme header lacks X-Qt-Contexts;"
    if [ -n "$probleme" ]; then
        echo "$po: $probleme"
        echecs=1
    else
        echo "$po: complete, $(msgfmt --statistics -o /dev/null "$po" 2>&1)"
    fi
done
exit "$echecs"
