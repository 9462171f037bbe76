#!/usr/bin/env bash
# korvane end to end in the locales and on the terminal types an office meets: every byte it
# sends to the terminal is recorded and must be one that the locale's character set shows
# (line drawing through the terminal's own set where the locale has no box characters). A
# client whose name holds accented letters is shown in the locale's characters (or as plain
# letters in ASCII), and a new client typed in (with an accented letter where the locale has
# it: UTF-8 or Latin-1 bytes) is stored in CLIENT.DAT in the PC character set.
set -u
. "$(dirname "$0")/lib.bash"
e2e_program korvane app/korvane
e2e_program check tests/e2e/codeset_check
e2e_setup korv-locales
need tmux faketime

# LOCALE TERM: the rows of the table. (tmux, which shows the screen to the script, reads what
# it is sent as UTF-8: a set whose box characters lie above 127, as KOI8-R's, would not read.)
table=(
    "C.UTF-8 xterm-256color"
    "C xterm-256color"
    "POSIX vt220"
    "fr_FR.ISO-8859-1 xterm-256color"
    "fr_FR.ISO-8859-1 linux"
)

# hex TEXT: the bytes of TEXT as tmux send-keys -H takes them.
hex() { printf %s "$1" | od -An -tx1; }
# has FILE BYTES: FILE holds BYTES (a printf format).
has() { LC_ALL=C grep -qF -- "$(printf "$2")" "$1"; }

rows=0
for row in "${table[@]}"; do
    read -r loc term <<<"$row"
    codeset=$(LC_ALL=$loc "$check" --codeset 2>/dev/null) || {
        echo "$loc is not installed: row skipped"
        continue
    }
    rows=$((rows + 1))
    name=k$rows
    data="$work/$name"
    mkdir "$data"
    printf '%-30s%-30s%-30s%-15s%-20s\001\000' "CAF$(printf '\202') REN$(printf '\202')" \
        "1 RUE DU PORT" "BREST" "207-555-0101" "MARIE" >"$data/CLIENT.DAT"
    printf '"Acme","LPT1"\r\n' >"$data/korv.cfg"

    launch "$name" -C "$data" -t "$term" -L "$loc" -O -e -T '1995-05-01 10:00:00' "$korvane"
    if ! wait_for "$name" "Press Enter"; then
        fail "$row: no About box; korvane said: $(cat "$work/$name.err" 2>/dev/null)"
        continue
    fi
    keys "$name" Enter
    wait_for "$name" "File: 05-01-95.KRV" || { fail "$row: no main screen"; continue; }
    keys "$name" Enter
    wait_for "$name" "Active Client List" || { fail "$row: no client list"; continue; }
    keys "$name" M-a
    wait_for "$name" "Client #:2" || { fail "$row: no client editor"; continue; }
    # The new client's name: CAFE NOIR with an E acute as the locale's terminal sends it.
    case $codeset in
        UTF-8) keys "$name" -H $(hex "CAFÉ NOIR") && stored=$(printf 'CAF\220 NOIR') ;;
        ISO-8859-1) keys "$name" -H $(hex "CAF") c9 $(hex " NOIR") && stored=$(printf 'CAF\220 NOIR') ;;
        *) text "$name" "CAFE NOIR" && stored="CAFE NOIR" ;;
    esac
    keys "$name" Enter
    for field in "2 QUAI OUEST" "BREST" "207-555-0177"; do
        text "$name" "$field"
        keys "$name" Enter
    done
    text "$name" "ANNE"
    keys "$name" Tab Enter
    wait_for "$name" "Save client record ?" || fail "$row: no save question"
    keys "$name" Enter
    wait_for "$name" "Client #:3" || fail "$row: the client was not saved"
    check_field "$data/CLIENT.DAT" 127 30 "$stored"

    # The search lists both clients: their names in the locale's characters.
    keys "$name" M-x
    wait_gone "$name" "Client Input" || fail "$row: Exit left the client editor open"
    keys "$name" Enter
    wait_for "$name" "Active Client List" || { fail "$row: the client list does not open again"; continue; }
    keys "$name" M-s
    wait_for "$name" "Please input a search-string:" || fail "$row: no search question"
    text "$name" "caf"
    keys "$name" Enter
    wait_for "$name" "207-555-0177" || fail "$row: the search does not list the new client"
    case $codeset in
        UTF-8) has "$work/$name.out" 'CAF\303\251 REN\303\251' || fail "$row: the e acute not sent in UTF-8" ;;
        ISO-8859-1) has "$work/$name.out" 'CAF\351 REN\351' || fail "$row: the e acute not sent in Latin-1" ;;
        *) wait_for "$name" "CAFe RENe" || fail "$row: the e acute not shown as a plain e" ;;
    esac
    menu "$name" f x
    rc=$(wait_end "$name")
    [ "$rc" = 0 ] || fail "$row: status $rc: $(cat "$work/$name.err")"

    report=$(LC_ALL=$loc "$check" "$work/$name.out" 2>&1) ||
        fail "$row: a byte the terminal cannot show: $report"
    case $codeset in
        UTF-8) ;;
        *) [[ $report != *" 0 line-drawing"* ]] || fail "$row: no line drawing: $report" ;;
    esac
done
[ "$rows" -gt 0 ] || {
    echo "no locale of the table is installed: skipped"
    exit 77
}

finish "korvane sends only what each locale's character set shows, and stores typed text in CP437"
