#!/usr/bin/env python3
"""One JSON file of every benchmark figure, and the comparison of two.

  results.py collect OUT [--gbench NAME=FILE ...] [--render FILE ...]
                         [--input FILE] [--idle FILE] [--rest FILE ...]
  results.py compare OLD NEW [--threshold PERCENT]
  results.py table FILE
  results.py readme FILE [--write PAGE | --check PAGE]

collect merges what the benchmark programs wrote (Google Benchmark's
JSON, and the JSON of bench/render_vs_kstars.sh and bench/saver_live.py)
into OUT: the machine (CPU model, cores, memory, and the load average at
the end of the run), the commit, and a flat map of figures, each with its
unit and whether less is better; the programs' own output is kept beside
it under "raw".

compare prints each figure of NEW beside OLD and flags those that got
worse by more than the threshold (default 10 %): slower, or bigger where
it is memory. Figures that only describe (KStars' own times, the ratios,
counts) are shown but never flagged. The exit status is 0 either way.

table prints the figures as a Markdown table. readme prints the figures
of the present commit that docs/performance.md shows (the README points
there), made from the file; with --write it puts them in that page between
the two marker lines below (and nothing else of the page changes), with
--check it fails when the page holds anything else there.
"""
import argparse
import datetime
import json
import os
import platform
import re
import subprocess
import sys
import textwrap

kFormat = 'zenara-bench 1'
kBegin = '<!-- performance figures: written by bench/results.py from docs/performance.json -->'
kEnd = '<!-- end of the performance figures -->'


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


def load_average():
    """The load average over 1, 5 and 15 minutes, as the kernel keeps it."""
    try:
        with open('/proc/loadavg') as f:
            return [float(v) for v in f.read().split()[:3]]
    except (OSError, ValueError):
        return None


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
        ratio = data['kstars_over_zenaview_wall']
        out['render %s/kstars over zenaview, wall' % size] = figure(ratio['median'], 'x', None)
        out['render %s/kstars over zenaview, wall, least' % size] = figure(ratio['min'], 'x', None)
        out['render %s/kstars over zenaview, wall, most' % size] = figure(ratio['max'], 'x', None)
        out['render %s/kstars over zenaview, peak memory' % size] = figure(
            data['kstars_over_zenaview_peak_memory'], 'x', None)
    if 'start' in data:
        out['render %s/start wall' % size] = figure(data['start']['wall_ms_median'], 'ms')
    if 'floor' in data:
        over = data['zenaview_over_floor']
        out['render %s/floor' % size] = figure(data['floor']['total_ms'], 'ms', None)
        out['render %s/zenaview over its floor' % size] = figure(over['median'], 'x')
        out['render %s/zenaview over its floor, least' % size] = figure(over['min'], 'x', None)
        out['render %s/zenaview over its floor, most' % size] = figure(over['max'], 'x', None)
    return out


def rest_figures(data):
    screen = data['screen']
    out = {}
    for mode, m in data['modes'].items():
        name = 'at rest %s/%s ' % (screen, mode)
        if 'cpu_percent' in m:
            out[name + 'CPU'] = figure(m['cpu_percent'], '% of a core')
            out[name + 'wakeups'] = figure(m['wakeups_per_s'], '/s')
        out[name + 'VmHWM'] = figure(m['vmhwm_mib'], 'MiB')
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


