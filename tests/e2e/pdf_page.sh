#!/usr/bin/env bash
# --render NAME.pdf and NAME.svg: the fine map of 3 January 2027, 06:00 UT
# over Seattle, 1920x1080, as a page of vectors read back with pdftotext
# -bbox: every constellation whose name's point is above the horizon and
# every star brighter than magnitude 1.5 above it (computed here from the
# resources) is named in the page's text, no two words of the map overlap
# and none crosses the horizon circle; the bodies carry their names. A4
# and letter pages, on paper and not; a page that cannot be written fails
# with one line and status 1 and keeps the old file; an unknown paper size
# is refused with status 2 and the sizes named.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
need pdftotext
need pdftoppm
need convert
setup_work
unset DISPLAY WAYLAND_DISPLAY
repo=$(cd "$(dirname "$0")/../.." && pwd)
sky=(--at 2027-01-03T06:00:00Z --place 47.67,-122.12)

"$zenaview" --render "$WORK/sky.pdf" --size 1920x1080 --legible-labels "${sky[@]}" 2>"$WORK/err" \
  || fail "PDF render: $(cat "$WORK/err")"
head -c 5 "$WORK/sky.pdf" | grep -q '%PDF-' || fail "sky.pdf is not a PDF"
pdftotext -bbox "$WORK/sky.pdf" "$WORK/words.html" || fail "pdftotext cannot read sky.pdf"

