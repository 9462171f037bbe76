#!/usr/bin/env bash
# korvane end to end, the utilities: the real program in tmux on 14 February 2031 (faketime),
# in a data directory whose korv.cfg names "Old Co". Setup saves a new company name on LPT2:
# korv.cfg holds its bytes and the foot line of the main screen shows the name at once. The
# calculator works 1 / 3 = from the keyboard; the calendar opens on the month of the clock,
# keeps the month it was left on when shown again, and Today brings it back. Help > General
# shows its section of KORV.HLP. File > Exit ends with status 0.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-utilities
ok="korvane utilities end to end: ok"

need tmux faketime

data="$work/data"
mkdir "$data"
printf '"Old Co","LPT1"\r\n' >"$data/korv.cfg"
printf 'help of the test\r\n<\r\n  Section one, indented.\r\n>\r\n' >"$data/KORV.HLP"

start_main "$data" '2031-02-14 10:00:00'
wait_for main "■ Old Co ■" || fail "no foot line of the old name"

# Utility > Setup: the name box is last in the tab order, so Shift+Tab from the first option
# reaches it; Tab goes round to LPT1 again, Down chooses LPT2, Alt+S saves.
menu main u s
wait_for main "Your company name:" || { fail "Setup did not open"; finish "$ok"; }
wait_for main "(•) LPT1" || fail "Setup did not open on LPT1"
keys main BTab
text main "Acme Couriers"
keys main Tab Down
wait_for main "(•) LPT2" || fail "LPT2 not chosen"
keys main M-s
wait_gone main "Your company name:" || fail "Save did not close Setup"
wait_for main "■ Acme Couriers ■" || fail "the foot line did not change"
lacks main "Old Co" || fail "the old name is still shown"
same_bytes "$data/korv.cfg" '"Acme Couriers","LPT2"\r\n' || fail "korv.cfg not as saved"

# The calculator, from the keyboard.
keys main M-c
wait_for main "Vexo-Calc" || fail "no calculator"
text main "1/3="
wait_for main ".333333333333333" || fail "1 / 3 = does not show .333333333333333"
keys main M-x
wait_gone main "Vexo-Calc" || fail "Exit did not close the calculator"

# The calendar opens on the month of the clock: 1 February 2031 is a Saturday.
keys main M-d
wait_for main "Vexo-Calendar" || fail "no calendar"
wait_for main "February, 2031" || fail "the calendar is not on February 2031"
wait_for main "Su Mo Tu We Th Fr Sa" || fail "no weekday heading"
wait_for main "                  1" || fail "the 1st is not under Sa"
# The month bar has the focus: Right moves on to March. Exit (Alt+X) hides the calendar, which
# comes back on March with the focus still on Exit, so Tab reaches Today, back to February.
keys main Right
wait_for main "March, 2031" || fail "the month bar did not move to March"
keys main M-x
wait_gone main "Vexo-Calendar" || fail "Exit did not hide the calendar"
keys main M-d
wait_for main "March, 2031" || fail "the calendar did not keep March"
keys main Tab Enter
wait_for main "February, 2031" || fail "Today did not return to February"
keys main M-x
wait_gone main "Vexo-Calendar" || fail "Exit did not hide the calendar"

# Help > General: the section of KORV.HLP with its indentation.
menu main h g
wait_for main "Information" || fail "no help viewer"
wait_for main "  Section one, indented." || fail "the help section is not shown"
menu main f x
wait_gone main "Information" || fail "File > Exit did not close the help viewer"

# File > Exit ends the program with status 0.
menu main f x
if rc=$(wait_end main); then
    [ "$rc" = 0 ] || fail "korvane ended with status $rc"
else
    fail "korvane did not end on File > Exit"
fi

finish "$ok"
