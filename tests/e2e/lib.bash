# Shared plumbing of the end-to-end scripts: the built programs, a private tmux server and a
# temporary work directory per script run (both removed on the way out), skips, programs
# started in 80 x 25 panes, waits on the screen, checks of data files and a tally of failed
# checks.
#
# A script (tests/e2e/NAME.sh, run by ctest with KORV_BUILD_DIR set) uses it like this:
#
#     set -u
#     . "$(dirname "$0")/lib.bash"
#     e2e_program korvane app/korvane    # $korvane: the built program (missing: status 1)
#     e2e_setup korv-NAME                # $work, the tmux server "korv-NAME-<pid>", cleanup
#     expect_no_terminal "$korvane"      # with no terminal: status 2 and a message
#     need tmux faketime                 # status 77 (skipped) when one of them is missing
#     launch main -C "$work/data" -e -T '1995-05-01 10:00:00' "$korvane"
#     start_main "$work/data"            # the same, past the About box to the main screen
#     wait_for main "System Date: 05-01-1995" || fail "no About box"
#     text main "ACME"; keys main Enter
#     rc=$(wait_end main) ...            # status of the program, kept in $work/main.rc
#     finish "korvane NAME end to end: ok"
#
# This file is not a test itself: ctest runs only the *.sh files here.

build=${KORV_BUILD_DIR:?KORV_BUILD_DIR must name the build directory}

