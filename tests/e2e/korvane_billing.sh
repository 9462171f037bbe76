#!/usr/bin/env bash
# korvane end to end, a billing run: the real program in tmux on 1 May 1995 (faketime), in a
# data directory with two day files of jobs and a korv1.inv holding 41. Invoicing > Select
# Files; both files picked with Enter in the file list; Begin. ACME FREIGHT's unrated job is
# listed and the run goes on with Esc; the two invoices are printed at Yes, the closing message
# counts them. LPT1.PRN holds the two invoices line for line, BILLING.RPT their summaries and
# korv1.inv the next number, 43. File > Exit ends with status 0.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-billing
ok="korvane billing run end to end: ok"

need tmux faketime

data="$work/data"
mkdir "$data"
printf '"Test Co","LPT1"\r\n' >"$data/korv.cfg"
printf '%-127s' "ACME FREIGHT" >"$data/CLIENT.DAT"
printf '41\r\n' >"$data/korv1.inv"

# job CLIENT DEST TOTAL FREQUENCY: one 416-byte job record, the client number 1.
job() {
    printf '%-30s%-30s%-30s%-30s%-30s%-30s' "$1" "$1 STREET" "$1 CITY" "$2" "1 QUAY" "PORTSIDE"
    printf '%-18s%-8s%-8s%-23s%-7s%-31s%-13s' "MS JONES" "1" "2" "" "" "" "R-1"
    printf '%-40s%-15s%-37s%-8s%-8s%-8s%-8s' "" "BOB" "" "1.25" "2" "" "$3"
    printf '\001\000'
    case "$4" in
        1) printf '\001\000' ;;
        2) printf '\002\000' ;;
        *) printf '\000\000' ;;
    esac
}
{
    job "ACME FREIGHT" "DOCKS" "45.50" 1
    job "BAYSIDE TRADING" "PIER 9" "12" 1
    job "NOT BILLED" "PIER 9" "99" 2
} >"$data/04-28-95.KRV"
{
    job "ACME FREIGHT" "AIRPORT" "" 1
    job "ACME FREIGHT" "DOCKS" "100" 1
} >"$data/04-29-95.KRV"

start_main "$data"

menu main i s || { fail "no Invoicing menu"; finish "$ok"; }
wait_for main "Billing file Selection" || { fail "the file selection did not open"; finish "$ok"; }

# The file list has the focus on its first file: Enter picks it, then Down and Enter each
# next file in turn (05-01-95.KRV, the
# day's own empty file, stays out).
for n in 1 2; do
    [ "$n" = 1 ] || keys main Down
    sleep 0.1
    keys main Enter
    wait_for main "  $n    Files" || fail "the count did not reach $n"
done

keys main M-b
wait_for main "The Tracer # Jobs in these files are not rated" || {
    fail "no unrated jobs list"
    finish "$ok"
}
wait_for main "ACME FREIGHT                  04-29-95        1" ||
    fail "the unrated job is not listed"
keys main Escape
wait_for main "Print invoice for:" || { fail "no first invoice question"; finish "$ok"; }
wait_for main "ACME FREIGHT" || fail "the first invoice is not ACME FREIGHT's"
keys main y
wait_for main "BAYSIDE TRADING" || { fail "no second invoice question"; finish "$ok"; }
keys main y
wait_for main "Total of: 2 Invoices printed" || { fail "no closing message"; finish "$ok"; }
wait_for main "Total amount: $ 157.5" || fail "the closing message has the wrong amount"
keys main Enter
wait_gone main "Total of: 2 Invoices printed" || fail "the closing message stayed"

prn="$data/LPT1.PRN"
[ "$(grep -c $'\r$' "$prn")" = 108 ] || fail "LPT1.PRN does not hold two sheets of 54 lines"
line() { sed -n "$1p" "$prn" | tr -d '\r'; }
[ "$(line 10)" = "   ACME FREIGHT                                         Date: 05-01-1995" ] ||
    fail "invoice 1, line 10: $(line 10)"
[ "$(line 11)" = "   ACME FREIGHT STREET                                  Invoice #: 41" ] ||
    fail "invoice 1, line 11: $(line 11)"
[ "$(line 18)" = "   04-28-95   R-1            DOCKS                             \$45.50" ] ||
    fail "invoice 1, job 1: $(line 18)"
[ "$(line 19)" = "   04-29-95   R-1            AIRPORT                            \$0.00" ] ||
    fail "invoice 1, job 2: $(line 19)"
[ "$(line 54)" = "                                          Total Charges:      \$145.50" ] ||
    fail "invoice 1, total: $(line 54)"
[ "$(line 65)" = "   BAYSIDE TRADING STREET                               Invoice #: 42" ] ||
    fail "invoice 2, line 11: $(line 65)"

want_rpt=$(printf '"%-30s",145.5,3.75,6,0,"05-01-1995",41\r\n"%-30s",12,1.25,2,0,"05-01-1995",42\r\n' \
    "ACME FREIGHT" "BAYSIDE TRADING")
[ "$(cat "$data/BILLING.RPT")" = "$want_rpt" ] || fail "BILLING.RPT: $(cat "$data/BILLING.RPT")"
[ "$(cat "$data/korv1.inv")" = $'43\r' ] || fail "korv1.inv: $(od -c "$data/korv1.inv")"
[ "$(grep -c . "$data/BILLING.TMP")" = 4 ] || fail "BILLING.TMP does not hold the four jobs"

# File > Exit closes the window with the program.
keys main M-f
sleep 0.2
keys main x
rc=$(wait_end main) || fail "korvane did not end"
[ "$rc" = 0 ] || fail "korvane ended with status $rc"

finish "$ok"
