#!/usr/bin/env bash
# korvane end to end, two screens in one data directory: while one screen has the client list
# open, the other's Utility > Compress Datafile is refused with a message saying so and
# changes nothing; once the list is closed the compression runs.
set -u
. "$(dirname "$0")/lib.bash"
e2e_program korvane app/korvane
e2e_setup korv-two-compress
need tmux faketime

data="$work/data"
mkdir "$data"
client() {  # name phone billing-byte
    printf '%-30s%-30s%-30s%-15s%-20s' "$1" "" "" "$2" ""
    printf "\\$3\\000"
}
{
    client "ACME FREIGHT" "207-555-0101" 001
    printf '\376 EMPTY%-23s%-30s%-30s%-15s%-20s\000\000' "" "" "" "" ""
    client "BETA COURIERS" "603-555-0199" 002
} >"$data/CLIENT.DAT"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"
before=$(od -An -tx1 "$data/CLIENT.DAT")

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
done

# Screen one opens the client list (Enter on the empty client number).
keys one Enter
wait_for one "Active Client List" || { fail "one: no client list"; finish; }

# compress NAME: Utility > Compress Datafile on NAME, OK at the warning.
compress() {
    menu "$1" u c || fail "$1: no Utility menu"
    wait_for "$1" "Continuing will change client numbers" || fail "$1: no warning"
    keys "$1" Enter
}
compress two
wait_for two "The client list is open on another screen." ||
    fail "two: the compression is not refused while one has the client list open"
keys two Enter
[ ! -e "$data/CLIENT.OLD" ] || fail "the refused compression made CLIENT.OLD"
[ "$(od -An -tx1 "$data/CLIENT.DAT")" = "$before" ] || fail "the refused compression changed CLIENT.DAT"

# Exit on the list closes it; now the compression runs.
keys one M-x
wait_gone one "Active Client List" || fail "one: the client list did not close"
compress two
wait_for two "Conversion completed" || fail "two: the compression did not run once the list was closed"
keys two Enter
[ -e "$data/CLIENT.OLD" ] || fail "no CLIENT.OLD after the compression"
size=$(stat -c %s "$data/CLIENT.DAT")
[ "$size" = 254 ] || fail "CLIENT.DAT is $size bytes after the compression, not 2 clients"

finish "korvane two screens compression end to end: ok"
