# Helpers for the end-to-end scripts: a private X server, PNG sizes, checks.

# A failure: the message, and what the program told the test so far (its
# test events, below), then the end of the script (cleanup runs).
fail() {
  echo "FAIL: $*"
  if [ -s "${ZENARA_TEST_EVENTS:-}" ]; then echo "test events:"; tail -20 "$ZENARA_TEST_EVENTS" | sed 's/^/  /'; fi
  exit 1
}
skip() { echo "SKIPPED: $*"; exit 77; }
# Whether a program carries a sanitizer's runtime: a shared one (GCC's)
# or one linked into it (clang's).
sanitized() {
  ldd "$1" 2>/dev/null | grep -q 'lib[at]san' || nm -D --defined-only "$1" 2>/dev/null | grep -q ' __asan_init$'
}
# A program the test needs: without it the test is skipped, but in CI
# (CI=true), where scripts/bootstrap has just run, a missing program is an
# install step missing, and fails.
need() {
  command -v "$1" >/dev/null && return
  if [ "${CI:-}" = true ]; then echo "FAILED: $1 is not installed (scripts/bootstrap --tests installs it)"; exit 1; fi
  skip "$1 is not installed (scripts/bootstrap --tests installs it)"
}

# Sets AS_USER, the prefix that runs a command as another user than root
# (nobody) when the test runs as root, who writes anywhere: so that a
# read-only folder means something. Empty for any other user.
other_user() {
  AS_USER=()
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$WORK"
    AS_USER=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  fi
}

# Width and height of a PNG file, from its IHDR chunk.
png_size() {
  local w h
  w=$(od -An -tu1 -j16 -N4 "$1" | awk '{print ($1*16777216)+($2*65536)+($3*256)+$4}')
  h=$(od -An -tu1 -j20 -N4 "$1" | awk '{print ($1*16777216)+($2*65536)+($3*256)+$4}')
  echo "${w}x${h}"
}

