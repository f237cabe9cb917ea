#!/usr/bin/env bash
# zenaview /s on a Wayland desktop: a compositor (weston, its X11 backend
# in a private Xvfb, which gives it a seat fed by xdotool) runs the saver
# as a full-screen window that covers the output and shows the frame; a key
# ends it with status 0, and so does moving the mouse. A toolkit backend
# that cannot open is named in the message.
set -u
zenaview=$1
measure=$2
. "$(dirname "$0")/lib.bash"
setup_work

command -v weston >/dev/null || skip "weston is not installed (scripts/bootstrap installs it)"
SIDE=700   # a square output: the map fills it, from its top-left corner
start_xvfb "${SIDE}x${SIDE}"
export XDG_RUNTIME_DIR="$WORK/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
SOCKET="zenara-test-$$"
weston --backend=x11-backend.so --socket="$SOCKET" --width="$SIDE" --height="$SIDE" \
  --idle-time=0 >"$WORK/weston.log" 2>&1 &
EXTRA_PIDS="$!"
for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/$SOCKET" ] && break; sleep 0.05; done
[ -S "$XDG_RUNTIME_DIR/$SOCKET" ] || skip "weston did not start here: $(tail -5 "$WORK/weston.log")"
sleep 1   # the shell's panel and background come up

# The pointer over the compositor's window, where its keyboard focus follows.
xdotool mousemove $((SIDE / 2)) $((SIDE / 2))

start_saver() {
  env -u DISPLAY WAYLAND_DISPLAY="$SOCKET" GDK_BACKEND=wayland ZENARA_GDI_CHECK=1 \
    "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
  sleep 3   # the first map comes about a second after the start
  kill -0 "$APP_PID" 2>/dev/null || fail "saver ended by itself: $(cat "$WORK/out")"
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
xdotool mousemove $((SIDE / 2 + 1)) $((SIDE / 2))
sleep 0.5
xdotool mousemove $((SIDE / 2 + 2)) $((SIDE / 2))
sleep 0.5
kill -0 "$APP_PID" 2>/dev/null || fail "a move of 1 pixel ended the saver"
xdotool mousemove $((SIDE / 2 + 20)) $((SIDE / 2))
wait_exit "$APP_PID" 2
[ "$EXIT_STATUS" = "0" ] || fail "a mouse move did not end the saver ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=

# A backend that cannot open is named, not a working DISPLAY.
env WAYLAND_DISPLAY="no-such-socket-$$" GDK_BACKEND=wayland "$zenaview" /s >"$WORK/out" 2>&1
status=$?
[ "$status" -eq 1 ] || fail "a Wayland display that is not there gave status $status"
grep -q 'GDK_BACKEND=wayland, WAYLAND_DISPLAY=no-such-socket' "$WORK/out" || fail "message: $(cat "$WORK/out")"
! grep -q "DISPLAY=$DISPLAY" "$WORK/out" || fail "the message blames DISPLAY: $(cat "$WORK/out")"
echo "1 passed, 0 failed"
