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
#   bench/render_vs_kstars.sh [--size WxH] [--fine] [--json FILE]
#                             [--floor BENCH_CHART] [ZENAVIEW] [RUNS]
#
# With --floor (the bench_chart program, at 1920x1080 and 3840x2160) it
# also gives the render's floor, the least that one render can take: the
# program's start and end (`zenaview --version` above), one DrawChart of
# the map square in a warm process (BM_DrawChart, default settings), and
# the PNG of the screen encoded and written to a file as --render writes
# it, in a warm process (BM_WritePngFile); the two warm parts are measured
# in each turn too (medians of 9 short repetitions), and the render of
# each turn is set over the floor of the same turn. What a render spends
# beyond its floor is what a single run cannot share with a warm one: the
# first touch of its memory, the font files and glyphs, the catalogue and
# the settings, the threads.
#
# --fine draws Zenara's fine map (--legible-labels) in place of the map as
# designed, and its floor's DrawChart is the fine map's (BM_DrawChart,
# legible labels).
# KStars is not a dependency of Zenara: install it by hand for this
# benchmark only (apt-get install kstars). Without it this says so and
# measures zenaview alone. --json FILE also writes the figures there.
set -euo pipefail
caller=$PWD
cd "$(dirname "$0")/.."
size=1920x1080
json=
fine=()
chart=default
floor=
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=${2:?--size needs WxH}; shift 2 ;;
    --fine) fine=(--legible-labels) chart=legible; shift ;;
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
zenara_cmd=("$zenaview" --render "$work/zenara.png" --size "$size" --at "$moment" "${fine[@]}")
kstars_cmd=()
[ -n "$kstars" ] && kstars_cmd=(kstars --dump "$work/kstars.png" --width "$width" --height "$height" --date "$moment")

# The warm parts of the floor: bench_chart's two cases, run in each turn.
floor_cmd=
if [ -n "$floor" ]; then
  floor_cmd="$floor --benchmark_filter=^BM_DrawChart/${chart}_$short/|^BM_WritePngFile/screen_$size/ --benchmark_min_time=0.05 --benchmark_format=json"
fi

python3 - "$runs" "$work" "$size" "$json" "$floor_cmd" <<'PY' "${zenara_cmd[@]}" -- "${kstars_cmd[@]}"
import json, os, statistics, subprocess, sys, time
runs, work, size, json_path, floor_cmd = (int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4],
                                          sys.argv[5].split())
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

def warm_parts():
    """The medians of bench_chart's two cases, milliseconds, by name."""
    done = subprocess.run(floor_cmd, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit('render_vs_kstars: %s failed: %s' % (floor_cmd[0], done.stderr))
    parts = {}
    for b in json.loads(done.stdout)['benchmarks']:
        if b.get('aggregate_name') == 'median':
            scale = {'ns': 1e-6, 'us': 1e-3, 'ms': 1.0, 's': 1e3}[b['time_unit']]
            parts[b['run_name'].split('/')[0]] = b['real_time'] * scale
    return parts['BM_DrawChart'], parts['BM_WritePngFile']

for argv in commands.values():
    run(argv)  # warm-up: caches, fonts, the first KStars start
walls = {k: [] for k in commands}
cpus = {k: [] for k in commands}
peaks = {k: [] for k in commands}
draws, pngs = [], []
for _ in range(runs):
    for name, argv in commands.items():
        wall, cpu, peak = run(argv)
        walls[name].append(wall)
        cpus[name].append(cpu)
        peaks[name].append(peak)
    if floor_cmd:
        draw, png = warm_parts()
        draws.append(draw)
        pngs.append(png)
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
if floor_cmd:
    # The floor of each turn, and the render of the same turn over it.
    floors = [1000 * w + d + p for w, d, p in zip(walls['start'], draws, pngs)]
    over = [1000 * z / f for z, f in zip(walls['zenaview'], floors)]
    figures['floor'] = {'start_ms': figures['start']['wall_ms_median'],
                        'draw_chart_ms': statistics.median(draws),
                        'write_png_ms': statistics.median(pngs),
                        'total_ms': statistics.median(floors)}
    figures['zenaview_over_floor'] = {
        'median': statistics.median(over), 'min': min(over), 'max': max(over)}
    print('  floor %.1f ms: start %.1f + DrawChart %.1f + PNG written %.1f (warm, medians); '
          'zenaview over its floor of the same turn %.2f (%.2f to %.2f)'
          % (figures['floor']['total_ms'], figures['floor']['start_ms'],
             figures['floor']['draw_chart_ms'], figures['floor']['write_png_ms'],
             statistics.median(over), min(over), max(over)))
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
