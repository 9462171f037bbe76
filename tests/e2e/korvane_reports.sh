#!/usr/bin/env bash
# korvane reports end to end: the real program in tmux, on 1 May 1995 (faketime), in a data
# directory whose day file 05-01-95.KRV holds four jobs of three couriers, one without a rate,
# and whose BILLING.RPT holds one invoice. Reports > Courier warns about the unrated job,
# lists the couriers in alphabetical order (Smith and SMITH as one), prints the list on LPT1
# (the default file target LPT1.PRN) and writes Courier.RPT; Reports > Billing prints the
# summary of the invoice after "Ready Printer". File > Exit ends with status 0.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-reports
ok="korvane reports end to end: ok"
need tmux faketime

data="$work/data"
mkdir "$data"
# job COURIER CHARGE: one 416-byte job record: the client, the courier at 328 and its charge at
# 388, the total at 404, client number 1 and billing code 1.
job() {
    printf '%-30s%-30s%-30s%-30s%-30s%-30s' "ACME FREIGHT" "12 HARBOUR RD" "PORTSIDE ME" \
        "BLUE HARBOUR" "4 MILL LANE" "DOVER NH"
    printf '%-18s%-8s%-8s%-23s%-7s%-31s%-13s%-40s' "MARY" "1" "2" "" "" "" "" ""
    printf '%-15s%-37s%-8s%-8s%-8s%-8s' "$1" "" "" "$2" "" "$2"
    printf '\001\000\001\000'
}
{
    job "Smith" "10"
    job "adams" "5"
    job "adams" ""
    job "SMITH" "2.50"
} >"$data/05-01-95.KRV"
printf '"ACME FREIGHT                  ",12.5,0,12.5,0,"05-01-1995",7\r\n' >"$data/BILLING.RPT"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"

start_main "$data"

# Reports > Courier: the rate-missing message for job 3, then the window.
menu main r c || fail "no Reports menu"
wait_for main "Rate missing on job done by adams          Tracer #: 3" ||
    fail "no rate-missing message for job 3"
keys main Enter
wait_for main "Courier Report" || { fail "no Courier Report window"; finish "$ok"; }
wait_for main "adams                     \$5.00" || fail "adams not listed with \$5.00"
wait_for main "Smith                     \$12.50" || fail "Smith not listed with \$12.50"
shows main "SMITH " && fail "SMITH listed apart from Smith"
row_adams=$(screen main | grep -n "adams  " | cut -d: -f1)
row_smith=$(screen main | grep -n "Smith  " | cut -d: -f1)
[ -n "$row_adams" ] && [ -n "$row_smith" ] && [ "$row_adams" -lt "$row_smith" ] ||
    fail "adams is not listed before Smith"

expected_rpt=$(printf '"Smith          ","10      ",1\r\n"adams          ","5       ",2\r\n"adams          ","        ",3\r\n"SMITH          ","2.50    ",4\r\n' | od -An -tx1)
[ "$(od -An -tx1 <"$data/Courier.RPT")" = "$expected_rpt" ] ||
    fail "Courier.RPT: $(cat -A "$data/Courier.RPT")"

# Print: the list under its headings on LPT1, the window stays open; Esc closes it.
keys main M-p
wait_file "$data/LPT1.PRN" || fail "nothing printed on LPT1"
sleep 0.3
hyphens=$(printf '%40s' "" | tr ' ' -)
expected_print=$(printf '\r\n\r\n\r\n\r\n    Courier Report for: 05-01-95.KRV\r\n\r\n    Courier Name:             Amount:\r\n    %s\r\n    adams                     $5.00\r\n    Smith                     $12.50\r\n' "$hyphens" | od -An -tx1)
[ "$(od -An -tx1 <"$data/LPT1.PRN")" = "$expected_print" ] ||
    fail "printed courier report: $(cat -A "$data/LPT1.PRN")"
shows main "Courier Report" || fail "the window closed on Print"
keys main Escape
wait_gone main "Courier Name:" || fail "Esc did not close the Courier Report window"

# Reports > Billing: "Ready Printer", then the summary of the invoice.
rm -f "$data/LPT1.PRN"
menu main r b || fail "no Reports menu"
wait_for main "Please insert paper and be sure printer is connected." || fail "no Ready Printer"
keys main Enter
wait_file "$data/LPT1.PRN" || fail "the billing report printed nothing"
sleep 0.3
grep -qF "   ACME FREIGHT                     Date: 05-01-1995   Invoice # 7" "$data/LPT1.PRN" ||
    fail "no entry line for invoice 7: $(cat -A "$data/LPT1.PRN")"
grep -qF "   Totals:         \$12.50      \$0.00        \$12.50        \$0.00" "$data/LPT1.PRN" ||
    fail "no totals line: $(cat -A "$data/LPT1.PRN")"

# File > Exit ends the program with status 0.
menu main f x || fail "no File menu"
if rc=$(wait_end main); then
    [ "$rc" = 0 ] || fail "korvane ended with status $rc"
else
    fail "korvane did not end on File > Exit"
fi

finish "$ok"
