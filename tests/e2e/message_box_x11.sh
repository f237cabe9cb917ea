#!/usr/bin/env bash
# The configuration dialog's message boxes draw on a real X server, without
# a window manager and under one (openbox): the main dialog's message (a
# latitude of 95) and the one over Detailed Configuration (a magnitude
# limit of "abc"), a modal box over a modal dialog over the main dialog.
# Each is read off the screen: the dialogs' face with the message's text
# on it, no black.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
need xdotool
need xwininfo
need import
need python3
setup_work

main_title='^Zenara Screen Saver$'

# The share of the box's pixels (per thousand) that are black, light (the
# dialogs' face) and dark (text), from the screen shot $1 and the box's
# geometry X Y W H.
measure_box() {
  convert "$1" -crop "$4x$5+$2+$3" +repage rgb:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
n = len(data) // 3
black = light = dark = 0
for i in range(0, 3 * n, 3):
    r, g, b = data[i], data[i + 1], data[i + 2]
    if r == g == b == 0: black += 1
    elif min(r, g, b) >= 200: light += 1
    elif max(r, g, b) <= 120: dark += 1
print(1000 * black // n, 1000 * light // n, 1000 * dark // n)'
}

# $1's message box over the dialog (the window of the main dialog's title
# that is not the main dialog's, $2): it takes the focus, and is then read
# off the screen until it is drawn (for up to 5 s: a box never drawn fails).
check_box() {
  local what=$1 main=$2 box="" id
  wait_event 'dialog focused Zenara Screen Saver' || fail "$what: no message box"
  for id in $(xdotool search --onlyvisible --name "$main_title" 2>/dev/null); do
    [ "$id" != "$main" ] && box=$id
  done
  [ -n "$box" ] || fail "$what: no message box"
  local info x y w h
  info=$(xwininfo -id "$box")
  x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
  y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
  w=$(sed -n 's/.*Width: *//p' <<<"$info")
  h=$(sed -n 's/.*Height: *//p' <<<"$info")
  grep -q 'Map State: IsViewable' <<<"$info" || fail "$what: the box is not viewable"
  drawn() {
    import -window root "$WORK/screen.png"
    read -r black light dark < <(measure_box "$WORK/screen.png" "$x" "$y" "$w" "$h")
    [ "$black" -le 5 ] && [ "$light" -ge 700 ] && [ "$dark" -ge 5 ]
  }
  wait_for drawn 5
  echo "$what: box ${w}x${h}+$x+$y, per thousand: black $black, face $light, text $dark"
  [ "$black" -le 5 ] && [ "$light" -ge 700 ] && [ "$dark" -ge 5 ] ||
    fail "$what: the box is not drawn (black $black, face $light, text $dark per thousand)"
  cp "$WORK/screen.png" "$WORK/$what.png"
}

run_dialog() {
  local wm=$1
  skip_events
  "$zenaview" /c >"$WORK/out" 2>&1 &
  APP_PID=$!
  wait_event 'dialog focused Zenara Screen Saver' || fail "[$wm] no dialog: $(cat "$WORK/out")"
  local main
  main=$(xdotool search --onlyvisible --name "$main_title" | head -1)
  [ -n "$main" ] || fail "[$wm] no dialog"
  # A latitude of 95, OK: the main dialog's message.
  xdotool key --delay 40 Tab Tab Tab ctrl+a
  xdotool type --delay 20 95
  xdotool key Return
  check_box "[$wm] main" "$main"
  xdotool key Return
  wait_event 'dialog focused Zenara Screen Saver' || fail "[$wm] the main dialog did not take the focus back"
  xdotool key ctrl+a
  xdotool type --delay 20 45
  # Detailed Configuration: the deep-sky limit (the eighth tab stop from
  # OK) "abc", Return (OK): the message over it.
  xdotool key alt+d
  wait_event 'dialog focused Zenara Screen Saver: Detailed Configuration' || fail "[$wm] no detailed dialog"
  xdotool key --delay 40 Tab Tab Tab Tab Tab Tab Tab ctrl+a
  xdotool type --delay 20 abc
  xdotool key Return
  check_box "[$wm] detailed" "$main"
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = 0 ] || fail "[$wm] the dialog ended with $EXIT_STATUS: $(cat "$WORK/out")"
  APP_PID=
}

start_xvfb 1024x768
run_dialog "no window manager"
if command -v openbox >/dev/null || [ "${CI:-}" = true ]; then
  need openbox
  # openbox now and then gives up on a display the test's own clients
  # open at once (on a loaded machine): it is started again, a few times.
  for _ in 1 2 3; do
    openbox >"$WORK/openbox.log" 2>&1 &
    EXTRA_PIDS="$!"
    wait_for "xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'" 5 ||
      echo "openbox has not said it manages the screen yet: $(cat "$WORK/openbox.log")"
    kill -0 "$EXTRA_PIDS" 2>/dev/null && break
    echo "openbox ended: $(cat "$WORK/openbox.log")"
  done
  kill -0 "$EXTRA_PIDS" 2>/dev/null || fail "openbox would not stay: $(cat "$WORK/openbox.log")"
  run_dialog openbox
else
  echo "openbox is not installed: the boxes under a window manager are not checked"
fi
echo "1 passed, 0 failed"
