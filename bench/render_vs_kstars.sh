#!/usr/bin/env bash
# Whole-process benchmark: `zenaview --render` of a 1920x1080 screen with
# the default settings against KStars' `--dump` of the same sky at the
# same size (stereographic projection, horizontal coordinates, centred on
# the zenith, the same place and moment, offscreen Qt platform), run in
# turn A B A B ... after a warm-up of each. Prints the median wall time of
# each, the median of the pair-by-pair ratio KStars/zenaview, and each
# one's peak memory (maximum resident set size, the kernel's figure that
# /usr/bin/time -v reports).
#
#   bench/render_vs_kstars.sh [ZENAVIEW] [RUNS]
#
# KStars is not a dependency of Zenara: install it by hand for this
# benchmark only (apt-get install kstars). Without it this says so and
# exits 0.
set -euo pipefail
cd "$(dirname "$0")/.."
zenaview=$(realpath "${1:-build-bench/saver/zenaview}")
runs=${2:-9}
[ -x "$zenaview" ] || { echo "render_vs_kstars: no program at $zenaview (run scripts/bench)"; exit 2; }
if ! command -v kstars >/dev/null; then
  echo "render_vs_kstars: skipped, kstars is not installed (apt-get install kstars, for this benchmark only)"
  exit 0
fi
if [ ! -x /usr/bin/time ] && [ "$(id -u)" -eq 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq time >/dev/null 2>&1 || true
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
moment=2026-12-22T04:00:00Z
# Zenara's default observer: 47 deg 40' N, 122 deg 07' W; KStars' nearest
# city in its own list is Bellevue, Washington (47 deg 37' N, 122 deg 12' W).
latitude=47.6667
longitude=-122.1167
# KStars keeps the focus as right ascension (hours) and declination: the
# zenith is the local sidereal time and the latitude.
lst_hours=$(python3 -c "
jd = 2440587.5 + $(date -u -d "$moment" +%s) / 86400.0
gmst = (280.46061837 + 360.98564736629 * (jd - 2451545.0)) % 360.0
print('%.4f' % (((gmst + $longitude) % 360.0) / 15.0))")
# A stereographic horizon circle 1080 pixels across: radius 2 Z tan(45 deg).
zoom=270

mkdir -p "$work/home/.config" "$work/home/.local/share/kstars" "$work/zenara-config"
cat >"$work/home/.config/kstarsrc" <<EOF
[GUI]
RunStartupWizard=false

[Location]
CityName=Bellevue
ProvinceName=Washington
CountryName=USA
Latitude=$latitude
Longitude=$longitude

[View]
Projection=4
UseAltAz=true
ZoomFactor=$zoom
FocusObject=nothing
FocusRA=$lst_hours
FocusDec=$latitude
IsTracking=false
EOF

export HOME="$work/home" XDG_CONFIG_HOME="$work/zenara-config" QT_QPA_PLATFORM=offscreen TZ=UTC
unset DISPLAY WAYLAND_DISPLAY
zenara_cmd=("$zenaview" --render "$work/zenara.png" --size 1920x1080 --at "$moment")
kstars_cmd=(kstars --dump "$work/kstars.png" --width 1920 --height 1080 --date "$moment")

python3 - "$runs" "$work" <<'EOF' "${zenara_cmd[@]}" -- "${kstars_cmd[@]}"
import os, statistics, subprocess, sys, time
runs, work = int(sys.argv[1]), sys.argv[2]
rest = sys.argv[3:]
cut = rest.index('--')
commands = {'zenaview': rest[:cut], 'kstars': rest[cut + 1:]}

def run(argv):
    with open(os.path.join(work, 'out.log'), 'ab') as log:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    if status != 0:
        sys.exit('render_vs_kstars: %s failed (status %d); see its output in %s'
                 % (argv[0], status, os.path.join(work, 'out.log')))
    return wall, usage.ru_maxrss / 1024.0  # seconds, MiB

for argv in commands.values():
    run(argv)  # warm-up: caches, fonts, the first KStars start
walls = {k: [] for k in commands}
peaks = {k: [] for k in commands}
for _ in range(runs):
    for name, argv in commands.items():
        wall, peak = run(argv)
        walls[name].append(wall)
        peaks[name].append(peak)
ratios = [k / z for z, k in zip(walls['zenaview'], walls['kstars'])]
print('whole process, 1920x1080, %d runs each in turn (medians, min to max):' % runs)
for name in commands:
    print('  %-9s wall %7.1f ms (%.1f to %.1f)   peak memory %6.1f MiB'
          % (name, 1000 * statistics.median(walls[name]), 1000 * min(walls[name]),
             1000 * max(walls[name]), statistics.median(peaks[name])))
print('  kstars/zenaview wall ratio %.1f (%.1f to %.1f)'
      % (statistics.median(ratios), min(ratios), max(ratios)))
EOF

if [ -x /usr/bin/time ]; then
  for name in zenaview kstars; do
    if [ "$name" = zenaview ]; then cmd=("${zenara_cmd[@]}"); else cmd=("${kstars_cmd[@]}"); fi
    /usr/bin/time -v "${cmd[@]}" >/dev/null 2>"$work/time.log" || true
    echo "  /usr/bin/time -v, $name: $(grep 'Maximum resident set size' "$work/time.log" | sed 's/^[[:space:]]*//')"
  done
fi
