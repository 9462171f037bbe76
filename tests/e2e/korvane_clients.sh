#!/usr/bin/env bash
# korvane end to end, the client accounts: the real program in tmux on 1 May 1995 (faketime).
# Enter on the empty client number opens the active client list; Add opens the client editor
# on number 2, a new client goes in through the keyboard (Bi-Monthly billing) and is saved;
# a search finds it, Enter in the list picks it into a new job, and the job is saved. Then
# the bytes of CLIENT.DAT and of the day's file 05-01-95.KRV are checked.
set -u
. "$(dirname "$0")/lib.bash"
e2e_program korvane app/korvane
e2e_setup korv-clients
need tmux faketime

# The data directory: one client and the settings.
data="$work/data"
mkdir "$data"
printf '%-30s%-30s%-30s%-15s%-20s\001\000' "ACME FREIGHT" "12 HARBOUR RD" "PORTSIDE ME 04101" \
    "207-555-0101" "MARY" >"$data/CLIENT.DAT"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"

# type_field TEXT: types TEXT into the focused box and presses Enter.
type_field() {
    [ -z "$1" ] || text main "$1"
    keys main Enter
}

launch main -C "$data" -e -T '1995-05-01 10:00:00' "$korvane"
if ! wait_for main "Press Enter"; then
    fail "no About box; korvane said: $(cat "$work/main.err" 2>/dev/null)"
    finish
fi
keys main Enter
wait_for main "File: 05-01-95.KRV" || { fail "no main screen"; finish; }

# Enter on the empty client number: the client list, empty, at its small size.
keys main Enter
wait_for main "Active Client List" || { fail "Enter on the empty client number shows no client list"; finish; }
wait_for main "Search" || fail "no Search button"

# Add: the client editor on the next number, 2.
keys main M-a
wait_for main "Client Input" || { fail "Add opens no client editor"; finish; }
wait_for main "Client #:2" || fail "the editor does not offer number 2"
type_field "HARBOUR FREIGHT"
type_field "7 QUAY ST"
type_field "PORTSIDE ME 04101"
type_field "207-555-0177"
text main "ANNA"
keys main Tab          # on to the billing options: Monthly
keys main Right Right  # Bi-Monthly
keys main Enter
wait_for main "Save client record ?" || fail "no save question"
keys main Enter
# The editor stays for the next new client.
wait_for main "Client #:3" || fail "after the save the editor does not offer number 3"

# CLIENT.DAT: the new client as record 2, 127 bytes at offset 127.
dat="$data/CLIENT.DAT"
size=$(stat -c %s "$dat")
[ "$size" = 254 ] || fail "CLIENT.DAT is $size bytes, not 254"
want=$(printf '%-30s%-30s%-30s%-15s%-20s\003\000' "HARBOUR FREIGHT" "7 QUAY ST" "PORTSIDE ME 04101" \
    "207-555-0177" "ANNA" | od -An -tx1)
got=$(dd if="$dat" bs=1 skip=127 count=127 2>/dev/null | od -An -tx1)
[ "$got" = "$want" ] || fail "client 2 in CLIENT.DAT: $got"
got=$(dd if="$dat" bs=1 count=30 2>/dev/null)
[ "$got" = "ACME FREIGHT                  " ] || fail "client 1 changed: [$got]"

# Exit closes the editor and the list; Enter on the empty client number opens the list again.
keys main M-x
wait_gone main "Client Input" || fail "Exit left the client editor open"
keys main Enter
wait_for main "Active Client List" || { fail "the client list does not open again"; finish; }
keys main M-s
wait_for main "Please input a search-string:" || fail "no search question"
text main "harbour"
keys main Enter
wait_for main "207-555-0177" || fail "the search does not list the new client"
# Enter on the listed client: it becomes the client of a new job on the main form.
keys main Enter
wait_for main "HARBOUR FREIGHT" || fail "the main form does not show the chosen client"
type_field "BLUE HARBOUR LTD"
keys main M-a
wait_for main "Tracer #:  2" || fail "the job was not saved (no job number 2)"

# The stored job: the client's name, address and city, the destination, number and code.
file="$data/05-01-95.KRV"
size=$(stat -c %s "$file")
[ "$size" = 416 ] || fail "05-01-95.KRV is $size bytes, not 416"
check_field "$file" 0 30 "HARBOUR FREIGHT"
check_field "$file" 30 30 "7 QUAY ST"
check_field "$file" 60 30 "PORTSIDE ME 04101"
check_field "$file" 90 30 "BLUE HARBOUR LTD"
numbers=$(bytes_at "$file" 412 4 | od -An -tx1 | tr -d ' \n')
[ "$numbers" = "02000300" ] || fail "client number and billing code: $numbers, not 02 00 03 00"

# File > Exit ends the program with status 0.
menu main f x
if rc=$(wait_end main); then
    [ "$rc" = 0 ] || fail "korvane ended with status $rc"
else
    fail "korvane did not end on File > Exit"
fi

finish "korvane clients end to end: ok"
