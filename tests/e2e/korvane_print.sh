#!/usr/bin/env bash
# korvane end to end, printing: the real program in tmux on 20 December 2026 (faketime), with a
# devices.cfg written by a DOS editor (CR LF, a last line of Ctrl+Z). LPT1 is a pdf: port:
# Print This Job makes one PDF file in out/, whose page pdftotext reads back. LPT2 is a pipe:
# whose command never ends: after a moment the operator sees "Printing...", Esc abandons it,
# the command is ended and the printer is reported not ready.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-print
ok="korvane printing end to end: ok"

need tmux faketime pdftotext pdfinfo

data="$work/data"
mkdir "$data"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"
printf 'C: = /\r\nLPT1 = pdf:out\r\nLPT2 = pipe:echo $$ > stuck.pid; sleep 60 feed=tray\r\n\032' \
    >"$data/devices.cfg"

start_main "$data" '2026-12-20 10:15:02'

# File > Print This Job on LPT1: one PDF file named after the port and the time.
menu main f p
pdf_made() { compgen -G "$data/out/LPT1-2026-12-20-*.pdf" >/dev/null; }
poll pdf_made || fail "no PDF file in out/: $(ls -A "$data/out" 2>/dev/null)"
pdf=$(compgen -G "$data/out/LPT1-2026-12-20-*.pdf" | head -1)
if [ -n "$pdf" ]; then
    pages=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
    [ "$pages" = 1 ] || fail "the PDF has $pages pages, not 1"
    pdftotext -layout "$pdf" - | grep -q "Tracer" || fail "the page does not show the job form"
    [ -z "$(compgen -G "$data/out/.*.part")" ] || fail "a temporary file was left in out/"
fi

# Utility > Setup: LPT2, then Print This Job there: the command never ends.
menu main u s
wait_for main "Your company name:" || fail "Setup did not open"
keys main BTab
keys main Tab Down
keys main M-s
wait_gone main "Your company name:" || fail "Setup did not close"
menu main f p
wait_for main "Printing...  Esc = Cancel" || fail "no Printing box"
keys main Escape
wait_for main "Printer is not Ready" || fail "Esc did not abandon the print"
group=$(tr -dc 0-9 <"$data/stuck.pid" 2>/dev/null)
stuck() { ps -eo pgid=,stat= | awk -v g="$group" '$1 == g && $2 !~ /^Z/ { found = 1 } END { exit !found }'; }
if [ -z "$group" ]; then
    fail "the pipe command did not start"
elif stuck; then
    fail "the abandoned command still runs"
fi
keys main Enter
wait_gone main "Printer is not Ready" || fail "the message did not close"

menu main f x
if rc=$(wait_end main); then
    [ "$rc" = 0 ] || fail "korvane ended with status $rc: $(head -c 3000 "$work/main.err")"
else
    fail "korvane did not end on File > Exit"
fi

finish "$ok"
