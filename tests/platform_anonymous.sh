#!/usr/bin/env bash
# The platform layer never names the program: its sources hold neither the
# command's name nor the program's (comments included). The names come in
# the program's hooks (ScreenSaverHooks). Lists every line that breaks it.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
found=$(grep -rniE 'zenaview|zenara' "$root"/platform --include='*.cpp')
if [ -n "$found" ]; then
  echo "platform sources name the program:"
  echo "$found"
  exit 1
fi
echo "1 passed, 0 failed"
