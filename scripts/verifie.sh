# Sourced by the test scripts: named checks, one line each, and their tally.
reussis=0 echecs=0
# verifie NAME COMMAND...: passes when the command succeeds.
verifie() {
    local nom=$1; shift
    if "$@"; then echo "ok   $nom"; reussis=$((reussis + 1)); else echo "FAIL $nom"; echecs=$((echecs + 1)); fi
}
# octets FILE: every byte of the file in hexadecimal, in one word.
octets() { od -An -tx1 -v "$1" | tr -d ' \n'; }
# entier FILE OFFSET SIZE: the unsigned little-endian number of SIZE bytes at OFFSET, in
# decimal, whatever this machine's byte order.
entier() {
    od -An -tu1 -v -j"$2" -N"$3" "$1" |
        awk '{ for (i = 1; i <= NF; i++) b[n++] = $i } END { v = 0; for (i = n - 1; i >= 0; i--) v = v * 256 + b[i]; printf "%.0f\n", v }'
}
# The tally; succeeds when no check failed.
bilan() {
    echo "$reussis passed, $echecs failed"
    [ "$echecs" -eq 0 ]
}
