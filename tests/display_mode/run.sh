#!/usr/bin/env bash
# zenaview as an xscreensaver display mode, in windows made by another
# program (the foreign_window helper): the map is painted into the window
# and follows its size; XSCREENSAVER_WINDOW wins over --window-id; SIGTERM,
# SIGINT or SIGHUP at any moment, or the window going away, ends it with
# status 0 within a second (a signal ignored from the start stays ignored);
# bad window ids and a vanishing X server end it with one
# clear line and no crash; no drawing object is left undeleted and nothing
# is left in the temporary folder. On a HiDPI desktop (Xft.dpi 192) the
# map keeps its proportions at twice the resolution.
set -u
set -m   # background jobs keep SIGINT (a shell without job control ignores it for them)
zenaview=$1
helper=$2
measure=$3
. "$(dirname "$0")/../e2e/lib.bash"
setup_work
start_xvfb 1280x1024
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"

# start_window NAME WxH: a helper window; its id in ${NAME}_ID.
start_window() {
  local name=$1 size=$2 fd
  mkfifo "$WORK/$name.in"
  "$helper" "$size" <"$WORK/$name.in" >"$WORK/$name.out" 2>&1 &
  eval "${name}_PID=$!"
  exec {fd}>"$WORK/$name.in"
  eval "${name}_FD=$fd"
  wait_for "[ -s $WORK/$name.out ]" 5 || fail "the helper window $name did not start: $(cat "$WORK/$name.out")"
  eval "${name}_ID=$(head -1 "$WORK/$name.out")"
}

# ask NAME COMMAND: the helper's answer.
ask() {
  local name=$1 fd before
  shift
  eval "fd=\${${name}_FD}"
  before=$(wc -l <"$WORK/$name.out")
  echo "$*" >&"$fd"
  wait_for '[ "$(wc -l <"$WORK/$name.out")" -gt "$before" ]' 5
  tail -1 "$WORK/$name.out"
}

# wait_painted NAME MIN_SIDE: waits for the saver's first map, then up to
# 5 s until the lit pixels of the window span at least MIN_SIDE pixels
# both ways (the horizon circle and its letters); sets PROBE to the last
# answer "W H LIT X0 Y0 X1 Y1".
painted() {
  local w h lit x0 y0 x1 y1
  PROBE=$(ask "$1" probe)
  read -r w h lit x0 y0 x1 y1 <<<"$PROBE"
  [ "$lit" -gt 500 ] && [ $((x1 - x0)) -ge "$2" ] && [ $((y1 - y0)) -ge "$2" ]
}
wait_painted() {
  wait_event 'map shown' || { PROBE="no map shown: $(cat "$WORK/saver.out")"; return 1; }
  wait_for "painted $1 $2" 5
}

start_saver() {
  skip_events
  ZENARA_GDI_CHECK=1 "$zenaview" "$@" >"$WORK/saver.out" 2>&1 &
  APP_PID=$!
}

stop_saver() {
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 1
  [ "$EXIT_STATUS" = "0" ] || fail "SIGTERM gave status $EXIT_STATUS: $(cat "$WORK/saver.out")"
  [ ! -s "$WORK/saver.out" ] || fail "the saver printed: $(cat "$WORK/saver.out")"
  APP_PID=
}

# The preview: a window of 725 x 407, named with one dash; the map fills
# its height, and nothing is drawn right of the square.
start_window preview 725x407
start_saver -root -window-id "$preview_ID"
wait_painted preview 340 || fail "the preview window was not painted: $PROBE"
read -r _ _ _ x0 y0 x1 y1 <<<"$PROBE"
[ "$x1" -lt 725 ] && [ $((y1 - y0)) -ge 360 ] || fail "the map does not fill the preview: $PROBE"

# A new size is followed: 500 x 600 holds a square of 500, wider than 407.
[ "$(ask preview resize 500 600)" = "ok" ] || fail "the helper could not resize"
wait_painted preview 440 || fail "no repaint at the new size: $PROBE"
read -r w h _ _ _ x1 y1 <<<"$PROBE"
[ "$w $h" = "500 600" ] && [ "$x1" -lt 500 ] || fail "not painted at 500x600: $PROBE"
stop_saver

