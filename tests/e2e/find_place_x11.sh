#!/usr/bin/env bash
# "Find Place..." of zenaview /c on a real X server: Alt+F opens it, the
# name typed lists its places, Return takes the first (Sydney) and Return
# in the main dialog saves it; a namesake picked with the arrows (Portland,
# Maine) and Return on the list is taken the same way.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
need xdotool
need Xvfb
setup_work
ini="$XDG_CONFIG_HOME/zenara/control.ini"
start_xvfb 1024x768

# find NAME KEYS...: opens /c, finds NAME, then presses KEYS in the Find
# Place dialog (to pick and take a place), and OK in the main dialog.
find_place() {
  local name=$1
  shift
  rm -f "$ini"
  skip_events
  "$zenaview" /c >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_event 'dialog focused Zenara Screen Saver' || fail "no dialog: $(cat "$WORK/out")"
  xdotool key alt+f
  wait_event 'dialog focused Zenara Screen Saver: Find Place' || fail "no Find Place dialog"
  xdotool type --delay 30 "$name"
  # The dialog looks the name up letter by letter once the toolkit has
  # taken them (it lists what it finds then); nothing outside sees when it
  # is done: a pause, before the keys that pick from the list.
  pause 0.3
  xdotool key --delay 60 "$@"
  wait_event 'dialog focused Zenara Screen Saver' || fail "$name: Find Place did not give the focus back"
  xdotool key Return   # OK in the main dialog, which has the focus on OK
  wait_exit "$APP_PID" 15
  [ "$EXIT_STATUS" = "0" ] || fail "$name: the dialog did not end with status 0 ($EXIT_STATUS): $(cat "$WORK/out")"
  APP_PID=
  [ ! -s "$WORK/out" ] || fail "$name: the dialog said: $(cat "$WORK/out")"
}

expect_keys() {  # expect_keys WHAT KEY=VALUE...
  local what=$1 kv
  shift
  for kv in "$@"; do
    grep -qx "$kv" "$ini" || fail "$what: control.ini lacks $kv: $(cat "$ini" 2>&1)"
  done
}

find_place Sydney Return
expect_keys Sydney LatitudeDeg=65503 LatitudeMin=52 LatitudeSec=5 LongitudeDeg=65385 \
  LongitudeMin=12 LongitudeSec=25

find_place portland Tab Down Return
expect_keys "Portland, Maine" LatitudeDeg=43 LatitudeMin=39 LatitudeSec=25 LongitudeDeg=70 \
  LongitudeMin=15 LongitudeSec=32
echo "1 passed, 0 failed"
