#!/usr/bin/env python3
"""One JSON file of every benchmark figure, and the comparison of two.

  results.py collect OUT [--gbench NAME=FILE ...] [--render FILE ...]
                         [--input FILE] [--idle FILE]
  results.py compare OLD NEW [--threshold PERCENT]
  results.py table FILE
  results.py readme FILE

collect merges what the benchmark programs wrote (Google Benchmark's
JSON, and the JSON of bench/render_vs_kstars.sh and bench/saver_live.py)
into OUT: the machine (CPU model, cores, memory), the commit, and a flat
map of figures, each with its unit and whether less is better; the
programs' own output is kept beside it under "raw".

compare prints each figure of NEW beside OLD and flags those that got
worse by more than the threshold (default 10 %): slower, or bigger where
it is memory. Figures that only describe (KStars' own times, the ratios,
counts) are shown but never flagged. The exit status is 0 either way.

table prints the figures as a Markdown table; readme prints the
performance section of the README from them.
"""
import argparse
import datetime
import json
import os
import platform
import re
import subprocess
import sys

kFormat = 'zenara-bench 1'


def machine():
    cpu = platform.processor() or 'unknown'
    try:
        with open('/proc/cpuinfo') as f:
            for line in f:
                if line.startswith('model name'):
                    cpu = line.split(':', 1)[1].strip()
                    break
    except OSError:
        pass
    memory_gib = None
    try:
        with open('/proc/meminfo') as f:
            for line in f:
                if line.startswith('MemTotal:'):
                    memory_gib = round(int(line.split()[1]) / 1024.0 / 1024.0, 1)
    except OSError:
        pass
    return {'cpu': cpu, 'cores': os.cpu_count(), 'memory_gib': memory_gib,
            'kernel': platform.release()}


def commit():
    here = os.path.dirname(os.path.abspath(__file__))
    try:
        head = subprocess.run(['git', '-C', here, 'rev-parse', '--short', 'HEAD'],
                              capture_output=True, text=True, check=True).stdout.strip()
        dirty = subprocess.run(['git', '-C', here, 'status', '--porcelain', '--untracked-files=no'],
                               capture_output=True, text=True, check=True).stdout.strip() != ''
        return head + ('-dirty' if dirty else '')
    except (OSError, subprocess.CalledProcessError):
        return 'unknown'


def figure(value, unit, better='lower', note=None):
    entry = {'value': value, 'unit': unit, 'better': better}
    if note:
        entry['note'] = note
    return entry


def gbench_figures(program, data):
    """Median real time of each benchmark (the median aggregate where the
    program repeated it, else the mean of its runs), in the program's unit."""
    runs = {}
    medians = {}
    units = {}
    for b in data.get('benchmarks', []):
        name = b.get('run_name', b['name'])
        # The same figure whatever the counts of runs and how it is timed.
        name = re.sub(r'/(iterations|repeats):\d+|/(manual|real)_time$', '', name)
        units[name] = b.get('time_unit', 'ns')
        if b.get('run_type') == 'aggregate':
            if b.get('aggregate_name') == 'median':
                medians[name] = b['real_time']
            elif b.get('aggregate_name') == 'max':
                medians[name + '/worst'] = b['real_time']
                units[name + '/worst'] = units[name]
        else:
            runs.setdefault(name, []).append(b['real_time'])
    out = {}
    for name in list(medians) + [n for n in runs if n not in medians]:
        value = medians[name] if name in medians else sum(runs[name]) / len(runs[name])
        out['%s/%s' % (program, name)] = figure(value, units[name])
    return out


def render_figures(data):
    size = data['size']
    out = {}
    for program in ('zenaview', 'kstars'):
        if program not in data:
            continue
        better = 'lower' if program == 'zenaview' else None
        p = data[program]
        out['render %s/%s wall' % (size, program)] = figure(p['wall_ms_median'], 'ms', better)
        out['render %s/%s CPU' % (size, program)] = figure(p['cpu_ms_median'], 'ms', better)
        out['render %s/%s peak memory' % (size, program)] = figure(p['peak_mib_median'], 'MiB',
                                                                   better)
    if 'kstars_over_zenaview_wall' in data:
        out['render %s/kstars over zenaview, wall' % size] = figure(
            data['kstars_over_zenaview_wall']['median'], 'x', None)
        out['render %s/kstars over zenaview, peak memory' % size] = figure(
            data['kstars_over_zenaview_peak_memory'], 'x', None)
    return out


