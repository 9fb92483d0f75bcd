#!/usr/bin/env bash
# The command-line companion end to end: files written, outputs, and refusals.
set -u
cli=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fails=0
passes=0
check() { # name, condition...
    local name=$1; shift
    if "$@"; then echo "ok   $name"; passes=$((passes + 1)); else echo "FAIL $name"; fails=$((fails + 1)); fi
}

"$cli" new "$dir/monture.txt" > "$dir/out" 2> "$dir/err"
check "new exits 0" test $? -eq 0
check "new forces .tm2" test -f "$dir/monture.tm2"
check "new leaves no .txt" test ! -e "$dir/monture.txt"
check "new project is 61 bytes" test "$(stat -c %s "$dir/monture.tm2")" -eq 61
check "new project bytes" test "$(od -An -tx1 -v "$dir/monture.tm2" | tr -d ' \n')" = \
    "4523b7ce0a0000211008060402010021100806040201002110080604020164006400052d000086939da7b3a1cde0f7debc0000e1000064000028971544"
check "new image is 214 bytes" test "$(stat -c %s "$dir/monture.hex")" -eq 214
check "new echoes four data records" test "$(grep -c '^:107c' "$dir/out")" -eq 4

cp "$dir/monture.hex" "$dir/avant.hex"
rm "$dir/monture.hex"
"$cli" export "$dir/monture.tm2" > "$dir/out2"
check "export rewrites the same image" cmp -s "$dir/monture.hex" "$dir/avant.hex"

"$cli" show "$dir/monture.tm2" > "$dir/show"
check "show names PeriodeTimer" grep -q '^PeriodeTimer *708279 ns' "$dir/show"
check "show checks markers" grep -q '^MarqueFin *0xBCDE (ok)' "$dir/show"
check "show prints DureeTour" grep -q '^DureeTour *598.361816 s' "$dir/show"

"$cli" search --quartz 14745600 --worm 598.361816 --steps 25600 > "$dir/search"
check "search lists 293 lines" test "$(wc -l < "$dir/search")" -eq 293
check "search line 7" test "$(sed -n 8p "$dir/search")" = "  708279 1.28e-05   2611 X  33  264X"
"$cli" search --quartz 0 --worm 598.361816 --steps 25600 > "$dir/vide"
check "empty search exits 0 silently" test $? -eq 0 -a ! -s "$dir/vide"
"$cli" search --quartz 14745600 --worm 598.361816 --steps 0 > /dev/null 2> "$dir/err"
check "search fault exits non-zero" test $? -ne 0
check "search fault message" grep -q 'Division par zéro en virgule flottante' "$dir/err"

printf 'court' > "$dir/court.tm2"
"$cli" export "$dir/court.tm2" > /dev/null 2> "$dir/err"
check "short file refused" test $? -ne 0 -a "$(wc -l < "$dir/err")" -eq 1
check "short file names the file" grep -q 'court.tm2' "$dir/err"
check "short file makes no image" test ! -e "$dir/court.hex"
"$cli" show "$dir/absent.tm2" > /dev/null 2>&1
check "missing file refused" test $? -ne 0
"$cli" new "$dir/absent/x" > /dev/null 2>&1
check "unwritable folder refused" test $? -ne 0
"$cli" --help | grep -q 'search --quartz'
check "help lists commands" test $? -eq 0

echo "$passes passed, $fails failed"
[ "$fails" -eq 0 ]