# XSCREENSAVER_WINDOW wins over --window-id (two dashes).
start_window other 400x400
before=$(ask preview probe)
XSCREENSAVER_WINDOW=$other_ID start_saver --root --window-id "$preview_ID"
wait_painted other 300 || fail "the XSCREENSAVER_WINDOW window was not painted: $PROBE"
[ "$(ask preview probe)" = "$before" ] || fail "the --window-id window was painted too"
stop_saver

# What xscreensaver's settings page passes may be a bad value (a name of no place,
# a magnitude out of range): the map is drawn all the same, with the saved
# setting, and one line says which value was left out. A place with a
# blank after its comma is a good one.
# (A fresh window each time: one painted before would show a map at once.)
for bad in "--place Nowhere-at-all" "--star-limit 9" "--place -33.87,north"; do
  start_window fresh 400x400
  # shellcheck disable=SC2086
  start_saver --root --window-id "$fresh_ID" $bad
  wait_painted fresh 300 || fail "'$bad' stopped the map: $(cat "$WORK/saver.out")"
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 1
  [ "$EXIT_STATUS" = "0" ] || fail "'$bad': SIGTERM gave status $EXIT_STATUS"
  APP_PID=
  [ "$(wc -l <"$WORK/saver.out")" -eq 1 ] && grep -q -- "${bad%% *} .*saved setting" "$WORK/saver.out" \
    || fail "'$bad' printed: $(cat "$WORK/saver.out")"
  exec {fresh_FD}>&-
  wait "$fresh_PID"
  rm -f "$WORK/fresh.in" "$WORK/fresh.out"
done
start_window fresh 400x400
start_saver --root --window-id "$fresh_ID" --place "-33.87, 151.21"
wait_painted fresh 300 || fail "a place with a blank was not drawn: $(cat "$WORK/saver.out")"
stop_saver
exec {fresh_FD}>&-
wait "$fresh_PID"

# SIGTERM at any moment (starting, first drawing, between drawings) and
# SIGINT: status 0 within a second, nothing printed.
for delay in 0.1 0.2 0.3 0.9 1.0 1.05 1.1 1.2 1.5 2.5; do
  start_saver --root --window-id "$other_ID" --timing
  sleep "$delay"  # the moment of the signal
  stop_saver
done
for sig in INT HUP; do
  start_saver --root --window-id "$other_ID"
  wait_event 'map shown' || fail "SIG$sig: no map shown: $(cat "$WORK/saver.out")"
  kill -"$sig" "$APP_PID"
  wait_exit "$APP_PID" 1
  [ "$EXIT_STATUS" = "0" ] || fail "SIG$sig gave status $EXIT_STATUS"
  APP_PID=
done

# A stop signal ignored from the start (nohup) stays ignored; SIGTERM
# still ends the mode.
skip_events
nohup "$zenaview" --root --window-id "$other_ID" >"$WORK/saver.out" 2>&1 &
APP_PID=$!
wait_event 'map shown' || fail "no map shown under nohup: $(cat "$WORK/saver.out")"
kill -HUP "$APP_PID"
sleep 1  # nothing answers an ignored signal: time for it to end the mode, if it wrongly did
kill -0 "$APP_PID" 2>/dev/null || fail "an ignored SIGHUP ended the display mode"
stop_saver

# The window goes away: status 0, promptly.
start_window doomed 300x300
start_saver --root --window-id "$doomed_ID"
wait_painted doomed 250 || fail "not painted before the window went away"
ask doomed destroy >/dev/null
wait_exit "$APP_PID" 2
[ "$EXIT_STATUS" = "0" ] || fail "a vanished window gave status $EXIT_STATUS: $(cat "$WORK/saver.out")"
APP_PID=

# Bad window ids: one clear line, a non-zero status, no crash.
for bad in "--window-id 0x7ffffff0" "--window-id 0xZZ" "--window-id 12ab" "--window-id 0x" \
           "--window-id 4294967296" "--window-id" "-window-id=" "--window-id -5"; do
  # shellcheck disable=SC2086
  "$zenaview" --root $bad >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -ne 0 ] && [ "$status" -lt 128 ] || fail "'$bad' gave status $status"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "'$bad' printed: $(cat "$WORK/err")"
