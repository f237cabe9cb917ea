#!/usr/bin/env bash
# Between maps every mode rests: /s, /c and the display mode (--root), each
# with its window up and drawn, use at most a tenth of a core over 3 s
# (user and system ticks of the process, all its threads, from
# /proc/PID/stat). A mode that waits in a loop that never blocks uses the
# whole core whatever the machine's load; a resting one a few ticks.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
need xdotool
need convert
setup_work
start_xvfb 1920x1080
empty_sky_settings

hz=$(getconf CLK_TCK)
seconds=3
most=$((hz * seconds / 10))

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }

# Whether something is drawn on the screen: more than $1 of its pixels lit.
drawn() {
  local lit
  lit=$(import -window root -depth 8 gray:- 2>/dev/null | convert -size 1920x1080 -depth 8 gray:- \
    -threshold 1% -format '%[fx:mean*w*h]' info: 2>/dev/null)
  [ "${lit%.*}" -gt "$1" ] 2>/dev/null
}

# idle WHAT LIT ARGS...: starts zenaview ARGS, waits for its window and
# drawing, then counts its ticks over $seconds seconds.
idle() {
  local what=$1 lit=$2 before after used
  shift 2
  xsetroot -solid black 2>/dev/null
  "$zenaview" "$@" >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_for "drawn $lit" || fail "$what: nothing drawn on the screen: $(cat "$WORK/out")"
  kill -0 "$APP_PID" 2>/dev/null || fail "$what ended by itself: $(cat "$WORK/out")"
  before=$(ticks "$APP_PID")
  sleep "$seconds"  # the span measured
  after=$(ticks "$APP_PID")
  used=$((after - before))
  echo "$what: $used ticks of $((hz * seconds)) in $seconds s"
  [ "$used" -le "$most" ] || fail "$what used $used ticks in $seconds s (at most $most): it does not rest"
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 3
  [ "$EXIT_STATUS" = 0 ] || fail "$what: SIGTERM gave status $EXIT_STATUS"
  APP_PID=
}

need xsetroot
# The saver's map: the horizon circle and its captions, a few thousand
# pixels; the dialog's face, most of its 300 x 200 or so.
idle "/s" 2000 /s
idle "/c" 20000 /c
idle "--root" 2000 --root
echo "3 passed, 0 failed"
