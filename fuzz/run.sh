#!/usr/bin/env bash
# fuzz/run.sh BUILD_DIR [SECONDS]: runs every fuzz target built in BUILD_DIR/fuzz for SECONDS
# (20) each, on a copy of its seed corpus (the repository's corpus is not written). A target
# that finds a fault leaves the input in BUILD_DIR/fuzz-artifacts/ and the run ends with 1.
set -uo pipefail
build=${1:?usage: fuzz/run.sh BUILD_DIR [SECONDS]}
seconds=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=${target##*/}
    mkdir -p "$work/$name"
    [ -d "$here/corpus/$name" ] && cp "$here/corpus/$name"/* "$work/$name/" 2>/dev/null
    echo "fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=0 \
        -artifact_prefix="$artifacts/$name-" "$work/$name" >"$work/$name.log" 2>&1; then
        echo "FAULT in $name:"
        tail -40 "$work/$name.log"
        status=1
    fi
done
exit $status
