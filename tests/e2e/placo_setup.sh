#!/usr/bin/env bash
# placo end to end: "placo SETUP" in tmux writes placoset.CFG from its dialogue; then an
# installation run reads it, shows the welcome screen and reaches the destination prompt.
set -u
. "$(dirname "$0")/placo_common.bash"

expect_no_terminal "$placo"
need tmux
make_machine

start setup SETUP
wait_for setup "How many files to install?" || fail "no count question"
text setup "2"; keys setup Enter
wait_for setup "path\\directory:" || fail "no directory question"
text setup 'c:\demo'; keys setup Enter
wait_for setup "Program name:" || fail "no program name question"
text setup "Demo Program"; keys setup Enter
wait_for setup "Windows dir?" || fail "no VBRUN200.DLL question"
text setup "n"; keys setup Enter
wait_for setup "File number  1  Name:" || fail "no first file question"
text setup "LONGNAME1"; keys setup Enter
wait_for setup "Up to 8 letters allowed before '.'" || fail "LONGNAME1 not refused"
text setup "demo.exe"; keys setup Enter
wait_for setup "File number  2  Name:" || fail "no second file question"
text setup "README"; keys setup Enter
wait_for setup "Allow Installation to Subdirectory (y/N):" || fail "no subdirectory question"
text setup "n"
wait_for setup "Add destination directory to PATH (y/N):" || fail "no PATH question"
text setup "y"
wait_for setup "Existing Directory or New Directory (E/N):" || fail "no mode question"
text setup "n"
wait_for setup "Is above correct (Y/n):" || fail "no confirmation"
keys setup Enter
rc=$(wait_end setup)
[ "$rc" = 0 ] || fail "SETUP ended with status $rc"
same_bytes "$origin/placoset.CFG" \
    '2\r\nN\r\nDemo Program\r\nc:\\demo\r\nN\r\nY\r\nN\r\ndemo.exe\r\nREADME\r\n' ||
    fail "placoset.CFG holds other bytes"

# The installation reads it back.
printf 'program' >"$origin/DEMO.EXE"
printf 'read me' >"$origin/README"
start install
wait_for install "Continue installation...(Y/n)?:" || fail "no new-directory welcome"
wait_for install "PLACO" || fail "no title"
text install "y"
wait_for install "[ Installation ]" || fail "no installer screen"
wait_for install "Directory name: C:\\DEMO" || fail "no default destination"
wait_for install "Demo Program" || fail "no program name"
wait_for install "Press [ESC] to Exit" || fail "no Esc hint"
screen install | grep -q "╔" || fail "panel corner not drawn as a box character"
keys install Escape
rc=$(wait_end install)
[ "$rc" = 0 ] || fail "Esc at the prompt ended with status $rc"
[ ! -e "$work/c/DEMO" ] || fail "Esc still made the destination"

finish "placo SETUP and the destination prompt work"
