#!/usr/bin/env bash
# The window through the desktop's accessibility bus (AT-SPI), in a display and a session
# bus of its own: what a screen reader such as Orca reads and hears.
set -u
app=$1
# The language of the run (French, the source, by default); the names are checked in it.
export LC_ALL=${2:-C} CONFIGQ7_CATALOGUES=$(dirname "$1")/../share/locale \
    CONFIGQ7_CLI=$(dirname "$1")/../configq7-cli
unset LANGUAGE
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${CONFIGQ7_BUS_PROPRE:-}" ]; then
    exec env CONFIGQ7_BUS_PROPRE=1 dbus-run-session -- "$0" "$@"
fi

. "$(dirname "$0")/../../scripts/affichage.sh"
espace_de_travail
affichage_propre

# Qt speaks to the bus when a screen reader is said to run.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" > "$travail/app.log" 2>&1 &
pids+=($!)
/usr/bin/python3 "$(dirname "$0")/arbre.py"
