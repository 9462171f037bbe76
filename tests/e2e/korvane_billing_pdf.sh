#!/usr/bin/env bash
# korvane end to end, a billing run to a PDF port: the real program in tmux on 1 May 1995
# (faketime), LPT1 a pdf: port (a printer that feeds itself). One client with 37 jobs: the
# invoice question is asked once, no sheet is asked for, and invoices/ then holds one PDF of
# two pages, the second with page number 2, two job lines and the total.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-billing-pdf
ok="korvane billing run to a PDF port end to end: ok"

need tmux faketime pdfinfo pdftotext

data="$work/data"
mkdir "$data"
printf '"Test Co","LPT1"\r\n' >"$data/korv.cfg"
printf 'LPT1 = pdf:invoices\r\n' >"$data/devices.cfg"
printf '%-127s' "ACME FREIGHT" >"$data/CLIENT.DAT"

# job N: one 416-byte job record of ACME FREIGHT, billed monthly, with a total of N dollars.
job() {
    printf '%-30s%-30s%-30s%-30s%-30s%-30s' "ACME FREIGHT" "12 HARBOUR RD" "PORTSIDE" \
        "DEST $1" "1 QUAY" "PORTSIDE"
    printf '%-18s%-8s%-8s%-23s%-7s%-31s%-13s' "MS JONES" "1" "2" "" "" "" "R-$1"
    printf '%-40s%-15s%-37s%-8s%-8s%-8s%-8s' "" "BOB" "" "" "$1" "" "$1"
    printf '\001\000\001\000'
}
for n in $(seq 1 37); do job "$n"; done >"$data/04-28-95.KRV"

start_main "$data"

menu main i s || { fail "no Invoicing menu"; finish "$ok"; }
wait_for main "Billing file Selection" || { fail "the file selection did not open"; finish "$ok"; }
sleep 0.1
keys main Enter
wait_for main "  1    Files" || { fail "the day file was not picked"; finish "$ok"; }
keys main M-b
wait_for main "Print invoice for:" || { fail "no invoice question"; finish "$ok"; }
keys main y
wait_for main "Total of: 1 Invoices printed" || {
    fail "no closing message (a sheet asked for?)"
    finish "$ok"
}
keys main Enter
wait_gone main "Total of: 1 Invoices printed" || fail "the closing message stayed"

shopt -s nullglob
pdfs=("$data"/invoices/*.pdf)
[ "${#pdfs[@]}" = 1 ] || { fail "invoices/ holds ${#pdfs[@]} PDF files, not 1"; finish "$ok"; }
pdf=${pdfs[0]}
case "${pdf##*/}" in
    LPT1-1995-05-01-*.pdf) ;;
    *) fail "the PDF is not named after the port and the date: ${pdf##*/}" ;;
esac
pages=$(pdfinfo "$pdf" | sed -n 's/^Pages: *//p')
[ "$pages" = 2 ] || fail "the PDF has $pages pages, not 2"
page1=$(pdftotext -layout -f 1 -l 1 "$pdf" -)
page2=$(pdftotext -layout -f 2 -l 2 "$pdf" -)
grep -q "Invoice #: 0" <<<"$page1" || fail "page 1 has no invoice number 0"
grep -q "DEST 35" <<<"$page1" || fail "page 1 does not end with job 35"
grep -q "DEST 36" <<<"$page1" && fail "job 36 is on page 1"
grep -q "Page # *: 2" <<<"$page2" || fail "page 2 has no page number 2"
grep -q "DEST 37" <<<"$page2" || fail "page 2 lacks job 37"
grep -q "Total Charges: *\$703.00" <<<"$page2" || fail "page 2 lacks the total: $page2"
grep -q "When page done" <<<"$page1$page2" && fail "a sheet prompt was printed"
ls "$data"/invoices/.* 2>/dev/null | grep -q part && fail "a partial PDF was left"

menu main f x
rc=$(wait_end main) || fail "korvane did not end"
[ "$rc" = 0 ] || fail "korvane ended with status $rc"

finish "$ok"
