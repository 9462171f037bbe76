# Shared by the placo end-to-end scripts: the program and a machine of temporary directories
# mapped as drives, on top of the common end-to-end plumbing.
. "$(dirname "${BASH_SOURCE[0]}")/lib.bash"

e2e_program placo installer/placo
e2e_setup placo-e2e

# The machine: C: and D: are directories under $work; the origin is C:\SETUP with its
# devices.cfg.
make_machine() {
    mkdir -p "$work/c/SETUP" "$work/c/DOS" "$work/d"
    origin="$work/c/SETUP"
    cat >"$origin/devices.cfg" <<CFG
# the test machine
C: = $work/c
D: = $work/d
SOUND = off
PATH = C:\\DOS;C:\\WINDOWS
CFG
}

# start NAME [ARG...]: placo in the origin in an 80 x 25 window; its exit status lands in
# $work/NAME.rc, its error output in $work/NAME.err.
start() {
    local name=$1
    shift
    launch "$name" -C "$origin" -e "$placo" "$@"
}
