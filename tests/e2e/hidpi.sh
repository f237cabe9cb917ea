#!/usr/bin/env bash
# HiDPI: at scale 2 the map keeps its proportions. Rendered with --scale 2 on
# a picture twice as large, and shown full screen with GDK_SCALE=2 on an X
# screen twice as large, the compass letters are twice as tall and every
# frame line twice as wide as at scale 1. Bad --scale values are refused.
set -u
zenaview=$1
measure=$2
. "$(dirname "$0")/lib.bash"
setup_work
empty_sky_settings  # the frame alone is measured

# key=value lines of the measurer, as "key value" for `read`.
frame_of() { "$measure" "$1" | tr '=' ' '; }

# Compares the frame of picture $2 (scale $3) with that of picture $1 (scale 1).
compare_frames() {
  local one=$1 big=$2 k=$3 what=$4 key v1 vk
  declare -A at1 atk
  while read -r key v1; do at1[$key]=$v1; done < <(frame_of "$one")
  while read -r key vk; do atk[$key]=$vk; done < <(frame_of "$big")
  [ -n "${at1[letter]:-}" ] && [ -n "${atk[letter]:-}" ] || fail "$what: no frame measured"
  echo "$what: scale 1: $(frame_of "$one" | tr '\n' ' ')"
  echo "$what: scale $k: $(frame_of "$big" | tr '\n' ' ')"
  local letter1=${at1[letter]} letterk=${atk[letter]}
  [ "$letterk" -ge $((k * letter1 - 2)) ] && [ "$letterk" -le $((k * letter1 + 2)) ] \
    || fail "$what: letter $letterk pixels tall at scale $k, $letter1 at scale 1"
  for key in top bottom left right tick; do
    [ "${atk[$key]}" -eq $((k * ${at1[$key]})) ] \
      || fail "$what: the $key line is ${atk[$key]} wide at scale $k, ${at1[$key]} at scale 1"
  done
}

# --render --scale.
unset DISPLAY WAYLAND_DISPLAY
for k in 1 2; do
  side=$((1024 * k))
  ZENARA_GDI_CHECK=1 "$zenaview" --render "$WORK/render$k.png" --size "${side}x${side}" --scale "$k" \
    --at 2026-12-22T04:00:00Z 2>"$WORK/err" || fail "render at scale $k: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "render at scale $k printed: $(cat "$WORK/err")"
  [ "$(png_size "$WORK/render$k.png")" = "${side}x${side}" ] || fail "scale $k size $(png_size "$WORK/render$k.png")"
done
compare_frames "$WORK/render1.png" "$WORK/render2.png" 2 "--render"

for bad in "--scale 0" "--scale 5" "--scale two" "--scale 2.5" "--scale" "--size 1025x1024 --scale 2"; do
  # shellcheck disable=SC2086
  "$zenaview" --render "$WORK/bad.png" $bad >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$bad' gave status $status"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "'$bad' printed: $(cat "$WORK/err")"
  [ ! -e "$WORK/bad.png" ] || fail "'$bad' wrote a picture"
done

# Full screen under Xvfb, GDK_SCALE 1 and 2 on square screens (the map then
# fills the screen, so the measurer finds it at the top left).
for k in 1 2; do
  side=$((1024 * k))
  start_xvfb "${side}x${side}"
  GDK_SCALE=$k ZENARA_GDI_CHECK=1 "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
  xdotool search --sync --onlyvisible --name '^Zenara$' >/dev/null 2>&1 || fail "no saver window at GDK_SCALE=$k"
  sleep 2.5   # the first map comes about a second after the start
  kill -0 "$APP_PID" 2>/dev/null || fail "saver ended by itself: $(cat "$WORK/out")"
  xwd -root -silent >"$WORK/screen$k.xwd" || fail "no screenshot"
  xdotool key space
  wait_exit "$APP_PID" 2
  [ "$EXIT_STATUS" = "0" ] || fail "a key did not end the saver at GDK_SCALE=$k ($EXIT_STATUS)"
  ! grep -q 'never deleted' "$WORK/out" || fail "$(cat "$WORK/out")"
  APP_PID=
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null; XVFB_PID=
done
compare_frames "$WORK/screen1.xwd" "$WORK/screen2.xwd" 2 "GDK_SCALE"
echo "1 passed, 0 failed"
