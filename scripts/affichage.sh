# Sourced by the scripts that drive the window: an X server of their own (Xvfb), and a home
# and runtime folder in a scratch folder, so that nothing touches the user's session.
# affichage_propre FOLDER sets DISPLAY, HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR; the
# server's pid joins the array `pids`, for the caller to stop.
affichage_propre() {
    local travail=$1
    exec 3> "$travail/display"
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp > "$travail/xvfb.log" 2>&1 &
    pids+=($!)
    exec 3>&-
    for _ in $(seq 50); do [ -s "$travail/display" ] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$travail/display")
    export HOME=$travail/home XDG_CONFIG_HOME=$travail/home/.config XDG_RUNTIME_DIR=$travail/run
    mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
