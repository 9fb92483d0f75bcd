# Sourced by the test scripts: named checks, one line each, and their tally.
reussis=0 echecs=0
# verifie NAME COMMAND...: passes when the command succeeds.
verifie() {
    local nom=$1; shift
    if "$@"; then echo "ok   $nom"; reussis=$((reussis + 1)); else echo "FAIL $nom"; echecs=$((echecs + 1)); fi
}
# The tally; succeeds when no check failed.
bilan() {
    echo "$reussis passed, $echecs failed"
    [ "$echecs" -eq 0 ]
}
