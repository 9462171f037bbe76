#!/usr/bin/env bash
# korvane end to end, compression and the printed client numbers: the real program in tmux on
# 1 May 1995 (faketime), in a data directory holding five clients of which 2 and 4 are
# removed. Utility > Compress Datafile warns, compresses on OK and tells the counts; CLIENT.DAT
# then holds clients 1, 3 and 5 as 1, 2 and 3, and CLIENT.OLD the file as it was. A second
# compression is refused while CLIENT.OLD is there. The client list's Print > Print Client
# Numbers prints the three clients with their new numbers on LPT1 (file:LPT1.PRN).
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-compress
ok="korvane compression and client list printing end to end: ok"

need tmux faketime

data="$work/data"
mkdir "$data"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"
# client NAME PHONE: one 127-byte record, monthly billing.
client() { printf '%-30s%-30s%-30s%-15s%-20s\001\000' "$1" "1 MAIN ST" "PORTSIDE ME" "$2" "ANN"; }
vacant() { printf '\376%-29s%-30s%-30s%-15s%-20s\000\000' " EMPTY" "" "" "" ""; }
{
    client "ALPHA FREIGHT" "207-555-0101"
    vacant
    client "BRAVO BOATS" "207-555-0303"
    vacant
    client "CHARLIE CARGO" "207-555-0505"
} >"$data/CLIENT.DAT"
cp "$data/CLIENT.DAT" "$work/before.dat"
[ "$(stat -c %s "$data/CLIENT.DAT")" = 635 ] || fail "the fixture is not five records"

start_main "$data"

# Utility > Compress Datafile: the warning first.
menu main u c || fail "no Utility menu"
wait_for main "Continuing will change client numbers" || { fail "no warning"; finish "$ok"; }
wait_for main "Please see FILES help if unsure before proceeding" || fail "no second warning line"
keys main Enter
wait_for main "Conversion completed" || { fail "no closing message"; finish "$ok"; }
wait_for main "Contained:  5 files" || fail "the old count is not 5"
wait_for main "Contains:  3 files." || fail "the new count is not 3"
wait_for main "Old file # 5" || fail "the Please Wait window does not show the old total"
keys main Enter
wait_gone main "Conversion completed" || fail "the closing message stays"
lacks main "Please Wait" || fail "the Please Wait window stays"

# The files: CLIENT.OLD the file as it was, CLIENT.DAT the three clients in order.
cmp -s "$data/CLIENT.OLD" "$work/before.dat" || fail "CLIENT.OLD is not the file as it was"
{
    client "ALPHA FREIGHT" "207-555-0101"
    client "BRAVO BOATS" "207-555-0303"
    client "CHARLIE CARGO" "207-555-0505"
} >"$work/after.dat"
cmp -s "$data/CLIENT.DAT" "$work/after.dat" || fail "CLIENT.DAT is not clients 1, 3 and 5 in order"
leftover=$(ls -A "$data" | grep -viE '^(CLIENT\.DAT|CLIENT\.OLD|korv\.cfg|05-01-95\.KRV|KORVANE\.LCK)$')
[ -z "$leftover" ] || fail "files left behind: $leftover"

# A second compression: refused while CLIENT.OLD is there, and said so.
menu main u c || fail "no Utility menu the second time"
wait_for main "Continuing will change client numbers" || fail "no warning the second time"
keys main Enter
wait_for main "Cannot proceed, CLIENT.OLD exists" || fail "the refusal is not told"
keys main Enter
cmp -s "$data/CLIENT.DAT" "$work/after.dat" || fail "the refused compression changed CLIENT.DAT"

# The client list (Enter on the empty client number), then Print > Print Client Numbers.
keys main Enter
wait_for main "Active Client List" || { fail "no client list"; finish "$ok"; }
rule=$(printf '%72s' '' | tr ' ' '-')
{
    printf '\r\n\r\n\r\n'
    printf '    Client Database                            Date: 05-01-1995\r\n\r\n'
    printf '    Client Name:                               Account/Phone:     Client #:\r\n'
    printf '    %s\r\n' "$rule"
    printf '    %-30s%13s%-15s    %d \r\n' "ALPHA FREIGHT" "" "207-555-0101" 1
    printf '    %-30s%13s%-15s    %d \r\n' "BRAVO BOATS" "" "207-555-0303" 2
    printf '    %-30s%13s%-15s    %d \r\n' "CHARLIE CARGO" "" "207-555-0505" 3
} >"$work/want.prn"
menu main p Enter || fail "no Print menu"
if ! poll cmp -s "$data/LPT1.PRN" "$work/want.prn"; then
    fail "the printed client numbers differ"
    diff <(od -c "$data/LPT1.PRN" 2>&1) <(od -c "$work/want.prn") | head -20
fi
lacks main "Printer is not Ready" || fail "the printer is said not to be ready"

# Exit closes the list; File > Exit ends the program with status 0.
keys main M-x
wait_gone main "Active Client List" || fail "Exit does not close the client list"
menu main f x || fail "no File menu"
rc=$(wait_end main) || fail "korvane did not end on File > Exit"
[ "$rc" = 0 ] || fail "korvane ended with status $rc"

finish "$ok"
