#!/usr/bin/env bash
# zenaview /s on a real X server ends on a turn of the mouse wheel (X11
# buttons 4 and 5 up and down, 6 and 7 sideways) as it does on a button,
# with status 0.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
start_xvfb 1024x768

for button in 4 7; do
  skip_events
  "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_event 'map shown' || fail "no map on the screen: $(cat "$WORK/out")"
  kill -0 "$APP_PID" 2>/dev/null || fail "saver ended by itself: $(cat "$WORK/out")"
  xdotool click "$button"
  wait_exit "$APP_PID" 2
  [ "$EXIT_STATUS" = "0" ] || fail "wheel button $button did not end the saver with status 0 ($EXIT_STATUS)"
  APP_PID=
done
echo "1 passed, 0 failed"
