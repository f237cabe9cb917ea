#!/usr/bin/env bash
# Zenara inside xsecurelock: with saver_zenara as its saver module the
# locked screen shows the map, and still shows it under xsecurelock's
# password prompt; a wrong password keeps the screen locked, the right one
# unlocks it (xsecurelock ends with status 0) and no zenaview is left.
# The password is checked by a stand-in for xsecurelock's PAM module
# (an authproto module of the test's own), as the test has no user whose
# password it knows.
set -u
saver=$1
measure=$2
. "$(dirname "$0")/../e2e/lib.bash"
setup_work
need xsecurelock
need xdotool
need convert
start_xvfb 1280x1024
PASSWORD=starlight

# The authproto protocol: the module asks with a packet "P <length>\n<text>\n"
# and reads the answer "p <length>\n<password>\n"; status 0 is a match.
cat >"$WORK/authproto_test" <<EOF
#!/bin/sh
printf 'P 9\\nPassword:\\n'
read -r kind length || exit 1
read -r answer || exit 1
echo "attempt" >>"$WORK/attempts"
[ "\$kind" = p ] && [ "\$answer" = "$PASSWORD" ]
EOF
chmod 755 "$WORK/authproto_test"
: >"$WORK/attempts"

# zenaview processes on this display (the user may run a saver of their own).
modes_here() {
  local pid
  for pid in $(pgrep -f "zenaview --root"); do
    tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && echo "$pid"
  done
}

# map_shown NAME: a screenshot into $WORK/NAME.png shows the map: ink as
# tall as the screen (to 8 %), in a square (the display mode puts it
# anywhere along the screen's width).
map_shown() {
  xwd -root -silent 2>/dev/null | convert xwd:- "png:$WORK/$1.png" 2>/dev/null || return 1
  IFS=, read -r left top right bottom < <("$measure" "$WORK/$1.png" --where | sed -n 's/^ink=//p')
  [ -n "${bottom:-}" ] && [ "$bottom" != none ] && [ $((bottom - top)) -ge 940 ] &&
    [ $((right - left)) -ge 940 ] && [ $((right - left)) -le 1100 ]
}

XSECURELOCK_SAVER="$saver" XSECURELOCK_AUTHPROTO="$WORK/authproto_test" \
  xsecurelock >"$WORK/lock.out" 2>&1 &
APP_PID=$!
locked_with_map() {
  kill -0 "$APP_PID" 2>/dev/null || fail "xsecurelock ended: $(cat "$WORK/lock.out")"
  map_shown locked
}
wait_for locked_with_map 20 ||
  fail "the locked screen shows no map: $(cat "$WORK/lock.out")"
[ -n "$(modes_here)" ] || fail "no zenaview runs under xsecurelock"

# prompt_up: a key brings up the prompt, over the middle of the screen;
# waits until a screenshot shows it there (up to 10 s): the middle changed
# from the screenshot just before the key.
middle_changed() {
  local changed
  xwd -root -silent | convert xwd:- "png:$WORK/prompt.png"
  changed=$(compare -metric AE -crop 600x200+340+412 "$WORK/before.png" "$WORK/prompt.png" null: 2>&1)
  [ "${changed%% *}" -gt 2000 ] 2>/dev/null
}
prompt_up() {
  xwd -root -silent | convert xwd:- "png:$WORK/before.png"
  xdotool key space
  wait_for middle_changed 10 || fail "no password prompt came up"
}

# The map goes on around the prompt: ink at the top and the bottom of the
# map, outside the prompt's middle band.
prompt_up
for band in "0,0,1280,300" "0,724,1280,1024"; do
  ink=$("$measure" "$WORK/prompt.png" --where "$band" | sed -n 's/^ink=//p')
  [ -n "$ink" ] && [ "$ink" != none ] || fail "no map around the prompt ($band)"
done
cp "$WORK/prompt.png" "$WORK/map-under-prompt.png"

# A wrong password: still locked.
xdotool type --delay 20 "not$PASSWORD"
xdotool key Return
wait_for '[ "$(wc -l <"$WORK/attempts")" -ge 1 ]' 5 || fail "the password was never checked"
sleep 0.5  # nothing answers a refused password: time for it to unlock, if it wrongly did
kill -0 "$APP_PID" 2>/dev/null || fail "a wrong password unlocked the screen"

# The right one unlocks it, and the saver goes with the lock.
for _ in 1 2 3; do
  prompt_up
  xdotool type --delay 20 "$PASSWORD"
  xdotool key Return
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" != running ] && break
done
[ "$EXIT_STATUS" = 0 ] || fail "xsecurelock ended with $EXIT_STATUS: $(cat "$WORK/lock.out")"
APP_PID=
wait_for '[ -z "$(modes_here)" ]' 5 || fail "a zenaview outlived the lock: $(modes_here)"
echo "xsecurelock with saver_zenara: all checks passed"