def input_figures(data):
    screen = data['screen']
    out = {'saver %s/map CPU' % screen: figure(data['map_cpu_ms'], 'ms')}
    for kind, label in (('key', 'key press while drawing'), ('move', 'mouse move while drawing'),
                        ('rest', 'key press at rest')):
        for stat in ('median', 'worst'):
            out['saver %s/%s to exit, %s' % (screen, label, stat)] = figure(
                data['%s_to_exit_ms_%s' % (kind, stat)], 'ms')
    return out


def idle_figures(data, what='saver'):
    screen = data['screen']
    return {
        '%s %s/idle window' % (what, screen): figure(data['window_s'], 's', None),
        '%s %s/CPU over the window' % (what, screen): figure(data['cpu_percent'], '% of a core'),
        '%s %s/CPU between maps' % (what, screen): figure(data['between_maps_cpu_percent'],
                                                          '% of a core'),
        '%s %s/X server CPU meanwhile' % (what, screen): figure(data['xserver_cpu_percent'],
                                                                '% of a core', None),
        '%s %s/VmRSS' % (what, screen): figure(data['vmrss_mib'], 'MiB'),
        '%s %s/VmHWM' % (what, screen): figure(data['vmhwm_mib'], 'MiB'),
    }


def load(path):
    with open(path) as f:
        return json.load(f)


def collect(args):
    result = {
        'format': kFormat,
        'when': datetime.datetime.now(datetime.timezone.utc).strftime('%Y-%m-%dT%H:%M:%SZ'),
        'commit': commit(),
        'machine': machine(),
        'figures': {},
        'raw': {},
    }
    figures, raw = result['figures'], result['raw']
    for item in args.gbench or []:
        program, _, path = item.partition('=')
        data = load(path)
        raw[program] = data
        figures.update(gbench_figures(program, data))
    for path in args.render or []:
        data = load(path)
        raw['render %s' % data['size']] = data
        figures.update(render_figures(data))
    if args.input:
        data = load(args.input)
        raw['saver input'] = data
        figures.update(input_figures(data))
    if args.idle:
        data = load(args.idle)
        raw['saver idle'] = data
        figures.update(idle_figures(data))
    for path in args.wallpaper or []:
        data = load(path)
        raw['wallpaper %s' % data['screen']] = data
        figures.update(idle_figures(data, 'wallpaper'))
    with open(args.out, 'w') as f:
        json.dump(result, f, indent=1)
        f.write('\n')
    print('figures written to %s (%d figures)' % (args.out, len(figures)))


def shown(value):
    return '%.3g' % value if abs(value) < 100 else '%.0f' % value


def compare(args):
    old, new = load(args.old), load(args.new)
    for doc, path in ((old, args.old), (new, args.new)):
        if doc.get('format') != kFormat:
            sys.exit('results: %s is not a file of figures of this kind' % path)
    limit = 1.0 + args.threshold / 100.0
    print('compared with %s (commit %s, %s):' % (args.old, old.get('commit'), old.get('when')))
    if old.get('machine') != new.get('machine'):
        print('  note: measured on another machine (%s) than now (%s)'
              % (old.get('machine'), new.get('machine')))
    worse = []
    width = max((len(n) for n in new['figures']), default=10)
    for name, entry in new['figures'].items():
        before = old['figures'].get(name)
        if before is None or before.get('unit') != entry['unit']:
            print('  %-*s %10s %s  (new)' % (width, name, shown(entry['value']), entry['unit']))
            continue
        a, b = before['value'], entry['value']
        ratio = b / a if a else float('inf') if b else 1.0
        mark = ''
        if entry.get('better') == 'lower' and ratio > limit:
            mark = '  <-- WORSE by %.0f %%' % (100 * (ratio - 1))
            worse.append(name)
        elif entry.get('better') == 'lower' and ratio < 1 / limit:
            mark = '  (better)'
        print('  %-*s %10s -> %10s %s  x%.2f%s' % (width, name, shown(a), shown(b), entry['unit'],
                                                ratio, mark))
    gone = [n for n in old['figures'] if n not in new['figures']]
    for name in gone:
        print('  %-*s (no longer measured)' % (width, name))
    if worse:
        print('%d figure(s) worse by more than %.0f %%: %s'
              % (len(worse), args.threshold, ', '.join(worse)))
    else:
        print('nothing worse by more than %.0f %%' % args.threshold)


