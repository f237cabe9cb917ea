#!/usr/bin/env bash
# zenaview --wallpaper on X11: the map of the minute becomes the root
# window's background and _XROOTPMAP_ID and ESETROOT_PMAP_ID name it; the
# wallpaper another setter left is freed, a desktop's own is not; a new
# map comes at the next minute (the clock faked to just before it) and
# frees the one before; a second --wallpaper says one runs and ends with
# status 1; SIGTERM ends it with status 0 and the last map stays; --once
# draws one and exits; without RandR there is one map for the whole
# screen; a lost X server is one line and status 1. On a server of two
# outputs (the dummy video driver) each monitor has its own map, and an
# output turned off or a new screen size gives new maps at once.
set -u
zenaview=$1
helper=$2
measure=$3
. "$(dirname "$0")/../e2e/lib.bash"
setup_work
need faketime
need xrandr
# The clock is faked by libfaketime preloaded into zenaview itself (the
# faketime command would stand between a signal and it).
fake_clock=$(ls /usr/lib/*/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1 2>/dev/null | head -1)
[ -n "$fake_clock" ] || fail "faketime is there but not its library"
# start_at OUT MOMENT COMMAND...: starts the command, its clock started at
# MOMENT and its output in OUT; APP_PID is its pid.
start_at() {
  local out=$1 moment=$2
  shift 2
  (FAKETIME="@$moment" LD_PRELOAD="$fake_clock" exec "$@") >"$out" 2>&1 &
  APP_PID=$!
}

# The X server stays as it is when its last client goes (-noreset), as a
# desktop's does while its window manager runs: the wallpaper outlives us.
start_xvfb 1280x1024 -noreset

# The preloaded clock comes before a sanitizer's runtime, which then must
# not insist on coming first.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0"

# wait_lines FILE N: waits up to 20 s (a sanitized build draws slowly)
# until FILE has N lines; then LINE is its Nth.
wait_lines() {
  wait_for "[ \"\$(wc -l <$1)\" -ge $2 ]" 20 && LINE=$(sed -n "${2}p" "$1")
}

# lit PIXMAP X Y W H: fails unless the pixmap holds a map in that
# rectangle: a square of ink as tall as the rectangle's smaller side (to
# 8 %), in its middle (to 3 %).
map_in() {
  local what=$1 pixmap=$2 x=$3 y=$4 w=$5 h=$6 lit x0 y0 x1 y1 side
  read -r lit x0 y0 x1 y1 < <("$helper" probe "$pixmap" "$x" "$y" "$w" "$h")
  [ "$lit" != gone ] || fail "$what: pixmap $pixmap is gone"
  side=$((w < h ? w : h))
  [ "$lit" -gt 2000 ] && [ $((y1 - y0)) -ge $((side * 92 / 100)) ] ||
    fail "$what: no map of $side pixels in $pixmap at ${w}x${h}+$x+$y: $lit $x0 $y0 $x1 $y1"
  local mid=$(((x0 + x1) / 2)) want=$((w / 2))
  [ $((mid - want)) -le $((w * 3 / 100)) ] && [ $((want - mid)) -le $((w * 3 / 100)) ] ||
    fail "$what: the map is not in the middle of ${w}x${h}+$x+$y: $x0..$x1"
}

gone() { [ "$("$helper" probe "$1" 0 0 1 1)" = gone ]; }

# SIGTERM ends the wallpaper at once, with status 0 and not a word.
stop_wallpaper() {
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave status $EXIT_STATUS: $(cat "$WORK/out")"
  APP_PID=
  [ ! -s "$WORK/out" ] || fail "the wallpaper printed: $(cat "$WORK/out")"
}

"$helper" watch >"$WORK/watch.out" 2>&1 &
EXTRA_PIDS="$!"
wait_lines "$WORK/watch.out" 1 || fail "the watcher did not start"

# Another setter's wallpaper, left for the next one to free.
other=$("$helper" set-retained 1280 1024)
wait_lines "$WORK/watch.out" 2 || fail "the other setter's wallpaper was not seen"

# Three seconds before a minute: the first map, then the minute's.
ZENARA_GDI_CHECK=1 start_at "$WORK/out" "2026-12-22 21:59:57" "$zenaview" --wallpaper
wait_lines "$WORK/watch.out" 3 || fail "no wallpaper was published: $(cat "$WORK/out")"
first=$LINE
[ "$first" != "$other" ] || fail "the wallpaper is the other setter's pixmap"
[ "$(xprop -root ESETROOT_PMAP_ID | sed 's/.*# //')" = "$first" ] ||
  fail "ESETROOT_PMAP_ID does not name the wallpaper: $(xprop -root ESETROOT_PMAP_ID)"
gone "$other" || fail "the other setter's pixmap $other was not freed"
map_in "first map" "$first" 0 0 1280 1024
# The root window shows it.
xwd -root -silent >"$WORK/root.xwd" || fail "no screenshot"
read -r _ box _ < <("$measure" "$WORK/root.xwd" --where | tr '=' ' ' | sed -n '/^ink /p')
IFS=, read -r left top right bottom <<<"$box"
[ "$((bottom - top))" -ge 940 ] && [ "$left" -ge 100 ] && [ "$right" -le 1180 ] ||
  fail "the root window does not show the map: ink at $box"

"$zenaview" --wallpaper >"$WORK/second.out" 2>&1
status=$?
[ "$status" = 1 ] && [ "$(wc -l <"$WORK/second.out")" = 1 ] &&
  grep -q "already runs on display $DISPLAY" "$WORK/second.out" ||
  fail "a second wallpaper: status $status, said: $(cat "$WORK/second.out")"

wait_lines "$WORK/watch.out" 4 || fail "no new map at the next minute: $(cat "$WORK/out")"
second=$LINE
[ "$second" != "$first" ] || fail "the minute's map is the same pixmap"
gone "$first" || fail "the map before, $first, was not freed"
map_in "the minute's map" "$second" 0 0 1280 1024

stop_wallpaper
map_in "the map left after SIGTERM" "$second" 0 0 1280 1024
[ "$(xprop -root _XROOTPMAP_ID | sed 's/.*# //')" = "$second" ] || fail "the property changed at the end"

# --once: one map, and out; the last one is freed.
lines=$(wc -l <"$WORK/watch.out")
"$zenaview" --wallpaper --once >"$WORK/once.out" 2>&1 || fail "--once failed: $(cat "$WORK/once.out")"
wait_lines "$WORK/watch.out" $((lines + 1)) || fail "--once published nothing"
once=$LINE
map_in "--once" "$once" 0 0 1280 1024
gone "$second" || fail "--once did not free the map before it"

# A desktop's own background (only _XROOTPMAP_ID, of a program still
# running) is not freed.
mkfifo "$WORK/own.in"
"$helper" set-own 1280 1024 <"$WORK/own.in" >"$WORK/own.out" &
OWN_PID=$!
exec 5>"$WORK/own.in"
wait_lines "$WORK/own.out" 1 || fail "no desktop background"
own=$LINE
"$zenaview" --wallpaper --once >"$WORK/once.out" 2>&1 || fail "--once failed: $(cat "$WORK/once.out")"
kill -0 "$OWN_PID" 2>/dev/null || fail "the desktop's program was killed"
[ "$("$helper" probe "$own" 0 0 1 1)" != gone ] || fail "the desktop's own background was freed"
exec 5>&-
wait "$OWN_PID"

# The display goes away: one line, status 1.
start_at "$WORK/lost.out" "2026-12-22 21:59:30" "$zenaview" --wallpaper
lines=$(wc -l <"$WORK/watch.out")
wait_lines "$WORK/watch.out" $((lines + 1)) || fail "no wallpaper before the display went: $(cat "$WORK/lost.out")"
kill "$EXTRA_PIDS" 2>/dev/null
wait "$EXTRA_PIDS" 2>/dev/null
EXTRA_PIDS=
kill "$XVFB_PID"
wait "$XVFB_PID"
XVFB_PID=
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 1 ] && [ "$(wc -l <"$WORK/lost.out")" = 1 ] &&
  grep -q "lost the connection to the display" "$WORK/lost.out" ||
  fail "a lost display: status $EXIT_STATUS, said: $(cat "$WORK/lost.out")"
APP_PID=

# Without RandR: one map over the whole screen.
start_xvfb 1600x900 -noreset -extension RANDR
xrandr --listmonitors >/dev/null 2>&1 && fail "this X server still has RandR"
"$zenaview" --wallpaper --once >"$WORK/once.out" 2>&1 || fail "--once without RandR: $(cat "$WORK/once.out")"
map_in "without RandR" "$(xprop -root _XROOTPMAP_ID | sed 's/.*# //')" 0 0 1600 900
kill "$XVFB_PID"
wait "$XVFB_PID"
XVFB_PID=

# Two outputs of the dummy video driver, 800x600 and 640x480 side by side.
if ! command -v Xorg >/dev/null; then echo "no Xorg: the outputs part is left out"; exit 0; fi
if ! start_dummy_xorg '"big" "small"' "1440 600" \
  'Modeline "big" 40.0 800 850 900 950 600 610 620 630' \
  'Modeline "small" 30.0 640 690 740 790 480 490 500 510'; then
  echo "$XORG_WHY: the outputs part is left out"
  exit 0
fi
xrandr --addmode DUMMY1 small 2>"$WORK/xrandr.err" &&
  xrandr --fb 1440x600 --output DUMMY0 --mode big --pos 0x0 \
    --output DUMMY1 --mode small --pos 800x0 2>>"$WORK/xrandr.err" ||
  fail "the dummy driver has no second output: $(cat "$WORK/xrandr.err")"

"$helper" watch >"$WORK/watch2.out" 2>&1 &
EXTRA_PIDS="$EXTRA_PIDS $!"
wait_lines "$WORK/watch2.out" 1 || fail "the watcher did not start"
ZENARA_GDI_CHECK=1 start_at "$WORK/out" "2026-12-22 21:59:10" "$zenaview" --wallpaper
wait_lines "$WORK/watch2.out" 2 || fail "no wallpaper on two outputs: $(cat "$WORK/out")"
map_in "the first monitor" "$LINE" 0 0 800 600
map_in "the second monitor" "$LINE" 800 0 640 480
[ "$("$helper" probe "$LINE" 800 480 640 120 | cut -d' ' -f1)" = 0 ] ||
  fail "something is drawn below the second monitor"

# root_size: the root window's size now, WxH.
root_size() { xdpyinfo | sed -n 's/^ *dimensions: *\([0-9]*x[0-9]*\) pixels.*/\1/p'; }

# wait_for_size FILE: waits up to 20 s until the last wallpaper the
# watcher saw has the root window's size (one change of the outputs may
# come as several events); LINE is that wallpaper.
wait_for_size() {
  local file=$1 want
  want=$(root_size)
  wait_for 'LINE=$(tail -1 "$file"); [ "$("$helper" size "$LINE")" = "$want" ]' 20 && return 0
  fail "no wallpaper of the screen's size $want: the last is $("$helper" size "$LINE")"
}

# The second output off (xrandr shrinks the screen to the first): one map,
# at once, on a pixmap of the new size.
xrandr --output DUMMY1 --off
wait_for_size "$WORK/watch2.out"
map_in "the one monitor left" "$LINE" 0 0 800 600

# A new resolution: the map of its size.
xrandr --output DUMMY0 --mode small
wait_for_size "$WORK/watch2.out"
map_in "the new resolution" "$LINE" 0 0 640 480

stop_wallpaper
echo "wallpaper on X11: all checks passed"
