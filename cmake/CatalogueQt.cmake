# A catalogue as lrelease is to read it: lrelease takes a catalogue's language, and with it how
# many plural forms the language has, from an X-Language header alone, and keeps only the first
# form of each text without it. The copy says the language its file is named after.
# Usage: cmake -DSOURCE=po/LANG.po -DCIBLE=COPY.po -DLANGUE=LANG -P cmake/CatalogueQt.cmake
file(READ ${SOURCE} texte)
string(REPLACE "\n\"Language: ${LANGUE}\\n\"\n" "\n\"Language: ${LANGUE}\\n\"\n\"X-Language: ${LANGUE}\\n\"\n"
       texte "${texte}")
file(WRITE ${CIBLE} "${texte}")
