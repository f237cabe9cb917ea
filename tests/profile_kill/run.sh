#!/usr/bin/env bash
# kill -9 of a process in the middle of writing a profile file, many times at
# random moments: each time the file is the old or a newer one as a whole,
# never a mixture, and the temporary files of killed writes do not pile up
# (the next write clears them away).
set -u
writer=$1
fail() { echo "FAIL: $*"; exit 1; }
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
file="$WORK/zenara/control.ini"
mkdir -p "$WORK/zenara"
"$writer" init "$file" || fail "cannot make the first file"

kills=200
last=0
advanced=0
for round in $(seq "$kills"); do
  "$writer" write "$file" &
  pid=$!
  # From at once to a few writes in.
  sleep "0.$(printf '%03d' $((RANDOM % 40)))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  now=$("$writer" check "$file" "$last") || fail "after kill $round: $now"
  [ "$now" -gt "$last" ] && advanced=$((advanced + 1))
  last=$now
done
[ "$advanced" -gt $((kills / 4)) ] || fail "the writer got through only $advanced times in $kills"
echo "profile_kill: $kills kills, generation $last reached, $advanced kills after a finished write"
echo "1 passed, 0 failed"
