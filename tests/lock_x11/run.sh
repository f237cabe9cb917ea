#!/usr/bin/env bash
# A protected saver on a real X server against another client (x11_rival)
# that holds the grabs when it starts, asks its window to close, unmaps it,
# covers it, destroys it and kills its connection; keys and clicks come
# from xdotool. The saver waits for the grabs and takes them as soon as
# they are let go, or ends with one line and status 1 when they never are;
# it stays mapped, on top and holding the grabs whatever the rival does,
# with the prompt inside its own window, and ends only by the password or
# a signal (or, the display gone, with status 1).
set -u
zenaview=$1
rival_program=$2
. "$(dirname "$0")/../e2e/lib.bash"
. "$(dirname "$0")/../e2e/password.bash"

. "$(dirname "$0")/rival.bash"

put_ini "PWProtected=1
PasswordHash=$good"

# Grabs held by another client at the start: the saver waits, then takes
# them as soon as they are let go (the rival can no longer have them).
[ "$(rival grab)" = ok ] || fail "the rival could not grab"
launch_saver
xdotool search --sync --onlyvisible --name '^Zenara$' >/dev/null 2>&1 || fail "no saver window"
sleep 1  # the grabs stay held for a part of the saver's wait for them (3 s)
alive || fail "the saver ended while the grabs were held: $(cat "$WORK/out")"
[ "$(rival ungrab)" = ok ] || fail "the rival could not let go"
rival_until probe held || fail "the saver did not take the grabs once they were free"
type_password "$secret"
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "the password did not end the saver that waited for the grabs"
APP_PID=

# Grabs never let go: a protected saver that cannot lock the input says so
# and ends with status 1, rather than look locked.
[ "$(rival grab)" = ok ] || fail "the rival could not grab again"
launch_saver
wait_exit "$APP_PID" 8
[ "$EXIT_STATUS" = 1 ] || fail "held grabs gave status $EXIT_STATUS: $(cat "$WORK/out")"
grep -q "another program holds the keyboard or the pointer" "$WORK/out" && [ "$(wc -l <"$WORK/out")" = 1 ] ||
  fail "not one clear line: $(cat "$WORK/out")"
APP_PID=
rival ungrab >/dev/null

# The rival against a running saver.
start_saver
window=$(saver_id)
rival_until "mapped $window" yes || fail "the saver's window is not mapped"
rival_until probe held || fail "the saver holds no grabs"

[ "$(rival "delete $window")" = ok ] || fail "WM_DELETE_WINDOW could not be sent"
sleep 0.5  # nothing answers the request: time for it to end the saver, if it wrongly did
alive || fail "WM_DELETE_WINDOW ended the saver"
[ "$(rival "mapped $window")" = yes ] || fail "WM_DELETE_WINDOW took the saver's window away"

[ "$(rival "unmap $window")" = ok ] || fail "the rival could not unmap"
rival_until "mapped $window" yes || fail "an unmapped saver window stayed unmapped"
rival_until probe held || fail "the grabs were not taken back after the unmap"

cover=$(rival cover)
rival_until top "$window" || fail "the rival's window ($cover) stayed above the saver's"

# The prompt comes inside the saver's window: no window of its own.
xdotool key space
wait_event 'prompt shown' && wait_for box_shown 5 || fail "no prompt on the screen"
! xdotool search --name '^Password$' >/dev/null 2>&1 || fail "the prompt is a window of its own"
xdotool key Escape
wait_event 'prompt closed' || fail "Escape did not close the prompt"

[ "$(rival "destroy $window")" = ok ] || fail "the rival could not destroy the saver's window"
new_window() {
  again=$(saver_id 2>/dev/null)
  [ -n "$again" ] && [ "$again" != "$window" ] && [ "$again" != 0x0 ]
}
wait_for new_window 4
alive || fail "destroying its window ended the saver: $(cat "$WORK/out")"
[ "$again" != "$window" ] && [ "$again" != 0x0 ] || fail "no new saver window after the old one was destroyed"
rival_until probe held || fail "the grabs were not taken back by the new window"
# (The toolkit says once that the window was destroyed from outside.)
! grep -v 'unexpectedly destroyed' "$WORK/out" | grep -q . || fail "the saver complained: $(cat "$WORK/out")"
type_password "$secret"  # (a prompt cancelled by Escape is no wrong password: no wait)
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "the password did not end the saver after the rival ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=

# The connection killed (xkill): the display is gone, so the saver ends,
# with one line and status 1.
start_saver
xdotool windowkill "$(xdotool search --onlyvisible --name '^Zenara$' | head -1)"
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 1 ] || fail "a killed connection gave status $EXIT_STATUS"
grep -q "lost the connection to the display" "$WORK/out" || fail "no line for the lost display: $(cat "$WORK/out")"
APP_PID=
echo "1 passed, 0 failed"
