#!/usr/bin/env bash
# Memory running out while a large map is drawn: whatever the limit, the
# renderer ends with status 0 (drawn) or 1 (one line saying memory ran out,
# or that the picture could not be written), never with a crash or an abort.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY

# A sanitizer's runtime reserves far more address space than any limit here.
if ldd "$zenaview" 2>/dev/null | grep -q 'lib[at]san'; then
  echo "sanitized build: address-space limits do not apply"
  exit 0
fi

drawn=0 refused=0
for limit_kb in 60000 90000 120000 150000 180000 240000; do
  ( ulimit -v "$limit_kb"
    exec "$zenaview" --render "$WORK/big.png" --size 4096x4096 --at 2026-12-22T04:00:00Z ) \
    >"$WORK/out" 2>"$WORK/err"
  status=$?
  case $status in
    0) drawn=$((drawn + 1)) ;;
    1) refused=$((refused + 1))
       [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -qE 'not enough memory|cannot write' "$WORK/err" \
         || fail "limit $limit_kb KB: $(cat "$WORK/err")" ;;
    *) fail "limit $limit_kb KB gave status $status: $(cat "$WORK/err")" ;;
  esac
done
# The largest limit leaves room for the map, the smallest does not.
[ "$drawn" -ge 1 ] || fail "no limit was enough to draw"
[ "$refused" -ge 1 ] || fail "no limit was too small"
echo "ok: $drawn drawn, $refused refused"
