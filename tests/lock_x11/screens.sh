#!/usr/bin/env bash
# Every X screen is covered, and in colours it can show: on a display of
# two screens a protected saver has a whole-screen window on each, each
# with the map and, after a key, the prompt; the second screen's window
# comes back when another client unmaps it. On an 8-bit screen
# (PseudoColor, the default of Xvfb's 8-bit screens) the map is drawn in
# many colours, not one, and the prompt shows.
set -u
zenaview=$1
password_screen="-screen 0 800x600x24 -screen 1 800x600x24"
. "$(dirname "$0")/../e2e/lib.bash"
. "$(dirname "$0")/../e2e/password.bash"

put_ini "PWProtected=1
PasswordHash=$good"
base=${DISPLAY%.*}

# The saver's windows on screen $1: "WxH+X+Y" of each, one a line.
saver_windows() {
  DISPLAY="$base.$1" xwininfo -root -children | sed -n 's/.*"Zenara": ([^)]*)  \([0-9x+-]*\) .*/\1/p'
}
# The pixels of screen $1 that are lit (not black), and its colours.
lit() {
  DISPLAY="$base.$1" import -window root "$WORK/screen$1.png"
  convert "$WORK/screen$1.png" -threshold 1% -format '%[fx:mean*w*h]' info: | sed 's/\..*//'
}
colours() { convert "$WORK/screen$1.png" -format '%k' info:; }
# The size of the prompt's grey face on screen $1 ("WxH"; 0x0 when none),
# a grey close to the dialogs' own where the screen holds no exact one.
prompt_on() {
  DISPLAY="$base.$1" import -window root "$WORK/prompt$1.png"
  convert "$WORK/prompt$1.png" -fuzz 12% -fill black +opaque '#c0c0c0' -format '%@' info: 2>/dev/null |
    sed 's/+.*//'
}
# Waits up to 10 s for the map on screen $1 (its horizon circle and stars).
wait_map() { wait_for "[ \"\$(lit $1)\" -gt 2000 ]"; }

start_saver
for screen in 0 1; do
  [ "$(saver_windows $screen)" = "800x600+0+0" ] ||
    fail "screen $screen: the saver's windows are '$(saver_windows $screen)', not one of the whole screen"
  wait_map $screen || fail "screen $screen: no map ($(lit $screen) pixels lit)"
done
xdotool key space
wait_event 'prompt shown' || fail "no prompt after a key"
for screen in 0 1; do
  wait_for "[ \"\$(prompt_on $screen)\" != 0x0 ]" 5 || fail "screen $screen: no prompt"
done
xdotool key Escape
wait_event 'prompt closed' || fail "Escape did not close the prompt"
second=$(DISPLAY="$base.1" xwininfo -root -children | sed -n 's/^ *\(0x[0-9a-f]*\) "Zenara".*/\1/p')
DISPLAY="$base.1" xdotool windowunmap "$second"
wait_for "DISPLAY=$base.1 xwininfo -id $second 2>/dev/null | grep -q IsViewable" 2 ||
  fail "screen 1: the window stayed unmapped"
type_password "$secret"  # (a prompt cancelled by Escape is no wrong password: no wait)
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "two screens: the password did not end the saver ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=
kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null; XVFB_PID=

# An 8-bit screen.
start_xvfb "-screen 0 800x600x8"
base=$DISPLAY
DISPLAY="$base.0" xdpyinfo | grep -q 'depth of root window: *8 planes' || fail "the screen is not of 8 bits"
start_saver
wait_map 0 || fail "8 bits: no map ($(lit 0) pixels lit)"
[ "$(colours 0)" -ge 8 ] || fail "8 bits: the map is in $(colours 0) colours"
[ ! -s "$WORK/out" ] || fail "8 bits: the saver said: $(cat "$WORK/out")"
xdotool key space
wait_event 'prompt shown' && wait_for '[ "$(prompt_on 0)" != 0x0 ]' 5 || fail "8 bits: no prompt"
xdotool key Escape
wait_event 'prompt closed' || fail "8 bits: Escape did not close the prompt"
type_password "$secret"
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "8 bits: the password did not end the saver ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=
echo "1 passed, 0 failed"
