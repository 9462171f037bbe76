#!/usr/bin/env bash
# placo end to end: copies over files that are already in the destination. On a disk that
# fills up in the middle of a copy (a file size limit), the older file stands as it was and no
# temporary file is left; the next run, with room, replaces it with a whole copy.
set -u
. "$(dirname "$0")/placo_common.bash"

need tmux
make_machine

printf '2\r\nN\r\nTest Tool\r\nD:\\TOOL\r\nN\r\nN\r\nE\r\nTOOL.EXE\r\nBIG.DAT\r\n' \
    >"$origin/placoset.cfg"
printf 'new tool\r\n' >"$origin/TOOL.EXE"
head -c 3000000 /dev/urandom >"$origin/BIG.DAT"
mkdir "$work/d/TOOL"
printf 'old tool\r\n' >"$work/d/TOOL/TOOL.EXE"
head -c 100000 /dev/urandom >"$work/d/TOOL/BIG.DAT"
cp "$work/d/TOOL/BIG.DAT" "$work/big.old"

# install NAME [LIMIT]: a run to the default destination, with files limited to LIMIT blocks
# of 1 KB when given (the limit's signal ignored, so that a write fails as on a full disk).
install() {
    local limit=${2:-unlimited}
    launch "$1" -C "$origin" -e sh -c "trap '' XFSZ; ulimit -f $limit; exec \"\$0\"" "$placo"
    wait_for "$1" "Continue..(Y/n):" || fail "$1: no welcome"
    text "$1" "y"
    wait_for "$1" "Directory name: D:\\TOOL" || fail "$1: no destination prompt"
    keys "$1" Enter
}

install full 1000
wait_for full "Not enough space on Drive" || fail "full disk: no box"
keys full Enter
wait_for full "Press Enter to install to default" || fail "full disk: not back at the prompt"
keys full Escape
rc=$(wait_end full)
[ "$rc" = 0 ] || fail "full disk: status $rc: $(cat "$work/full.err")"
same_bytes "$work/d/TOOL/TOOL.EXE" 'new tool\r\n' || fail "full disk: TOOL.EXE not copied"
cmp -s "$work/big.old" "$work/d/TOOL/BIG.DAT" || fail "full disk: the older BIG.DAT was changed"
[ "$(ls -A "$work/d/TOOL" | tr '\n' ' ')" = "BIG.DAT TOOL.EXE " ] ||
    fail "full disk: left in the destination: $(ls -A "$work/d/TOOL")"

install room
wait_for room "Installation complete..." || fail "with room: no completion"
keys room Enter
rc=$(wait_end room)  # the closing screen ends by itself
[ "$rc" = 0 ] || fail "with room: status $rc: $(cat "$work/room.err")"
cmp -s "$origin/BIG.DAT" "$work/d/TOOL/BIG.DAT" || fail "with room: BIG.DAT not copied whole"
[ "$(ls -A "$work/d/TOOL" | tr '\n' ' ')" = "BIG.DAT TOOL.EXE " ] ||
    fail "with room: left in the destination: $(ls -A "$work/d/TOOL")"

finish "placo keeps the older file when a copy over it fails"
