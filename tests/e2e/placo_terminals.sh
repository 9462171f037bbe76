#!/usr/bin/env bash
# placo end to end on the terminal types it meets: the welcome screen's passing messages
# (" Please wait, getting system information " and "One Moment...") are each seen, and the
# destination entry shows the cursor where the user types (screen and tmux take a hidden cursor
# back only on their normal-cursor request), with the normal cursor again after Enter and
# after the program.
set -u
. "$(dirname "$0")/placo_common.bash"

need tmux
make_machine
printf '1\r\nN\r\nTest Tool\r\nC:\\TOOL\r\nN\r\nN\r\nE\r\nTOOL.EXE\r\n' >"$origin/placoset.cfg"
printf 'tool\r\n' >"$origin/TOOL.EXE"

# cursor_at NAME X Y: the cursor is shown at column X, row Y (counted from 1).
cursor_at() {
    wait_flag "$1" '#{cursor_flag} #{cursor_x} #{cursor_y}' "1 $(($2 - 1)) $(($3 - 1))" ||
        fail "$1: cursor not shown at column $2, row $3: $(flag "$1" '#{cursor_flag} #{cursor_x} #{cursor_y}')"
}

for term in xterm-256color tmux-256color screen screen-256color; do
    name=${term//[^a-z0-9]/_}
    launch "$name" -C "$origin" -t "$term" -e "$placo"
    wait_for "$name" " Please wait, getting system information " ||
        fail "$term: the system information message not seen"
    wait_for "$name" "One Moment..." || fail "$term: \"One Moment...\" not seen"
    wait_for "$name" "Continue..(Y/n):" || fail "$term: no welcome"
    text "$name" "y"
    wait_for "$name" "Directory name: C:\\TOOL" || fail "$term: no destination prompt"
    cursor_at "$name" 39 10
    text "$name" 'ab'
    cursor_at "$name" 41 10
    keys "$name" Enter  # not a drive and a directory: the format box, then the prompt again
    wait_for "$name" "Please format name as in" || fail "$term: no format box"
    flag_is "$name" '#{cursor_flag}' 1 || fail "$term: the cursor hidden after Enter"
    keys "$name" Enter
    cursor_at "$name" 39 10
    keys "$name" Escape
    rc=$(wait_end "$name")
    [ "$rc" = 0 ] || fail "$term: status $rc: $(cat "$work/$name.err")"
    flag_is "$name" '#{cursor_flag}' 1 || fail "$term: the cursor hidden after the program"
done

finish "placo shows its passing messages and its cursor on every terminal type"
