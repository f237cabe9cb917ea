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

# How long the writer takes to start and finish a few writes here: the kills
# fall anywhere from its start to that long after.
start=$(date +%s%N)
"$writer" write "$file" 4 || fail "the writer cannot write"
window_ms=$(( ($(date +%s%N) - start) / 1000000 + 1 ))
kills=200
last=0
advanced=0
mid_write=0   # kills that left a temporary file: in the middle of a write
for round in $(seq "$kills"); do
  "$writer" write "$file" &
  pid=$!
  delay=$((RANDOM * 32768 + RANDOM))
  delay=$((delay % window_ms))
  sleep "$((delay / 1000)).$(printf '%03d' $((delay % 1000)))"  # the moment of the kill
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  result=$("$writer" check "$file" "$last") || fail "after kill $round: $result"
  read -r now temporaries <<<"$result"
  [ "$temporaries" = "1" ] && mid_write=$((mid_write + 1))
  [ "$now" -gt "$last" ] && advanced=$((advanced + 1))
  last=$now
done
[ "$advanced" -gt $((kills / 4)) ] || fail "the writer got through only $advanced times in $kills"
[ "$mid_write" -gt 0 ] || fail "no kill landed in the middle of a write"
echo "profile_kill: $kills kills within ${window_ms} ms of the start, generation $last reached, $advanced kills after a finished write, $mid_write in the middle of one"
echo "1 passed, 0 failed"