def table(args):
    doc = load(args.file)
    m = doc['machine']
    print('Measured %s at commit %s on %s, %s cores, %s GiB.\n'
          % (doc['when'], doc['commit'], m['cpu'], m['cores'], m['memory_gib']))
    print('| figure | value |')
    print('| --- | ---: |')
    for name, entry in doc['figures'].items():
        print('| %s | %s %s |' % (name, shown(entry['value']), entry['unit']))


def readme(args):
    doc = load(args.file)
    f = doc['figures']
    m = doc['machine']

    def v(name, digits=None, scale=1.0):
        entry = f.get(name)
        if entry is None:
            return '-'
        value = entry['value'] * scale
        if digits is None:
            digits = 0 if abs(value) >= 100 else 1 if abs(value) >= 10 else 2
        return '%.*f' % (digits, value)

    gtk = 'The GTK presenter and dialogs are a module, `zenaview-gtk.so`, looked up'
    print('## Performance\n')
    print('`scripts/bench` measures everything below into one JSON file in')
    print('`bench/results/` and sets it beside the one before (or `--compare OLD.json`),')
    print('flagging what got more than 10 % slower. These figures are one such run, at')
    print('commit %s on %s: %s, %s cores, %s GiB of memory, shared'
          % (doc['commit'].replace('-dirty', ''), doc['when'][:10], m['cpu'], m['cores'],
             m['memory_gib']))
    print('with other work, so quote the ratios rather than the times.\n')
    print('The whole `zenaview --render` beside KStars\' `--dump` of the same sky (default')
    print('settings, stereographic, centred on the zenith, the same place and moment, the')
    print('horizon circle as wide as the screen is high, no display; medians of the runs')
    print('taken in turn, `bench/render_vs_kstars.sh`; KStars is installed by hand for')
    print('this, `apt-get install kstars time`, and skipped when missing):\n')
    print('| screen | zenaview | KStars | KStars / zenaview, time | zenaview peak memory | '
          'KStars peak memory | KStars / zenaview, memory |')
    print('| --- | ---: | ---: | ---: | ---: | ---: | ---: |')
    for size in ('1920x1080', '3840x2160'):
        r = 'render %s/' % size
        print('| %s | %s ms | %s ms | %s | %s MiB | %s MiB | %s |'
              % (size, v(r + 'zenaview wall'), v(r + 'kstars wall'),
                 v(r + 'kstars over zenaview, wall', 1), v(r + 'zenaview peak memory'),
                 v(r + 'kstars peak memory'), v(r + 'kstars over zenaview, peak memory', 1)))
    print('\nThe map alone (`bench_chart`, medians of 9 on one core): DrawChart into the map')
    print('square, and one whole paint of the saver window (frame, map, captions):\n')
    print('| | default settings | every layer at full load |')
    print('| --- | ---: | ---: |')
    c = 'bench_chart/'
    for label, name in (('DrawChart, 1080x1080', 'BM_DrawChart/%s_1080'),
                        ('DrawChart, 2160x2160', 'BM_DrawChart/%s_2160'),
                        ('Whole paint, 1920x1080', 'BM_SaverPaint/%s_1920x1080'),
                        ('Whole paint, 3840x2160', 'BM_SaverPaint/%s_3840x2160')):
        print('| %s | %s ms | %s ms |' % (label, v(c + name % 'default'),
                                         v(c + name % 'full_load')))
    print('| Writing the PNG, 1920x1080 / 3840x2160 | %s / %s ms | |'
          % (v(c + 'BM_EncodePng/screen_1920x1080'), v(c + 'BM_EncodePng/screen_3840x2160')))
    s = 'saver 3840x2160/'
    i = 'bench_input/BM_InputWhileDrawing/'
    print('\nThe running saver, `zenaview /s` on a 3840x2160 Xvfb with every layer at full')
    print('load (`bench/saver_live.py`; the input cases each come part-way through a new')
    print('saver\'s first map, which takes about %s ms of CPU, and are timed from the'
          % v(s + 'map CPU', 0))
    print('event to the end of the process; `bench_input` times the same on the headless')
    print('presenter from the event to the quit message, without X and the process\'s end):\n')
    print('| | median | worst |')
    print('| --- | ---: | ---: |')
    for label, name in (('Key press while a map is drawn', 'key press while drawing'),
                        ('Mouse move while a map is drawn', 'mouse move while drawing'),
                        ('Key press at rest', 'key press at rest')):
        print('| %s, to the end of the process | %s ms | %s ms |'
              % (label, v(s + name + ' to exit, median'), v(s + name + ' to exit, worst')))
    for label, name in (('Key press', 'key_3840x2160'), ('Mouse move', 'mouse_move_3840x2160')):
        print('| %s while drawing, headless, to the quit | %s ms | %s ms |'
              % (label, v(i + name), v(i + name + '/worst')))
    print('| CPU between maps, over %s s | %s %% of a core | |'
          % (v(s + 'idle window', 0), v(s + 'CPU between maps', 2)))
    print('| CPU over the same window, the minute\'s new maps included | %s %% of a core | |'
          % v(s + 'CPU over the window', 2))
    print('| Resident memory: VmRSS / VmHWM (peak) | %s / %s MiB | |'
          % (v(s + 'VmRSS'), v(s + 'VmHWM')))
    print('\nThe wallpaper, `zenaview --wallpaper` on Xvfb with every layer at full load')
    print('(`bench/saver_live.py ... wallpaper`, after its first map):\n')
    print('| screen | CPU between maps | CPU with the new maps | VmRSS / VmHWM (peak) |')
    print('| --- | ---: | ---: | ---: |')
    for size in ('1920x1080', '3840x2160'):
        w = 'wallpaper %s/' % size
        print('| %s | %s %% of a core | %s %% of a core | %s / %s MiB |'
              % (size, v(w + 'CPU between maps', 2), v(w + 'CPU over the window', 2),
                 v(w + 'VmRSS'), v(w + 'VmHWM')))
    print('\nThe library (`bench_planets`, `bench_projection`): one PLANETS table %s us,'
          % v('bench_planets/BM_Planets', 1, 1e-3))
    print('one XFORM %s ns, a clipped segment %s ns.\n'
          % (v('bench_projection/BM_Xform', 0), v('bench_projection/BM_ClipCrossingSegment', 0)))
    print(gtk)
    print('beside the program (installed: in libdir/zenara) and loaded only when a')
    print('display is used.')


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    sub = parser.add_subparsers(dest='command', required=True)
    c = sub.add_parser('collect')
    c.add_argument('out')
    c.add_argument('--gbench', action='append', metavar='NAME=FILE')
    c.add_argument('--render', action='append', metavar='FILE')
    c.add_argument('--input', metavar='FILE')
    c.add_argument('--idle', metavar='FILE')
    c.add_argument('--wallpaper', action='append', metavar='FILE')
    k = sub.add_parser('compare')
    k.add_argument('old')
    k.add_argument('new')
    k.add_argument('--threshold', type=float, default=10.0, metavar='PERCENT')
    t = sub.add_parser('table')
    t.add_argument('file')
    r = sub.add_parser('readme')
    r.add_argument('file')
    args = parser.parse_args()
    try:
        {'collect': collect, 'compare': compare, 'table': table, 'readme': readme}[args.command](args)
    except (OSError, ValueError, KeyError) as error:
        sys.exit('results: %s' % error)


if __name__ == '__main__':
    main()
