#!/usr/bin/env bash
# The window through the desktop's accessibility bus (AT-SPI), in a display and a session
# bus of its own: what a screen reader such as Orca reads and hears.
set -u
app=$1
travail=$(mktemp -d)
pids=()
nettoie() {
    for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done
    wait 2> /dev/null
    rm -rf "$travail"
}
trap nettoie EXIT

if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || [ -z "${CONFIGQ7_BUS_PROPRE:-}" ]; then
    exec env CONFIGQ7_BUS_PROPRE=1 dbus-run-session -- "$0" "$@"
fi

exec 3> "$travail/display"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$travail/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do [ -s "$travail/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$travail/display")
export HOME=$travail XDG_CONFIG_HOME=$travail/.config XDG_RUNTIME_DIR=$travail/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

# Qt speaks to the bus when a screen reader is said to run.
QT_QPA_PLATFORM=xcb QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 "$app" > "$travail/app.log" 2>&1 &
pids+=($!)
/usr/bin/python3 "$(dirname "$0")/arbre.py"