# Starts Xvfb on a free display (W x H, 24 bits; or Xvfb's own screen
# options, "-screen 0 800x600x8 -screen 1 ..."), then any further options
# of Xvfb's own ("-noreset"), exports DISPLAY, registers cleanup.
start_xvfb() {
  local size=${1:-1280x1024} screens
  [ $# -gt 0 ] && shift
  if [ "${size#-}" != "$size" ]; then screens=$size; else screens="-screen 0 ${size}x24"; fi
  exec 3>"$WORK/dispno"
  # shellcheck disable=SC2086
  Xvfb -displayfd 3 $screens -nolisten tcp "$@" >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 200); do [ -s "$WORK/dispno" ] && break; sleep 0.05; done
  [ -s "$WORK/dispno" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(cat "$WORK/dispno")"
  xdpyinfo >/dev/null 2>&1 || fail "X server $DISPLAY not answering"
}

# start_dummy_xorg MODES VIRTUAL MODELINE...: a private Xorg on the dummy
# video driver (two outputs, DUMMY0 and DUMMY1), its screen of the named
# modes (each given by a Modeline "NAME" ... line) and, when VIRTUAL is not
# empty, a largest screen of that size ("1440 600"); no input devices of
# the machine (input comes through XTEST). Exports DISPLAY; its pid goes
# to XORG_PID and EXTRA_PIDS. Returns 1, with the reason in XORG_WHY, when
# it does not start here.
start_dummy_xorg() {
  local modes=$1 virtual=$2 line
  shift 2
  {
    printf 'Section "ServerFlags"\n  Option "AutoAddDevices" "false"\n'
    printf '  Option "AutoEnableDevices" "false"\n  Option "DontVTSwitch" "true"\nEndSection\n'
    printf 'Section "Device"\n  Identifier "card"\n  Driver "dummy"\n  VideoRam 32768\nEndSection\n'
    printf 'Section "Monitor"\n  Identifier "monitor"\n  HorizSync 5.0 - 1000.0\n'
    printf '  VertRefresh 5.0 - 200.0\n'
    for line in "$@"; do printf '  %s\n' "$line"; done
    printf 'EndSection\nSection "Screen"\n  Identifier "screen"\n  Device "card"\n'
    printf '  Monitor "monitor"\n  DefaultDepth 24\n  SubSection "Display"\n    Depth 24\n'
    printf '    Modes %s\n' "$modes"
    [ -n "$virtual" ] && printf '    Virtual %s\n' "$virtual"
    printf '  EndSubSection\nEndSection\n'
  } >"$WORK/xorg.conf"
  mkdir -p "$WORK/xorg.conf.d"
  : >"$WORK/dispno"
  exec 3>"$WORK/dispno"
  Xorg -displayfd 3 -config "$WORK/xorg.conf" -configdir "$WORK/xorg.conf.d" -logfile "$WORK/xorg.log" \
    -nolisten tcp -noreset >"$WORK/xorg.out" 2>&1 &
  XORG_PID=$!
  EXTRA_PIDS="$EXTRA_PIDS $XORG_PID"
  exec 3>&-
  for _ in $(seq 200); do [ -s "$WORK/dispno" ] && break; sleep 0.05; done
  if [ ! -s "$WORK/dispno" ]; then
    XORG_WHY="Xorg with the dummy driver did not start here: $(tail -3 "$WORK/xorg.out")"
    return 1
  fi
  export DISPLAY=":$(cat "$WORK/dispno")"
  xdpyinfo >/dev/null 2>&1 || { XORG_WHY="Xorg on $DISPLAY is not answering"; return 1; }
}

# Deadlines. A sanitized build (AddressSanitizer records the stack of
# every allocation) runs several times slower, and a busy machine slows
# everything: every wait below allows WAIT_SCALE times its seconds, 5 for
# a sanitized program ($zenaview, or any program under the sanitizer
# build's ctest, which sets ASAN_OPTIONS), 1 otherwise (ZENARA_WAIT_SCALE
# sets it). A wait is a deadline, not a pause: it ends as soon as what it
# waits for is there, so a generous one costs nothing when all is well.
wait_scale() {
  if [ -n "${ZENARA_WAIT_SCALE:-}" ]; then
    WAIT_SCALE=$ZENARA_WAIT_SCALE
  elif [ -n "${ASAN_OPTIONS:-}" ] || { [ -n "${zenaview:-}" ] && sanitized "$zenaview"; }; then
    WAIT_SCALE=5
  else
    WAIT_SCALE=1
  fi
}

# wait_for CONDITION [SECONDS]: runs CONDITION (a command, or a shell
# function, given as one word or one string for eval) every 0.05 s until
# it succeeds, for up to SECONDS (default 10, whole or decimal) times
# WAIT_SCALE; false when it never did. The caller fails with its own
# message: wait_for have_window 5 || fail "no window".
# (Its own variables are named so that a condition's do not clash.)
wait_for() {
  local wait_for_end
  # (EPOCHREALTIME without its decimal point: microseconds.)
  wait_for_end=$((${EPOCHREALTIME//[.,]/} + $(awk -v s="${2:-10}" -v k="${WAIT_SCALE:-1}" 'BEGIN { printf "%d", s * k * 1000000 }')))
  while :; do
    eval "$1" && return 0
    [ "${EPOCHREALTIME//[.,]/}" -lt "$wait_for_end" ] || return 1
    sleep 0.05
  done
}

# Waits up to $2 seconds (default 5, times WAIT_SCALE) for process $1, a
# child of this shell, to end; sets EXIT_STATUS to its status, or to
# "running". (Call it in this shell, not in $(...): a subshell cannot wait
# for its parent's children.)
wait_exit() {
  local pid=$1 limit=${2:-5}
  EXIT_STATUS=running
  if wait_for "! kill -0 $pid 2>/dev/null" "$limit"; then wait "$pid"; EXIT_STATUS=$?; fi
}

# The program's test events: setup_work points ZENARA_TEST_EVENTS at a
# file to which zenaview (and any program it starts) appends one line at
# each moment a test may wait for:
#   map shown                       a finished map was given to the screen
#   dialog focused TITLE            the dialog has the keyboard focus
#   control enabled TITLE: TEXT     a button of the dialog (or a control, by
#                                   its id) was enabled
#   window focused TITLE            the saver's window has the keyboard (toolkit)
#   prompt shown / prompt closed    the password prompt over the saver
#   notice shown WHY / notice closed  the wait after a refused password
#   notice cannot be checked shown / ... closed   the notice in the prompt's place
# The events are taken in order: EVENTS_SEEN lines of the file are taken.
EVENTS_SEEN=0

# wait_event LINE [SECONDS]: waits (as wait_for) for a line that is LINE
# (a grep pattern, matched whole) among the events not yet taken, and
# takes it and those before it; false when none comes. wait_events
# SECONDS LINE...: the same for several lines, which may come in any order.
next_events() {
  local line n last=0
  for line in "$@"; do
    n=$(tail -n +$((EVENTS_SEEN + 1)) "$ZENARA_TEST_EVENTS" 2>/dev/null | grep -n -m1 -x -- "$line" | cut -d: -f1)
    [ -n "$n" ] || return 1
    [ "$n" -gt "$last" ] && last=$n
  done
  EVENTS_SEEN=$((EVENTS_SEEN + last))
}
wait_events() {
  local limit=$1 lines
  shift
  printf -v lines '%q ' "$@"
  wait_for "next_events $lines" "$limit"
}
wait_event() { wait_events "${2:-10}" "$1"; }
# Takes every event so far: what comes next is of what the test does now.
skip_events() { EVENTS_SEEN=$({ wc -l <"$ZENARA_TEST_EVENTS"; } 2>/dev/null || echo 0); }

# pause SECONDS: a pause of SECONDS times WAIT_SCALE, where there is no
# event to wait for (the caller says why).
pause() { sleep "$(awk -v s="$1" -v k="${WAIT_SCALE:-1}" 'BEGIN { print s * k }')"; }

setup_work() {
  WORK=$(mktemp -d)
  export XDG_CONFIG_HOME="$WORK/config"
  export TZ=UTC
  export ZENARA_TEST_EVENTS="$WORK/events"
  EVENTS_SEEN=0
  wait_scale
  trap 'cleanup' EXIT
  # A test stopped from outside (ctest's timeout, ^C) cleans up too.
  trap 'exit 143' TERM
  trap 'exit 130' INT
}

# Servers a test starts besides Xvfb (their pids), stopped at the end.
EXTRA_PIDS=""

# Ends process $1: SIGTERM, and SIGKILL when it is still there 5 s later.
stop_process() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 100); do kill -0 "$1" 2>/dev/null || break; sleep 0.05; done
  kill -KILL "$1" 2>/dev/null
  wait "$1" 2>/dev/null
}

# Every process the test started ends, whether it passed or failed: the
# program, the servers, and any other job of this shell still running;
# the X server last, so that its clients end on their own.
cleanup() {
  local pid
  trap - TERM INT
  [ -n "${APP_PID:-}" ] && stop_process "$APP_PID"
  for pid in $EXTRA_PIDS; do stop_process "$pid"; done
  for pid in $(jobs -p); do [ "$pid" = "${XVFB_PID:-}" ] || stop_process "$pid"; done
  [ -n "${XVFB_PID:-}" ] && stop_process "$XVFB_PID"
  rm -rf "$WORK"
}

# Number of pixels of colour RRGGBB (hex) in an X window dump (xwd, 24 or
# 32 bits a pixel, either byte order).
xwd_count() {
  python3 - "$1" "$2" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
want = int(sys.argv[2], 16)
h = struct.unpack('>25I', data[:100])
header, width, height, order, bpp, line, ncolours = h[0], h[4], h[5], h[7], h[11], h[12], h[19]
pixels = data[header + 12 * ncolours:]
fmt = '<I' if order == 0 else '>I'
step = bpp // 8
count = 0
for y in range(height):
    row = pixels[y * line:y * line + width * step]
    for x in range(0, len(row) - 3, step):
        if struct.unpack(fmt, row[x:x + 4])[0] & 0xFFFFFF == want:
            count += 1
print(count)
PY
}
