#!/usr/bin/env bash
# zenaview --wallpaper on Wayland: under sway's headless backend (run as
# an ordinary user, as sway requires) the map of the minute fills the
# output from the background layer, and stays behind a window opened over
# it (the configuration dialog, floating): a screenshot (grim) shows the
# dialog and the map around it; an output added gets its map at once.
# SIGTERM ends it with status 0, and --once
# is refused. A compositor without the layer-shell protocol (weston) is
# said in one line, status 1.
set -u
zenaview=$1
measure=$2
. "$(dirname "$0")/lib.bash"
setup_work
need sway
need swaymsg
need grim

# sway refuses to run as root: the compositor and its clients run as
# nobody when the test is root.
as_user=()
if [ "$(id -u)" = 0 ]; then
  need setpriv
  id nobody >/dev/null 2>&1 || skip "there is no user nobody to run sway as"
  as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  chmod 755 "$WORK"
fi
RUN="$WORK/run"
HOME_DIR="$WORK/home"
mkdir -m 700 "$RUN" "$HOME_DIR"
[ "$(id -u)" = 0 ] && chown nobody "$RUN" "$HOME_DIR"
W=1280 H=720
cat >"$WORK/sway.conf" <<EOF
xwayland disable
output HEADLESS-1 resolution ${W}x${H}
for_window [title="^Zenara Screen Saver\$"] floating enable
EOF
chmod 644 "$WORK/sway.conf"

# as_client COMMAND...: the command as the compositor's user, with nothing
# of this test's environment but what a Wayland client needs; start_client
# OUT COMMAND... starts it so, its output in OUT, its pid in CLIENT_PID.
as_client() {
  "${as_user[@]}" env -i PATH="$PATH" HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUN" \
    XDG_CONFIG_HOME="$HOME_DIR/config" WAYLAND_DISPLAY="$SOCKET" TZ=UTC NO_AT_BRIDGE=1 \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} "$@"
}
start_client() {
  local out=$1
  shift
  (exec "${as_user[@]}" env -i PATH="$PATH" HOME="$HOME_DIR" \
    XDG_RUNTIME_DIR="$RUN" XDG_CONFIG_HOME="$HOME_DIR/config" WAYLAND_DISPLAY="$SOCKET" TZ=UTC \
    NO_AT_BRIDGE=1 ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} \
    ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} "$@") >"$out" 2>&1 &
  CLIENT_PID=$!
}

"${as_user[@]}" env -i PATH="$PATH" HOME="$HOME_DIR" XDG_RUNTIME_DIR="$RUN" \
  WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
  sway -c "$WORK/sway.conf" >"$WORK/sway.log" 2>&1 &
EXTRA_PIDS="$!"
SOCKET=
for _ in $(seq 200); do
  SOCKET=$(cd "$RUN" && ls wayland-[0-9] 2>/dev/null | head -1)
  [ -n "$SOCKET" ] && [ -n "$(ls "$RUN"/sway-ipc.* 2>/dev/null)" ] && break
  sleep 0.05
done
[ -n "$SOCKET" ] || skip "sway did not start here: $(tail -3 "$WORK/sway.log")"
SWAYSOCK=$(ls "$RUN"/sway-ipc.* | head -1)
sway_tree() { "${as_user[@]}" swaymsg -s "$SWAYSOCK" -t get_tree -r; }

# shot NAME: a screenshot of the output into $WORK/NAME.png.
shot() { as_client grim "$HOME_DIR/$1.png" && cp "$HOME_DIR/$1.png" "$WORK/$1.png"; }

# The output's picture before anything: sway's own grey.
shot before || fail "grim took no screenshot: $(tail -3 "$WORK/sway.log")"

start_client "$WORK/out" ZENARA_GDI_CHECK=1 "$zenaview" --wallpaper
APP_PID=$CLIENT_PID
# Up to 20 s for the first map (a sanitized build draws slowly): the
# output mostly black, with the map's ink as tall as the output.
drawn=
for _ in $(seq 40); do
  kill -0 "$APP_PID" 2>/dev/null || fail "the wallpaper ended by itself: $(cat "$WORK/out")"
  shot map && "$measure" "$WORK/map.png" --where >"$WORK/map.txt"
  IFS=, read -r left top right bottom < <(sed -n 's/^ink=//p' "$WORK/map.txt")
  share=$(sed -n 's/^ink_share=//p' "$WORK/map.txt")
  if [ -n "${bottom:-}" ] && [ "$bottom" != none ] && [ $((bottom - top)) -ge $((H * 9 / 10)) ] &&
    [ "${share:-100}" -lt 40 ]; then drawn=1; break; fi
  sleep 0.5
done
[ -n "$drawn" ] || fail "no map on the output: $(cat "$WORK/map.txt") $(cat "$WORK/out")"
[ "$left" -ge $(((W - H) / 2 - 20)) ] && [ "$right" -le $(((W + H) / 2 + 20)) ] ||
  fail "the map is not in the middle of the output: ink at $left,$top,$right,$bottom"

