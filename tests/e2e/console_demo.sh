#!/usr/bin/env bash
# The terminal console end to end: console_demo runs in tmux at 80 x 25; keys go in with
# send-keys, the screen comes back with capture-pane. Checks that CP437 glyphs arrive as their
# Unicode characters, that colours, keys, mouse clicks, pages, the cursor, the bell and
# resizing work, and that the terminal is given back on every way out.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program demo tests/e2e/console_demo
e2e_setup korv-console

# Without a terminal the program says so and ends with status 2.
expect_no_terminal "$demo"

need tmux perl

# start NAME TERM [ARG]: a session running the demo; its pid lands in $work/NAME.pid and its
# exit status in $work/NAME.rc. The demo gets a process group of its own in the foreground of
# the pane's terminal, so that it can be stopped.
start() {
    local name=$1 term=$2
    shift 2
    launch "$name" -t "$term" -g "$demo" "$@"
    wait_for "$name" "Last mouse: none" || return 1
}

# key NAME KEYS... EXPECTED: sends the keys and waits for the status row to show EXPECTED.
key() {
    local name=$1 want=${*: -1}
    tm send-keys -t "$name" "${@:2:$#-2}"
    wait_for "$name" "Last key: $want" >/dev/null || fail "keys ${*:2:$#-2}: no 'Last key: $want'"
}