done
XSCREENSAVER_WINDOW=junk "$zenaview" --root >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] \
  || fail "a junk XSCREENSAVER_WINDOW gave status $status: $(cat "$WORK/err")"
grep -q 'XSCREENSAVER_WINDOW' "$WORK/err" || fail "the junk variable is not named: $(cat "$WORK/err")"
DISPLAY=:99999 "$zenaview" --root >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -ne 0 ] && [ "$status" -lt 128 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] \
  || fail "no display gave status $status: $(cat "$WORK/err")"

# On a 16-bit screen (pixels unlike the backing image's) the root window
# is painted too; then that X server goes away mid-run: one line, no crash.
first_display=$DISPLAY
first_xvfb=$XVFB_PID
exec 3>"$WORK/dispno16"
Xvfb -displayfd 3 -screen 0 640x480x16 -nolisten tcp >"$WORK/xvfb16.log" 2>&1 &
second_xvfb=$!
EXTRA_PIDS="$EXTRA_PIDS $second_xvfb"
exec 3>&-
wait_for "[ -s $WORK/dispno16 ]" || fail "the 16-bit X server did not start: $(cat "$WORK/xvfb16.log")"
export DISPLAY=":$(cat "$WORK/dispno16")"
xdpyinfo >/dev/null 2>&1 || fail "the 16-bit X server did not start"
start_saver --root
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
root_painted() {
  read -r _ _ lit _ y0 _ y1 <<<"$("$helper" --probe "$root")"
  [ "${lit:-0}" -gt 500 ] && [ $((y1 - y0)) -ge 400 ]
}
wait_event 'map shown' && wait_for root_painted 5 ||
  fail "the 16-bit root window was not painted: $("$helper" --probe "$root") $(cat "$WORK/saver.out")"
kill "$second_xvfb"
wait "$second_xvfb" 2>/dev/null
wait_exit "$APP_PID" 2
[ "$EXIT_STATUS" != "running" ] || fail "the saver outlived its X server"
[ "$EXIT_STATUS" -ne 0 ] && [ "$EXIT_STATUS" -lt 128 ] || fail "a lost server gave status $EXIT_STATUS"
[ "$(wc -l <"$WORK/saver.out")" -eq 1 ] && grep -q '^zenaview: lost the connection to the display' "$WORK/saver.out" \
  || fail "a lost server printed: $(cat "$WORK/saver.out")"
APP_PID=
XVFB_PID=$first_xvfb
export DISPLAY=$first_display

# HiDPI: the X server's Xft.dpi gives the device scale (dpi / 96, rounded):
# at 192 a window twice as large shows the frame of an empty sky with the
# compass letters twice as tall and every line twice as wide as at 96.
need xrdb
need xwd
saved_config=$XDG_CONFIG_HOME
export XDG_CONFIG_HOME="$WORK/empty-sky"
empty_sky_settings
for dpi in 96 192; do
  echo "Xft.dpi: $dpi" | xrdb -nocpp -merge || fail "xrdb could not set Xft.dpi"
  side=$((400 * dpi / 96))
  start_window "hidpi$dpi" "${side}x${side}"
  eval "id=\$hidpi${dpi}_ID"
  start_saver -root -window-id "$id"
  wait_painted "hidpi$dpi" $((side - 80)) || fail "not painted at Xft.dpi $dpi: $PROBE"
  xwd -id "$id" -silent >"$WORK/hidpi$dpi.xwd" || fail "no dump of the window at Xft.dpi $dpi"
  stop_saver
done
compare_frames "$WORK/hidpi96.xwd" "$WORK/hidpi192.xwd" 2 "Xft.dpi"
xrdb -remove
export XDG_CONFIG_HOME=$saved_config

[ -z "$(ls -A "$TMPDIR")" ] || fail "files left in the temporary folder: $(ls -A "$TMPDIR")"
exec {preview_FD}>&- {other_FD}>&- {doomed_FD}>&- {hidpi96_FD}>&- {hidpi192_FD}>&-
wait "$preview_PID" "$other_PID" "$doomed_PID" "$hidpi96_PID" "$hidpi192_PID"
echo "1 passed, 0 failed"
