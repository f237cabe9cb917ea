#!/usr/bin/env bash
# Whole-process benchmark: `zenaview --render` of a screen (default
# 1920x1080) with the default settings against KStars' `--dump` of the
# same sky at the same size (stereographic projection, horizontal
# coordinates, centred on the zenith, the same place and moment, offscreen
# Qt platform), and `zenaview --version` (the start and end of the same
# program, which draws nothing), run in turn A B C A B C ... after a
# warm-up of each. Prints the median wall and CPU time of each, the median
# of the pair-by-pair ratio KStars/zenaview, and each one's peak memory
# (maximum resident set size, the kernel's figure that /usr/bin/time -v
# reports).
#
#   bench/render_vs_kstars.sh [--size WxH] [--json FILE] [--floor BENCH_CHART]
#                             [ZENAVIEW] [RUNS]
#
# With --floor (the bench_chart program, at 1920x1080 and 3840x2160) it
# also gives the render's floor, the least that one render can take: the
# program's start and end (the median of `zenaview --version` above), one
# DrawChart of the map square in a warm process (BM_DrawChart, default
# settings), and the PNG of the screen encoded and written to a file as
# --render writes it, in a warm process (BM_WritePngFile); and the median
# render over that floor. What a render spends beyond it is what a single
# run cannot share with a warm one: the first touch of its memory, the
# font files and glyphs, the catalogue and the settings, the threads.
#
# KStars is not a dependency of Zenara: install it by hand for this
# benchmark only (apt-get install kstars). Without it this says so and
# measures zenaview alone. --json FILE also writes the figures there.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
size=1920x1080
json=
floor=
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=${2:?--size needs WxH}; shift 2 ;;
    --json) json=${2:?--json needs a file}; [[ $json == /* ]] || json=$caller/$json; shift 2 ;;
    --floor) floor=${2:?--floor needs the bench_chart program}; [[ $floor == /* ]] || floor=$caller/$floor; shift 2 ;;
    *) break ;;
  esac
done
[[ $size =~ ^([1-9][0-9]{0,4})x([1-9][0-9]{0,4})$ ]] || { echo "render_vs_kstars: --size wants WxH, not $size"; exit 2; }
width=${BASH_REMATCH[1]} height=${BASH_REMATCH[2]}
zenaview=$(realpath "${1:-build-bench/saver/zenaview}")
runs=${2:-9}
[[ $runs =~ ^[1-9][0-9]{0,3}$ ]] || { echo "render_vs_kstars: RUNS must be a count from 1, not $runs"; exit 2; }
[ -x "$zenaview" ] || { echo "render_vs_kstars: no program at $zenaview (run scripts/bench)"; exit 2; }
if [ -n "$floor" ]; then
  [ -x "$floor" ] || { echo "render_vs_kstars: no bench_chart program at $floor"; exit 2; }
  [ "$size" = 1920x1080 ] || [ "$size" = 3840x2160 ] ||
    { echo "render_vs_kstars: the floor is measured at 1920x1080 and 3840x2160 only"; exit 2; }
fi
kstars=yes
if ! command -v kstars >/dev/null; then
  echo "render_vs_kstars: KStars skipped, it is not installed (apt-get install kstars, for this benchmark only); zenaview alone"
  kstars=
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
# A stereographic horizon circle as wide as the screen's shorter side (the
# map square of Zenara): radius 2 Z tan(45 deg).
short=$((width < height ? width : height))
zoom=$((short / 4))

# One configuration folder for both: KStars reads kstarsrc there (it
# follows XDG_CONFIG_HOME, not HOME/.config), Zenara finds no zenara/ in it
# and draws with its defaults.
mkdir -p "$work/home/.local/share/kstars" "$work/config"
cat >"$work/config/kstarsrc" <<EOF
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

export HOME="$work/home" XDG_CONFIG_HOME="$work/config" QT_QPA_PLATFORM=offscreen TZ=UTC
unset DISPLAY WAYLAND_DISPLAY
zenara_cmd=("$zenaview" --render "$work/zenara.png" --size "$size" --at "$moment")
kstars_cmd=()
[ -n "$kstars" ] && kstars_cmd=(kstars --dump "$work/kstars.png" --width "$width" --height "$height" --date "$moment")

# The parts of the floor measured in a warm process, milliseconds.
floor_parts=
if [ -n "$floor" ]; then
  "$floor" --benchmark_filter="^BM_DrawChart/default_$short/|^BM_WritePngFile/screen_$size/" \
    --benchmark_format=json --benchmark_out="$work/floor.json" --benchmark_out_format=json \
    >/dev/null 2>"$work/floor.log" || { echo "render_vs_kstars: $floor failed: $(cat "$work/floor.log")"; exit 1; }
  floor_parts=$work/floor.json
fi

python3 - "$runs" "$work" "$size" "$json" "$floor_parts" <<'PY' "${zenara_cmd[@]}" -- "${kstars_cmd[@]}"
import json, os, statistics, subprocess, sys, time
runs, work, size, json_path, floor_path = (int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4],
                                           sys.argv[5])
rest = sys.argv[6:]
cut = rest.index('--')
commands = {'zenaview': rest[:cut]}
if rest[cut + 1:]:
    commands['kstars'] = rest[cut + 1:]
commands['start'] = [rest[0], '--version']

def run(argv):
    with open(os.path.join(work, 'out.log'), 'ab') as log:
        start = time.perf_counter()
        child = subprocess.Popen(argv, stdout=log, stderr=log, stdin=subprocess.DEVNULL)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    if status != 0:
        sys.exit('render_vs_kstars: %s failed (status %d); see its output in %s'
                 % (argv[0], status, os.path.join(work, 'out.log')))
    # seconds, seconds, MiB
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss / 1024.0

for argv in commands.values():
    run(argv)  # warm-up: caches, fonts, the first KStars start
walls = {k: [] for k in commands}
cpus = {k: [] for k in commands}
peaks = {k: [] for k in commands}
for _ in range(runs):
    for name, argv in commands.items():
        wall, cpu, peak = run(argv)
        walls[name].append(wall)
        cpus[name].append(cpu)
        peaks[name].append(peak)
figures = {'size': size, 'runs': runs}
print('whole process, %s, %d runs each in turn (medians, min to max):' % (size, runs))
for name in commands:
    figures[name] = {
        'wall_ms_median': 1000 * statistics.median(walls[name]),
        'wall_ms_min': 1000 * min(walls[name]),
        'wall_ms_max': 1000 * max(walls[name]),
        'cpu_ms_median': 1000 * statistics.median(cpus[name]),
        'peak_mib_median': statistics.median(peaks[name]),
    }
    print('  %-9s wall %7.1f ms (%.1f to %.1f)   CPU %7.1f ms   peak memory %6.1f MiB'
          % (name, figures[name]['wall_ms_median'], figures[name]['wall_ms_min'],
             figures[name]['wall_ms_max'], figures[name]['cpu_ms_median'],
             figures[name]['peak_mib_median']))
if 'kstars' in commands:
    ratios = [k / z for z, k in zip(walls['zenaview'], walls['kstars'])]
    figures['kstars_over_zenaview_wall'] = {
        'median': statistics.median(ratios), 'min': min(ratios), 'max': max(ratios)}
    figures['kstars_over_zenaview_peak_memory'] = (
        statistics.median(peaks['kstars']) / statistics.median(peaks['zenaview']))
    print('  kstars/zenaview wall ratio %.1f (%.1f to %.1f), peak memory ratio %.1f'
          % (statistics.median(ratios), min(ratios), max(ratios),
             figures['kstars_over_zenaview_peak_memory']))
if floor_path:
    # Median real time of each warm part, milliseconds.
    with open(floor_path) as f:
        parts = {}
        for b in json.load(f)['benchmarks']:
            if b.get('aggregate_name') == 'median':
                scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
                parts[b['run_name'].split('/')[0]] = b['real_time'] * scale
    start = figures['start']['wall_ms_median']
    total = start + parts['BM_DrawChart'] + parts['BM_WritePngFile']
    figures['floor'] = {'start_ms': start, 'draw_chart_ms': parts['BM_DrawChart'],
                        'write_png_ms': parts['BM_WritePngFile'], 'total_ms': total}
    figures['zenaview_over_floor'] = figures['zenaview']['wall_ms_median'] / total
    print('  floor %.1f ms: start %.1f + DrawChart %.1f + PNG written %.1f (warm); '
          'zenaview is %.2f times its floor'
          % (total, start, parts['BM_DrawChart'], parts['BM_WritePngFile'],
             figures['zenaview_over_floor']))
if json_path:
    with open(json_path, 'w') as f:
        json.dump(figures, f, indent=1)
PY

if [ -x /usr/bin/time ]; then
  names=(zenaview)
  [ -n "$kstars" ] && names+=(kstars)
  for name in "${names[@]}"; do
    if [ "$name" = zenaview ]; then cmd=("${zenara_cmd[@]}"); else cmd=("${kstars_cmd[@]}"); fi
    /usr/bin/time -v "${cmd[@]}" >/dev/null 2>"$work/time.log" || true
    echo "  /usr/bin/time -v, $name: $(grep 'Maximum resident set size' "$work/time.log" | sed 's/^[[:space:]]*//')"
  done
fi
