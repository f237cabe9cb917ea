#!/usr/bin/env bash
# Moments far from today: --render --at takes any second of the years 1 to
# 9999 and names that range when it refuses one; 8 s past the last second
# of 32-bit time the picture differs from that second's in the caption line
# and in the few pixels the sky turns in 8 s (not a sky of 1901); and the real clock (faked past 2038) draws what --at draws.
set -u
zenaview=$1
here="$(dirname "$0")"
. "$here/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY

render() {  # FILE MOMENT
  "$zenaview" --render "$WORK/$1" --size 640x480 --at "$2" 2>"$WORK/err" \
    || fail "render at $2 failed: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "render at $2 printed: $(cat "$WORK/err")"
  [ "$(png_size "$WORK/$1")" = "640x480" ] || fail "render at $2: size $(png_size "$WORK/$1")"
}

render last32.png 2038-01-19T03:14:07Z
render later.png 2038-01-19T03:14:15Z
render y2100.png 2100-01-01T00:00:00Z
render year1.png 0001-01-01T00:00:00Z
render y9999.png 9999-12-31T23:59:59Z

# The same minute's sky: the caption line (the top text row) differs, and
# below it only what 8 s of the sky's turn moves (about 3000 pixels of lines
# and dots at 640x480; a jump
# to 1901 changes some 57000).
read -r first last moved <<<"$(python3 "$here/png_rows.py" "$WORK/last32.png" "$WORK/later.png" 30)"
[ "$first" != "none" ] && [ "$first" -lt 30 ] || fail "8 seconds later the captions are the same"
[ "$moved" -lt 10000 ] || fail "8 seconds past 2038-01-19T03:14:07Z $moved pixels of the sky differ"

for bad in 0000-12-31T23:59:59Z 10000-01-01T00:00:00Z; do
  "$zenaview" --render "$WORK/bad.png" --at "$bad" 2>"$WORK/err"
  [ $? -eq 2 ] || fail "--at $bad was taken"
  grep -q '0001-01-01T00:00:00Z to 9999-12-31T23:59:59Z' "$WORK/err" || fail "--at $bad: $(cat "$WORK/err")"
  [ ! -e "$WORK/bad.png" ] || fail "--at $bad wrote a picture"
done

# The real clock, stopped at a moment past 2038, draws the same picture as
# --at that moment (captions included).
command -v faketime >/dev/null || fail "faketime is missing (scripts/bootstrap installs it)"
for moment in "2038-01-19 03:14:15" "2100-01-01 00:00:00"; do
  iso="${moment/ /T}Z"
  render at.png "$iso"
  # (A sanitized build lets the preloaded clock come before its runtime.)
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0" \
    faketime -f "$moment" "$zenaview" --render "$WORK/clock.png" --size 640x480 2>"$WORK/err" \
    || fail "render on the clock at $moment failed: $(cat "$WORK/err")"
  [ "$(python3 "$here/png_rows.py" "$WORK/at.png" "$WORK/clock.png")" = "none" ] \
    || fail "the clock at $moment drew another picture than --at $iso"
done
echo "1 passed, 0 failed"
