#!/usr/bin/env bash
# The forms toolkit on the real terminal: toolkit_demo runs in tmux at 80 x 25 and is driven
# by keys (typing, Tab, Enter, Alt+letter, F10 and arrows) and one mouse click on a list line.
set -u

build=${KORV_BUILD_DIR:?KORV_BUILD_DIR must name the build directory}
demo="$build/tests/e2e/toolkit_demo"
[ -x "$demo" ] || { echo "missing $demo"; exit 1; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

"$demo" </dev/null >/dev/null 2>&1
rc=$?
[ "$rc" = 2 ] || fail "without a terminal: status $rc, not 2"

command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }

export LC_ALL=C.UTF-8
socket="korv-toolkit-$$"
work=$(mktemp -d)
tm() { tmux -L "$socket" -f /dev/null "$@"; }
trap 'tm kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT

cat >"$work/run.sh" <<'SCRIPT'
#!/bin/sh
export TERM=xterm-256color LC_ALL=C.UTF-8
"$2"
echo $? >"$1/rc"
exec sleep 600
SCRIPT

screen() { tm capture-pane -p -t demo; }

# wait_for TEXT: waits up to 10 s for TEXT on the screen.
wait_for() {
    local i
    for i in $(seq 100); do
        screen | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    echo "--- screen while waiting for '$1':"
    screen
    return 1
}

# wait_gone TEXT: waits up to 10 s for TEXT to leave the screen.
wait_gone() {
    local i
    for i in $(seq 100); do
        screen | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    echo "--- screen while waiting for '$1' to go:"
    screen
    return 1
}

# line_of TEXT: the screen row (from 1) that shows TEXT first.
line_of() { screen | grep -nF -- "$1" | head -1 | cut -d: -f1; }

tm new-session -d -s demo -x 80 -y 25 sh "$work/run.sh" "$work" "$demo"
wait_for "Toolkit Demo" || { echo "the demo did not start"; exit 1; }
wait_for "Ready" || fail "no status line"

# Enter in the text box presses the default button.
tm send-keys -t demo -l "pear"
tm send-keys -t demo Enter
wait_for "Count:1" || fail "pear was not added"

# Tab to the button, Enter presses it; the list is sorted.
tm send-keys -t demo -l "apple"
tm send-keys -t demo Tab Enter
wait_for "Count:2" || fail "apple was not added"
apple=$(line_of "apple")
pear=$(line_of "pear")
[ -n "$apple" ] && [ -n "$pear" ] && [ "$apple" -lt "$pear" ] ||
    fail "list not sorted: apple on row ${apple:-none}, pear on row ${pear:-none}"

# An empty box: a message box, answered with Enter.
tm send-keys -t demo Enter
wait_for "Type an item first" || fail "no message box for the empty box"
tm send-keys -t demo Enter
wait_gone "Type an item first" || fail "the message box stayed open"

# One mouse click on the pear line (SGR mouse report, button press and release).
row=$(line_of "pear")
col=$(($(screen | sed -n "${row}p" | grep -bo pear | head -1 | cut -d: -f1) + 2))
tm send-keys -t demo -l $'\e[<0;'"$col;$row"'M'$'\e[<0;'"$col;$row"'m'
wait_for "Selected: pear" || fail "the click on pear did not select it"

# F10 opens the menu bar; Right, Enter choose the About title.
tm send-keys -t demo F10
sleep 0.2
tm send-keys -t demo Right Enter
wait_for "for the test suite" || fail "F10, Right, Enter did not open About"
tm send-keys -t demo Enter
wait_gone "for the test suite" || fail "the About box stayed open"

# Alt+F opens File; C clears the list.
tm send-keys -t demo M-f
wait_for "Clear" || fail "Alt+F did not open the File menu"
tm send-keys -t demo c
wait_for "List cleared" || fail "File > Clear did not run"
screen | grep -qF "apple" && fail "the list was not emptied"

# Alt+F, X leaves the program with status 0 and the terminal back.
tm send-keys -t demo M-f
wait_for "EXit" || fail "Alt+F did not open the File menu again"
tm send-keys -t demo x
for i in $(seq 100); do
    [ -s "$work/rc" ] && break
    sleep 0.1
done
[ "$(cat "$work/rc" 2>/dev/null)" = 0 ] || fail "exit status $(cat "$work/rc" 2>/dev/null), not 0"
wait_for "toolkit_demo: done" || fail "no farewell on the restored terminal"

if [ "$failures" -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "toolkit demo: all checks passed"