python3 - "$WORK/words.html" "$repo/saver/resources/generated" <<'EOF' || fail "the page's words"
import math, re, struct, sys
words_file, resources = sys.argv[1], sys.argv[2]
html = open(words_file, encoding='utf-8').read()
page = re.search(r'<page width="([\d.]+)" height="([\d.]+)"', html)
width, height = float(page.group(1)), float(page.group(2))
words = [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in re.findall(
    r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', html)]
failures = []
def check(ok, what):
    if not ok:
        failures.append(what)
check(abs(width - 1440) < 0.01 and abs(height - 810) < 0.01, 'page %gx%g pt' % (width, height))

# The horizon circle: centred on the page (the map square stands in the
# middle), between the compass letters N above it and S below it.
cx, cy = width / 2, height / 2
north = [w for w in words if w[4] == 'N' and w[1] < cy / 4]
south = [w for w in words if w[4] == 'S' and w[3] > cy * 1.75]
check(len(north) == 1 and len(south) == 1, 'the compass letters N and S')
radius = (south[0][1] - north[0][3]) / 2 - 1.0 if north and south else 0.0

# What the map says: the words inside the circle; none may cross it.
def corners(w):
    return [(w[0], w[1]), (w[2], w[1]), (w[2], w[3]), (w[0], w[3])]
inside = []
for w in words:
    d = [math.hypot(x - cx, y - cy) for x, y in corners(w)]
    if max(d) <= radius:
        inside.append(w)
    elif min(d) < radius:
        check(False, '"%s" crosses the horizon circle' % w[4])
for i, a in enumerate(inside):
    for b in inside[i + 1:]:
        overlap_x = min(a[2], b[2]) - max(a[0], b[0])
        overlap_y = min(a[3], b[3]) - max(a[1], b[1])
        check(not (overlap_x > 0.5 and overlap_y > 0.5), '"%s" overlaps "%s"' % (a[4], b[4]))
present = set(w[4] for w in inside)

# The sky computed here: the moment's local sidereal time and the
# altitude of each name's point (J2000 positions; 2027 is close enough
# to 2000 that the map does not precess).
jd = 1798956000 / 86400.0 + 2440587.5
t = (jd - 2451545.0) / 36525.0
lst = (280.46061837 + 360.98564736629 * (jd - 2451545.0) + 0.000387933 * t * t - 122.12) % 360.0
lat = math.radians(47.67)
def altitude(ra, dec):
    h, d = math.radians(lst - ra), math.radians(dec)
    return math.degrees(math.asin(math.sin(d) * math.sin(lat) +
                                  math.cos(d) * math.cos(h) * math.cos(lat)))
expected = []
for line in open(resources + '/cnames.txt', encoding='cp1252'):
    if line.startswith(';') or line.count(',') < 2:
        continue
    ra, dec, name = line.strip().split(',', 2)
    if name == 'End':  # the end line
        break
    if altitude(int(ra) / 1000.0 * 15.0, int(dec) / 100.0) > 0.5:
        expected.append(name.replace('_', ' '))
catalogue = open(resources + '/yale.bin', 'rb').read()
pos, bright = 0, []
while pos + 7 <= len(catalogue):
    raw_ra, raw_dec, word, _ = struct.unpack('<HhHB', catalogue[pos:pos + 7])
    pos += 7 + (3 if word & 0x2000 else 0) + (4 if word & 0x1000 else 0)
    name = ''
    if word & 0x8000:
        end = catalogue.index(b'\0', pos)
        name = catalogue[pos:end].decode('cp1252')
        pos = end + 1
    if (word & 0x0FFF) < 300 and name and altitude(raw_ra * 360.0 / 65536, raw_dec * 90.0 / 32767) > 0.5:
        bright.append(name)
    if word & 0x4000 or (word & 0x0FFF) > 400:
        break
check(len(expected) > 30, 'only %d constellations up' % len(expected))
check(len(bright) > 8, 'only %d bright stars up' % len(bright))
for name in expected + bright + ['Jupiter', 'Saturn', 'Uranus', 'Neptune', 'Mars']:
    for part in name.split():
        check(part in present, '"%s" is not in the page\'s text' % name)
for f in failures:
    print('FAIL: ' + f)
print('%d words on the map, %d constellations and %d bright stars named' %
      (len(inside), len(expected), len(bright)))
sys.exit(1 if failures else 0)
EOF

# SVG, A4, letter-landscape, on paper: valid pages of the right size; the
# paper's corner white, the sky's black.
"$zenaview" --render "$WORK/sky.svg" --size 1920x1080 --legible-labels "${sky[@]}" 2>"$WORK/err" \
  || fail "SVG render: $(cat "$WORK/err")"
grep -q '<svg' "$WORK/sky.svg" && grep -q 'width="1440pt"' "$WORK/sky.svg" || fail "sky.svg: $(head -c 300 "$WORK/sky.svg")"
for case in "A4 595x842" "letter-landscape 792x612"; do
  set -- $case
  for paper in "" --paper; do
    "$zenaview" --render "$WORK/page.pdf" --size "$1" $paper "${sky[@]}" 2>"$WORK/err" \
      || fail "--size $1 $paper: $(cat "$WORK/err")"
    size=$(pdfinfo "$WORK/page.pdf" 2>/dev/null | sed -n 's/^Page size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1x\2/p')
    [ "$(printf '%.0fx%.0f' "${size%x*}" "${size#*x}")" = "$2" ] || fail "--size $1: a page of $size pt"
    pdftoppm -r 20 -png "$WORK/page.pdf" "$WORK/page" || fail "pdftoppm cannot draw --size $1"
    corner=$(convert "$WORK/page-1.png" -format '%[fx:int(255*p{1,1}.r)],%[fx:int(255*p{1,1}.g)],%[fx:int(255*p{1,1}.b)]' info:)
    want=0,0,0
    [ -n "$paper" ] && want=255,255,255
    [ "$corner" = "$want" ] || fail "--size $1 $paper: the corner is $corner, not $want"
  done
done

# Failures: the old page stays, one line, status 1; an unknown paper size
# names the sizes, status 2.
cp "$WORK/sky.pdf" "$WORK/old.pdf"
: >"$WORK/a-file"
"$zenaview" --render "$WORK/a-file/sky.pdf" "${sky[@]}" 2>"$WORK/err"
status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q "Not a directory" "$WORK/err" \
  || fail "a page in a file's place: status $status: $(cat "$WORK/err")"
"$zenaview" --render /dev/full --size 640x480 "${sky[@]}" 2>"$WORK/err"
[ $? -eq 1 ] || fail "a page onto /dev/full did not fail"
mkdir "$WORK/ro"
cp "$WORK/old.pdf" "$WORK/ro/sky.pdf"
chmod 555 "$WORK/ro"
other_user
"${AS_USER[@]}" "$zenaview" --render "$WORK/ro/sky.pdf" "${sky[@]}" 2>"$WORK/err"
status=$?
[ "$status" -eq 1 ] && grep -q "Permission denied" "$WORK/err" || fail "a read-only folder: status $status: $(cat "$WORK/err")"
cmp -s "$WORK/old.pdf" "$WORK/ro/sky.pdf" || fail "the old page changed"
"$zenaview" --render "$WORK/x.pdf" --size A5 "${sky[@]}" 2>"$WORK/err"
status=$?
[ "$status" -eq 2 ] && grep -q "A4, A4-landscape, letter, letter-landscape" "$WORK/err" \
  || fail "an unknown paper size: status $status: $(cat "$WORK/err")"
[ ! -e "$WORK/x.pdf" ] || fail "an unknown paper size wrote a page"
echo "1 passed, 0 failed"
