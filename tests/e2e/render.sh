#!/usr/bin/env bash
# zenaview --render: a PNG of the asked size with the frame in it; bad
# sizes and moments are refused with one line and status 2; /s without a
# display says so and fails.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY

ZENARA_GDI_CHECK=1 "$zenaview" --render "$WORK/sky.png" --size 640x480 --at 2026-12-22T21:30:00Z 2>"$WORK/err" \
  || fail "render failed: $(cat "$WORK/err")"
[ ! -s "$WORK/err" ] || fail "render printed: $(cat "$WORK/err")"
[ "$(png_size "$WORK/sky.png")" = "640x480" ] || fail "size $(png_size "$WORK/sky.png")"

# On a wide picture the map stands in the middle; --position random gives
# it the saver's random place, still wholly on the picture.
need convert
"$zenaview" --render "$WORK/wide.png" --size 1280x720 --at 2026-12-22T21:30:00Z || fail "wide render failed"
read -r w h x y <<<"$(convert "$WORK/wide.png" -format '%w %h %X %Y' -trim info: | tr -d '+')"
left=$x right=$((1280 - x - w))
[ $((left - right)) -le 2 ] && [ $((right - left)) -le 2 ] && [ "$left" -gt 200 ] \
  || fail "the map is not centred: ${w}x${h} at $x,$y"
"$zenaview" --render "$WORK/random.png" --size 1280x720 --at 2026-12-22T21:30:00Z --position random \
  || fail "--position random failed"
read -r w h x y <<<"$(convert "$WORK/random.png" -format '%w %h %X %Y' -trim info: | tr -d '+')"
[ "$x" -ge 0 ] && [ $((x + w)) -le 1280 ] && [ "$w" -ge 700 ] || fail "random place ${w}x${h} at $x,$y"

"$zenaview" --render "$WORK/default.png" --at 2000-01-01T12:00:00Z || fail "default size render failed"
[ "$(png_size "$WORK/default.png")" = "1024x1024" ] || fail "default size $(png_size "$WORK/default.png")"

for bad in "--size 0x100" "--size 100" "--size 100x" "--size x100" "--size -5x10" "--size 100x100x3" \
           "--size 99999x10" "--at 2026-13-01T00:00:00Z" "--at 2026-02-30T00:00:00Z" \
           "--at 2026-12-22 21:30:00" "--at yesterday" "--at" "--size" \
           "--position left" "--position"; do
  # shellcheck disable=SC2086
  "$zenaview" --render "$WORK/bad.png" $bad >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$bad' gave status $status"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "'$bad' printed: $(cat "$WORK/err")"
  [ ! -e "$WORK/bad.png" ] || fail "'$bad' wrote a picture"
done
"$zenaview" --render >/dev/null 2>"$WORK/err"; [ $? -eq 2 ] || fail "--render without a file"

"$zenaview" /s >/dev/null 2>"$WORK/err"
status=$?
[ "$status" -ne 0 ] || fail "/s without a display succeeded"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "/s without a display printed: $(cat "$WORK/err")"

# Anything else without a dash configures; with no display that is one
# clear line, no crash. An unknown dashed option is refused before that.
for arg in /c -C c words "" "/s/x"; do
  "$zenaview" "$arg" >/dev/null 2>"$WORK/err"
  status=$?
  [ "$status" -ne 0 ] && [ "$status" -lt 128 ] || fail "'$arg' gave status $status"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "'$arg' printed: $(cat "$WORK/err")"
done

for arg in --bogus -bogus; do
  "$zenaview" "$arg" >/dev/null 2>"$WORK/err"
  status=$?
  [ "$status" -eq 2 ] && [ "$(head -1 "$WORK/err")" = "zenaview: unknown option '$arg'" ] \
    || fail "'$arg' gave status $status: $(cat "$WORK/err")"
done

"$zenaview" --help | grep -q -- '--render' || fail "--help"
"$zenaview" --version | grep -q 'zenaview' || fail "--version"
echo "1 passed, 0 failed"
