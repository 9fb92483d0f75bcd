# The NAME lines of the two manual pages, in the language of the page being written.
# Sourced by page-de-manuel.sh, which sets TEXTDOMAIN, TEXTDOMAINDIR and LANGUAGE.
nom_configQ7=$(gettext "préparer le bloc de paramètres d'un contrôleur de monture TALMIVO Q7")
nom_configq7_cli=$(gettext "projets et images TALMIVO Q7 sans fenêtre")
