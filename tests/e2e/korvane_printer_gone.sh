#!/usr/bin/env bash
# korvane end to end, a printer that goes away in the middle of a billing run: the real program
# in tmux on 1 May 1995 (faketime). LPT1 is a device, a FIFO in the data directory that a
# reader (the printer) takes the bytes from. The first invoice reaches the printer; the printer
# is then switched off (its reader killed) before the second one: korvane does not end (no
# SIGPIPE), says the printer is not ready and names the file that keeps the invoice that did
# not print. The printer comes back and a second run prints both invoices; no invoice number
# is on paper twice, and File > Exit ends with status 0.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-printer-gone
ok="korvane printer gone mid-run end to end: ok"

need tmux faketime

data="$work/data"
mkdir "$data"
printf '"Test Co","LPT1"\r\n' >"$data/korv.cfg"
printf 'C: = /\r\nLPT1 = device:lp0\r\n' >"$data/devices.cfg"
printf '%-127s' "ACME FREIGHT" >"$data/CLIENT.DAT"
printf '41\r\n' >"$data/korv1.inv"
mkfifo "$data/lp0"

# job CLIENT DEST TOTAL: one 416-byte job record of a monthly client, the client number 1.
job() {
    printf '%-30s%-30s%-30s%-30s%-30s%-30s' "$1" "$1 STREET" "$1 CITY" "$2" "1 QUAY" "PORTSIDE"
    printf '%-18s%-8s%-8s%-23s%-7s%-31s%-13s' "MS JONES" "1" "2" "" "" "" "R-1"
    printf '%-40s%-15s%-37s%-8s%-8s%-8s%-8s' "" "BOB" "" "1.25" "2" "" "$3"
    printf '\001\000\001\000'
}
{
    job "ACME FREIGHT" "DOCKS" "45.50"
    job "BAYSIDE TRADING" "PIER 9" "12"
} >"$data/04-28-95.KRV"

# The printer: a reader of the FIFO appending what it gets to paper.prn (switched off on the
# way out too, so that nothing of the script outlives it).
printer=""
printer_on() {
    cat "$data/lp0" >>"$work/paper.prn" 2>/dev/null </dev/null &
    printer=$!
}
printer_off() {
    [ -n "$printer" ] || return 0
    kill -9 "$printer" 2>/dev/null
    wait "$printer" 2>/dev/null
    printer=""
}
trap 'printer_off; e2e_cleanup' EXIT
sheets_on_paper() { [ "$(grep -c $'\r$' "$work/paper.prn" 2>/dev/null)" -ge "$1" ]; }

# billing_run: Invoicing > Select Files, the day file picked, Begin, up to the first question.
billing_run() {
    menu main i s || return 1
    wait_for main "Billing file Selection" || return 1
    sleep 0.1
    keys main Enter  # the first file of the list, 04-28-95.KRV
    wait_for main "  1    Files" || return 1
    keys main M-b
    wait_for main "Print invoice for:"
}

printer_on
start_main "$data"

billing_run || { fail "the first run did not reach its first question"; finish "$ok"; }
wait_for main "ACME FREIGHT" || fail "the first invoice is not ACME FREIGHT's"
keys main y
wait_for main "BAYSIDE TRADING" || { fail "no second invoice question"; finish "$ok"; }
poll sheets_on_paper 54 || fail "the first invoice did not reach the printer before the question"
printer_off
keys main y
if ! wait_for main "Printer is not Ready"; then
    fail "no printer message; korvane: $(cat "$work/main.rc" 2>/dev/null) $(head -c 500 "$work/main.err" 2>/dev/null)"
    finish "$ok"
fi
wait_for main "What was not printed is kept in" || fail "the message does not name the kept file"
kept=$(compgen -G "$data/LPT1-UNSENT-1995-05-01-*.PRN" | head -1)
if [ -z "$kept" ]; then
    fail "no LPT1-UNSENT file in the data directory: $(ls "$data")"
else
    shows main "${kept##*/}" || fail "the message does not show ${kept##*/}"
    grep -q "BAYSIDE TRADING STREET" "$kept" || fail "the kept file does not hold the second invoice"
fi
[ ! -e "$work/main.rc" ] || fail "korvane ended with status $(cat "$work/main.rc")"
keys main Enter
wait_gone main "Printer is not Ready" || fail "the message stayed"

# The printer is back: a second run prints both invoices.
printer_on
billing_run || { fail "the second run did not reach its first question"; finish "$ok"; }
keys main y
wait_for main "BAYSIDE TRADING" || fail "no second question in the second run"
keys main y
wait_for main "Total of: 2 Invoices printed" || fail "the second run did not end with its total"
keys main Enter
wait_gone main "Total of: 2 Invoices printed" || fail "the closing message stayed"

menu main f x
if rc=$(wait_end main); then
    [ "$rc" = 0 ] || fail "korvane ended with status $rc: $(head -c 3000 "$work/main.err")"
else
    fail "korvane did not end on File > Exit"
fi
printer_off

# Three invoices on paper, none of them with a number another one has.
numbers=$(grep -ao 'Invoice #: *[0-9]*' "$work/paper.prn" | tr -dc '0-9\n')
[ "$(echo "$numbers" | grep -c .)" = 3 ] || fail "not three invoices on paper: $numbers"
[ -z "$(echo "$numbers" | sort | uniq -d)" ] || fail "an invoice number is on paper twice: $numbers"

finish "$ok"
