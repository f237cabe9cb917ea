#!/usr/bin/env bash
# zenaview /s on an X screen of two monitors side by side: the saver covers
# both, and the map always stands wholly on one of them, never across the
# seam. (Xvfb lays every screen of +xinerama over the same origin, and the
# toolkit reads monitors from RandR, so the two monitors are two outputs of
# a private X server on the dummy video driver.)
set -u
zenaview=$1
measure=$2
. "$(dirname "$0")/lib.bash"
setup_work

need Xorg
need xrandr
W=800 H=600   # each monitor
start_dummy_xorg '"test"' "" \
  "Modeline \"test\" 40.0 $W $((W + 50)) $((W + 100)) $((W + 150)) $H $((H + 10)) $((H + 20)) $((H + 30))" ||
  skip "$XORG_WHY"
xrandr --addmode DUMMY1 test 2>"$WORK/xrandr.err" &&
  xrandr --fb $((2 * W))x$H --output DUMMY0 --mode test --pos 0x0 \
    --output DUMMY1 --mode test --pos ${W}x0 2>>"$WORK/xrandr.err" ||
  skip "the dummy driver has no second output: $(cat "$WORK/xrandr.err")"
[ "$(xrandr --listactivemonitors | head -1)" = "Monitors: 2" ] || fail "monitors: $(xrandr --listactivemonitors)"

for run in 1 2 3 4; do
  skip_events
  ZENARA_GDI_CHECK=1 "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
  WIN=$(xdotool search --sync --onlyvisible --name '^Zenara$' | head -1)
  [ -n "$WIN" ] || fail "no saver window"
  geometry=$(xdotool getwindowgeometry "$WIN" | sed -n 's/ *Geometry: //p')
  [ "$geometry" = "$((2 * W))x$H" ] || fail "the saver covers $geometry, not both monitors"
  wait_event 'map shown' || fail "run $run: no map on the screen: $(cat "$WORK/out")"
  xwd -root -silent >"$WORK/screen.xwd" || fail "no screenshot"
  ink=$("$measure" "$WORK/screen.xwd" --where | sed -n 's/^ink=//p')
  IFS=, read -r left top right bottom <<<"$ink"
  [ -n "${bottom:-}" ] || fail "run $run: nothing on the screen"
  if [ "$right" -le "$W" ]; then side=left; elif [ "$left" -ge "$W" ]; then side=right; else
    fail "run $run: the map crosses the seam at x=$W (ink from x=$left to $right)"
  fi
  [ $((right - left)) -le "$H" ] || fail "run $run: the map is $((right - left)) wide, more than a monitor's $H"
  echo "run $run: the map stands on the $side monitor (x $left to $right)"
  xdotool key space
  wait_exit "$APP_PID" 2
  [ "$EXIT_STATUS" = "0" ] || fail "a key did not end the saver ($EXIT_STATUS)"
  APP_PID=
done
echo "1 passed, 0 failed"
