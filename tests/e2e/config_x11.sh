#!/usr/bin/env bash
# zenaview /c on a real X server: the dialog "Zenara Screen Saver" opens;
# Escape, SIGTERM and SIGHUP write nothing; a place typed and Return write
# control.ini with every key; a setting changed in the detailed dialog shows in the next
# --render; without a display /c says so in one line and fails. The
# toolkit loads nothing of OpenGL (everything is drawn with Cairo).
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
ini="$XDG_CONFIG_HOME/zenara/control.ini"

# Without a display: one clear line, a failing status.
DISPLAY= "$zenaview" /c >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -ne 0 ] || fail "/c without a display exited 0"
[ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "expected one line, got: $(cat "$WORK/err")"
grep -q 'cannot open the display' "$WORK/err" || fail "unclear message: $(cat "$WORK/err")"

start_xvfb 1024x768

# Opens /c; returns when the dialog has the keyboard focus.
open_dialog() {
  skip_events
  ZENARA_GDI_CHECK=1 "$zenaview" /c >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_event 'dialog focused Zenara Screen Saver' || fail "the dialog 'Zenara Screen Saver' did not take the focus: $(cat "$WORK/out")"
}
shown() { xdotool search --onlyvisible --name "^$1\$" >/dev/null 2>&1; }

# Escape: nothing written, status 0.
open_dialog
loaded=$(awk '{ print $6 }' "/proc/$APP_PID/maps" | grep -E 'libGL|libEGL|_dri|libLLVM' | sort -u)
[ -z "$loaded" ] || fail "the dialog loaded OpenGL: $loaded"
import -window root "$WORK/dialog.png" 2>/dev/null
xdotool key Escape
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape did not end the dialog with status 0 ($EXIT_STATUS)"
[ ! -e "$ini" ] || fail "Escape wrote $(cat "$ini")"
APP_PID=

# A stop signal ends the dialog as Escape does: status 0, nothing written.
for sig in TERM HUP; do
  open_dialog
  kill -"$sig" "$APP_PID"
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = "0" ] || fail "SIG$sig did not end the dialog with status 0 ($EXIT_STATUS)"
  [ ! -e "$ini" ] || fail "SIG$sig wrote $(cat "$ini")"
  APP_PID=
done

# "Related Software" closes on Escape, as the other dialogs do, and the
# main dialog stays.
open_dialog
xdotool key alt+r
wait_event 'dialog focused Related Software' || fail "no Related Software dialog"
xdotool key Escape
wait_for '! shown "Related Software"' 5 || fail "Escape did not close Related Software"
kill -0 "$APP_PID" 2>/dev/null || fail "the main dialog ended with Related Software"
wait_event 'dialog focused Zenara Screen Saver' || fail "the main dialog did not take the focus back"
xdotool key Escape
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = "0" ] || fail "Escape in the main dialog gave $EXIT_STATUS"
APP_PID=

# A latitude of 95: OK brings a message box (a second window of the
# dialog's title) and writes nothing; after its OK the focus is back on
# the latitude's degrees, so what is typed next mends them.
dialog_windows() { xdotool search --onlyvisible --name '^Zenara Screen Saver$' 2>/dev/null | wc -l; }
open_dialog
xdotool key --delay 40 Tab Tab Tab ctrl+a
xdotool type --delay 20 95
xdotool key Return
# (The message box has the dialog's title.)
wait_event 'dialog focused Zenara Screen Saver' && [ "$(dialog_windows)" -ge 2 ] ||
  fail "no message box for a latitude of 95"
import -window root "$WORK/refused.png" 2>/dev/null
[ ! -e "$ini" ] || fail "a refused latitude wrote $(cat "$ini")"
xdotool key Return
wait_for '[ "$(dialog_windows)" -eq 1 ]' 5 || fail "the message box did not close"
wait_event 'dialog focused Zenara Screen Saver' || fail "the main dialog did not take the focus back"
xdotool key ctrl+a
xdotool type --delay 20 45
xdotool key Return
wait_exit "$APP_PID" 15
[ "$EXIT_STATUS" = "0" ] || fail "the mended dialog did not end with status 0 ($EXIT_STATUS)"
APP_PID=
grep -qx 'LatitudeDeg=45' "$ini" || fail "the mended latitude was not stored: $(cat "$ini" 2>&1)"
rm -f "$ini"

# A place typed: 33 52 0 South, 151 12 30 East; Return is OK.
open_dialog
xdotool key --delay 40 Tab Tab Tab ctrl+a
xdotool type --delay 20 33
xdotool key --delay 40 Tab ctrl+a
xdotool type --delay 20 52
xdotool key --delay 40 Tab ctrl+a
xdotool type --delay 20 0
xdotool key --delay 40 Tab Down Tab ctrl+a   # South; then longitude degrees
xdotool type --delay 20 151
xdotool key --delay 40 Tab ctrl+a
xdotool type --delay 20 12
xdotool key --delay 40 Tab ctrl+a
xdotool type --delay 20 30
xdotool key --delay 40 Tab Up                 # East (West was selected)
xdotool key Return
wait_exit "$APP_PID" 15
[ "$EXIT_STATUS" = "0" ] || fail "Return did not end the dialog with status 0 ($EXIT_STATUS)"
APP_PID=
[ -f "$ini" ] || fail "no control.ini after OK"
for kv in LatitudeDeg=65503 LatitudeMin=52 LatitudeSec=0 LongitudeDeg=65385 LongitudeMin=12 \
          LongitudeSec=30 PWProtected=0 StarLimitMag=55 Timing=0; do
  grep -qx "$kv" "$ini" || fail "control.ini lacks $kv: $(cat "$ini")"
done
[ "$(grep -c '=' "$ini")" -eq 22 ] || fail "not every key written: $(cat "$ini")"

# The detailed dialog: "Legible labels" (the last tab stop) and "Show
# calculation time" (the one before) on, OK there, then OK in the main
# dialog. The next render shows the time.
"$zenaview" --render "$WORK/before.png" --size 400x400 --at 2026-12-22T04:00:00Z ||
  fail "render before"
open_dialog
xdotool key alt+d
wait_event 'dialog focused Zenara Screen Saver: Detailed Configuration' || fail "no detailed dialog"
xdotool key --delay 40 shift+Tab space shift+Tab space Return   # Return: OK (no default button)
wait_event 'dialog focused Zenara Screen Saver' || fail "the main dialog did not take the focus back"
xdotool key --delay 40 Tab Tab Return            # from the button to OK
wait_exit "$APP_PID" 15
[ "$EXIT_STATUS" = "0" ] || fail "the dialog did not end after the detailed changes ($EXIT_STATUS)"
APP_PID=
[ ! -s "$WORK/out" ] || fail "the dialog said: $(cat "$WORK/out")"
grep -qx 'Timing=1' "$ini" || fail "Timing not stored: $(cat "$ini")"
grep -qx 'LegibleLabels=1' "$ini" || fail "LegibleLabels not stored: $(cat "$ini")"
grep -qx 'LatitudeDeg=65503' "$ini" || fail "the place was lost: $(cat "$ini")"
"$zenaview" --render "$WORK/after.png" --size 400x400 --at 2026-12-22T04:00:00Z ||
  fail "render after"
differing=$(compare -metric AE "$WORK/before.png" "$WORK/after.png" null: 2>&1)
[ "${differing%% *}" -gt 50 ] || fail "the render does not show the calculation time ($differing)"
echo "1 passed, 0 failed"
