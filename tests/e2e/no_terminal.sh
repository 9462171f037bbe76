#!/usr/bin/env bash
# korvane and placo where they cannot show their screen: no terminal at all, TERM unset or
# empty, a type that cannot place the cursor (dumb), a type this machine does not know. Each
# ends with status 2 and one line on standard error that names the type and says what to do,
# and leaves its directory as it was: no lock file, and devices.cfg there (which would be
# refused) is never read. Also --help, --version, a refused argument, and a failure outside
# the program's own handling (an unreadable placoset.cfg): one line, status 1, the terminal
# given back.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_program placo installer/placo
e2e_setup korv-noterm

dir="$work/dir"
mkdir "$dir"
printf 'NOT A DEVICE LINE\r\n' >"$dir/devices.cfg"
printf '"Acme","LPT1"\r\n' >"$dir/korv.cfg"
printf '1\r\nN\r\nTest\r\nC:\\TEST\r\nN\r\nN\r\nN\r\nA.EXE\r\n' >"$dir/placoset.cfg"
printf 'program\r\n' >"$dir/A.EXE"
# snapshot: every name in the directory with its size, time, mode and bytes.
snapshot() {
    (cd "$dir" && find . -printf '%p %s %T@ %m\n' | sort && cat ./* | md5sum)
}
before=$(snapshot)
untouched() { [ "$(snapshot)" = "$before" ] || fail "$1: the directory changed: $(ls -A "$dir")"; }

# one_line WHAT FILE PREFIX TEXT...: FILE holds one line that starts with PREFIX and holds
# each TEXT.
one_line() {
    local what=$1 file=$2 prefix=$3 text
    shift 3
    [ "$(wc -l <"$file")" = 1 ] || fail "$what: not one line on standard error: $(cat "$file")"
    [ "$(head -c ${#prefix} "$file")" = "$prefix" ] || fail "$what: no '$prefix': $(cat "$file")"
    for text in "$@"; do
        grep -qF -- "$text" "$file" || fail "$what: no '$text' in: $(cat "$file")"
    done
}

# Without a terminal, and the arguments that need none.
# program | arguments | status | where the text goes | the text
while IFS='|' read -r program args status stream want; do
    what="$program $args"
    # shellcheck disable=SC2086 # the arguments split on blanks
    (cd "$dir" && "${!program}" $args </dev/null >"$work/out" 2>"$work/err")
    rc=$?
    [ "$rc" = "$status" ] || fail "$what: status $rc, not $status"
    if [ "$stream" = err ]; then
        [ -s "$work/out" ] && fail "$what: standard output: $(cat "$work/out")"
        grep -qF -- "$want" "$work/err" || fail "$what: no '$want' in: $(cat "$work/err")"
        [ "$status" = 2 ] && [ -z "${want##*terminal*}" ] && one_line "$what" "$work/err" "$want"
    else
        [ -s "$work/err" ] && fail "$what: standard error: $(cat "$work/err")"
        grep -qF -- "$want" "$work/out" || fail "$what: no '$want' in: $(cat "$work/out")"
    fi
    untouched "$what"
done <<'TABLE'
korvane||2|err|korvane: standard input and output must be a terminal
placo||2|err|placo: standard input and output must be a terminal
placo|SETUP|2|err|placo: standard input and output must be a terminal
korvane|--help|0|out|Usage: korvane
korvane|--version|0|out|korvane 1.
placo|--help|0|out|Usage: placo [SETUP]
placo|--version|0|out|placo 1.
korvane|--bogus|2|err|korvane: unknown argument '--bogus'
korvane|SETUP|2|err|korvane: unknown argument 'SETUP'
korvane|--help --version|2|err|korvane: takes one argument at most, not 2
TABLE

need tmux

# On a terminal of a type that cannot be used.
# TERM ("-": unset) | what the line says of it
n=0
while IFS='|' read -r term want; do
    for program in korvane placo; do
        n=$((n + 1))
        launch "t$n" -C "$dir" -t "$term" -e "${!program}"
        rc=$(wait_end "t$n")
        what="$program with TERM=$term"
        [ "$rc" = 2 ] || fail "$what: status $rc, not 2"
        one_line "$what" "$work/t$n.err" "$program: " "$want" "such as xterm-256color"
        untouched "$what"
    done
done <<'TABLE'
-|the terminal type is not set
|the terminal type is not set
dumb|cannot use the terminal type 'dumb': it cannot place the cursor
foo|cannot use the terminal type 'foo': this machine does not know it
no-such-terminal-xyz|'no-such-terminal-xyz'
TABLE
# A type that carries terminal controls is named without them.
launch hostile -C "$dir" -t $'foo\e[2J' -e "$placo"
[ "$(wait_end hostile)" = 2 ] || fail "hostile TERM: not status 2"
one_line "hostile TERM" "$work/hostile.err" "placo: " "'foo [2J'"
grep -q $'\e' "$work/hostile.err" && fail "hostile TERM: an escape byte on standard error"

# A failure no part of placo handles, once it holds the terminal: placoset.cfg that cannot be
# read. Reported in one line after the terminal is given back, status 1.
mkdir "$work/unreadable"
if [ -e /sys/bus/pci/rescan ]; then
    ln -s /sys/bus/pci/rescan "$work/unreadable/placoset.cfg"  # unreadable even for root
elif [ "$(id -u)" != 0 ]; then
    printf '1\r\n' >"$work/unreadable/placoset.cfg" && chmod 000 "$work/unreadable/placoset.cfg"
fi
if [ -e "$work/unreadable/placoset.cfg" ] || [ -L "$work/unreadable/placoset.cfg" ]; then
    launch unreadable -C "$work/unreadable" -e "$placo"
    rc=$(wait_end unreadable)
    [ "$rc" = 1 ] || fail "unreadable placoset.cfg: status $rc, not 1"
    one_line "unreadable placoset.cfg" "$work/unreadable.err" "placo: " "placoset.cfg"
    flag_is unreadable '#{alternate_on}' 0 || fail "unreadable placoset.cfg: terminal not given back"
else
    echo "no file that root cannot read: the unreadable placoset.cfg is not tried"
fi

finish "korvane and placo refuse a terminal they cannot use: ok"