# A window over it: the configuration dialog, floating in the middle.
start_client "$WORK/dialog.out" "$zenaview" /c
DIALOG_PID=$CLIENT_PID
EXTRA_PIDS="$EXTRA_PIDS $DIALOG_PID"
rect=
for _ in $(seq 200); do
  rect=$(sway_tree | python3 -c '
import json, sys
def walk(n):
    if n.get("name") == "Zenara Screen Saver" and n.get("visible"):
        r = n["rect"]; print(r["x"], r["y"], r["width"], r["height"]); sys.exit()
    for c in n.get("nodes", []) + n.get("floating_nodes", []): walk(c)
walk(json.load(sys.stdin))')
  [ -n "$rect" ] && break
  sleep 0.05
done
[ -n "$rect" ] || fail "the dialog did not come up: $(cat "$WORK/dialog.out")"
read -r dx dy dw dh <<<"$rect"
# Its contents are drawn once it is up: the dialog's face is light, on
# the whole (sway's title bar, which its rectangle may or may not hold, is
# a small part of it).
for _ in $(seq 40); do
  shot behind
  pixel=$(convert "$WORK/behind.png" -crop "${dw}x${dh}+$dx+$dy" -resize '1x1!' \
    -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
  read -r r g b <<<"$pixel"
  [ "$r" -gt 150 ] && [ "$g" -gt 150 ] && [ "$b" -gt 150 ] && break
  sleep 0.25
done
[ "$r" -gt 150 ] || fail "the dialog is not drawn over the wallpaper: its mean colour is $pixel"
# The map goes on around it: ink left and right of the dialog, within the map.
for side in left right; do
  if [ $side = left ]; then box="$(((W - H) / 2)),0,$dx,$H"; else box="$((dx + dw)),0,$(((W + H) / 2)),$H"; fi
  ink=$("$measure" "$WORK/behind.png" --where "$box" | sed -n 's/^ink=//p')
  [ -n "$ink" ] && [ "$ink" != none ] || fail "no map $side of the dialog ($box)"
done
# (docs/pictures.sh keeps this screenshot for docs/wallpaper.md.)
[ -n "${ZENARA_KEEP_SHOT:-}" ] && cp "$WORK/behind.png" "$ZENARA_KEEP_SHOT"
kill "$DIALOG_PID"; wait "$DIALOG_PID" 2>/dev/null

# A second output: its own map, in its own middle.
"${as_user[@]}" swaymsg -s "$SWAYSOCK" create_output >/dev/null || fail "sway made no second output"
drawn=
for _ in $(seq 40); do
  as_client grim -o HEADLESS-2 "$HOME_DIR/second.png" 2>/dev/null &&
    cp "$HOME_DIR/second.png" "$WORK/second.png" &&
    "$measure" "$WORK/second.png" --where >"$WORK/second.txt" &&
    IFS=, read -r left top right bottom < <(sed -n 's/^ink=//p' "$WORK/second.txt") &&
    [ -n "${bottom:-}" ] && [ "$bottom" != none ] && [ $((bottom - top)) -ge 600 ] && { drawn=1; break; }
  sleep 0.25
done
[ -n "$drawn" ] || fail "no map on the output added: $(cat "$WORK/second.txt" 2>/dev/null) $(cat "$WORK/out")"

kill -TERM "$APP_PID"
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "SIGTERM gave status $EXIT_STATUS: $(cat "$WORK/out")"
APP_PID=
[ ! -s "$WORK/out" ] || fail "the wallpaper printed: $(cat "$WORK/out")"

as_client "$zenaview" --wallpaper --once >"$WORK/once.out" 2>&1
status=$?
[ "$status" = 1 ] && grep -q -- "--once is for X11" "$WORK/once.out" ||
  fail "--once on Wayland: status $status, said: $(cat "$WORK/once.out")"

# weston has no layer-shell protocol: one line, status 1. (Its X11
# backend, in a private Xvfb, gives it a seat, as a desktop has.)
if command -v weston >/dev/null; then
  start_xvfb 640x480
  export XDG_RUNTIME_DIR="$WORK/weston-run"
  mkdir -m 700 "$XDG_RUNTIME_DIR"
  weston --backend=x11-backend.so --socket=zenara-wallpaper-$$ --width=640 --height=480 \
    --idle-time=0 >"$WORK/weston.log" 2>&1 &
  EXTRA_PIDS="$EXTRA_PIDS $!"
  for _ in $(seq 200); do [ -S "$XDG_RUNTIME_DIR/zenara-wallpaper-$$" ] && break; sleep 0.05; done
  if [ -S "$XDG_RUNTIME_DIR/zenara-wallpaper-$$" ]; then
    env -u DISPLAY WAYLAND_DISPLAY=zenara-wallpaper-$$ NO_AT_BRIDGE=1 "$zenaview" --wallpaper \
      >"$WORK/weston.out" 2>&1
    status=$?
    [ "$status" = 1 ] && [ "$(wc -l <"$WORK/weston.out")" = 1 ] &&
      grep -q "offers no background layer" "$WORK/weston.out" ||
      fail "on weston: status $status, said: $(cat "$WORK/weston.out")"
  else
    echo "weston did not start here: its part is left out"
  fi
fi
echo "wallpaper on Wayland: all checks passed"
