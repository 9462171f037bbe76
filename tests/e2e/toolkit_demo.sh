#!/usr/bin/env bash
# The forms toolkit on the real terminal: toolkit_demo runs in tmux at 80 x 25 and is driven
# by keys (typing, Tab, Enter, Alt+letter, F10 and arrows) and one mouse click on a list line.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program demo tests/e2e/toolkit_demo
e2e_setup korv-toolkit

expect_no_terminal -s "$demo"

need tmux

# line_of TEXT: the screen row (from 1) that shows TEXT first.
line_of() { screen demo | grep -nF -- "$1" | head -1 | cut -d: -f1; }

launch demo "$demo"
wait_for demo "Toolkit Demo" || { echo "the demo did not start"; exit 1; }
wait_for demo "Ready" || fail "no status line"

# Enter in the text box presses the default button.
tm send-keys -t demo -l "pear"
tm send-keys -t demo Enter
wait_for demo "Count:1" || fail "pear was not added"

# Tab to the button, Enter presses it; the list is sorted.
tm send-keys -t demo -l "apple"
tm send-keys -t demo Tab Enter
wait_for demo "Count:2" || fail "apple was not added"
apple=$(line_of "apple")
pear=$(line_of "pear")
[ -n "$apple" ] && [ -n "$pear" ] && [ "$apple" -lt "$pear" ] ||
    fail "list not sorted: apple on row ${apple:-none}, pear on row ${pear:-none}"

# An empty box: a message box, answered with Enter.
tm send-keys -t demo Enter
wait_for demo "Type an item first" || fail "no message box for the empty box"
tm send-keys -t demo Enter
wait_gone demo "Type an item first" || fail "the message box stayed open"

# One mouse click on the pear line (SGR mouse report, button press and release).
row=$(line_of "pear")
col=$(($(screen demo | sed -n "${row}p" | grep -bo pear | head -1 | cut -d: -f1) + 2))
tm send-keys -t demo -l $'\e[<0;'"$col;$row"'M'$'\e[<0;'"$col;$row"'m'
wait_for demo "Selected: pear" || fail "the click on pear did not select it"

# F10 opens the menu bar; Right, Enter choose the About title.
tm send-keys -t demo F10
sleep 0.2
tm send-keys -t demo Right Enter
wait_for demo "for the test suite" || fail "F10, Right, Enter did not open About"
tm send-keys -t demo Enter
wait_gone demo "for the test suite" || fail "the About box stayed open"

# Alt+F opens File; C clears the list.
tm send-keys -t demo M-f
wait_for demo "Clear" || fail "Alt+F did not open the File menu"
tm send-keys -t demo c
wait_for demo "List cleared" || fail "File > Clear did not run"
screen demo | grep -qF "apple" && fail "the list was not emptied"

# Alt+F, X leaves the program with status 0 and the terminal back.
tm send-keys -t demo M-f
wait_for demo "EXit" || fail "Alt+F did not open the File menu again"
tm send-keys -t demo x
rc=$(wait_end demo)
[ "$rc" = 0 ] || fail "exit status $rc, not 0"
wait_for demo "toolkit_demo: done" || fail "no farewell on the restored terminal"

finish "toolkit demo: all checks passed"
