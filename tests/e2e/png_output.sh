#!/usr/bin/env bash
# Output that cannot be written is a failure with the system's reason:
# --help and --version to a full or closed standard output, --render into
# a read-only folder, onto a full disk or a device; the old picture stays
# whole and no temporary file is left. A link planted at the name is
# replaced, never followed. Renders of one file at the same
# time leave one valid PNG.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY
at="--at 2026-12-22T04:00:00Z"

# A PNG whose chunks, CRCs and pixel rows are all whole; prints its size.
png_check() {
  python3 - "$1" <<'EOF'
import struct, sys, zlib
data = open(sys.argv[1], 'rb').read()
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'signature'
pos, idat, size = 8, b'', None
while True:
    length, kind = struct.unpack('>I4s', data[pos:pos + 8])
    body = data[pos + 8:pos + 8 + length]
    crc, = struct.unpack('>I', data[pos + 8 + length:pos + 12 + length])
    assert zlib.crc32(kind + body) == crc, 'crc of ' + kind.decode()
    pos += 12 + length
    if kind == b'IHDR': size = struct.unpack('>II', body[:8])
    if kind == b'IDAT': idat += body
    if kind == b'IEND': break
assert pos == len(data), 'bytes after IEND'
rows = zlib.decompress(idat)
assert len(rows) == size[1] * (1 + 3 * size[0]), 'pixel rows'
print('%dx%d' % size)
EOF
}

# Status 1 and one line on stderr holding the reason.
expect_failure() {
  local what=$1 status=$2 reason=$3
  [ "$status" -eq 1 ] || fail "$what: status $status"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "$what printed: $(cat "$WORK/err")"
  grep -q "$reason" "$WORK/err" || fail "$what: no '$reason' in: $(cat "$WORK/err")"
}

for arg in --help --version; do
  "$zenaview" "$arg" >/dev/full 2>"$WORK/err"
  expect_failure "$arg to a full disk" $? "No space left on device"
  "$zenaview" "$arg" >&- 2>"$WORK/err"
  expect_failure "$arg to a closed output" $? "Bad file descriptor"
done
# A render writes nothing to standard output: a closed one is no failure.
"$zenaview" --render "$WORK/closed.png" --size 64x64 $at >&- 2>"$WORK/err" \
  || fail "render with a closed output: $(cat "$WORK/err")"

# A good picture, then failures that must leave it as it was.
"$zenaview" --render "$WORK/good.png" --size 320x200 $at 2>"$WORK/err" || fail "render: $(cat "$WORK/err")"
[ "$(png_check "$WORK/good.png")" = "320x200" ] || fail "good.png is not a whole PNG"

mkdir "$WORK/ro"
cp "$WORK/good.png" "$WORK/ro/sky.png"
chmod 555 "$WORK/ro"
other_user
as_user=("${AS_USER[@]}")
"${as_user[@]}" "$zenaview" --render "$WORK/ro/sky.png" --size 640x480 $at 2>"$WORK/err"
expect_failure "render into a read-only folder" $? "Permission denied"
cmp -s "$WORK/good.png" "$WORK/ro/sky.png" || fail "the read-only folder's picture changed"
[ "$(ls -A "$WORK/ro" | wc -l)" -eq 1 ] || fail "read-only folder holds: $(ls -A "$WORK/ro")"

# A link another user planted in a shared folder (sticky, as /tmp is) is
# replaced, never followed: the file it names keeps its bytes.
mkdir -m 1777 "$WORK/shared"
printf 'not a picture' >"$WORK/victim"
chmod 644 "$WORK/victim"
"${as_user[@]}" ln -s "$WORK/victim" "$WORK/shared/sky.png" || fail "no link"
"$zenaview" --render "$WORK/shared/sky.png" --size 64x64 $at 2>"$WORK/err" \
  || fail "render onto a planted link: $(cat "$WORK/err")"
[ "$(cat "$WORK/victim")" = "not a picture" ] || fail "the planted link's target was written"
[ ! -L "$WORK/shared/sky.png" ] && [ "$(png_check "$WORK/shared/sky.png")" = "64x64" ] \
  || fail "the planted link was not replaced by the picture"

"$zenaview" --render /dev/full --size 64x64 $at 2>"$WORK/err"
expect_failure "render to /dev/full" $? "No space left on device"
[ -c /dev/full ] || fail "/dev/full is no longer a device"

"$zenaview" --render "$WORK/missing/sky.png" --size 64x64 $at 2>"$WORK/err"
expect_failure "render into a missing folder" $? "No such file or directory"

# A disk too small for the new picture (where this machine lets us mount one).
mkdir "$WORK/small"
# Room for the old picture and two pages more, far too little for the new.
room=$(( ($(stat -c %s "$WORK/good.png") / 4096 + 3) * 4096 ))
if mount -t tmpfs -o size=$room tmpfs "$WORK/small" 2>/dev/null; then
  cp "$WORK/good.png" "$WORK/small/sky.png" || fail "the old picture does not fit the small disk"
  "$zenaview" --render "$WORK/small/sky.png" --size 4000x4000 $at 2>"$WORK/err"
  status=$?
  cp "$WORK/small/sky.png" "$WORK/after.png"
  leftover=$(ls -A "$WORK/small" | wc -l)
  umount "$WORK/small"
  expect_failure "render onto a full disk" $status "No space left on device"
  cmp -s "$WORK/good.png" "$WORK/after.png" || fail "the full disk's picture changed"
  [ "$leftover" -eq 1 ] || fail "a temporary file stayed on the full disk"
else
  echo "note: no tmpfs mount here; the full-disk case is covered by /dev/full only"
fi

# Renders of one file at once: each exits 0 and the file is one whole PNG.
mkdir "$WORK/race"
pids=()
for size in 1920x1080 1024x1024 1920x1080 800x600 1920x1080 1024x1024; do
  "$zenaview" --render "$WORK/race/sky.png" --size "$size" $at 2>>"$WORK/race.err" &
  pids+=($!)
done
for pid in "${pids[@]}"; do wait "$pid" || fail "a concurrent render failed: $(cat "$WORK/race.err")"; done
size=$(png_check "$WORK/race/sky.png") || fail "concurrent renders left a broken PNG"
case "$size" in 1920x1080 | 1024x1024 | 800x600) ;; *) fail "concurrent renders left size $size" ;; esac
[ "$(ls -A "$WORK/race" | wc -l)" -eq 1 ] || fail "concurrent renders left: $(ls -A "$WORK/race")"
echo "1 passed, 0 failed"
