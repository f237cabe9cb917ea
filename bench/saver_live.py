#!/usr/bin/env python3
"""The running saver (`zenaview /s`) on a private X server, measured from
outside the process.

  saver_live.py ZENAVIEW input [--runs N] [--size WxH] [--json FILE]
  saver_live.py ZENAVIEW idle  [--seconds S] [--size WxH] [--json FILE]
  saver_live.py ZENAVIEW rest  [--seconds S] [--size WxH] [--memory-only]
                               [--json FILE]

Each starts Xvfb on a free display (default 3840x2160x24); input and idle
give it a settings file with every layer at its fullest under a private
XDG_CONFIG_HOME, rest the default settings (an empty one).

input: how soon the saver ends after a key press or a mouse move that
arrives while a map is being drawn. Each run starts a new saver, watches
its CPU time (/proc/PID/schedstat, nanoseconds) until the first map is
under way, lets it draw a part of it (a different part each run), then
sends the event through the XTEST extension and times from just before
the event to the process's exit (waitpid). Reports the median and the
worst of each kind, and the CPU time of one whole map for scale.

idle: what a running saver costs between its maps. After the first map
it samples the process's CPU time every 100 ms for S seconds (default
120): the whole CPU time over the window (utime + stime of
/proc/PID/stat), the same without the intervals in which a new map was
drawn (they come at the turn of each minute), and at the end the
resident memory (VmRSS, and VmHWM, its peak since the start).

rest: what each long-running mode costs once it shows what it shows and
waits: the full-screen saver (/s) and the display mode (--root, in the
root window) once their first map is drawn, the configuration dialog (/c)
once it is on the screen. For each, the CPU time of all its threads over
S seconds (default 10; /proc/PID/task/*/schedstat) as a percentage of one
core, then its wakeups: the calls of poll, ppoll, select and epoll_wait
that `strace -c -f` counts over another S seconds, per second; and its
peak resident memory (VmHWM of /proc/PID/status) with VmRSS. With
--memory-only, the memory of /s and --root alone.

Prints a summary; with --json writes the figures to FILE as well.
"""
import argparse
import ctypes
import json
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

kFullLoad = """[Screen Saver.Zenara]
StarLimitMag=65
StarNames=1
StarNameMag=65
StarBflam=1
StarBflamMag=65
Deepsky=1
DeepskyMag=100
SolarSystemObj=1
ConstOutlines=1
ConstBounds=1
ConstNames=1
ConstNameAlign=1
Coordinates=1
"""

kWindowName = '^Zenara$'
kPollSeconds = 0.0002      # how often the CPU time is read while waiting for a map
kBusyNs = 2_000_000        # this much CPU time in a row: a map is being drawn
kQuietSeconds = 0.05       # no CPU time for this long: the map is done
kSampleSeconds = 0.1       # idle: one sample of the CPU time
kDrawingShare = 0.3        # idle: an interval busier than this share of a core held a map
kTailShare = 0.05          # idle: the next interval, this busy, held the rest of it
kMapSeconds = 5.0          # idle: a new map begins this soon after the turn of a minute
kMoveBy = 40               # pixels of a mouse move (the saver ends past 3)
kSettleSeconds = 3.0       # the longest wait for the saver to fall quiet after a map
kWakeupCalls = ('poll', 'ppoll', 'select', 'epoll_wait')
# rest: each mode, how it is started, and the title of the window to wait
# for (none: the display mode draws into the root window).
kModes = (('/s', ['/s'], kWindowName, True),
          ('/c', ['/c'], '^Zenara Screen Saver$', False),
          ('--root', ['--root'], None, True))


def cpu_ns(pid):
    """CPU time of the process so far, nanoseconds (scheduler's own count)."""
    with open('/proc/%d/schedstat' % pid) as f:
        return int(f.read().split()[0])


def threads_cpu_ns(pid):
    """CPU time of every thread of the process still running, nanoseconds."""
    total = 0
    for tid in os.listdir('/proc/%d/task' % pid):
        try:
            with open('/proc/%d/task/%s/schedstat' % (pid, tid)) as f:
                total += int(f.read().split()[0])
        except OSError:
            pass  # the thread ended meanwhile
    return total


