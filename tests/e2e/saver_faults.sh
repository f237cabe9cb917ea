#!/usr/bin/env bash
# Faults the running saver (zenaview /s) meets: SIGTERM, SIGINT and SIGHUP
# end it as input would, with status 0 and every GDI object freed, even
# when they come while it starts (a signal ignored at the start, as under
# nohup, stays ignored); the X server
# going away ends it with one line on stderr and status 1, never a core.
set -u
set -m   # background jobs keep SIGINT (a shell without job control ignores it for them)
zenaview=$(realpath "$1")
. "$(dirname "$0")/lib.bash"
setup_work
cd "$WORK"
ulimit -c unlimited 2>/dev/null

# Starts the saver on the current server; waits for its window and first map.
# Extra words run before it (e.g. a trap that ignores a signal).
start_saver() {
  skip_events
  bash -c "$1 exec env ZENARA_GDI_CHECK=1 \"$zenaview\" /s" >"$WORK/out" 2>"$WORK/err" &
  APP_PID=$!
  wait_event 'map shown' || fail "no map on the screen: $(cat "$WORK/err")"
  kill -0 "$APP_PID" 2>/dev/null || fail "saver ended by itself: $(cat "$WORK/err")"
}

start_xvfb 1024x768
for sig in TERM INT HUP; do
  start_saver ""
  kill -"$sig" "$APP_PID"
  wait_exit "$APP_PID" 3
  [ "$EXIT_STATUS" = "0" ] || fail "SIG$sig: status $EXIT_STATUS, not 0: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "SIG$sig: $(cat "$WORK/err")"
  ! xdotool search --onlyvisible --name '^Zenara$' >/dev/null 2>&1 || fail "SIG$sig: the window stayed"
  APP_PID=
done

# A stop signal while the saver starts, before its loop runs (as soon as
# it catches SIGTERM, and a little later): the loop takes it when it
# begins, and the saver ends in order all the same.
catches_term() { # SigCgt, a hexadecimal mask: SIGTERM (15) is its bit 14
  local mask
  mask=$(sed -n 's/^SigCgt:\t*//p' "/proc/$1/status" 2>/dev/null)
  [ -n "$mask" ] && (( (16#$mask >> 14) & 1 ))
}
for delay in 0 0.1; do
  ZENARA_GDI_CHECK=1 "$zenaview" /s >"$WORK/out" 2>"$WORK/err" &
  APP_PID=$!
  wait_for 'catches_term "$APP_PID"' 5
  sleep "$delay"  # the signal this long after the saver catches it
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = "0" ] || fail "SIGTERM at $delay s: status $EXIT_STATUS: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "SIGTERM at $delay s: $(cat "$WORK/err")"
  APP_PID=
done

# Ignored from the start: the hangup changes nothing, a SIGTERM still ends it.
start_saver "trap '' HUP;"
kill -HUP "$APP_PID"
sleep 1.5  # nothing answers an ignored signal: time for it to end the saver, if it wrongly did
kill -0 "$APP_PID" 2>/dev/null || fail "an ignored SIGHUP ended the saver"
kill -TERM "$APP_PID"
wait_exit "$APP_PID" 3
[ "$EXIT_STATUS" = "0" ] || fail "SIGTERM after an ignored SIGHUP: status $EXIT_STATUS"
APP_PID=

# The X server stops (SIGTERM) or dies (SIGKILL) under the running saver.
for how in TERM KILL; do
  start_saver ""
  kill -"$how" "$XVFB_PID"
  wait "$XVFB_PID" 2>/dev/null
  XVFB_PID=
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = "1" ] || fail "server killed with SIG$how: status $EXIT_STATUS, not 1: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" = "1" ] || fail "server killed with SIG$how: not one line: $(cat "$WORK/err")"
  grep -q '^zenaview: lost the connection to the display' "$WORK/err" || fail "stderr: $(cat "$WORK/err")"
  ! ls "$WORK"/core* >/dev/null 2>&1 || fail "a core file was left"
  APP_PID=
  start_xvfb 1024x768
done
echo "1 passed, 0 failed"
