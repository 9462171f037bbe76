#!/usr/bin/env bash
# korvane end to end, two screens in one data directory: two korvane in tmux on 1 May 1995
# (faketime) take jobs turn by turn into the day's file 05-01-95.KRV. Each screen's Tracer #
# follows the other's saves (a save told when its job moved on), no job number is given twice,
# and every record holds its job.
set -u
. "$(dirname "$0")/lib.bash"
e2e_program korvane app/korvane
e2e_setup korv-two
need tmux faketime

data="$work/data"
mkdir "$data"
client() {  # name address city phone contact billing-byte
    printf '%-30s%-30s%-30s%-15s%-20s' "$1" "$2" "$3" "$4" "$5"
    printf "\\$6\\000"
}
{
    client "ACME FREIGHT" "12 HARBOUR RD" "PORTSIDE ME 04101" "207-555-0101" "MARY" 001
    client "BETA COURIERS" "9 HILL ST" "DOVER NH 03820" "603-555-0199" "JOE" 002
} >"$data/CLIENT.DAT"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"

# tracer NAME N: the screen of NAME shows Tracer # N.
tracer() { screen "$1" | grep -qE "Tracer #: +$2( |$)"; }
# field NAME TEXT: types TEXT into the focused field of NAME and presses Enter.
field() {
    [ -z "$2" ] || text "$1" "$2"
    keys "$1" Enter
    sleep 0.1
}
# job NAME CLIENT DEST: a client number and a destination typed on NAME, not yet saved.
job() {
    field "$1" "$2"
    wait_for "$1" "$([ "$2" = 1 ] && echo ACME || echo BETA)" || fail "$1: client $2 not shown"
    field "$1" "$3"
}
save() {
    keys "$1" M-a
    poll tracer "$1" "$2" || fail "$1: after the save the Tracer # is not $2: $(screen "$1")"
}

for name in one two; do
    launch "$name" -C "$data" -e -T '1995-05-01 10:00:00' "$korvane"
done
for name in one two; do
    if ! wait_for "$name" "Press Enter"; then
        fail "$name: no About box; korvane said: $(cat "$work/$name.err" 2>/dev/null)"
        finish
    fi
    keys "$name" Enter
    wait_for "$name" "File: 05-01-95.KRV" || { fail "$name: no main screen"; finish; }
    poll tracer "$name" 1 || fail "$name: the first job is not job 1"
done

# Both begin a job at the same time; one saves first.
job one 1 "FIRST DEST"
job two 2 "SECOND DEST"
save one 2
# The other screen's next key shows the job it will get; its save says why it is not job 1.
field two "SMITH"
poll tracer two 2 || fail "two: the Tracer # does not follow the other screen's save"
keys two M-a
wait_for two "Saved as job 2: another screen saved job 1 first" ||
    fail "two: the save does not say the job moved on"
keys two Enter
poll tracer two 3 || fail "two: after the save the Tracer # is not 3"
# Screen one, idle all this time, already shows the job it will get (the day file is watched).
poll tracer one 3 || fail "one: the idle screen does not follow the other screen's save"
job one 1 "THIRD DEST"
poll tracer one 3 || fail "one: the Tracer # does not follow the other screen's save"
save one 4
job two 2 "FOURTH DEST"
save two 5

# Back on one reaches the job two saved.
keys one M-b
wait_for one "FOURTH DEST" || fail "one: Back does not show the other screen's job 4"

day="$data/05-01-95.KRV"
size=$(stat -c %s "$day")
[ "$size" = $((4 * 416)) ] || fail "the day's file is $size bytes, not 4 jobs"
n=0
for dest in "FIRST DEST" "SECOND DEST" "THIRD DEST" "FOURTH DEST"; do
    got=$(dd if="$day" bs=1 skip=$((n * 416 + 90)) count=30 2>/dev/null)
    [ "$got" = "$(printf '%-30s' "$dest")" ] || fail "job $((n + 1)) holds [$got], not $dest"
    n=$((n + 1))
done
[ "$(dd if="$day" bs=1 skip=$((416 + 412)) count=1 2>/dev/null | od -An -tu1 | tr -d ' ')" = 2 ] ||
    fail "job 2 is not client 2's"

finish "korvane two screens end to end: ok"
