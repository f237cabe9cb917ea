#!/usr/bin/env bash
# A protected saver on a Wayland desktop of two outputs (weston with its
# X11 backend in a private Xvfb, its seat fed by xdotool): it says once that
# only the desktop's own locker locks a Wayland session; the prompt comes
# inside the saver's own surfaces, on both outputs, never as a window of
# its own; a wrong password keeps the saver, the right one typed blind
# ends it.
set -u
zenaview=$1
SIDE=700
password_screen="$((2 * SIDE))x$SIDE"
. "$(dirname "$0")/lib.bash"
need weston
. "$(dirname "$0")/password.bash"

export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
SOCKET="zenara-lock-$$"
weston --backend=x11-backend.so --socket="$SOCKET" --width="$SIDE" --height="$SIDE" \
  --output-count=2 --idle-time=0 >"$WORK/weston.log" 2>&1 &
EXTRA_PIDS="$!"
wait_for '[ -S "$XDG_RUNTIME_DIR/$SOCKET" ]' || skip "weston did not start here: $(tail -5 "$WORK/weston.log")"
# The compositor's two windows side by side, the pointer over the second.
second_output() {
  second=$(xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "[^"]*screen1".*/\1/p' | head -1)
  [ -n "$second" ]
}
wait_for second_output || fail "no window of the second output"
xdotool windowmove "$second" "$SIDE" 0
xdotool mousemove $((SIDE + SIDE / 2)) $((SIDE / 2))

put_ini "PWProtected=1
PasswordHash=$good"
env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" GDK_BACKEND=wayland WAYLAND_DEBUG=client "$zenaview" /s \
  >"$WORK/out" 2>"$WORK/wayland.log" &
APP_PID=$!
# Up with its map, and given the keyboard by the compositor (in either order).
wait_events 20 'map shown' 'window focused Zenara' ||
  fail "no map, or the saver never had the keyboard: $(cat "$WORK/out")"
alive || fail "the saver ended by itself: $(cat "$WORK/out")"
[ "$(grep -c 'on Wayland no program but the desktop itself can lock the session' "$WORK/wayland.log")" = 1 ] ||
  fail "the Wayland note was not said once: $(grep zenaview: "$WORK/wayland.log")"

# A key brings up the prompt on both outputs.
xdotool key space
wait_event 'prompt shown' || fail "no prompt after a key"
alive || fail "a key ended the protected saver"
for half in 0 1; do
  wait_for "box_shown ${SIDE}x${SIDE}+$((half * SIDE))+0" 5 || fail "no prompt on output $half"
done
# The prompt is no window of the compositor's: the saver's two full-screen
# surfaces are all the windows it ever asked for.
toplevels=$(grep -c 'xdg_surface@[0-9]*\.get_toplevel' "$WORK/wayland.log")
[ "$toplevels" = 2 ] || fail "the saver asked for $toplevels windows, not 2"
xdotool type --delay 20 "${secret}x"
xdotool key Return
wait_event 'notice shown wrong password' || fail "no notice of the wrong password"
alive || fail "a wrong password ended the saver"
wait_event 'notice closed' || fail "the wait after the wrong password did not end"
type_password "$secret"
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "the right password did not end the saver ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=
echo "1 passed, 0 failed"