failures=0
# fail MESSAGE: counts a failed check and says which.
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# finish [MESSAGE]: ends the script, with status 1 when a check failed, else with MESSAGE.
finish() {
    if [ "$failures" -gt 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    [ $# = 0 ] || echo "$*"
    exit 0
}

# e2e_program VAR PATH: sets VAR to the program at PATH under the build directory; a program
# that was not built ends the script with status 1.
e2e_program() {
    local path="$build/$2"
    [ -x "$path" ] || {
        echo "missing $path"
        exit 1
    }
    printf -v "$1" %s "$path"
}

# need COMMAND...: skips the script (status 77) when a command is missing. "faketime" stands
# for the preloadable libfaketime, whose path it puts in $FAKETIME_LIB.
need() {
    local command lib
    for command in "$@"; do
        if [ "$command" = faketime ]; then
            for lib in /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
                [ -r "$lib" ] && export FAKETIME_LIB=$lib && break
            done
            [ -n "${FAKETIME_LIB:-}" ] || {
                echo "libfaketime is missing: skipped"
                exit 77
            }
            continue
        fi
        command -v "$command" >/dev/null || {
            echo "$command is missing: skipped"
            exit 77
        }
    done
}

# menu NAME TITLE ITEM: chooses a menu entry from the keyboard, as the operator does: Alt and
# the title's access letter, then, once the menu is open, the item's letter.
menu() {
    local before
    before=$(screen "$1")
    keys "$1" "M-$2"
    poll changed "$1" "$before" || {
        echo "--- the menu of M-$2 did not open; screen of $1:"
        screen "$1"
        return 1
    }
    keys "$1" "$3"
}
# changed NAME SCREEN: the screen of NAME is no longer SCREEN.
changed() { [ "$(screen "$1")" != "$2" ]; }

# e2e_setup PREFIX: the work directory $work and a tmux server of this process alone (socket
# PREFIX-<pid>, so that scripts run side by side do not meet); both go when the script ends,
# also on a signal.
e2e_setup() {
    export LC_ALL=C.UTF-8
    unset TMUX TMUX_PANE
    socket="$1-$$"
    # A server left behind by a killed run of the same pid would hold sessions of these names.
    tm kill-server >/dev/null 2>&1
    work=$(mktemp -d)
    trap e2e_cleanup EXIT
    trap 'exit 143' TERM
    trap 'exit 130' INT
    trap 'exit 129' HUP
    cat >"$work/run.sh" <<'EOF'
#!/bin/sh
# run.sh WORK NAME DIR TERM ERR GROUP DATE LOCALE HOLD PROGRAM [ARG...]: runs PROGRAM in the
# pane, in DIR when not empty, with TERM (unset when it is "-") and LC_ALL=LOCALE; with HOLD 1
# only once WORK/NAME.go is there. Its status lands in WORK/NAME.rc and the pane stays open to
# be read.
work=$1 name=$2 dir=$3 err=$5 group=$6 date=$7 hold=$9
export TERM="$4" LC_ALL="$8"
[ "$TERM" != - ] || unset TERM
# No GPM (the mouse server of the Linux console, which curses asks under TERM=linux): there is
# none in tmux, and its library keeps an allocation that the leak checker reports.
export NCURSES_GPM_TERMS=
shift 9
if [ "$hold" = 1 ]; then
    while [ ! -e "$work/$name.go" ]; do sleep 0.02; done
fi
[ -z "$dir" ] || cd "$dir" || exit 1
if [ -n "$date" ]; then
    # libfaketime preloaded with the date in FAKETIME: unlike the faketime wrapper it shares
    # no memory between processes, so a killed run leaves nothing behind. A sanitizer build
    # must accept that the library is loaded before its runtime.
    export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"
    export LD_PRELOAD="$FAKETIME_LIB${LD_PRELOAD:+:$LD_PRELOAD}" FAKETIME="@$date"
fi
if [ "$group" = 1 ]; then
    # A process group of its own in the foreground of the pane's terminal, as a shell with
    # job control would start it, so that it can be stopped; its pid lands in WORK/NAME.pid.
    set -- perl -MPOSIX -e '
        open(my $f, ">", shift) or die; print $f "$$\n"; close $f;
        $SIG{TTOU} = "IGNORE"; setpgid(0, 0); tcsetpgrp(0, getpgrp()); $SIG{TTOU} = "DEFAULT";
        exec @ARGV or die' "$work/$name.pid" "$@"
fi
if [ "$err" = 1 ]; then
    "$@" 2>"$work/$name.err"
else
    "$@"
fi
echo $? >"$work/$name.rc"
exec sleep 600
EOF
}

tm() { tmux -L "$socket" -f /dev/null "$@"; }

# e2e_cleanup: ends the tmux server with everything in its panes, removes its socket, which
# tmux leaves behind, and the work directory.
e2e_cleanup() {
    local path
    path=$(tm display -p '#{socket_path}' 2>/dev/null)
    tm kill-server >/dev/null 2>&1
    rm -f "${path:-${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$socket}"
    rm -rf "$work"
}

# expect_no_terminal [-s] PROGRAM [DIR]: PROGRAM, started in DIR (else here) with no terminal,
# ends with status 2 and says on its error output that it needs a terminal (-s: status only).
expect_no_terminal() {
    local status_only=0
    if [ "$1" = -s ]; then
        status_only=1
        shift
    fi
    local program=$1 dir=${2:-.} err="$work/${1##*/}.noterm.err" rc
    (cd "$dir" && "$program" </dev/null >/dev/null 2>"$err")
    rc=$?
    [ "$rc" = 2 ] || fail "without a terminal: status $rc, not 2"
    [ "$status_only" = 1 ] || grep -q "terminal" "$err" || fail "without a terminal: no message"
    rm -f "$err"
}

# launch NAME [-C DIR] [-t TERM] [-L LOCALE] [-O] [-e] [-g] [-T DATE] PROGRAM [ARG...]: a tmux
# session NAME of 80 x 25 running PROGRAM; its exit status lands in $work/NAME.rc. -C: run in
# DIR; -t: the terminal type (xterm-256color; "-": TERM unset); -L: the locale (LC_ALL,
# C.UTF-8); -O: every byte the program sends to the terminal recorded in $work/NAME.out; -e:
# error output to $work/NAME.err; -g: a process group of its own, pid in $work/NAME.pid (needs
# perl); -T: under faketime at DATE.
launch() {
    local name=$1 dir="" term=xterm-256color locale=C.UTF-8 hold=0 err=0 group=0 date=""
    shift
    while [ $# -gt 0 ]; do
        case $1 in
            -C) dir=$2 && shift 2 ;;
            -t) term=$2 && shift 2 ;;
            -L) locale=$2 && shift 2 ;;
            -O) hold=1 && shift ;;
            -e) err=1 && shift ;;
            -g) group=1 && shift ;;
            -T) date=$2 && shift 2 ;;
            *) break ;;
        esac
    done
    rm -f "$work/$name.rc" "$work/$name.pid" "$work/$name.err" "$work/$name.go" "$work/$name.out"
    tm new-session -d -s "$name" -x 80 -y 25 \
        sh "$work/run.sh" "$work" "$name" "$dir" "$term" "$err" "$group" "$date" "$locale" \
        "$hold" "$@"
    if [ "$hold" = 1 ]; then
        # The program starts once the pane's output goes to the file.
        : >"$work/$name.out"
        tm pipe-pane -O -t "$name" "cat >>'$work/$name.out'"
        touch "$work/$name.go"
    fi
}

