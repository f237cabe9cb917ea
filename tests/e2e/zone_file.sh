#!/usr/bin/env bash
# A zone file in TZ's place that is not a regular file (a FIFO, a device, a
# folder), or such a file of default rules in TZDIR for a rule with a
# summer time but no dates, never stops the program: it draws in UTC and
# says so in one line. A rule that gives its dates reads no such file.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY

mkfifo "$WORK/fifo" || fail "no FIFO"
mkdir -p "$WORK/zones/Folder/Zone"
mkfifo "$WORK/zones/posixrules"
for tz in ":$WORK/fifo" "$WORK/fifo" ":/dev/zero" "Folder/Zone" "ABC5DEF" ":ABC5DEF" "<+03>-3<+04>,"; do
  TZ=$tz TZDIR="$WORK/zones" timeout 60 "$zenaview" --render "$WORK/sky.png" --size 320x240 \
    --at 2026-12-22T04:00:00Z >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 0 ] || fail "TZ=$tz gave status $status: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "TZ=$tz printed: $(cat "$WORK/err")"
  grep -q "UTC" "$WORK/err" || fail "TZ=$tz: $(cat "$WORK/err")"
  [ "$(png_size "$WORK/sky.png")" = "320x240" ] || fail "TZ=$tz: no picture"
done
TZ="ABC5DEF,M3.2.0,M11.1.0" TZDIR="$WORK/zones" timeout 60 "$zenaview" --render "$WORK/sky.png" \
  --size 320x240 --at 2026-12-22T04:00:00Z >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -eq 0 ] && [ ! -s "$WORK/err" ] || fail "a rule with dates gave $status: $(cat "$WORK/err")"
echo ok
