#!/usr/bin/env bash
# zenaview /s on a real X server: the full-screen window shows the map, a
# key ends it with status 0 within a second, a mouse move of 2 pixels does
# not end it, one of 5 pixels does; drawing options after /s hold for the
# run, and a bad or unknown one stops it at once with status 2. On an X
# server the saver loads neither the toolkit nor anything of OpenGL, and
# it is the X11 saver even when the toolkit was opened for a Wayland
# display that could not be reached.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
start_xvfb 1280x1024

# The pointer stays where the server put it (the middle of the screen) until
# the saver's window is up; the saver measures moves from there.
start_saver() {
  skip_events
  ZENARA_GDI_CHECK=1 "$zenaview" /s "$@" >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_event 'map shown' || fail "no map on the screen: $(cat "$WORK/out")"
  kill -0 "$APP_PID" 2>/dev/null || fail "saver ended by itself: $(cat "$WORK/out")"
}

# A key ends it within a second, with status 0; the frame was on screen.
start_saver
loaded=$(awk '{ print $6 }' "/proc/$APP_PID/maps" | grep -E 'zenaview-gtk|libgtk|libgdk-|libGL|libEGL|_dri|libLLVM' | sort -u)
[ -z "$loaded" ] || fail "the saver on X11 loaded the toolkit or OpenGL: $loaded"
xwd -root -silent >"$WORK/root.xwd" || fail "no screenshot"
# The map is on the screen: star dots (white) by the hundred, and the
# horizon circle in one of the frame's twilight colours.
stars=$(xwd_count "$WORK/root.xwd" ffffff)
[ "$stars" -gt 300 ] || fail "only $stars white pixels: no stars on the screen"
frame=0
for colour in 808080 000080 800000 0000ff; do
  n=$(xwd_count "$WORK/root.xwd" $colour)
  [ "$n" -gt "$frame" ] && frame=$n
done
[ "$frame" -gt 2000 ] || fail "no horizon circle in a frame colour ($frame pixels)"
xdotool key space
wait_exit "$APP_PID" 1
[ "$EXIT_STATUS" = "0" ] || fail "a key did not end the saver with status 0 ($EXIT_STATUS)"
! grep -q 'never deleted' "$WORK/out" || fail "$(cat "$WORK/out")"
APP_PID=

# A move of 2 pixels keeps it running; one of 5 pixels ends it.
start_saver
read -r px py <<<"$(xdotool getmouselocation | sed 's/x:\([0-9]*\) y:\([0-9]*\).*/\1 \2/')"
xdotool mousemove $((px + 2)) "$py"
sleep 1  # nothing answers a move that keeps the saver: time for it to act, if it wrongly did
kill -0 "$APP_PID" 2>/dev/null || fail "a move of 2 pixels ended the saver"
xdotool mousemove $((px + 5)) "$py"
wait_exit "$APP_PID" 2
[ "$EXIT_STATUS" = "0" ] || fail "a move of 5 pixels did not end the saver ($EXIT_STATUS)"
APP_PID=
# Options after /s: no star brighter than magnitude -2, no deep sky, no
# Sun, Moon or planets: hardly a white pixel.
start_saver --star-limit -2 --no-deep-sky --no-solar-system
xwd -root -silent >"$WORK/root.xwd" || fail "no screenshot"
stars=$(xwd_count "$WORK/root.xwd" ffffff)
[ "$stars" -lt 50 ] || fail "$stars white pixels: /s did not take --star-limit -2"
xdotool key space
wait_exit "$APP_PID" 1
APP_PID=

# A bad value or an unknown option after /s: status 2 and no window.
for bad in "--place Nowhere-at-all" "-fps" "-delay 5" "--star-limit 9"; do
  # shellcheck disable=SC2086
  "$zenaview" /s $bad >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 2 ] || fail "/s $bad gave status $status"
  grep -q -- "${bad%% *}" "$WORK/err" || fail "/s $bad: the option is not named: $(cat "$WORK/err")"
done

# A Wayland display named that cannot be reached: the toolkit falls back to
# the X server, and the saver there is still the Xlib one's (a window no
# window manager may move, over the whole screen); a key ends it.
WAYLAND_DISPLAY="no-such-socket-$$" start_saver
id=$(xdotool search --onlyvisible --name '^Zenara$' | head -1)
xwininfo -id "$id" | grep -q 'Override Redirect State: yes' ||
  fail "with an unreachable WAYLAND_DISPLAY the saver is not the X11 saver's window"
xdotool key space
wait_exit "$APP_PID" 1
[ "$EXIT_STATUS" = "0" ] || fail "a key did not end that saver with status 0 ($EXIT_STATUS)"
APP_PID=
echo "1 passed, 0 failed"
