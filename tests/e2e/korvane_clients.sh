#!/usr/bin/env bash
# korvane end to end, the client accounts: the real program in tmux on 1 May 1995 (faketime).
# Enter on the empty client number opens the active client list; Add opens the client editor
# on number 2, a new client goes in through the keyboard (Bi-Monthly billing) and is saved;
# a search finds it, Enter in the list picks it into a new job, and the job is saved. Then
# the bytes of CLIENT.DAT and of the day's file 05-01-95.KRV are checked.
set -u
# The checks of data files and $build; the plumbing below is still this script's own.
. "$(dirname "$0")/lib.bash"
korvane="$build/core/korvane"
[ -x "$korvane" ] || { echo "missing $korvane"; exit 1; }

command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }
command -v faketime >/dev/null || { echo "faketime is missing: skipped"; exit 77; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

work=$(mktemp -d)
socket="korv-clients-$$"
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT

# The data directory: one client and the settings.
data="$work/data"
mkdir "$data"
printf '%-30s%-30s%-30s%-15s%-20s\001\000' "ACME FREIGHT" "12 HARBOUR RD" "PORTSIDE ME 04101" \
    "207-555-0101" "MARY" >"$data/CLIENT.DAT"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"

cat >"$work/run.sh" <<'EOS'
#!/bin/sh
# run.sh DATA RCFILE PROGRAM: runs the program in DATA under the fixed date, keeps its status
cd "$1" || exit 1
export TERM=xterm-256color LC_ALL=C.UTF-8
# faketime preloads its library; a sanitizer build must accept that it is not loaded first.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
faketime '1995-05-01 10:00:00' "$3" 2>"$2.err"
echo $? >"$2"
exec sleep 600
EOS

screen() { tm capture-pane -p -t main; }
# wait_for TEXT: waits up to 10 s for TEXT on the screen.
wait_for() {
    local i
    for i in $(seq 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    echo "--- waiting for [$1]; screen:"
    screen
    return 1
}
wait_file() {
    local i
    for i in $(seq 100); do
        [ -s "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
keys() {
    tm send-keys -t main "$@"
    sleep 0.15
}
# field TEXT: types TEXT into the focused box and presses Enter.
field() {
    [ -n "$1" ] && keys -l "$1"
    keys Enter
}

finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures failure(s)"
        exit 1
    fi
    echo "korvane clients end to end: ok"
    exit 0
}

tm new-session -d -s main -x 80 -y 25 sh "$work/run.sh" "$data" "$work/main.rc" "$korvane"
if ! wait_for "Press Enter"; then
    fail "no About box; korvane said: $(cat "$work/main.rc.err" 2>/dev/null)"
    finish
fi
keys Enter
wait_for "File: 05-01-95.KRV" || { fail "no main screen"; finish; }

# Enter on the empty client number: the client list, empty, at its small size.
keys Enter
wait_for "Active Client List" || { fail "Enter on the empty client number shows no client list"; finish; }
wait_for "Search" || fail "no Search button"

# Add: the client editor on the next number, 2.
keys M-a
wait_for "Client Input" || { fail "Add opens no client editor"; finish; }
wait_for "Client #:2" || fail "the editor does not offer number 2"
field "HARBOUR FREIGHT"
field "7 QUAY ST"
field "PORTSIDE ME 04101"
field "207-555-0177"
keys -l "ANNA"
keys Tab          # on to the billing options: Monthly
keys Right Right  # Bi-Monthly
keys Enter
wait_for "Save client record ?" || fail "no save question"
keys Enter
# The editor stays for the next new client.
wait_for "Client #:3" || fail "after the save the editor does not offer number 3"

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
keys M-x
sleep 0.3
screen | grep -qF "Client Input" && fail "Exit left the client editor open"
keys Enter
wait_for "Active Client List" || { fail "the client list does not open again"; finish; }
keys M-s
wait_for "Please input a search-string:" || fail "no search question"
keys -l "harbour"
keys Enter
wait_for "207-555-0177" || fail "the search does not list the new client"
# Enter on the listed client: it becomes the client of a new job on the main form.
keys Enter
wait_for "HARBOUR FREIGHT" || fail "the main form does not show the chosen client"
field "BLUE HARBOUR LTD"
keys M-a
wait_for "Tracer #:  2" || fail "the job was not saved (no job number 2)"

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
keys M-f
keys x
if wait_file "$work/main.rc"; then
    [ "$(cat "$work/main.rc")" = 0 ] || fail "korvane ended with status $(cat "$work/main.rc")"
else
    fail "korvane did not end on File > Exit"
fi

finish
