#!/usr/bin/env bash
# placo end to end: an installation into a new directory in tmux, with the PATH update, checked
# on disk: the files copied byte for byte, AUTOEXEC.BAT rewritten and the old one kept as
# AUTOEXEC.XXX.
set -u
. "$(dirname "$0")/placo_common.bash"

expect_no_terminal "$placo"
need tmux
make_machine

printf '2\r\nN\r\nTest Tool\r\nC:\\TOOL\r\nN\r\nY\r\nN\r\nTOOL.EXE\r\nTOOL.DAT\r\n' \
    >"$origin/placoset.cfg"
head -c 50000 /dev/urandom >"$origin/tool.exe"
printf 'data\r\n' >"$origin/TOOL.DAT"
printf '@ECHO OFF\r\nPATH C:\\DOS;C:\\WINDOWS\r\nSET TEMP=C:\\TEMP\r\n' >"$work/c/AUTOEXEC.BAT"
cp "$work/c/AUTOEXEC.BAT" "$work/autoexec.orig"

start install
wait_for install "Continue installation...(Y/n)?:" || fail "no welcome"
text install "y"
wait_for install "Directory name: C:\\TOOL" || fail "no destination prompt"
text install 'c:\newapp'
keys install Enter
wait_for install "Installation complete..." || fail "no completion"
wait_for install "Press Any Key to leave installation program..." || fail "no leave hint"
keys install Enter
wait_for install "Change path now or not (y/N):" || fail "no PATH offer"
wait_for install "C:\\DOS;C:\\WINDOWS;C:\\NEWAPP;" || fail "no suggested path"
text install "y"
wait_for install "Old AUTOEXEC.BAT file has been saved as AUTOEXEC.XXX" || fail "no success lines"
keys install Enter
rc=$(wait_end install)
[ "$rc" = 0 ] || fail "the installation ended with status $rc: $(cat "$work/install.err")"

cmp -s "$origin/tool.exe" "$work/c/NEWAPP/TOOL.EXE" || fail "TOOL.EXE not copied byte for byte"
cmp -s "$origin/TOOL.DAT" "$work/c/NEWAPP/TOOL.DAT" || fail "TOOL.DAT not copied byte for byte"
same_bytes "$work/c/AUTOEXEC.BAT" \
    '@ECHO OFF\r\nPATH C:\\DOS;C:\\WINDOWS;C:\\NEWAPP;\r\nSET TEMP=C:\\TEMP\r\n' ||
    fail "AUTOEXEC.BAT holds other bytes"
cmp -s "$work/autoexec.orig" "$work/c/AUTOEXEC.XXX" || fail "AUTOEXEC.XXX is not the old file"

finish "placo installs into a new directory and updates the PATH"