# attrs NAME TEXT: the colour state in force where TEXT starts on the screen, as
# "fg=N bg=N bold=B blink=B" in the SGR numbers tmux writes. tmux carries the state from one
# line to the next, so the lines above count too.
attrs() {
    tm capture-pane -p -e -t "$1" | perl -ne '
        BEGIN { $want = shift @ARGV; ($fg, $bg, $bold, $blink) = (39, 49, 0, 0) }
        my $at = index($_, $want);
        my $head = $at < 0 ? $_ : substr($_, 0, $at);
        while ($head =~ /\e\[([0-9;]*)m/g) {
            for my $p (split /;/, ($1 eq "" ? "0" : $1)) {
                if ($p == 0) { ($fg, $bg, $bold, $blink) = (39, 49, 0, 0) }
                elsif ($p == 1) { $bold = 1 } elsif ($p == 22) { $bold = 0 }
                elsif ($p == 5) { $blink = 1 } elsif ($p == 25) { $blink = 0 }
                elsif (($p >= 30 && $p <= 39) || ($p >= 90 && $p <= 97)) { $fg = $p }
                elsif (($p >= 40 && $p <= 49) || ($p >= 100 && $p <= 107)) { $bg = $p }
            }
        }
        next if $at < 0;
        print "fg=$fg bg=$bg bold=$bold blink=$blink\n"; exit;' "$2"
}

expect_attrs() {
    local got
    got=$(attrs "$1" "$2")
    [ "$got" = "$3" ] || fail "$1: colours of '$2' are '$got', not '$3'"
}

expect_restored() {
    wait_flag "$1" '#{alternate_on}' 0 || fail "$1: $2: still on the program's screen"
    [ "$(flag "$1" '#{mouse_any_flag}')" = 0 ] || fail "$1: $2: mouse reporting left on"
    [ "$(flag "$1" '#{cursor_flag}')" = 1 ] || fail "$1: $2: cursor left hidden"
}

# check_keys NAME: every kind of key a person uses, as the status row reports it.
check_keys() {
    key "$1" M-f 0x246
    key "$1" F5 0x13F
    key "$1" x 0x078
    key "$1" M-x 0x258
    key "$1" F1 0x13B
    key "$1" F10 0x144
    key "$1" F12 0x186
    key "$1" BTab 0x10F
    key "$1" Tab 0x009
    key "$1" Enter 0x00D
    key "$1" BSpace 0x008
    key "$1" Up 0x148
    key "$1" Left 0x14B
    key "$1" Home 0x147
    key "$1" End 0x14F
    key "$1" PPage 0x149
    key "$1" NPage 0x151
    key "$1" IC 0x152
    key "$1" DC 0x153
    key "$1" Escape 0x01B
    key "$1" -l "é" 0x082
    key "$1" -H e6 0x246  # Alt+F as an 8-bit meta byte
}

# --- Glyphs, colours and keys on a 256-colour terminal.
start main xterm-256color || { fail "demo did not start"; exit 1; }
text=$(screen main)
for glyphs in "Shades: ░░▒▒▓▓" "╔═════════════════════════════╗" "║ ■ Inside the box ■          ║" \
    "╚═════════════════════════════╝" "Glyphs: ☺☻♥ ⌂ ßπ£"; do
    grep -qF -- "$glyphs" <<<"$text" || fail "missing on screen: $glyphs"
done
expect_attrs main "Yellow on blue" "fg=93 bg=44 bold=0 blink=0"
expect_attrs main "White on red" "fg=97 bg=41 bold=0 blink=0"
expect_attrs main "Black on light red" "fg=30 bg=101 bold=0 blink=0"
expect_attrs main "Blinking" "fg=31 bg=47 bold=0 blink=1"
expect_attrs main "Last key" "fg=30 bg=47 bold=0 blink=0"
[ "$(flag main '#{cursor_x},#{cursor_y}')" = "59,23" ] || fail "cursor not at row 24, column 60"

check_keys main

# Mouse: a click, and two quick clicks (click, then double-click) in the SGR protocol.
tm send-keys -t main -l $'\e[<0;21;6M'
wait_for main "Last mouse: MouseDown at 6,21" >/dev/null || fail "no MouseDown at 6,21"
tm send-keys -t main -l $'\e[<0;21;6m'
wait_for main "Last mouse: Click at 6,21" >/dev/null || fail "no Click at 6,21"
sleep 0.5
tm send-keys -t main -l $'\e[<0;30;8M\e[<0;30;8m\e[<0;30;8M\e[<0;30;8m'
wait_for main "Last mouse: DoubleClick at 8,30" >/dev/null || fail "no DoubleClick at 8,30"

# Pages: the other page is shown and the first comes back whole.
key main p 0x070
wait_for main "PAGE ONE" >/dev/null || fail "page 1 not shown"
screen main | grep -qF "╔" && fail "page 0 still visible on page 1"
expect_attrs main "PAGE ONE" "fg=97 bg=44 bold=0 blink=0"
key main p 0x070
wait_for main "║ ■ Inside the box ■" >/dev/null || fail "page 0 not shown again"

# The bell.
[ "$(flag main '#{window_bell_flag}')" = 0 ] || fail "a bell before any tone"
key main b 0x062
wait_flag main '#{window_bell_flag}' 1 || fail "no bell for a tone"

# Resizing: centred in a larger window, a message in a smaller one.
tm resize-window -t main -x 100 -y 31
wait_for main "Resizes: 1" >/dev/null || fail "no Resize event"
screen main | sed -n 8p | grep -q "^ \{19\}╔" || fail "the design is not centred in 100 x 31"
[ "$(flag main '#{cursor_x},#{cursor_y}')" = "69,26" ] || fail "cursor not centred with the design"
tm send-keys -t main -l $'\e[<0;31;9M\e[<0;31;9m'
wait_for main "Last mouse: Click at 6,21" >/dev/null || fail "click not mapped into the centred design"
tm resize-window -t main -x 70 -y 20
wait_for main "Please enlarge the terminal to 80 x 25" >/dev/null || fail "no message when too small"
shows main "(now 70 x 20: resize it, or stty rows 25)" || fail "the message does not say what to do"
tm resize-window -t main -x 30 -y 20
wait_for main "stty rows 25)" >/dev/null || fail "the message does not fit 30 columns"
screen main | awk 'length > 30 { bad = 1 } END { exit !bad }' && fail "a message line wider than 30"
tm send-keys -t main z
tm resize-window -t main -x 80 -y 25
wait_for main "Shades: ░░▒▒▓▓" >/dev/null || fail "screen not back at 80 x 25"
screen main | grep -qF "Last key: 0x07A" && fail "a key typed on the too-small screen was taken"

tm send-keys -t main q
[ "$(wait_end main)" = 0 ] || fail "q: status is not 0"
expect_restored main "normal exit"

# --- An 8-colour terminal: bright foregrounds are bold, bright backgrounds the dark ones.
start eight xterm || fail "demo did not start on xterm"
expect_attrs eight "Yellow on blue" "fg=33 bg=44 bold=1 blink=0"
expect_attrs eight "White on red" "fg=37 bg=41 bold=1 blink=0"
expect_attrs eight "Black on light red" "fg=30 bg=41 bold=0 blink=0"
screen eight | grep -qF "╔═══" || fail "xterm: box not drawn"
tm send-keys -t eight q
[ "$(wait_end eight)" = 0 ] || fail "xterm: q: status is not 0"

# --- The keys once more under the multiplexer's own terminal type.
start keys tmux-256color || fail "demo did not start on tmux-256color"
check_keys keys
tm send-keys -t keys q
[ "$(wait_end keys)" = 0 ] || fail "tmux-256color: q: status is not 0"

# --- No sound.
start quiet xterm-256color quiet || fail "quiet demo did not start"
key quiet b 0x062
sleep 0.3
[ "$(flag quiet '#{window_bell_flag}')" = 0 ] || fail "a bell with the sound off"
tm send-keys -t quiet q
wait_end quiet >/dev/null

# --- Stop and continue: the terminal is given back while stopped, the screen redrawn after.
start stop xterm-256color || fail "demo did not start for the stop"
pid=$(cat "$work/stop.pid")
kill -TSTP "$pid"
expect_restored stop "stopped"
grep -q '^State:.*T' "/proc/$pid/status" 2>/dev/null || [ ! -e /proc/self/status ] ||
    fail "the demo did not stop on SIGTSTP"
kill -CONT "$pid"
wait_flag stop '#{alternate_on}' 1 || fail "not back on the program's screen after SIGCONT"
wait_for stop "Shades: ░░▒▒▓▓" >/dev/null || fail "screen not redrawn after SIGCONT"
wait_flag stop '#{mouse_any_flag}' 1 || fail "mouse reporting not back after SIGCONT"
key stop F5 0x13F
tm send-keys -t stop q
[ "$(wait_end stop)" = 0 ] || fail "after the stop: q: status is not 0"

# --- Signals and crashes: the terminal comes back and the signal ends the program.
for how in TERM:143 INT:130 HUP:129 key!:crash keyT:crash; do
    name=sig${how%%:*}
    name=${name//!/bang}
    start "$name" xterm-256color || { fail "demo did not start for $how"; continue; }
    case $how in
        key*) tm send-keys -t "$name" -l "${how:3:1}" ;;
        *) kill -"${how%%:*}" "$(cat "$work/$name.pid")" ;;
    esac
    rc=$(wait_end "$name")
    want=${how##*:}
    if [ "$want" = crash ]; then
        [ "$rc" != 0 ] && [ "$rc" != "still running" ] || fail "$how: status $rc"
    else
        [ "$rc" = "$want" ] || fail "$how: status $rc, not $want"
    fi
    expect_restored "$name" "$how"
done

finish "all console checks passed"
