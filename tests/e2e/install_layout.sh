#!/usr/bin/env bash
# cmake --install into a staging directory (DESTDIR) lays the programs out as Debian does:
# the three programs in usr/bin, the help text and the demo office in usr/share/korvane, the
# manual pages in usr/share/man, nothing else but the documents. The manual pages render with
# man -l without a warning, in 80 columns, with the sections a manual page has. The installed
# korvane, started in a data directory without KORV.HLP, shows the installed help text. The
# Debian package made by cpack holds the same files under /usr and declares its dependencies.
set -u
. "$(dirname "$0")/lib.bash"

e2e_program korvane app/korvane
e2e_setup korv-install
command -v cmake >/dev/null || {
    echo "cmake is missing: skipped"
    exit 77
}

stage="$work/stage"
if ! DESTDIR="$stage" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1; then
    fail "cmake --install failed: $(tail -5 "$work/install.log")"
    finish
fi

# The layout.
for program in korvane placo korvane-export; do
    [ -x "$stage/usr/bin/$program" ] || fail "no program usr/bin/$program"
done
for file in usr/share/korvane/KORV.HLP \
    usr/share/man/man1/korvane.1.gz usr/share/man/man1/placo.1.gz \
    usr/share/man/man1/korvane-export.1.gz usr/share/man/man5/devices.cfg.5.gz \
    usr/share/korvane/demo/CLIENT.DAT usr/share/korvane/demo/korv.cfg \
    usr/share/korvane/demo/devices.cfg usr/share/korvane/demo/12-07-26.KRV \
    usr/share/doc/korvane/README.md; do
    [ -f "$stage/$file" ] || fail "no $file"
done
cmp -s "$stage/usr/share/korvane/KORV.HLP" "${KORV_SOURCE_DIR:-$(dirname "$0")/../..}/data/KORV.HLP" ||
    fail "usr/share/korvane/KORV.HLP is not the shipped help text"
others=$(cd "$stage" && find . -type f -o -type l | sed 's|^\./||' |
    grep -vE '^usr/(bin/(korvane|placo|korvane-export)|share/korvane/.+|share/man/man[15]/[a-z.-]+\.[15]\.gz|share/doc/korvane/.+)$')
[ -z "$others" ] || fail "installed outside the layout: $others"

# The manual pages.
if command -v man >/dev/null; then
    for page in "$stage"/usr/share/man/man1/*.gz "$stage"/usr/share/man/man5/*.gz; do
        name=$(basename "$page" .gz)
        MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -E UTF-8 -l "$page" >"$work/page" 2>"$work/warnings"
        [ -s "$work/warnings" ] && fail "$name: man warns: $(head -3 "$work/warnings")"
        for section in NAME SYNOPSIS DESCRIPTION FILES "EXIT STATUS" EXAMPLES; do
            grep -q "^$section\$" "$work/page" || fail "$name: no section $section"
        done
        wide=$(awk 'length > 80' "$work/page")
        [ -z "$wide" ] && continue
        fail "$name: lines wider than 80 columns: $wide"
    done
    # The check sees a page that is wrong.
    printf '.TH X 1\n.SH NAME\n.XQ x\n' >"$work/bad.1"
    MANWIDTH=80 man --warnings -l "$work/bad.1" >/dev/null 2>"$work/warnings"
    [ -s "$work/warnings" ] || fail "man --warnings said nothing of an unknown macro"
else
    echo "man is missing: the manual pages are not rendered"
fi

# The installed korvane reads the installed help text when the data directory has none.
if command -v tmux >/dev/null; then
    mkdir "$work/data"
    launch main -C "$work/data" -e "$stage/usr/bin/korvane"
    wait_for main "No Setup 'KORV.CFG' file found" || fail "no first message of an empty office"
    keys main Enter
    wait_for main "System Date:" || fail "no About box"
    keys main Enter
    wait_for main "File:" || fail "no main screen"
    menu main h g
    wait_for main "Information" || fail "no help viewer"
    wait_for main "GENERAL USE" || fail "the installed help text is not shown: $(screen main)"
    lacks main "missing" || fail "the help file was reported missing"
    menu main f x
    wait_gone main "Information" || fail "File > Exit did not close the help viewer"
    menu main f x
    [ "$(wait_end main)" = 0 ] || fail "korvane did not end with status 0"
    [ -e "$work/data/KORV.HLP" ] && fail "the help text was copied into the data directory"
else
    echo "tmux is missing: the installed korvane is not run"
fi

# The Debian package.
if command -v cpack >/dev/null && command -v dpkg-deb >/dev/null; then
    if cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1; then
        deb=$(ls "$work"/package/korvane_*.deb 2>/dev/null | head -1)
        if [ -z "$deb" ]; then
            fail "cpack made no korvane_*.deb: $(ls "$work/package")"
        else
            dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./||; s|/$||' >"$work/contents"
            for file in usr/bin/korvane usr/bin/placo usr/bin/korvane-export \
                usr/share/korvane/KORV.HLP usr/share/man/man1/korvane.1.gz \
                usr/share/man/man5/devices.cfg.5.gz usr/share/korvane/demo/CLIENT.DAT; do
                grep -qx "$file" "$work/contents" || fail "the package lacks $file"
            done
            depends=$(dpkg-deb -f "$deb" Depends)
            for package in libncursesw6 libfreetype6 zlib1g libsqlite3-0 fonts-dejavu-core; do
                case "$depends" in
                    *"$package"*) ;;
                    *) fail "the package does not depend on $package: $depends" ;;
                esac
            done
            [ "$(dpkg-deb -f "$deb" Package)" = korvane ] || fail "the package is not named korvane"
        fi
    else
        fail "cpack failed: $(tail -5 "$work/cpack.log")"
    fi
else
    echo "cpack or dpkg-deb is missing: the package is not made"
fi

finish "the install layout, the manual pages and the package: ok"
