#!/usr/bin/env bash
# zenaview /s on a Wayland desktop: a compositor (weston, its X11 backend
# in a private Xvfb, which gives it a seat fed by xdotool) runs the saver
# as a full-screen window that covers the output and shows the frame; a key
# ends it with status 0, and so does moving the mouse. On an output of
# scale 2 the frame keeps its proportions at twice the pixels. On two
# outputs both are covered and the map stands wholly on one. A compositor
# that dies ends it with the one line of a lost display. A toolkit backend
# that cannot open is named in the message.
set -u
zenaview=$1
measure=$2
. "$(dirname "$0")/lib.bash"
setup_work
empty_sky_settings  # the frame alone is measured

need weston
SIDE=700   # a square output: the map fills it, from its top-left corner
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

# A compositor with $2 (default 1) outputs of SIDE x SIDE logical pixels at
# scale $1, side by side in an Xvfb just large enough for them.
start_weston() {
  local scale=$1 outputs=${2:-1}
  start_xvfb "$((SIDE * scale * outputs))x$((SIDE * scale))"
  SOCKET="zenara-test-$$-$scale-$outputs"
  weston --backend=x11-backend.so --socket="$SOCKET" --width="$SIDE" --height="$SIDE" \
    --scale="$scale" --output-count="$outputs" --idle-time=0 >"$WORK/weston.log" 2>&1 &
  WESTON_PID=$!
  EXTRA_PIDS="$EXTRA_PIDS $WESTON_PID"
  SCALE=$scale
  wait_for '[ -S "$XDG_RUNTIME_DIR/$SOCKET" ]' || skip "weston did not start here: $(tail -5 "$WORK/weston.log")"
  # Its outputs' windows on the X server.
  wait_for 'xwininfo -root -children | grep -q "screen$((outputs - 1))"' || fail "weston shows no output"
}

stop_weston() {
  kill "$WESTON_PID"; wait "$WESTON_PID" 2>/dev/null
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null; XVFB_PID=
}
start_weston 1

# The pointer over the compositor's window, where its keyboard focus follows.
xdotool mousemove $((SIDE / 2)) $((SIDE / 2))

# Whether the screen shows the saver's map: mostly black (the compositor's
# own desktop is not), with ink as tall as the output (not the captions
# alone, which the saver may draw first).
map_on_screen() {
  local left top right bottom share
  xwd -root -silent >"$WORK/wait.xwd" 2>/dev/null || return 1
  "$measure" "$WORK/wait.xwd" --where >"$WORK/wait.txt"
  share=$(sed -n 's/^ink_share=//p' "$WORK/wait.txt")
  IFS=, read -r left top right bottom < <(sed -n 's/^ink=//p' "$WORK/wait.txt")
  [ -n "$share" ] && [ "$share" -lt 20 ] && [ -n "${bottom:-}" ] &&
    [ $((bottom - top)) -ge $((SIDE * SCALE * 8 / 10)) ]
}

# Starts the saver; returns when its first map is on the screen.
start_saver() {
  skip_events
  env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" GDK_BACKEND=wayland ZENARA_GDI_CHECK=1 \
    "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_event 'map shown' 20 || fail "no map: $(cat "$WORK/out")"
  # The compositor shows the map's buffer soon after.
  wait_for map_on_screen 5 || fail "the map is not on the screen: $(cat "$WORK/wait.txt") $(cat "$WORK/out")"
}

# Covers the output (no panel, no background left: mostly black) and shows
# the frame; a key ends it with status 0.
start_saver
xwd -root -silent >"$WORK/screen.xwd" || fail "no screenshot"
share=$("$measure" "$WORK/screen.xwd" --where | sed -n 's/^ink_share=//p')
[ -n "$share" ] && [ "$share" -lt 20 ] || fail "the output is not covered: ${share:-?}% of it is not black"
"$measure" "$WORK/screen.xwd" >"$WORK/frame" || fail "no frame on the output"
grep -q '^top=1$' "$WORK/frame" || fail "frame: $(cat "$WORK/frame")"
xdotool key space
wait_exit "$APP_PID" 2
[ "$EXIT_STATUS" = "0" ] || fail "a key did not end the saver with status 0 ($EXIT_STATUS): $(cat "$WORK/out")"
! grep -q 'never deleted' "$WORK/out" || fail "$(cat "$WORK/out")"
APP_PID=

