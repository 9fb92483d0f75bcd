# The French catalogue, made from the template: the template leaves the number of plural forms
# and their formula for each language to give, which msgfmt requires; French's are gettext's own.
# Usage: cmake -DCATALOGUE=fr.po -P cmake/CatalogueFrancais.cmake
file(READ ${CATALOGUE} texte)
string(REPLACE "\"Plural-Forms: nplurals=INTEGER; plural=EXPRESSION;\\n\""
       "\"Plural-Forms: nplurals=2; plural=(n > 1);\\n\"" texte "${texte}")
file(WRITE ${CATALOGUE} "${texte}")
