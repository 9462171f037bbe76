# Shared by the placo end-to-end scripts: the program, a private tmux server, a machine of
# temporary directories mapped as drives, and waits on the screen.
build=${KORV_BUILD_DIR:?KORV_BUILD_DIR must name the build directory}
placo="$build/installer/placo"
[ -x "$placo" ] || { echo "missing $placo"; exit 1; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Without a terminal placo says so and ends with status 2.
no_terminal_check() {
    local err="${TMPDIR:-/tmp}/placo_err.$$"
    "$placo" </dev/null >/dev/null 2>"$err"
    local rc=$?
    [ "$rc" = 2 ] || fail "without a terminal: status $rc, not 2"
    grep -q "terminal" "$err" || fail "without a terminal: no message"
    rm -f "$err"
}

need_tmux() {
    command -v tmux >/dev/null || { echo "tmux is missing: skipped"; exit 77; }
}

# The machine: C: and D: are directories under $work; the origin is C:\SETUP with its
# devices.cfg.
make_machine() {
    export LC_ALL=C.UTF-8
    socket="placo-e2e-$$"
    work=$(mktemp -d)
    trap 'tm kill-server >/dev/null 2>&1; rm -rf "$work"' EXIT
    mkdir -p "$work/c/SETUP" "$work/c/DOS" "$work/d"
    origin="$work/c/SETUP"
    cat >"$origin/devices.cfg" <<CFG
# the test machine
C: = $work/c
D: = $work/d
SOUND = off
PATH = C:\\DOS;C:\\WINDOWS
CFG
}

tm() { tmux -L "$socket" -f /dev/null "$@"; }

# start NAME [ARG...]: placo in the origin in an 80 x 25 window; its exit status lands in
# $work/NAME.rc.
start() {
    local name=$1
    shift
    tm new-session -d -s "$name" -x 80 -y 25 \
        "cd '$origin' && TERM=xterm-256color '$placo' $* 2>'$work/$name.err'; echo \$? >'$work/$name.rc'; exec sleep 600"
}

screen() { tm capture-pane -p -t "$1"; }
keys() { tm send-keys -t "$1" "${@:2}"; }
text() { tm send-keys -t "$1" -l "$2"; }

# wait_for NAME TEXT: waits up to 10 s for TEXT on the screen.
wait_for() {
    local i
    for i in $(seq 100); do
        screen "$1" | grep -qF -- "$2" && return 0
        sleep 0.1
    done
    echo "--- waiting for \"$2\"; screen of $1:"
    screen "$1"
    return 1
}

# wait_end NAME: waits up to 10 s for placo to end; prints its status.
wait_end() {
    local i
    for i in $(seq 100); do
        [ -s "$work/$1.rc" ] && { cat "$work/$1.rc"; return 0; }
        sleep 0.1
    done
    echo "still running"
    return 1
}

# same_bytes FILE BYTES: the file holds exactly these bytes (printf format).
same_bytes() {
    local want
    want=$(mktemp)
    printf "$2" >"$want"
    cmp -s "$1" "$want"
    local rc=$?
    if [ $rc != 0 ]; then
        echo "--- $1:"
        od -c "$1" 2>&1 | head -20
        echo "--- wanted:"
        od -c "$want" | head -20
    fi
    rm -f "$want"
    return $rc
}
