# Sourced by the scripts that drive the window: a scratch folder removed at exit with the
# processes started meanwhile, an X server of their own (Xvfb), and a home and runtime folder
# in the scratch folder, so that nothing touches the user's session. The server runs with
# -noreset: otherwise it resets when its last client (a killed window) leaves, and the next
# client that connects meanwhile is refused ("Can't open display").
#
# espace_de_travail sets `travail` and the array `pids`; everything in `pids` is stopped at
# exit. affichage_propre then sets DISPLAY, HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR.
espace_de_travail() {
    travail=$(mktemp -d)
    pids=()
    trap '_nettoie_affichage' EXIT
}
_nettoie_affichage() {
    for p in "${pids[@]}"; do kill "$p" 2> /dev/null; done
    wait 2> /dev/null
    rm -rf "$travail"
}
affichage_propre() {
    exec 3> "$travail/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset > "$travail/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 50); do [ -s "$travail/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$travail/display")
    export HOME=$travail/home XDG_CONFIG_HOME=$travail/home/.config XDG_RUNTIME_DIR=$travail/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# The main window's title in the language of the environment (LC_ALL, LANGUAGE), read from
# the catalogues of the build or installation that APP belongs to.
titre_fenetre() { # APP
    TEXTDOMAINDIR=$(dirname "$1")/../share/locale gettext -d configq7 -c 'TForm1|' \
        'Programme de configuration de TALMIVO Q7'
}

# The shown window of the process PID whose title ends with TITLE (any title without one),
# within 20 s; its id on standard output. Found by its process, never by a title alone: a
# window killed a moment ago may still be mapped, with the same title.
fenetre_de() { # PID [TITLE]
    local criteres=(--all --onlyvisible --pid "$1")
    [ -n "${2:-}" ] && criteres+=(--name "$2\$")
    timeout 20 xdotool search --sync "${criteres[@]}" 2> /dev/null | head -n1
}
# Stops the processes PID... and returns once each has ended (SIGKILL after 10 s), so that
# nothing of theirs is left for the next search to find.
arrete() { # PID...
    local p
    for p; do kill "$p" 2> /dev/null; done
    for p; do
        for _ in $(seq 100); do kill -0 "$p" 2> /dev/null || break; sleep 0.1; done
        kill -KILL "$p" 2> /dev/null
        wait "$p" 2> /dev/null
    done
    return 0
}