# start_main DATA [WHEN]: $korvane in session main on DATA at WHEN (faketime; default 1 May
# 1995, 10:00), past the About box to the main screen of that day's file; either missing ends
# the script with the failure ($ok as the script's message otherwise).
start_main() {
    local when=${2:-1995-05-01 10:00:00}
    local y=${when:0:4} m=${when:5:2} d=${when:8:2}
    launch main -C "$1" -e -T "$when" "$korvane"
    if ! wait_for main "System Date: $m-$d-$y"; then
        fail "no About box; korvane said: $(cat "$work/main.err" 2>/dev/null)"
        finish "$ok"
    fi
    keys main Enter
    wait_for main "File: $m-$d-${y:2:2}.KRV" || { fail "no main screen"; finish "$ok"; }
}

screen() { tm capture-pane -p -t "$1"; }
# keys NAME KEY...: tmux key names (or -l TEXT, -H HEX) to the session.
keys() { tm send-keys -t "$1" "${@:2}"; }
# text NAME TEXT: TEXT typed as it stands.
text() { tm send-keys -t "$1" -l "$2"; }
# flag NAME FORMAT: a tmux format of the session's pane, such as '#{cursor_flag}'.
flag() { tm display -p -t "$1" "$2"; }

# poll COMMAND...: runs COMMAND until it succeeds, for up to 10 s.
poll() {
    local i
    for i in $(seq 100); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

shows() { screen "$1" | grep -qF -- "$2"; }
lacks() { ! shows "$1" "$2"; }
flag_is() { [ "$(flag "$1" "$2")" = "$3" ]; }
filled() { [ -s "$1" ]; }

# wait_for NAME TEXT: waits up to 10 s for TEXT on the screen; shows the screen when it fails.
wait_for() {
    poll shows "$1" "$2" && return 0
    echo "--- waiting for [$2]; screen of $1:"
    screen "$1"
    return 1
}

# wait_gone NAME TEXT: waits up to 10 s for TEXT to leave the screen.
wait_gone() {
    poll lacks "$1" "$2" && return 0
    echo "--- waiting for [$2] to go; screen of $1:"
    screen "$1"
    return 1
}

# wait_flag NAME FORMAT VALUE: waits up to 10 s for a tmux format to read VALUE.
wait_flag() { poll flag_is "$@"; }

# wait_file FILE: waits up to 10 s for FILE to be there and not empty.
wait_file() { poll filled "$1"; }

# wait_end NAME: waits up to 10 s for the program of session NAME to end; prints its status,
# or "still running" (and fails).
wait_end() {
    if wait_file "$work/$1.rc"; then
        cat "$work/$1.rc"
        return 0
    fi
    echo "still running"
    return 1
}

# same_bytes FILE BYTES: the file holds exactly these bytes (a printf format); shows both when
# not.
same_bytes() {
    local want="$work/same_bytes.want" rc
    # shellcheck disable=SC2059 # BYTES is the format
    printf "$2" >"$want"
    cmp -s "$1" "$want"
    rc=$?
    if [ $rc != 0 ]; then
        echo "--- $1:"
        od -c "$1" 2>&1 | head -20
        echo "--- wanted:"
        od -c "$want" | head -20
    fi
    rm -f "$want"
    return $rc
}

# bytes_at FILE OFFSET COUNT: COUNT bytes of FILE from OFFSET, as they stand.
bytes_at() { dd if="$1" bs=1 skip="$2" count="$3" 2>/dev/null; }

# check_field FILE OFFSET WIDTH TEXT: the WIDTH bytes of FILE at OFFSET are TEXT padded with
# spaces to WIDTH (a fixed-width field of a record); counts a failed check when not.
check_field() {
    local got want
    got=$(bytes_at "$1" "$2" "$3" | od -An -c | tr -s ' \n' ' ')
    want=$(printf "%-$3s" "$4" | od -An -c | tr -s ' \n' ' ')
    [ "$got" = "$want" ] || fail "${1##*/} offset $2: [$(bytes_at "$1" "$2" "$3")], not [$4]"
}
