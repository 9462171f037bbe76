#!/usr/bin/env bash
# The layering check itself: it accepts a tree that keeps the layers and names the file and
# line of an include that reaches up (or sideways between folders of forms).
set -euo pipefail
check="$(cd "$(dirname "$0")/.." && pwd)/tools/check-includes"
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
echo ok
