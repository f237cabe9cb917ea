#!/usr/bin/env bash
# HiDPI: at scale 2 the map keeps its proportions. Rendered with --scale 2 on
# a picture twice as large, and shown full screen with GDK_SCALE=2 on an X
# screen twice as large, the compass letters are twice as tall and every
# frame line twice as wide as at scale 1 (the display mode's own HiDPI, from
# Xft.dpi, is measured with the display mode). Bad --scale values are
# refused.
set -u
zenaview=$1
measure=$2
. "$(dirname "$0")/lib.bash"
setup_work
empty_sky_settings  # the frame alone is measured

# --render --scale.
unset DISPLAY WAYLAND_DISPLAY
for k in 1 2; do
  side=$((1024 * k))
  ZENARA_GDI_CHECK=1 "$zenaview" --render "$WORK/render$k.png" --size "${side}x${side}" --scale "$k" \
    --at 2026-12-22T04:00:00Z 2>"$WORK/err" || fail "render at scale $k: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "render at scale $k printed: $(cat "$WORK/err")"
  [ "$(png_size "$WORK/render$k.png")" = "${side}x${side}" ] || fail "scale $k size $(png_size "$WORK/render$k.png")"
done
compare_frames "$WORK/render1.png" "$WORK/render2.png" 2 "--render"

for bad in "--scale 0" "--scale 5" "--scale two" "--scale 2.5" "--scale" "--size 1025x1024 --scale 2"; do
  # shellcheck disable=SC2086
  "$zenaview" --render "$WORK/bad.png" $bad >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$bad' gave status $status"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "'$bad' printed: $(cat "$WORK/err")"
  [ ! -e "$WORK/bad.png" ] || fail "'$bad' wrote a picture"
done

# Full screen under Xvfb, GDK_SCALE 1 and 2 on square screens (the map then
# fills the screen, so the measurer finds it at the top left).
for k in 1 2; do
  side=$((1024 * k))
  start_xvfb "${side}x${side}"
  skip_events
  GDK_SCALE=$k ZENARA_GDI_CHECK=1 "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_event 'map shown' || fail "no map at GDK_SCALE=$k: $(cat "$WORK/out")"
  kill -0 "$APP_PID" 2>/dev/null || fail "saver ended by itself: $(cat "$WORK/out")"
  xwd -root -silent >"$WORK/screen$k.xwd" || fail "no screenshot"
  xdotool key space
  wait_exit "$APP_PID" 2
  [ "$EXIT_STATUS" = "0" ] || fail "a key did not end the saver at GDK_SCALE=$k ($EXIT_STATUS)"
  ! grep -q 'never deleted' "$WORK/out" || fail "$(cat "$WORK/out")"
  APP_PID=
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null; XVFB_PID=
done
compare_frames "$WORK/screen1.xwd" "$WORK/screen2.xwd" 2 "GDK_SCALE"
echo "1 passed, 0 failed"
