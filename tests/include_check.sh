#!/usr/bin/env bash
# The layering check itself: it accepts a tree that keeps the layers and names the file and
# line of an include that reaches up (or sideways between folders of forms).
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
check="$source_dir/tools/check-includes"
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
cd "$tree"
git init -q .
mkdir -p dos core jobs billing app
printf '#include "dos/error.h"\n#include <string>\n' > core/files.cpp
printf '#include "core/files.h"\n' > jobs/main_form.cpp
printf '#include "jobs/main_form.h"\n#include "billing/run.h"\n' > app/main.cpp
bash "$check" "$tree" || { echo "a layered tree was refused"; exit 1; }

cases=(
  "core/up.cpp|#include \"jobs/main_form.h\"|core/up.cpp:2: core may not include \"jobs/main_form.h\""
  "dos/up.h|#include \"toolkit/form.h\"|dos/up.h:2: dos may not include \"toolkit/form.h\""
  "billing/side.cpp|  #  include \"jobs/main_form.h\"|billing/side.cpp:2: billing may not include \"jobs/main_form.h\""
)
for c in "${cases[@]}"; do
  IFS='|' read -r file line want <<<"$c"
  printf '// a file\n%s\n' "$line" > "$file"
  if out=$(bash "$check" "$tree" 2>&1); then
    echo "not refused: $file"; exit 1
  fi
  [ "$out" = "$want" ] || { echo "for $file: got '$out', want '$want'"; exit 1; }
  rm "$file"
done
# An exported tree (no git): the program's own sources are listed and pass, a reaching include
# in them is still found, and a tree with no sources is refused rather than passed.
exported=$(mktemp -d)
trap 'rm -rf "$tree" "$exported"' EXIT
(cd "$source_dir" && tar -c --exclude='./build*' --exclude='./.git' --exclude='./run' .) |
  tar -x -C "$exported"
bash "$check" "$exported" || { echo "the exported tree was refused"; exit 1; }
printf '#include "app/about.h"\n' >> "$exported/dos/basic.h"
if bash "$check" "$exported" 2>/dev/null; then
  echo "an exported tree was not checked"; exit 1
fi
empty=$(mktemp -d)
if out=$(bash "$check" "$empty" 2>&1); then
  rmdir "$empty"; echo "a tree without sources passed"; exit 1
fi
rmdir "$empty"
case "$out" in
  *"no sources found"*) ;;
  *) echo "a tree without sources: '$out'"; exit 1 ;;
esac
echo ok
