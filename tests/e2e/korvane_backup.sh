#!/usr/bin/env bash
# korvane end to end, the backup: the real program in tmux on 1 May 1995 (faketime), in a data
# directory with CLIENT.DAT and three day files, and a drive A: mapped by devices.cfg onto a
# directory of its own that already holds an older backup of 04-28-95.KRV. Backup > Select
# Files; the three files picked with Enter in the file list; A: chosen; Move (its warning);
# Begin and OK. The day in use (05-01-95.KRV) is copied but stays, and the operator is told;
# the other two are moved. A: holds CLIENT.DAT and the three files byte for byte; the window's
# list keeps only the day in use. File > Exit ends with status 0.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-backup
ok="korvane backup end to end: ok"

need tmux faketime

data="$work/data"
floppy="$work/floppy"
mkdir "$data" "$floppy"
printf 'A: = %s\n' "$floppy" >"$data/devices.cfg"
printf '"Test Co","LPT1"\r\n' >"$data/korv.cfg"
head -c 127 /dev/zero | tr '\0' 'C' >"$data/CLIENT.DAT"
for day in 04-28-95 04-29-95 05-01-95; do
    { head -c 416 /dev/zero | tr '\0' 'J'; printf '%s' "$day"; } >"$data/$day.KRV"
    cp "$data/$day.KRV" "$work/$day.want"
done
cp "$data/CLIENT.DAT" "$work/CLIENT.want"
printf 'an older backup, longer than the file that replaces it\r\n' >"$floppy/04-28-95.KRV"

start_main "$data"

# Backup > Select Files (its only entry).
keys main M-k
wait_for main "Select Files" || { fail "no Backup menu"; finish "$ok"; }
keys main Enter
wait_for main "Backup file Selection" || { fail "the file selection did not open"; finish "$ok"; }
wait_for main "(•) Copy" || fail "the window did not open on Copy"
lacks main "Billing Type" || fail "the billing types show in backup mode"

# The file list has the focus on its first file: Enter picks it, then Down and Enter each
# next file in turn.
for n in 1 2 3; do
    [ "$n" = 1 ] || keys main Down
    sleep 0.1
    keys main Enter
    wait_for main "  $n    Files" || fail "the count did not reach $n"
done

# Tab goes on to the list, Begin, Exit, Remove and the drive list: Up chooses A:.
keys main Tab Tab Tab Tab Tab
sleep 0.2
keys main Up
wait_for main "a: " || fail "A: not chosen"
# Then Copy, and Down moves the choice to Move, which warns.
keys main Tab
sleep 0.1
keys main Down
wait_for main "will delete original files" || { fail "no Move warning"; finish "$ok"; }
keys main Enter
wait_gone main "will delete original files" || fail "the warning stayed"
wait_for main "(•) Move" || fail "Move not chosen"

# The focus is on Begin: Enter, then OK at the question.
keys main Enter
wait_for main "Back up selected files to A:?" || { fail "no question"; finish "$ok"; }
keys main Enter
wait_for main "05-01-95.KRV is the job file in use:" || fail "not told of the day in use"
wait_for main "copied, but not deleted" || fail "the day in use message is not whole"
keys main Enter
wait_for main "Done:  CLIENT.DAT plus" || { fail "no closing message"; finish "$ok"; }
wait_for main " 3 file(s) copied/moved" || fail "the closing message does not count 3 files"
keys main Enter
wait_gone main "Done:  CLIENT.DAT plus" || fail "the closing message stayed"

cmp -s "$floppy/CLIENT.DAT" "$work/CLIENT.want" || fail "A:\\CLIENT.DAT is not the client file"
for day in 04-28-95 04-29-95 05-01-95; do
    cmp -s "$floppy/$day.KRV" "$work/$day.want" || fail "A:\\$day.KRV is not a copy"
done
[ ! -e "$data/04-28-95.KRV" ] || fail "04-28-95.KRV was not moved"
[ ! -e "$data/04-29-95.KRV" ] || fail "04-29-95.KRV was not moved"
cmp -s "$data/05-01-95.KRV" "$work/05-01-95.want" || fail "the day in use did not stay"
cmp -s "$data/CLIENT.DAT" "$work/CLIENT.want" || fail "CLIENT.DAT did not stay"
# shellcheck disable=SC2012 # plain names of a directory we made
[ "$(ls "$floppy" | tr '\n' ' ')" = "04-28-95.KRV 04-29-95.KRV 05-01-95.KRV CLIENT.DAT " ] ||
    fail "A: holds more than the backup: $(ls "$floppy")"
# The list keeps the day in use alone.
wait_for main "  1    Files" || fail "the count is not 1"

# File > Exit closes the window with the program.
keys main M-f
sleep 0.2
keys main x
rc=$(wait_end main) || fail "korvane did not end"
[ "$rc" = 0 ] || fail "korvane ended with status $rc"

finish "$ok"