def stat_seconds(pid):
    """utime + stime of /proc/PID/stat, seconds."""
    with open('/proc/%d/stat' % pid) as f:
        fields = f.read().rsplit(')', 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf('SC_CLK_TCK')


def status_kib(pid, key):
    with open('/proc/%d/status' % pid) as f:
        for line in f:
            if line.startswith(key + ':'):
                return int(line.split()[1])
    return 0


class Display:
    """A private Xvfb and an XTEST connection to it."""

    def __init__(self, size, work):
        read_end, write_end = os.pipe()
        self.log = open(os.path.join(work, 'xvfb.log'), 'wb')
        self.server = subprocess.Popen(
            ['Xvfb', '-displayfd', str(write_end), '-screen', '0', size + 'x24', '-nolisten', 'tcp'],
            pass_fds=(write_end,), stdout=self.log, stderr=self.log)
        os.close(write_end)
        number = b''
        while not number.endswith(b'\n'):
            chunk = os.read(read_end, 16)
            if not chunk:
                sys.exit('saver_live: Xvfb did not start; see %s' % self.log.name)
            number += chunk
        os.close(read_end)
        self.name = ':' + number.decode().strip()
        x11 = ctypes.CDLL('libX11.so.6')
        self.xtst = ctypes.CDLL('libXtst.so.6')
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XStringToKeysym.restype = ctypes.c_ulong
        x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int,
                                                ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_int, ctypes.c_ulong]
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(self.name.encode())
        if not self.dpy:
            sys.exit('saver_live: cannot open display %s' % self.name)
        self.space = x11.XKeysymToKeycode(self.dpy, x11.XStringToKeysym(b'space'))
        width, height = (int(v) for v in size.split('x'))
        self.centre = (width // 2, height // 2)

    def key(self):
        """Presses and releases the space bar; returns the time just before."""
        start = time.perf_counter()
        self.xtst.XTestFakeKeyEvent(self.dpy, self.space, 1, 0)
        self.xtst.XTestFakeKeyEvent(self.dpy, self.space, 0, 0)
        self.x11.XSync(self.dpy, 0)
        return start

    def move(self, x, y):
        start = time.perf_counter()
        self.xtst.XTestFakeMotionEvent(self.dpy, -1, x, y, 0)
        self.x11.XSync(self.dpy, 0)
        return start

    def close(self):
        self.x11.XCloseDisplay(self.dpy)
        self.server.terminate()
        self.server.wait()
        self.log.close()


def start_saver(zenaview, display, work, args=('/s',), window=kWindowName):
    """Starts zenaview with args and, when window names a title, waits for
    that window to be shown."""
    env = dict(os.environ, DISPLAY=display.name, XDG_CONFIG_HOME=os.path.join(work, 'config'),
               TZ='UTC')
    env.pop('WAYLAND_DISPLAY', None)
    env.pop('XSCREENSAVER_WINDOW', None)
    log = open(os.path.join(work, 'saver.log'), 'ab')
    saver = subprocess.Popen([zenaview] + list(args), env=env, stdout=log, stderr=log,
                             stdin=subprocess.DEVNULL)
    log.close()
    if window is None:
        return saver
    try:
        subprocess.run(['xdotool', 'search', '--sync', '--onlyvisible', '--name', window],
                       env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       timeout=20, check=True)
    except (subprocess.SubprocessError, OSError):
        saver.kill()
        saver.wait()
        sys.exit('saver_live: no window %s; see %s' % (window, os.path.join(work, 'saver.log')))
    return saver


def wait_for_map(saver, limit=10.0):
    """Waits until the saver has run kBusyNs of CPU time without a pause;
    returns its CPU time (ns) at the moment the map began."""
    deadline = time.perf_counter() + limit
    last_ns = cpu_ns(saver.pid)
    begin_ns = None
    last_change = time.perf_counter()
    while time.perf_counter() < deadline:
        if saver.poll() is not None:
            sys.exit('saver_live: the saver ended by itself (status %d)' % saver.returncode)
        now = time.perf_counter()
        ns = cpu_ns(saver.pid)
        if ns != last_ns:
            # Still running since the last look (a look is far shorter than a
            # time slice): the same stretch of work goes on.
            if begin_ns is None or now - last_change > 0.002:
                begin_ns = last_ns
            last_change = now
            last_ns = ns
            if ns - begin_ns >= kBusyNs:
                return begin_ns
        time.sleep(kPollSeconds)
    sys.exit('saver_live: no map was drawn within %.0f s' % limit)


def wait_until_quiet(saver, begin_ns, limit=None):
    """After a map began: waits until the process rests (or, with a limit,
    for at most that many seconds: a mode that never rests is measured as
    it is); returns the CPU time the map took, ns."""
    last_ns = cpu_ns(saver.pid)
    last_change = time.perf_counter()
    deadline = None if limit is None else last_change + limit
    while time.perf_counter() - last_change < kQuietSeconds:
        if deadline is not None and time.perf_counter() > deadline:
            break
        time.sleep(kPollSeconds * 5)
        ns = cpu_ns(saver.pid)
        if ns != last_ns:
            last_ns = ns
            last_change = time.perf_counter()
    return last_ns - begin_ns


def stop(saver):
    if saver.poll() is None:
        saver.terminate()
        try:
            saver.wait(5)
        except subprocess.TimeoutExpired:
            saver.kill()
            saver.wait()


def measure_input(zenaview, display, work, runs):
    # One map drawn whole, for its length and so that each run can send its
    # event at a different point of the drawing.
    saver = start_saver(zenaview, display, work)
    begin = wait_for_map(saver)
    map_ns = wait_until_quiet(saver, begin, kSettleSeconds)
    stop(saver)
    waits = {'key': [], 'move': [], 'rest': []}
    shares = {'key': [], 'move': [], 'rest': []}
    after = {'key': [], 'move': [], 'rest': []}
    server_after = {'key': [], 'move': [], 'rest': []}
    rng = random.Random(14)
    order = ['key', 'move', 'rest'] * runs
    for kind in order:
        saver = start_saver(zenaview, display, work)
        begin = wait_for_map(saver)
        if kind == 'rest':
            # For comparison: a key once the map is on the screen, what
            # ending the saver costs when nothing is being drawn.
            wait_until_quiet(saver, begin, kSettleSeconds)
            share = 1.0
        else:
            share = rng.uniform(0.15, 0.85)
        target = begin + share * map_ns
        while kind != 'rest' and cpu_ns(saver.pid) < target and saver.poll() is None:
            time.sleep(kPollSeconds)
        if saver.poll() is not None:
            sys.exit('saver_live: the saver ended by itself (status %d)' % saver.returncode)
        before_ns = cpu_ns(saver.pid)
        drawn = min(1.0, (before_ns - begin) / map_ns)
        server_ns = cpu_ns(display.server.pid)
        if kind != 'move':
            start = display.key()
        else:
            x, y = display.centre
            start = display.move(x + kMoveBy, y + kMoveBy)
        watchdog = threading.Timer(10.0, saver.kill)
        watchdog.start()
        _, status, usage = os.wait4(saver.pid, 0)
        ended = time.perf_counter()
        watchdog.cancel()
        saver.returncode = os.waitstatus_to_exitcode(status)
        if saver.returncode != 0:
            sys.exit('saver_live: the saver ended with status %d after a %s'
                     % (saver.returncode, kind))
        # What the saver and the X server did between the event and the end.
        after[kind].append((usage.ru_utime + usage.ru_stime) * 1000.0 - before_ns / 1e6)
        server_after[kind].append((cpu_ns(display.server.pid) - server_ns) / 1e6)
        waits[kind].append(1000.0 * (ended - start))
        shares[kind].append(drawn)
        if kind == 'move':
            display.move(*display.centre)  # back where the next saver starts
    figures = {'map_cpu_ms': map_ns / 1e6, 'runs': runs}
    for kind in waits:
        figures[kind + '_to_exit_ms_median'] = statistics.median(waits[kind])
        figures[kind + '_to_exit_ms_worst'] = max(waits[kind])
        figures[kind + '_drawn_share_min'] = min(shares[kind])
        figures[kind + '_drawn_share_max'] = max(shares[kind])
        figures[kind + '_to_exit_ms_each'] = [round(w, 2) for w in waits[kind]]
        figures[kind + '_saver_cpu_after_ms_median'] = statistics.median(after[kind])
        figures[kind + '_xserver_cpu_after_ms_median'] = statistics.median(server_after[kind])
    print('input while a map is drawn, %d runs of each (the map takes %.1f ms of CPU):'
          % (runs, figures['map_cpu_ms']))
    for kind, label in (('key', 'key press'), ('move', 'mouse move'), ('rest', 'key at rest')):
        print('  %-11s to exit: median %6.1f ms, worst %6.1f ms  (sent after %.0f%% to %.0f%% of '
              'the map; CPU after it: saver %.1f ms, X server %.1f ms)'
              % (label, figures[kind + '_to_exit_ms_median'], figures[kind + '_to_exit_ms_worst'],
                 100 * figures[kind + '_drawn_share_min'], 100 * figures[kind + '_drawn_share_max'],
                 figures[kind + '_saver_cpu_after_ms_median'],
                 figures[kind + '_xserver_cpu_after_ms_median']))
    return figures


def measure_idle(zenaview, display, work, seconds):
    saver = start_saver(zenaview, display, work)
    begin = wait_for_map(saver)
    first_map_ns = wait_until_quiet(saver, begin, kSettleSeconds)
    server_start = stat_seconds(display.server.pid)
    start_stat = stat_seconds(saver.pid)
    start_wall = time.perf_counter()
    last_ns = cpu_ns(saver.pid)
    last_wall = start_wall
    quiet_ns = 0
    quiet_wall = 0.0
    maps = []
    in_map = False
    while last_wall - start_wall < seconds:
        time.sleep(kSampleSeconds)
        if saver.poll() is not None:
            sys.exit('saver_live: the saver ended by itself (status %d)' % saver.returncode)
        now = time.perf_counter()
        ns = cpu_ns(saver.pid)
        used, span = ns - last_ns, now - last_wall
        # New maps come at the turn of a minute (the clock is UT): a busy
        # interval at any other time is the saver busy between its maps.
        near_turn = time.time() % 60.0 < kMapSeconds
        if (near_turn and used > kDrawingShare * span * 1e9) or (
                in_map and used > kTailShare * span * 1e9):
            # A map, or the end of one that began in the interval before.
            if not in_map:
                maps.append(0)
            maps[-1] += used
            in_map = True
        else:
            quiet_ns += used
            quiet_wall += span
            in_map = False
        last_ns, last_wall = ns, now
    wall = last_wall - start_wall
    cpu = stat_seconds(saver.pid) - start_stat
    server_cpu = stat_seconds(display.server.pid) - server_start
    figures = {
        'window_s': wall,
        'cpu_s': cpu,
        'cpu_percent': 100.0 * cpu / wall,
        'between_maps_cpu_percent': 100.0 * quiet_ns / 1e9 / quiet_wall if quiet_wall else 0.0,
        'maps_in_window': len(maps),
        'map_cpu_ms_median': statistics.median(maps) / 1e6 if maps else first_map_ns / 1e6,
        'xserver_cpu_percent': 100.0 * server_cpu / wall,
        'vmrss_mib': status_kib(saver.pid, 'VmRSS') / 1024.0,
        'vmhwm_mib': status_kib(saver.pid, 'VmHWM') / 1024.0,
    }
    stop(saver)
    print('running saver over %.0f s (after its first map):' % wall)
    print('  CPU %.2f s, %.3f %% of one core; between maps %.3f %%; %d new maps of %.1f ms CPU each'
          % (cpu, figures['cpu_percent'], figures['between_maps_cpu_percent'], len(maps),
             figures['map_cpu_ms_median']))
    print('  resident memory: VmRSS %.1f MiB, VmHWM %.1f MiB; the X server meanwhile %.3f %%'
          % (figures['vmrss_mib'], figures['vmhwm_mib'], figures['xserver_cpu_percent']))
    return figures


def count_wakeups(pid, seconds, work):
    """Calls of the waiting system calls of every thread of pid over
    seconds, as strace -c counts them."""
    out = os.path.join(work, 'strace.txt')
    tracer = subprocess.Popen(['strace', '-c', '-f', '-q', '-e', 'trace=' + ','.join(kWakeupCalls),
                               '-o', out, '-p', str(pid)],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(seconds)
    tracer.send_signal(signal.SIGINT)
    try:
        tracer.wait(10)
    except subprocess.TimeoutExpired:
        tracer.kill()
        tracer.wait()
        sys.exit('saver_live: strace did not end')
    calls = 0
    with open(out) as f:
        for line in f:
            # % time  seconds  usecs/call  calls  [errors]  syscall
            fields = line.split()
            if fields and fields[-1] in kWakeupCalls and re.fullmatch(r'\d+', fields[3]):
                calls += int(fields[3])
    return calls


def measure_rest(zenaview, display, work, seconds, memory_only):
    figures = {}
    for name, args, window, draws in kModes:
        if memory_only and not draws:
            continue
        saver = start_saver(zenaview, display, work, args, window)
        try:
            # Started (its window shown, or, in the root window, its start
            # done), then its first map drawn, then quiet.
            if window is None:
                wait_until_quiet(saver, 0, kSettleSeconds)
            if draws:
                wait_for_map(saver)
            wait_until_quiet(saver, 0, kSettleSeconds)
            mode = {}
            if not memory_only:
                start_ns, start = threads_cpu_ns(saver.pid), time.perf_counter()
                time.sleep(seconds)
                used_ns, span = threads_cpu_ns(saver.pid) - start_ns, time.perf_counter() - start
                mode['cpu_percent'] = 100.0 * used_ns / 1e9 / span
                mode['window_s'] = span
                mode['wakeups_per_s'] = count_wakeups(saver.pid, seconds, work) / seconds
            if saver.poll() is not None:
                sys.exit('saver_live: %s ended by itself (status %d)' % (name, saver.returncode))
            mode['vmhwm_mib'] = status_kib(saver.pid, 'VmHWM') / 1024.0
            mode['vmrss_mib'] = status_kib(saver.pid, 'VmRSS') / 1024.0
        finally:
            stop(saver)
        figures[name] = mode
        line = '  %-7s' % name
        if not memory_only:
            line += ' CPU %6.2f %% of a core over %.0f s, %7.1f wakeups a second,' % (
                mode['cpu_percent'], seconds, mode['wakeups_per_s'])
        print(line + ' VmHWM %.1f MiB (VmRSS %.1f MiB)' % (mode['vmhwm_mib'], mode['vmrss_mib']))
    return {'modes': figures, 'seconds': seconds}


def main():
    # A stop signal ends the measure through the clean-up below, so that no
    # X server or saver is left behind.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit('saver_live: stopped by SIGTERM'))
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('zenaview')
    parser.add_argument('what', choices=['input', 'idle', 'rest'])
    parser.add_argument('--runs', type=int, default=20, help='input: runs of each kind')
    parser.add_argument('--seconds', type=float,
                        help='idle, rest: measuring window (default 120, 10)')
    parser.add_argument('--memory-only', action='store_true',
                        help='rest: only the memory of /s and --root')
    parser.add_argument('--size', default='3840x2160', help='screen WxH')
    parser.add_argument('--json', help='also write the figures to this file')
    args = parser.parse_args()
    if args.seconds is None:
        args.seconds = 10.0 if args.what == 'rest' else 120.0
    if args.runs < 1 or args.seconds <= 0:
        parser.error('--runs and --seconds must be positive')
    zenaview = os.path.realpath(args.zenaview)
    if not os.access(zenaview, os.X_OK):
        sys.exit('saver_live: no program at %s' % zenaview)
    tools = ['Xvfb', 'xdotool'] + (['strace'] if args.what == 'rest' else [])
    for tool in tools:
        if shutil.which(tool) is None:
            sys.exit('saver_live: %s is missing (scripts/bootstrap --tests installs it)' % tool)
    work = tempfile.mkdtemp(prefix='zenara-live-')
    os.makedirs(os.path.join(work, 'config', 'zenara'))
    if args.what != 'rest':
        with open(os.path.join(work, 'config', 'zenara', 'control.ini'), 'w') as f:
            f.write(kFullLoad)
    display = Display(args.size, work)
    try:
        if args.what == 'input':
            figures = measure_input(zenaview, display, work, args.runs)
        elif args.what == 'idle':
            figures = measure_idle(zenaview, display, work, args.seconds)
        else:
            print('at rest on a %s screen, default settings:' % args.size)
            figures = measure_rest(zenaview, display, work, args.seconds, args.memory_only)
    finally:
        display.close()
        shutil.rmtree(work, ignore_errors=True)
    figures['screen'] = args.size
    if args.json:
        with open(args.json, 'w') as f:
            json.dump(figures, f, indent=1)


if __name__ == '__main__':
    main()
