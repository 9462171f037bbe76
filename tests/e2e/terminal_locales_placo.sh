#!/usr/bin/env bash
# placo end to end in the locales and on the terminal types it meets: every byte it sends to
# the terminal is recorded and must be one that the locale's character set shows (the boxes
# and blocks through the terminal's line-drawing set, or the set's own box characters, where
# the locale is not UTF-8). On a terminal without an alternate screen (linux, vt100, vt220)
# placo clears the screen when it ends, so that its last screen does not stay around the
# shell prompt.
set -u
. "$(dirname "$0")/placo_common.bash"
e2e_program check tests/e2e/codeset_check

need tmux
make_machine
printf '1\r\nN\r\nTest Tool\r\nC:\\TOOL\r\nN\r\nN\r\nE\r\nTOOL.EXE\r\n' >"$origin/placoset.cfg"
printf 'tool\r\n' >"$origin/TOOL.EXE"

# LOCALE TERM: the rows of the table.
table=(
    "C.UTF-8 xterm-256color"
    "C.UTF-8 linux"
    "C vt100"
    "C screen"
    "POSIX vt220"
    "fr_FR.ISO-8859-1 xterm-256color"
    "fr_FR.ISO-8859-1 vt220"
    "fr_FR.ISO-8859-1 tmux-256color"
    "ru_RU.KOI8-R linux"
)

rows=0
for row in "${table[@]}"; do
    read -r loc term <<<"$row"
    codeset=$(LC_ALL=$loc "$check" --codeset 2>/dev/null) || {
        echo "$loc is not installed: row skipped"
        continue
    }
    rows=$((rows + 1))
    name=p$rows
    launch "$name" -C "$origin" -t "$term" -L "$loc" -O -e "$placo"
    wait_for "$name" "Continue..(Y/n):" || { fail "$row: no welcome"; continue; }
    text "$name" "y"
    wait_for "$name" "Directory name: C:\\TOOL" || fail "$row: no destination prompt"
    keys "$name" Escape
    rc=$(wait_end "$name")
    [ "$rc" = 0 ] || fail "$row: status $rc: $(cat "$work/$name.err")"
    report=$(LC_ALL=$loc "$check" "$work/$name.out" 2>&1) ||
        fail "$row: a byte the terminal cannot show: $report"
    case $codeset in
        UTF-8 | KOI8-R) ;;
        *) [[ $report != *" 0 line-drawing"* ]] || fail "$row: no line drawing: $report" ;;
    esac
    # After the program the screen is empty: the alternate screen given back, or cleared.
    left=$(screen "$name" | tr -d ' \n')
    [ -z "$left" ] || fail "$row: the last screen stays after the program: $(screen "$name" | head -3)"
done
[ "$rows" -gt 0 ] || {
    echo "no locale of the table is installed: skipped"
    exit 77
}

finish "placo sends only what each locale's character set shows and leaves a clean screen"
