#!/usr/bin/env bash
# korvane-export end to end: korvane runs in tmux on 1 May 1995 (faketime) in a data directory
# whose CLIENT.DAT holds a client with CP437 letters, box characters, a comma and quotes, and a
# removed client. A job goes in through the keyboard and is saved; then, while korvane keeps
# running, korvane-export writes the clients, the day's jobs and a billing work file as CSV,
# which Python's csv module reads back field by field. The data files keep their bytes.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_program export export/korvane-export
e2e_setup korv-export
ok="korvane-export end to end: ok"

need tmux faketime python3

data="$work/data"
mkdir "$data"
client() {  # name address city phone contact billing-byte
    printf '%-30s%-30s%-30s%-15s%-20s' "$1" "$2" "$3" "$4" "$5"
    printf "\\$6\\000"
}
{
    # Caf\202 is Café in CP437; \311\315\273 the top of a double box.
    client "$(printf 'CAF\220 "LE COIN", LTD')" "12 HARBOUR RD" "$(printf '\311\315\273 PORT')" \
        "207-555-0101" "MARY" 001
    client "$(printf '\376 EMPTY')" "" "" "" "" 000
    client "BETA COURIERS" "9 HILL ST" "DOVER NH 03820" "603-555-0199" "JOE" 002
} >"$data/CLIENT.DAT"
printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"
# A billing work file as the billing run writes it: quoted padded texts, a plain number.
printf '"%-30s","%-30s","%-30s","%-30s","%-13s","%-8s","%-8s","%-8s","%-8s","05-01-95",1\r\n' \
    "BETA COURIERS" "9 HILL ST" "DOVER NH 03820" "ZED, Z AND SONS" "R1" "" "10" "" \
    "10.25" >"$data/BILLING.TMP"

field() {
    [ -n "$1" ] && text main "$1"
    keys main Enter
    sleep 0.1
}

start_main "$data"

# Client 3, then the destination, caller, pieces, weight, via, ETA, bill, reference, memo,
# courier, POD and the four charges.
field 3
wait_for main "BETA COURIERS" || fail "client 3 not shown"
for value in 'BLUE, "HARBOUR" LTD' "4 MILL LANE" "DOVER NH 03820" "SMITH" "3" "12.5" "AA 101" \
    "10:45" "B-77" "REF9" "FRAGILE" "JONES" "" "" "12" ""; do
    field "$value"
done
text main "57.50"
keys main Enter
wait_for main "Save Job record ?" || fail "no save question"
keys main Enter
wait_for main "Tracer #:  2" || fail "the job was not saved"

before=$(cd "$data" && sha256sum CLIENT.DAT 05-01-95.KRV BILLING.TMP korv.cfg)

# korvane is still running: the exports read beside it.
(cd "$data" && "$export" clients >"$work/clients.csv" 2>"$work/clients.err") ||
    fail "clients: status $?: $(cat "$work/clients.err")"
(cd "$data" && "$export" jobs 05-01-95.KRV -o "$work/jobs.csv" 2>"$work/jobs.err") ||
    fail "jobs: status $?: $(cat "$work/jobs.err")"
(cd "$data" && "$export" billing >"$work/billing.csv" 2>"$work/billing.err") ||
    fail "billing: status $?: $(cat "$work/billing.err")"
(cd "$data" && "$export" invoices >"$work/invoices.csv" 2>"$work/invoices.err")
rc=$?
[ "$rc" = 1 ] || fail "invoices without BILLING.RPT: status $rc, not 1"
grep -qF "korvane-export: BILLING.RPT: No such file or directory" "$work/invoices.err" ||
    fail "invoices without BILLING.RPT: said [$(cat "$work/invoices.err")]"
[ ! -s "$work/invoices.csv" ] || fail "invoices without BILLING.RPT wrote rows"
for f in clients jobs billing; do
    [ ! -s "$work/$f.err" ] || fail "$f said: $(cat "$work/$f.err")"
done

after=$(cd "$data" && sha256sum CLIENT.DAT 05-01-95.KRV BILLING.TMP korv.cfg)
[ "$before" = "$after" ] || fail "a data file changed under the export"
[ ! -e "$data/BILLING.RPT" ] || fail "the export made BILLING.RPT"

python3 - "$work" <<'PY' || fail "the CSV files did not read back as expected"
import csv, sys
work = sys.argv[1]
bad = []

def rows(name):
    with open(f"{work}/{name}.csv", newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))

def want(label, got, expected):
    if got != expected:
        bad.append(f"{label}: {got!r}, not {expected!r}")

clients = rows("clients")
want("client numbers", [r["client_number"] for r in clients], ["1", "3"])
want("client 1 name", clients[0]["name"], 'CAFÉ "LE COIN", LTD')
want("client 1 city", clients[0]["city"], "╔═╗ PORT")
want("client 1 billing", (clients[0]["billing_frequency"], clients[0]["billing"]), ("1", "Monthly"))
want("client 3 contact", clients[1]["contact"], "JOE")

jobs = rows("jobs")
want("job count", len(jobs), 1)
job = jobs[0]
for key, value in [("file", "05-01-95.KRV"), ("tracer", "1"), ("client_number", "3"),
                   ("client_name", "BETA COURIERS"), ("dest_name", 'BLUE, "HARBOUR" LTD'),
                   ("courier", "JONES"), ("courier_charge", "12"), ("courier_charge_value", "12"),
                   ("airline_charge", ""), ("airline_charge_value", "0"),
                   ("total_charge", "57.50"), ("total_charge_value", "57.5"),
                   ("billing_frequency", "2"), ("billing", "Immediate")]:
    want(f"job {key}", job[key], value)

billing = rows("billing")
want("billing count", len(billing), 1)
for key, value in [("client_name", "BETA COURIERS"), ("destination", "ZED, Z AND SONS"),
                   ("courier_charge", "10"), ("total_charge", "10.25"),
                   ("total_charge_value", "10.25"), ("job_date", "05-01-95"), ("job_number", "1")]:
    want(f"billing {key}", billing[0][key], value)

for line in bad:
    print("FAIL:", line)
sys.exit(1 if bad else 0)
PY

keys main M-f
sleep 0.3
keys main x
if rc=$(wait_end main); then
    [ "$rc" = 0 ] || fail "korvane ended with status $rc"
else
    fail "korvane did not end on File > Exit"
fi

finish "$ok"
