#!/usr/bin/env bash
# The demo office a newcomer starts in, billed end to end: the built demo office copied into
# an empty data directory as the README's run command does (and not again over one that has
# its korv.cfg), korvane on Monday 14 December 2026 (faketime). The About box shows the demo
# company; a job of the week pages into view; Invoicing > Select Files picks the five day
# files; Begin lists the monthly clients' unrated jobs, Esc goes on, and every invoice is
# printed at Yes: eight invoices numbered from 1001 into LPT1.PRN (the demo's file printer),
# their summaries in BILLING.RPT, the next number in korv1.inv.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-demo
ok="the demo office billed end to end: ok"

demo="$build/data/demo"
[ -f "$demo/CLIENT.DAT" ] || {
    echo "no demo office in $demo"
    exit 1
}
need tmux faketime

# The copy of the run command: only into a directory without korv.cfg, never over a file.
data="$work/run"
mkdir -p "$data"
{ [ -e "$data/korv.cfg" ] || cp -Rn "$demo/." "$data/"; }
for f in CLIENT.DAT korv.cfg korv1.inv devices.cfg KORV.HLP 12-07-26.KRV 12-11-26.KRV; do
    [ -f "$data/$f" ] || fail "the demo office has no $f"
done
[ "$(stat -c %s "$data/CLIENT.DAT")" = $((12 * 127)) ] || fail "CLIENT.DAT does not hold 12 clients"
grep -qx 'LPT1 = file:LPT1.PRN' "$data/devices.cfg" || fail "devices.cfg has no LPT1 file printer"
grep -q '^LPT2 = pdf:' "$data/devices.cfg" || fail "devices.cfg has no pdf: port"
printf '"Kept Office","LPT1"\r\n' >"$work/kept.cfg"
mkdir "$work/existing" && cp "$work/kept.cfg" "$work/existing/korv.cfg"
{ [ -e "$work/existing/korv.cfg" ] || cp -Rn "$demo/." "$work/existing/"; }
[ "$(ls "$work/existing")" = korv.cfg ] || fail "the demo was copied over an office"

launch main -C "$data" -e -T '2026-12-14 09:00:00' "$korvane"
if ! wait_for main "System Date: 12-14-2026"; then
    fail "no About box; korvane said: $(cat "$work/main.err" 2>/dev/null) $(screen main)"
    finish "$ok"
fi
lacks main "No Setup 'KORV.CFG' file found" || fail "the demo office has no korv.cfg"
keys main Enter
wait_for main "File: 12-14-26.KRV" || { fail "no main screen"; finish "$ok"; }
wait_for main "Harborside Couriers" || fail "no company name of the demo"

menu main i s || { fail "no Invoicing menu"; finish "$ok"; }
wait_for main "Billing file Selection" || { fail "the file selection did not open"; finish "$ok"; }
# The five day files of the week, in the order of the list: the first is under the cursor,
# Down moves to the next; today's empty file stays out.
for n in 1 2 3 4 5; do
    [ "$n" = 1 ] || keys main Down
    sleep 0.1
    keys main Enter
    wait_for main "  $n    Files" || fail "the count did not reach $n"
done
keys main M-b
wait_for main "The Tracer # Jobs in these files are not rated" || {
    fail "no unrated jobs list: $(screen main)"
    finish "$ok"
}
wait_for main "Back Cove Dental              12-07-26        5" ||
    fail "the unrated job of 12-07-26 is not listed"
wait_for main "Harbor Freight Lines          12-11-26        5" ||
    fail "the unrated job of 12-11-26 is not listed"
keys main Escape
for client in "Harbor Freight Lines" "Fore River Machine" "Back Cove Dental" "Café Rouge" \
    "Maine Coast Bank" "Bayside Medical Lab" "Casco Bay Printing" "Northwind Legal LLP"; do
    wait_for main "Print invoice for:" || { fail "no invoice question for $client"; finish "$ok"; }
    wait_for main "$client" || fail "the invoice asked for is not $client's: $(screen main)"
    keys main y
    wait_gone main "$client ?" || fail "Yes did not go on from $client"
done
wait_for main "Total of: 8 Invoices printed" || { fail "no closing message"; finish "$ok"; }
wait_for main 'Total amount: $ 675.75' || fail "the closing message has the wrong amount"
keys main Enter
wait_gone main "Total of: 8 Invoices printed" || fail "the closing message stayed"

prn="$data/LPT1.PRN"
[ "$(grep -c $'\r$' "$prn")" = $((8 * 54)) ] || fail "LPT1.PRN does not hold eight sheets"
grep -q "Invoice #: 1001" "$prn" || fail "the first invoice is not number 1001"
grep -q "Invoice #: 1008" "$prn" || fail "the last invoice is not number 1008"
[ "$(grep -c . "$data/BILLING.RPT")" = 8 ] || fail "BILLING.RPT does not hold eight invoices"
[ "$(cat "$data/korv1.inv")" = $'1009\r' ] || fail "korv1.inv: $(od -c "$data/korv1.inv")"

keys main M-f
sleep 0.2
keys main x
rc=$(wait_end main) || fail "korvane did not end"
[ "$rc" = 0 ] || fail "korvane ended with status $rc"

finish "$ok"
