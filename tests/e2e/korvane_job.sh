#!/usr/bin/env bash
# korvane end to end: the real program in tmux, on 1 May 1995 (faketime), in a data directory
# with a small CLIENT.DAT. One job goes in through the keyboard, from the About box to Save;
# then the bytes of the day's file 05-01-95.KRV are checked field by field. Also: no terminal
# gives status 2, and a second korvane in the same directory starts beside the first.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-job
ok="korvane job end to end: ok"

# Without a terminal korvane says so, ends with status 2 and leaves the directory untouched.
mkdir "$work/noterm"
expect_no_terminal "$korvane" "$work/noterm"
[ -z "$(ls -A "$work/noterm")" ] || fail "without a terminal: files made: $(ls -A "$work/noterm")"

need tmux faketime

# The data directory: two clients and the settings.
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

# start NAME: korvane in the data directory on 1 May 1995; its status lands in $work/NAME.rc,
# its error output in $work/NAME.err.
start() { launch "$1" -C "$data" -e -T '1995-05-01 10:00:00' "$korvane"; }

# field TEXT: types TEXT into the focused field and presses Enter.
field() {
    [ -n "$1" ] && text main "$1"
    keys main Enter
    sleep 0.1
}

start main
if ! wait_for main "System Date: 05-01-1995"; then
    fail "no About box; korvane said: $(cat "$work/main.err" 2>/dev/null)"
    finish "$ok"
fi
wait_for main "Press Enter" || fail "no Press Enter button"

# A second korvane in the same directory works beside the first (the office's locks); it
# ends with its session.
start second
wait_for second "System Date: 05-01-1995" ||
    fail "second korvane: no About box ($(cat "$work/second.err" 2>/dev/null))"
tm kill-session -t second

keys main Enter
wait_for main "File: 05-01-95.KRV" || { fail "no main screen"; finish "$ok"; }
wait_for main "■ Acme ■" || fail "no company banner"
[ -f "$data/05-01-95.KRV" ] || fail "the day's file was not made"

field 1
wait_for main "ACME FREIGHT" || fail "client 1 not shown"
field "BLUE HARBOUR LTD"
field "4 MILL LANE"
field "DOVER NH 03820"
field "SMITH"
field "3"
field "12.5"
field "AA 101"
field "10:45"
field "B-77"
field "REF9"
field "FRAGILE"
field "JONES"
field ""
field "45.50"
field "12"
field ""
text main "57.50"
keys main Enter
wait_for main "Save Job record ?" || fail "no save question"
keys main Enter
wait_for main "Tracer #:  2" || fail "job number did not move on to 2"

# The stored job, byte for byte at its offsets.
file="$data/05-01-95.KRV"
size=$(stat -c %s "$file")
[ "$size" = 416 ] || fail "05-01-95.KRV is $size bytes, not 416"
check_field "$file" 0 30 "ACME FREIGHT"
check_field "$file" 30 30 "12 HARBOUR RD"
check_field "$file" 60 30 "PORTSIDE ME 04101"
check_field "$file" 90 30 "BLUE HARBOUR LTD"
check_field "$file" 120 30 "4 MILL LANE"
check_field "$file" 150 30 "DOVER NH 03820"
check_field "$file" 180 18 "SMITH"
check_field "$file" 198 8 "3"
check_field "$file" 206 8 "12.5"
check_field "$file" 214 23 "AA 101"
check_field "$file" 237 7 "10:45"
check_field "$file" 244 31 "B-77"
check_field "$file" 275 13 "REF9"
check_field "$file" 288 40 "FRAGILE"
check_field "$file" 328 15 "JONES"
check_field "$file" 343 37 ""
check_field "$file" 380 8 "45.50"
check_field "$file" 388 8 "12"
check_field "$file" 396 8 ""
check_field "$file" 404 8 "57.50"
numbers=$(bytes_at "$file" 412 4 | od -An -tx1 | tr -d ' \n')
[ "$numbers" = "01000100" ] || fail "client number and billing code: $numbers, not 01 00 01 00"

# A data directory on no drive of devices.cfg is refused with status 2 and a message.
offdrive="$work/offdrive"
mkdir -p "$offdrive" "$work/elsewhere"
printf 'C: = %s\n' "$work/elsewhere" >"$offdrive/devices.cfg"
launch offdrive -C "$offdrive" -e "$korvane"
if rc=$(wait_end offdrive); then
    [ "$rc" = 2 ] || fail "data directory on no drive: status $rc, not 2"
    grep -q "no mapped drive" "$work/offdrive.err" ||
        fail "data directory on no drive: no message ($(cat "$work/offdrive.err"))"
else
    fail "korvane on no drive did not end"
fi

# File > Exit ends the program with status 0.
menu main f x
if rc=$(wait_end main); then
    [ "$rc" = 0 ] || fail "korvane ended with status $rc"
else
    fail "korvane did not end on File > Exit"
fi

finish "$ok"
