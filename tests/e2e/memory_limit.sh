#!/usr/bin/env bash
# Memory running out while a map is drawn, under address-space limits
# (ulimit -v) from too small to start, through running out in the middle
# of the map's text, lines and objects, to enough. At each limit the
# renderer either draws the whole map (status 0, the very file an
# unlimited run writes) or says in one line that memory ran out (status 1)
# and leaves the old file as it was: never an abort, a crash, or a map
# with parts missing.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY

# A sanitizer's runtime reserves far more address space than any limit here.
if sanitized "$zenaview"; then
  echo "sanitized build: address-space limits do not apply"
  exit 0
fi

moment=2026-12-22T04:00:00Z
old="$WORK/old bytes"
printf 'the picture of an earlier run\n' >"$old"

# size, then the limits (KB) to try; the smaller screen in fine steps over
# the range where the map's own allocations start to fail.
cases=(
  "1024x1024 16000 17000 18000 18500 19000 19500 20000 20500 21000 21500 22000 22500 23000 23500 24000 24500 25000 25500 26000 27000 30000 40000"
  "4096x4096 60000 80000 84000 90000 100000 120000 140000 150000 160000 170000 200000 300000"
)
drawn=0 refused=0 midway=0
for row in "${cases[@]}"; do
  read -r size limits <<<"$row"
  whole="$WORK/whole-$size.png"
  "$zenaview" --render "$whole" --size "$size" --at "$moment" 2>"$WORK/err" ||
    fail "$size without a limit: $(cat "$WORK/err")"
  for limit_kb in $limits; do
    out="$WORK/map.png"
    cp "$old" "$out"
    ( ulimit -v "$limit_kb"
      exec "$zenaview" --render "$out" --size "$size" --at "$moment" ) >/dev/null 2>"$WORK/err"
    status=$?
    case $status in
      0) drawn=$((drawn + 1))
         cmp -s "$out" "$whole" || fail "$size at $limit_kb KB: status 0 but not the whole map"
         [ ! -s "$WORK/err" ] || fail "$size at $limit_kb KB: status 0 with: $(cat "$WORK/err")" ;;
      1) refused=$((refused + 1))
         [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -qE 'memory|cannot write' "$WORK/err" ||
           fail "$size at $limit_kb KB: $(cat "$WORK/err")"
         grep -q 'memory ran out while drawing' "$WORK/err" && midway=$((midway + 1))
         cmp -s "$out" "$old" || fail "$size at $limit_kb KB: the old file was changed" ;;
      127) # too small for the dynamic loader itself: nothing was run
         grep -q 'error while loading shared libraries' "$WORK/err" ||
           fail "$size at $limit_kb KB gave status 127: $(cat "$WORK/err")"
         cmp -s "$out" "$old" || fail "$size at $limit_kb KB: the old file was changed" ;;
      *) fail "$size at $limit_kb KB gave status $status: $(cat "$WORK/err")" ;;
    esac
  done
done
[ "$drawn" -ge 2 ] || fail "only $drawn limits were enough to draw"
[ "$refused" -ge 2 ] || fail "only $refused limits were too small"
[ "$midway" -ge 2 ] || fail "memory ran out in the middle of only $midway maps"
echo "ok: $drawn drawn whole, $refused refused ($midway of them in the middle of the map)"