# The mouse: a Wayland client first sees the pointer when it moves over the
# window, which sets the mark; a small move then keeps it, a larger one ends it.
start_saver
# (Nothing answers a move that does not end the saver: the pauses give it
# the time to act on one, if it wrongly did.)
xdotool mousemove $((SIDE / 2 + 1)) $((SIDE / 2))
sleep 0.5
xdotool mousemove $((SIDE / 2 + 2)) $((SIDE / 2))
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null || fail "a move of 1 pixel ended the saver"
xdotool mousemove $((SIDE / 2 + 20)) $((SIDE / 2))
wait_exit "$APP_PID" 2
[ "$EXIT_STATUS" = "0" ] || fail "a mouse move did not end the saver ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=

# An output of scale 2: twice the letter, every line twice as wide.
stop_weston
start_weston 2
xdotool mousemove "$SIDE" "$SIDE"
start_saver
xwd -root -silent >"$WORK/screen2.xwd" || fail "no screenshot at scale 2"
"$measure" "$WORK/screen2.xwd" >"$WORK/frame2" || fail "no frame on the output of scale 2"
letter1=$(sed -n 's/^letter=//p' "$WORK/frame")
letter2=$(sed -n 's/^letter=//p' "$WORK/frame2")
[ "$letter2" -ge $((2 * letter1 - 2)) ] && [ "$letter2" -le $((2 * letter1 + 2)) ] ||
  fail "letter $letter2 pixels tall at scale 2, $letter1 at scale 1"
for key in top bottom left right tick; do
  [ "$(sed -n "s/^$key=//p" "$WORK/frame2")" -eq $((2 * $(sed -n "s/^$key=//p" "$WORK/frame"))) ] ||
    fail "at scale 2: $(tr '\n' ' ' <"$WORK/frame2"), at scale 1: $(tr '\n' ' ' <"$WORK/frame")"
done
xdotool key space
wait_exit "$APP_PID" 2
[ "$EXIT_STATUS" = "0" ] || fail "a key did not end the saver at scale 2 ($EXIT_STATUS)"
APP_PID=

# Two outputs (the compositor's two windows, set side by side): the saver
# covers both, and each time the map stands wholly on one of them.
stop_weston
start_weston 1 2
second=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "[^"]*screen1".*/\1/p' | head -1)
[ -n "$second" ] || fail "no window of the second output"
xdotool windowmove "$second" "$SIDE" 0
xdotool mousemove "$SIDE" $((SIDE / 2))
for run in 1 2 3; do
  start_saver
  xwd -root -silent >"$WORK/two.xwd" || fail "no screenshot of two outputs"
  on=""
  for half in 0 1; do
    "$measure" "$WORK/two.xwd" --where "$((half * SIDE)),0,$((half * SIDE + SIDE)),$SIDE" >"$WORK/half"
    share=$(sed -n "s/^ink_share=//p" "$WORK/half")
    [ -n "$share" ] || fail "no measure of output $half: $(cat "$WORK/half")"
    [ "$share" -lt 20 ] || fail "output $half is not covered: $share% of it is not black"
    grep -q '^ink=none$' "$WORK/half" || on="$on $half"
  done
  [ "$on" = " 0" ] || [ "$on" = " 1" ] || fail "run $run: the map is on outputs:$on"
  ink=$("$measure" "$WORK/two.xwd" --where | sed -n 's/^ink=//p')
  IFS=, read -r left _ right _ <<<"$ink"
  [ "$right" -le "$SIDE" ] || [ "$left" -ge "$SIDE" ] || fail "run $run: the map crosses the seam ($ink)"
  echo "run $run: the map stands on output$on"
  xdotool key space
  wait_exit "$APP_PID" 2
  [ "$EXIT_STATUS" = "0" ] || fail "a key did not end the saver on two outputs ($EXIT_STATUS)"
  APP_PID=
done

# The compositor dies under the running saver: the one line every mode
# says when its display is lost, and status 1.
start_saver
kill -KILL "$WESTON_PID"
wait "$WESTON_PID" 2>/dev/null
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = "1" ] || fail "a lost compositor gave status $EXIT_STATUS: $(cat "$WORK/out")"
[ "$(wc -l <"$WORK/out")" -eq 1 ] && grep -q "^zenaview: lost the connection to the display $SOCKET" "$WORK/out" \
  || fail "a lost compositor printed: $(cat "$WORK/out")"
APP_PID=

# A backend that cannot open is named, not a working DISPLAY.
env WAYLAND_DISPLAY="no-such-socket-$$" GDK_BACKEND=wayland "$zenaview" /s >"$WORK/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a Wayland display that is not there gave status $status"
grep -q 'GDK_BACKEND=wayland, WAYLAND_DISPLAY=no-such-socket' "$WORK/out" || fail "message: $(cat "$WORK/out")"
! grep -q "DISPLAY=$DISPLAY" "$WORK/out" || fail "the message blames DISPLAY: $(cat "$WORK/out")"
echo "1 passed, 0 failed"
