#!/usr/bin/env bash
# The command lines of korvane, placo and korvane-export, where no terminal is needed: --help
# in lines of at most 80 columns, -h as --help, a wrong argument named with status 2,
# --help and --version to a full disk (/dev/full) reported with status 1, and a devices.cfg
# line that is wrong reported with the program's name, the file, the line number, what is
# wrong and the text of the line (status 2).
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_program placo installer/placo
e2e_program export export/korvane-export
e2e_setup korv-cmdline

cd "$work" || exit 1
for program in korvane placo export; do
    name=$(basename "${!program}")
    "${!program}" --help >"$work/help" 2>"$work/err"
    [ $? = 0 ] || fail "$name --help: not status 0"
    [ -s "$work/err" ] && fail "$name --help: standard error: $(cat "$work/err")"
    grep -q "^Usage: $name" "$work/help" || fail "$name --help: no usage line"
    wide=$(awk 'length > 80' "$work/help")
    [ -z "$wide" ] || fail "$name --help: lines over 80 columns: $wide"
    "${!program}" -h >"$work/h" 2>&1
    cmp -s "$work/help" "$work/h" || fail "$name -h is not --help"
    for option in --help --version; do
        "${!program}" "$option" >/dev/full 2>"$work/err"
        rc=$?
        [ "$rc" = 1 ] || fail "$name $option >/dev/full: status $rc, not 1"
        grep -q "^$name: cannot write to standard output" "$work/err" ||
            fail "$name $option >/dev/full: $(cat "$work/err")"
    done
done

# program | arguments | what standard error says
while IFS='|' read -r program args want; do
    # shellcheck disable=SC2086 # the arguments split on blanks
    "${!program}" $args </dev/null >"$work/out" 2>"$work/err"
    rc=$?
    what="$program $args"
    [ "$rc" = 2 ] || fail "$what: status $rc, not 2"
    [ -s "$work/out" ] && fail "$what: standard output: $(cat "$work/out")"
    grep -qF -- "$want" "$work/err" || fail "$what: no '$want' in: $(cat "$work/err")"
    grep -qF -- "--help'." "$work/err" || fail "$what: does not point to --help: $(cat "$work/err")"
done <<'TABLE'
korvane|--bogus|korvane: unknown argument '--bogus'
korvane|office|korvane: unknown argument 'office'
korvane|-h -h|korvane: takes one argument at most, not 2
placo|--bogus|placo: unknown option '--bogus'
placo|SETUP --help|placo: --help stands alone
export|--bogus clients|korvane-export: unknown option '--bogus'
export|customers|korvane-export: unknown command 'customers'
TABLE

# devices.cfg: what is wrong with the line, named by the program that reads it, on a terminal
# the programs can use (they look at the terminal first).
mkdir "$work/dir"
printf '# the printers\r\nC: = /\r\nLPT1 = printer\r\n' >"$work/dir/devices.cfg"
need tmux
for program in korvane placo; do
    launch "$program" -C "$work/dir" -e "${!program}"
    rc=$(wait_end "$program")
    [ "$rc" = 2 ] || fail "$program with a wrong devices.cfg: status $rc, not 2"
    want="$program: devices.cfg:3: a printer port takes file:PATH, pipe:COMMAND, device:PATH or pdf:DIR: LPT1 = printer"
    [ "$(tr -d '\r' <"$work/$program.err")" = "$want" ] ||
        fail "$program with a wrong devices.cfg said: $(cat "$work/$program.err")"
done

finish "the command lines of korvane, placo and korvane-export: ok"