def idle_figures(data):
    screen = data['screen']
    return {
        'saver %s/idle window' % screen: figure(data['window_s'], 's', None),
        'saver %s/CPU over the window' % screen: figure(data['cpu_percent'], '% of a core'),
        'saver %s/CPU between maps' % screen: figure(data['between_maps_cpu_percent'],
                                                     '% of a core'),
        'saver %s/X server CPU meanwhile' % screen: figure(data['xserver_cpu_percent'],
                                                           '% of a core', None),
        'saver %s/VmRSS' % screen: figure(data['vmrss_mib'], 'MiB'),
        'saver %s/VmHWM' % screen: figure(data['vmhwm_mib'], 'MiB'),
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
        'load_average': load_average(),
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
    for path in args.rest or []:
        data = load(path)
        raw['at rest %s' % data['screen']] = data
        figures.update(rest_figures(data))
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


def readme_figures(doc):
    """The lines of the performance page's figures, from one file of figures."""
    f = doc['figures']
    raw = doc['raw']
    m = doc['machine']
    lines = []

    def para(text):
        # A no-break space keeps "10 000" on one line; it is written as a space.
        lines.extend(line.replace('\u00a0', ' ')
                     for line in textwrap.wrap(text, 79, break_on_hyphens=False))
        lines.append('')

    def table(head, rows):
        lines.append('| ' + ' | '.join(head) + ' |')
        lines.append('| ' + ' | '.join(['---'] + ['---:'] * (len(head) - 1)) + ' |')
        lines.extend('| ' + ' | '.join(row) + ' |' for row in rows)
        lines.append('')

    seconds = {'ns': 1e-9, 'us': 1e-6, 'ms': 1e-3, 's': 1.0}

    def v(name, digits=None, to=None, unit=''):
        """A figure as text; a time in the unit `to` when it is given."""
        entry = f.get(name)
        if entry is None:
            return '-'
        value = entry['value']
        if to is not None:
            value *= seconds[entry['unit']] / seconds[to]
        if digits is None:
            digits = 0 if abs(value) >= 100 else 1 if abs(value) >= 10 else 2
        return '%.*f%s' % (digits, value, unit)

    load = doc.get('load_average')
    para('Measured on %s at commit %s: %s, %s cores, %s GiB of memory, load average %s, '
         'on a machine shared with other work: read the ratios rather than the times.'
         % (doc['when'][:10], doc['commit'], m['cpu'], m['cores'], m['memory_gib'],
            ' / '.join('%.1f' % a for a in load) + ' (1, 5 and 15 minutes, at the end of the run)'
            if load else 'not known'))

    runs = raw.get('render 1920x1080', {}).get('runs', '-')
    para('The whole `zenaview --render` beside KStars\' `--dump` of the same sky (default '
         'settings, stereographic, centred on the zenith, the same place and moment, the horizon '
         'circle as wide as the screen is high, no display; medians of %s runs of each in turn, '
         '`bench/render_vs_kstars.sh`). Its floor is the least one render can take: the '
         'program\'s start and end (`zenaview --version`), one DrawChart of the map in a warm '
         'process, and the PNG encoded and written as `--render` writes it, in a warm process '
         '(`bench_chart`), each measured in the same turns; each render is set over the floor '
         'of its own turn.' % runs)
    rows = []
    for size in ('1920x1080', '3840x2160'):
        r = 'render %s/' % size
        rows.append([size, v(r + 'zenaview wall', unit=' ms'), v(r + 'floor', unit=' ms'),
                     '%s (%s to %s)' % (v(r + 'zenaview over its floor'),
                                        v(r + 'zenaview over its floor, least'),
                                        v(r + 'zenaview over its floor, most')),
                     v(r + 'kstars wall', unit=' ms'),
                     '%s (%s to %s)' % (v(r + 'kstars over zenaview, wall', 1),
                                        v(r + 'kstars over zenaview, wall, least', 1),
                                        v(r + 'kstars over zenaview, wall, most', 1)),
                     v(r + 'zenaview peak memory', unit=' MiB'),
                     v(r + 'kstars peak memory', unit=' MiB')])
    table(['screen', 'zenaview', 'its floor', 'zenaview / floor (least to most)', 'KStars',
           'KStars / zenaview (least to most)', 'zenaview peak memory', 'KStars peak memory'],
          rows)

    rest = raw.get('at rest 1920x1080', {})
    para('Each long-running mode on Xvfb with the default settings, once it shows what it shows '
         '(`bench/saver_live.py rest`): the CPU of all its threads over %s s after its first map '
         '(for `/c`, once the dialog is up), the calls of poll, ppoll, select and epoll_wait a '
         'second that `strace -c -f` counts over as long again, and its peak resident memory '
         '(VmHWM):' % ('%.0f' % rest['seconds'] if rest else '-'))
    rows = []
    for mode in ('/s', '/c', '--root'):
        a, b = 'at rest 1920x1080/%s ' % mode, 'at rest 3840x2160/%s ' % mode
        rows.append(['`zenaview %s`' % mode, v(a + 'CPU', 2, unit=' % of a core'),
                     v(a + 'wakeups', 1), v(a + 'VmHWM', unit=' MiB'), v(b + 'VmHWM', unit=' MiB')])
    table(['mode', 'CPU, 1920x1080', 'wakeups a second', 'peak memory, 1920x1080',
           'peak memory, 3840x2160'], rows)

    para('The map alone (`bench_chart`, medians of 9 on one core): DrawChart into the map '
         'square, and one whole paint of the saver window (frame, map, captions, copy):')
    c = 'bench_chart/'
    rows = []
    for label, name in (('DrawChart, 1080x1080', 'BM_DrawChart/%s_1080'),
                        ('DrawChart, 2160x2160', 'BM_DrawChart/%s_2160'),
                        ('Whole paint, 1920x1080', 'BM_SaverPaint/%s_1920x1080'),
                        ('Whole paint, 3840x2160', 'BM_SaverPaint/%s_3840x2160')):
        rows.append([label, v(c + name % 'default', to='ms', unit=' ms'),
                     v(c + name % 'full_load', to='ms', unit=' ms'),
                     v(c + name % 'legible', to='ms', unit=' ms')])
    for label, name in (('The PNG of the screen, encoded', 'BM_EncodePng/screen_%s'),
                        ('The same, written to a file', 'BM_WritePngFile/screen_%s')):
        rows.append([label + ', 1920x1080 / 3840x2160',
                     '%s / %s ms' % (v(c + name % '1920x1080', to='ms'),
                                     v(c + name % '3840x2160', to='ms')), '', ''])
    table(['', 'default settings', 'every layer at full load', 'default, legible labels'], rows)

    s4 = 'saver 3840x2160/'
    i = 'bench_input/BM_InputWhileDrawing/'
    para('The running saver, `zenaview /s` on a 3840x2160 Xvfb with every layer at full load '
         '(`bench/saver_live.py`; the input cases each come part-way through a new saver\'s '
         'first map, which takes about %s ms of CPU, and are timed from the event to the end of '
         'the process; `bench_input` times the same on the headless presenter from the event to '
         'the quit message, without X and the process\'s end):' % v(s4 + 'map CPU', 0))
    rows = []
    for label, name in (('Key press while a map is drawn', 'key press while drawing'),
                        ('Mouse move while a map is drawn', 'mouse move while drawing'),
                        ('Key press at rest', 'key press at rest')):
        rows.append([label + ', to the end of the process',
                     v(s4 + name + ' to exit, median', unit=' ms'),
                     v(s4 + name + ' to exit, worst', unit=' ms')])
    for label, name in (('Key press', 'key_3840x2160'), ('Mouse move', 'mouse_move_3840x2160')):
        rows.append([label + ' while drawing, headless, to the quit',
                     v(i + name, to='ms', unit=' ms'), v(i + name + '/worst', to='ms', unit=' ms')])
    rows.append(['CPU between maps, over %s s' % v(s4 + 'idle window', 0),
                 v(s4 + 'CPU between maps', 2, unit=' % of a core'), ''])
    rows.append(['CPU over the same window, the minute\'s new maps included',
                 v(s4 + 'CPU over the window', 2, unit=' % of a core'), ''])
    rows.append(['Resident memory: VmRSS / VmHWM (peak)',
                 '%s / %s MiB' % (v(s4 + 'VmRSS'), v(s4 + 'VmHWM')), ''])
    table(['', 'median', 'worst'], rows)

    p = 'bench_places/'
    para('The library (`bench_planets`, `bench_projection`): one PLANETS table %s us, one XFORM '
         '%s ns, a clipped segment %s ns. The place list (`bench_places`, with every other name '
         'of its places): a name looked up in %s us ("Sydney"), %s us ("Cologne"), %s us '
         '("London, UK") and %s us ("Portland, Oregon"), a name of 10\u00a0000 characters %s us, '
         'twenty matches of "San" %s us, the near names of an unknown name %s us (%s us for '
         '10\u00a0000 characters); reading the list and building its index, once a process when '
         'names are first needed, %s ms.'
         % (v('bench_planets/BM_Planets', 1, 'us'), v('bench_projection/BM_Xform', 0, 'ns'),
            v('bench_projection/BM_ClipCrossingSegment', 0, 'ns'),
            v(p + 'BM_FindPlace/Sydney', 2, 'us'), v(p + 'BM_FindPlace/Cologne', 2, 'us'),
            v(p + 'BM_FindPlace/LondonUK', 2, 'us'), v(p + 'BM_FindPlace/PortlandOregon', 2, 'us'),
            v(p + 'BM_FindOddName/Long', None, 'us'), v(p + 'BM_ListPlaces/San', None, 'us'),
            v(p + 'BM_NearPlaces/Sydny', 0, 'us'), v(p + 'BM_NearOddName/Long', 0, 'us'),
            v(p + 'BM_ReadPlaceList', 1, 'ms')))
    return lines[:-1]


def readme(args):
    doc = load(args.file)
    if doc.get('format') != kFormat:
        sys.exit('results: %s is not a file of figures of this kind' % args.file)
    block = [kBegin] + readme_figures(doc) + [kEnd]
    if not args.write and not args.check:
        print('\n'.join(block))
        return
    path = args.write or args.check
    with open(path) as f:
        text = f.read()
    begin, end = text.find(kBegin), text.find(kEnd)
    if begin < 0 or end < begin:
        sys.exit('results: %s has no lines "%s" and "%s"' % (path, kBegin, kEnd))
    made = text[:begin] + '\n'.join(block) + text[end + len(kEnd):]
    if args.check:
        if made != text:
            sys.exit('results: the figures in %s are not those of %s; write them with '
                     'python3 bench/results.py readme %s --write %s'
                     % (path, args.file, args.file, path))
        print('the figures in %s are those of %s' % (path, args.file))
        return
    with open(path, 'w') as f:
        f.write(made)
    print('figures of %s written into %s' % (args.file, path))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    sub = parser.add_subparsers(dest='command', required=True)
    c = sub.add_parser('collect')
    c.add_argument('out')
    c.add_argument('--gbench', action='append', metavar='NAME=FILE')
    c.add_argument('--render', action='append', metavar='FILE')
    c.add_argument('--input', metavar='FILE')
    c.add_argument('--idle', metavar='FILE')
    c.add_argument('--rest', action='append', metavar='FILE')
    k = sub.add_parser('compare')
    k.add_argument('old')
    k.add_argument('new')
    k.add_argument('--threshold', type=float, default=10.0, metavar='PERCENT')
    t = sub.add_parser('table')
    t.add_argument('file')
    r = sub.add_parser('readme')
    r.add_argument('file')
    where = r.add_mutually_exclusive_group()
    where.add_argument('--write', metavar='PAGE')
    where.add_argument('--check', metavar='PAGE')
    args = parser.parse_args()
    try:
        {'collect': collect, 'compare': compare, 'table': table, 'readme': readme}[args.command](args)
    except (OSError, ValueError, KeyError) as error:
        sys.exit('results: %s' % error)


if __name__ == '__main__':
    main()
