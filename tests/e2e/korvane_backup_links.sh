#!/usr/bin/env bash
# korvane end to end, a backup Move onto a drive that holds planted links: the real program in
# tmux on 1 May 1995 (faketime), in a data directory with CLIENT.DAT, three day files and a
# file whose name holds a path into a directory outside both drives (X\..\..\o\4.KRV); drive A: holds a link
# named CLIENT.DAT onto a precious file outside, a link named 04-28-95.KRV onto a FIFO outside,
# and a link at the temporary name of a killed backup onto the precious file. The file list
# does not offer the odd name; the three day files are moved. Afterwards A: holds the backup as
# plain files, the killed backup's temporary is gone, and nothing outside has changed: the
# precious file, the FIFO and the file the odd name points at are as they were.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-backup-links
ok="korvane backup onto planted links end to end: ok"

need tmux faketime

data="$work/data"
floppy="$work/floppy"
outside="$work/o"
mkdir "$data" "$floppy" "$outside"
printf 'A: = %s\n' "$floppy" >"$data/devices.cfg"
printf '"Test Co","LPT1"\r\n' >"$data/korv.cfg"
head -c 127 /dev/zero | tr '\0' 'C' >"$data/CLIENT.DAT"
for day in 04-28-95 04-29-95 05-01-95; do
    { head -c 416 /dev/zero | tr '\0' 'J'; printf '%s' "$day"; } >"$data/$day.KRV"
    cp "$data/$day.KRV" "$work/$day.want"
done
cp "$data/CLIENT.DAT" "$work/CLIENT.want"
# The odd name: as a DOS path it is the day file outside, beside the data directory.
printf 'outside jobs' >"$outside/4.KRV"
odd='X\..\..\o\4.KRV'
printf 'odd' >"$data/$odd"
printf 'precious' >"$outside/precious"
mkfifo "$outside/fifo"
ln -s "$outside/precious" "$floppy/CLIENT.DAT"
ln -s "$outside/fifo" "$floppy/04-28-95.KRV"
ln -s "$outside/precious" "$floppy/.04-29-95.KRV.99999999-Q7x2Lm.tmp"
before=$(cd "$outside" && ls -l --time-style=+%s 2>&1 && cat precious 4.KRV)

start_main "$data"

keys main M-k
wait_for main "Select Files" || { fail "no Backup menu"; finish "$ok"; }
keys main Enter
wait_for main "Backup file Selection" || { fail "the file selection did not open"; finish "$ok"; }
wait_for main "04-29-95.KRV" || fail "the file list does not show the day files"
lacks main 'O\4.KRV' || fail "the file list offers the name that holds a path"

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

for name in CLIENT.DAT 04-28-95.KRV 04-29-95.KRV 05-01-95.KRV; do
    [ -f "$floppy/$name" ] && [ ! -L "$floppy/$name" ] || fail "A:\\$name is not a plain file"
done
cmp -s "$floppy/CLIENT.DAT" "$work/CLIENT.want" || fail "A:\\CLIENT.DAT is not the client file"
for day in 04-28-95 04-29-95 05-01-95; do
    cmp -s "$floppy/$day.KRV" "$work/$day.want" || fail "A:\\$day.KRV is not a copy"
done
[ ! -e "$data/04-28-95.KRV" ] || fail "04-28-95.KRV was not moved"
[ ! -e "$data/04-29-95.KRV" ] || fail "04-29-95.KRV was not moved"
cmp -s "$data/05-01-95.KRV" "$work/05-01-95.want" || fail "the day in use did not stay"
# shellcheck disable=SC2012 # plain names of a directory we made
[ "$(ls -A "$floppy" | tr '\n' ' ')" = "04-28-95.KRV 04-29-95.KRV 05-01-95.KRV CLIENT.DAT " ] ||
    fail "A: holds more than the backup: $(ls -A "$floppy")"
[ -p "$outside/fifo" ] || fail "the FIFO outside was replaced"
after=$(cd "$outside" && ls -l --time-style=+%s 2>&1 && cat precious 4.KRV)
[ "$before" = "$after" ] || fail "the directory outside changed: $after"
[ "$(cat "$data/$odd")" = odd ] || fail "the file of the odd name changed"

keys main M-f
sleep 0.2
keys main x
rc=$(wait_end main) || fail "korvane did not end"
[ "$rc" = 0 ] || fail "korvane ended with status $rc"

finish "$ok"
