#!/usr/bin/env bash
# cmake --install into a temporary folder, then: the files are exactly the
# expected ones; the installed programs run; a program built with the
# installed header and pkg-config file links the installed library and runs; the xscreensaver settings file
# parses, each of its options is a choice that first passes nothing, and
# every choice is one the installed zenaview takes; the moved
# install (its prefix is not the configured one) runs /s and /c, and its
# xsecurelock module draws in the window it is given; --help and the
# manual list every option; xscreensaver's own daemon, run as an ordinary
# user, starts the installed mode in its window, and stops it without a
# stray process; the uninstall removes every file and every folder the install
# made, and keeps a folder that was there before. The moved install speaks
# the user's language from its own message catalogues.
set -u
build=$1 probe=$2 bindir=$3 libdir=$4 includedir=$5 datadir=$6 mandir=$7 hackdir=$8 configdir=$9
version=${10} library=${11} library_version=${12} cc=${13} sanitize=${14#sanitize=} xsecurelockdir=${15}
localedir=${16} languages=${17}
. "$(dirname "$0")/../e2e/lib.bash"
setup_work
prefix=/opt/zenara
dest="$WORK/dest"

# Where a folder of the layout lands: under the prefix unless absolute.
place() { case "$1" in /*) echo "$dest$1" ;; *) echo "$dest$prefix/$1" ;; esac; }

# The install writes the build folder's manifest and its record of the
# folders it made; keep the user's own.
records=(install_manifest.txt install_folders.txt)
for record in "${records[@]}"; do
  if [ -e "$build/$record" ]; then mv "$build/$record" "$WORK/$record.saved"; fi
done
restore_records() {
  for record in "${records[@]}"; do
    if [ -e "$build/$record" ]; then mv "$build/$record" "$WORK/$record"; fi
    if [ -e "$WORK/$record.saved" ]; then mv "$WORK/$record.saved" "$build/$record"; fi
  done
}
# A folder of the layout that is there before the install stays after the
# uninstall.
mkdir -p "$(place "$datadir")/applications"
DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$WORK/install.log" 2>&1 \
  || { restore_records; fail "install failed: $(cat "$WORK/install.log")"; }
restore_records

# The library's file carries its own version, whose major number is the SONAME's.
soname=$(readelf -d "$library" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
[ "$soname" = "libzenamath.so.${library_version%%.*}" ] || fail "soname '$soname' for $library_version"
{
  echo "$(place "$bindir")/zenaview"
  echo "$(place "$libdir")/libzenamath.so"
  echo "$(place "$libdir")/$soname"
  echo "$(place "$libdir")/libzenamath.so.$library_version"
  echo "$(place "$libdir")/pkgconfig/zenamath.pc"
  echo "$(place "$libdir")/zenara/zenaview-gtk.so"
  echo "$(place "$includedir")/zenamath.h"
  echo "$(place "$hackdir")/zenaview"
  echo "$(place "$configdir")/zenaview.xml"
  echo "$(place "$xsecurelockdir")/saver_zenara"
  echo "$(place "$datadir")/applications/zenara-settings.desktop"
  echo "$(place "$datadir")/icons/hicolor/scalable/apps/zenara.svg"
  echo "$(place "$mandir")/man6/zenaview.6"
  for lang in ${languages//,/ }; do echo "$(place "$localedir")/$lang/LC_MESSAGES/zenara.mo"; done
} | sort >"$WORK/want"
find "$dest" \( -type f -o -type l \) | sort >"$WORK/got"
diff "$WORK/want" "$WORK/got" >"$WORK/diff" || fail "installed files differ: $(cat "$WORK/diff")"
[ "$(readlink "$(place "$libdir")/libzenamath.so")" = "$soname" ] || fail "the dev link"
[ "$(readlink "$(place "$libdir")/$soname")" = "libzenamath.so.$library_version" ] || fail "the soname link"
# One program: xscreensaver's folder holds a relative link to it.
[ -f "$(place "$bindir")/zenaview" ] && [ ! -L "$(place "$bindir")/zenaview" ] || fail "the program"
link="$(place "$hackdir")/zenaview"
[ -L "$link" ] && [ "$(readlink -f "$link")" = "$(readlink -f "$(place "$bindir")/zenaview")" ] \
  && case "$(readlink "$link")" in /*) false ;; *) true ;; esac || fail "the display mode's link: $(readlink "$link")"
# The installed files' run paths never lead to the current folder.
bash "$(dirname "$0")/../runpath.sh" "$(place "$bindir")/zenaview" "$(place "$libdir")/$soname" \
  "$(place "$libdir")/zenara/zenaview-gtk.so" >"$WORK/runpath" || fail "$(cat "$WORK/runpath")"

# Both installed programs find the installed library.
installed="$(place "$hackdir")/zenaview"
for program in "$(place "$bindir")/zenaview" "$installed"; do
  LD_LIBRARY_PATH= "$program" --version | grep -q "$version" || fail "$program does not run"
  # (ldd names the link's own folder as $ORIGIN; the kernel starts the file it names.)
  ldd "$(readlink -f "$program")" | grep -q "$dest" || fail "$program does not use the installed library"
done

# The xscreensaver file: XML, named for the program, starting it with
# --root; each menu a choice whose first entry passes nothing (so Zenara's
# own settings hold) and whose others pass options; each slider starting
# where it passes nothing; every choice, and each slider's ends and start,
# run through the installed program, which takes it without a word.
xml="$(place "$configdir")/zenaview.xml"
python3 - "$xml" >"$WORK/options" <<'PY' || fail "the xscreensaver file does not parse"
import sys, xml.etree.ElementTree as ET
root = ET.parse(sys.argv[1]).getroot()
assert root.tag == "screensaver" and root.get("name") == "zenaview", "name"
assert root.find("command").get("arg") == "--root", "command"
assert not list(root.iter("boolean")), "one-way widgets"
selects = list(root.iter("select"))
assert len(selects) >= 7, "too few choices"
for number in root.iter("number"):
    assert number.get("type") == "slider" and number.get("arg").endswith(" %"), number.get("id")
    for end in ("low", "high", "default"):
        print(number.get("arg").replace("%", number.get(end)))
for select in selects:
    options = select.findall("option")
    passing = [o.get("arg-set") for o in options]
    assert passing[0] is None and passing.count(None) == 1, select.get("id")
    assert len(passing) >= 3, select.get("id")
    print("")  # the first choice: nothing passed
    for a in passing[1:]:
        print(a)
for e in root.iter("string"):
    print(e.get("arg").replace("%", "-33.87,151.21"))
PY
[ "$(grep -c . "$WORK/options")" -ge 30 ] || fail "the xscreensaver file offers too little: $(cat "$WORK/options")"
while IFS= read -r option; do
  # shellcheck disable=SC2086
  "$installed" --render "$WORK/x.png" --size 64x64 --at 2026-12-22T21:30:00Z $option 2>"$WORK/err" \
    || fail "zenaview refuses '$option' of the xscreensaver file: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "'$option' of the xscreensaver file: $(cat "$WORK/err")"
done <"$WORK/options"

# --help and the manual list every option.
MANWIDTH=100 man -l "$(place "$mandir")/man6/zenaview.6" 2>"$WORK/man.err" >"$WORK/man" \
  || fail "the manual does not format"
grep -q "Zenara $version" "$WORK/man" || fail "the manual does not give the version $version"
"$installed" --help >"$WORK/help"
# The moved install finds its own catalogues (German, where the locale is
# there).
if locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  LC_ALL=de_DE.UTF-8 "$installed" --help | head -1 | grep -q '^Aufruf: ' \
    || fail "the installed program's --help is not German under de_DE.UTF-8"
fi
grep -o -E -- '--(\[no-\])?[a-z][a-z-]+' "$WORK/help" | sed 's/\[no-\]//' | sort -u >"$WORK/help_options"
[ "$(wc -l <"$WORK/help_options")" -ge 20 ] || fail "--help lists too little"
while read -r option; do
  grep -q -- "$option" "$WORK/man" || fail "the manual does not list $option"
done <"$WORK/help_options"
desktop="$(place "$datadir")/applications/zenara-settings.desktop"
grep -q '^Exec=zenaview ' "$desktop" || fail "desktop Exec"
# The desktop entry names the installed icon, an SVG picture.
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$(place "$datadir")/icons/hicolor/scalable/apps/$icon.svg" ] || fail "the desktop entry's icon '$icon' is not installed"
python3 -c 'import sys, xml.etree.ElementTree as ET; assert ET.parse(sys.argv[1]).getroot().tag.endswith("svg")' \
  "$(place "$datadir")/icons/hicolor/scalable/apps/$icon.svg" || fail "the icon is no SVG picture"

# A program built on the installed header and pkg-config file links the
# installed library and runs (zenamath_user.c says what it prints).
pc_dir="$(place "$libdir")/pkgconfig"
[ "$(PKG_CONFIG_SYSROOT_DIR="$dest" PKG_CONFIG_PATH="$pc_dir" pkg-config --modversion zenamath)" = "$library_version" ] \
  || fail "pkg-config does not give zenamath $library_version"
# (A sanitized library needs its runtime in the program.)
flags=()
case "$sanitize" in ON | on | TRUE | true | 1) flags=(-fsanitize=address,undefined) ;; esac
# shellcheck disable=SC2046
"$cc" -std=c99 -Wall -Wextra -Werror "${flags[@]}" -o "$WORK/user" "$(dirname "$0")/zenamath_user.c" \
  $(PKG_CONFIG_SYSROOT_DIR="$dest" PKG_CONFIG_PATH="$pc_dir" pkg-config --cflags --libs zenamath) 2>"$WORK/cc.err" \
  || fail "a program does not build on the installed header and library: $(cat "$WORK/cc.err")"
[ "$(LD_LIBRARY_PATH="$(place "$libdir")" "$WORK/user" )" = "2451545.0 200 200 1" ] \
  || fail "the program on the installed library: $(LD_LIBRARY_PATH="$(place "$libdir")" "$WORK/user" 2>&1)"

# The install stands where it was not configured to ($dest$prefix): both
# installed programs find their display module from where they stand, and
# run the saver and the configuration dialog there. Without the module,
# the dialog says so in one line that names it, and the saver, which on
# an X server loads no toolkit, still runs.
# saver_runs PROGRAM WHAT: PROGRAM /s shows the saver, and SIGTERM ends it
# with status 0 and nothing said.
saver_runs() {
  "$1" /s >"$WORK/saver.out" 2>&1 &
  APP_PID=$!
  timeout 10 xdotool search --sync --onlyvisible --name '^Zenara$' >/dev/null \
    || fail "$2 /s shows no saver: $(cat "$WORK/saver.out")"
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = "0" ] && [ ! -s "$WORK/saver.out" ] \
    || fail "$2 /s ended with $EXIT_STATUS: $(cat "$WORK/saver.out")"
  APP_PID=
}

moved_part() {
  start_xvfb 1024x768
  local program
  for program in "$(place "$bindir")/zenaview" "$installed"; do
    saver_runs "$program" "$program"
    skip_events
    "$program" /c >"$WORK/run.out" 2>&1 &
    APP_PID=$!
    wait_event 'dialog focused Zenara Screen Saver' || fail "$program /c shows no dialog: $(cat "$WORK/run.out")"
    xdotool key Escape
    wait_exit "$APP_PID" 5
    [ "$EXIT_STATUS" = "0" ] || fail "$program /c ended with $EXIT_STATUS: $(cat "$WORK/run.out")"
    APP_PID=
  done
  # xsecurelock's module finds the program from where it stands.
  local fd
  mkfifo "$WORK/window.in"
  "$probe" 640x480 <"$WORK/window.in" >"$WORK/window.out" 2>&1 &
  local window_pid=$!
  exec {fd}>"$WORK/window.in"
  wait_for '[ -s "$WORK/window.out" ]' 5 || fail "the probe window did not start: $(cat "$WORK/window.out")"
  local window
  window=$(head -1 "$WORK/window.out")
  XSCREENSAVER_WINDOW=$window "$(place "$xsecurelockdir")/saver_zenara" >"$WORK/run.out" 2>&1 &
  APP_PID=$!
  module_drew() {
    read -r _ _ lit _ y0 _ y1 <<<"$("$probe" --probe "$window")"
    [ "${lit:-0}" -gt 1000 ] && [ $((y1 - y0)) -ge 400 ]
  }
  wait_for module_drew ||
    fail "xsecurelock's module draws no map in its window: $lit; $(cat "$WORK/run.out")"
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = "0" ] || fail "xsecurelock's module ended with $EXIT_STATUS: $(cat "$WORK/run.out")"
  APP_PID=
  echo quit >&"$fd"
  exec {fd}>&-
  wait "$window_pid"
  local module
  module="$(place "$libdir")/zenara/zenaview-gtk.so"
  mv "$module" "$WORK/module.so"
  "$installed" /c >"$WORK/run.out" 2>&1
  local status=$?
  # The saver on an X server needs no toolkit: it runs without the module.
  saver_runs "$installed" "without its module"
  mv "$WORK/module.so" "$module"
  [ "$status" -eq 1 ] && [ "$(wc -l <"$WORK/run.out")" -eq 1 ] && grep -q 'zenaview-gtk.so' "$WORK/run.out" \
    || fail "without its module /c gave $status: $(cat "$WORK/run.out")"
  kill "$XVFB_PID"; wait "$XVFB_PID" 2>/dev/null; XVFB_PID=
}
moved_part

# xscreensaver's own daemon runs the installed mode. It refuses to run
# modes as root, so it runs as an ordinary user, with the ~/.xscreensaver
# that --add-to-xscreensaver makes.
daemon_part() {
  command -v xscreensaver >/dev/null && command -v xscreensaver-command >/dev/null \
    || { echo "xscreensaver is not installed: its daemon part is skipped"; return; }
  # As root the daemon runs as nobody; as anyone else, as that user.
  local as_user=() user
  user=$(id -un)
  if [ "$(id -u)" -eq 0 ]; then
    command -v setpriv >/dev/null || { echo "no setpriv: the daemon part is skipped"; return; }
    id nobody >/dev/null 2>&1 || { echo "no user nobody: the daemon part is skipped"; return; }
    user=nobody
    as_user=(setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups)
  fi
  start_xvfb 1024x768
  mkdir -p "$WORK/home"
  # ~/.xscreensaver as the README makes it: the installed program adds
  # itself to a list it takes from xscreensaver's app-defaults; the daemon
  # is then told to run that one entry, at once and without a splash.
  HOME="$WORK/home" "$installed" --add-to-xscreensaver >"$WORK/add.out" 2>&1 \
    || fail "--add-to-xscreensaver failed: $(cat "$WORK/add.out")"
  entries=$(sed -n '/^programs:/,/[^\\]$/p' "$WORK/home/.xscreensaver" | grep -c 'n\\$')
  tail -2 "$WORK/home/.xscreensaver" | grep -q '"Zenara"  zenaview --root' \
    || fail "the entry is not the list's last: $(tail -3 "$WORK/home/.xscreensaver")"
  { printf 'mode:\t\tone\nselected:\t%d\nsplash:\t\tFalse\nlock:\t\tFalse\n' $((entries - 1))
    printf 'fade:\t\tFalse\nunfade:\t\tFalse\ntimeout:\t0:30:00\ncycle:\t\t0:30:00\n\n'
    cat "$WORK/home/.xscreensaver"; } >"$WORK/xscreensaver.new"
  mv "$WORK/xscreensaver.new" "$WORK/home/.xscreensaver"
  chmod -R a+rX "$WORK"
  chown -R "$user" "$WORK/home"
  # (A sanitizer build keeps its options: the daemon passes them on.)
  "${as_user[@]}" env -i HOME="$WORK/home" DISPLAY="$DISPLAY" XDG_CONFIG_HOME="$WORK/home/.config" TZ=UTC \
        ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
        PATH="$(dirname "$installed"):/usr/bin:/bin" \
    xscreensaver --no-splash --verbose >"$WORK/daemon.log" 2>&1 &
  DAEMON_PID=$!
  # (a loaded machine may keep the daemon from answering for a while)
  wait_for 'xscreensaver-command -version >/dev/null 2>&1' 30 || fail "the daemon does not answer: $(cat "$WORK/daemon.log")"

  # running_mode: the pid of the mode the daemon started, or nothing.
  # (only on this test's display: the user may run a saver of their own)
  running_mode() {
    local pid
    for pid in $(pgrep -u "$user" -f "^zenaview --root"); do
      tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qE "^DISPLAY=$DISPLAY(\.[0-9]+)?$" && echo "$pid"
    done | head -1
  }
  xscreensaver-command -activate >/dev/null
  wait_for '[ -n "$(running_mode)" ]'
  mode=$(running_mode)
  [ -n "$mode" ] || fail "the daemon did not start zenaview: $(tail -5 "$WORK/daemon.log")"
  window=$(tr '\0' '\n' <"/proc/$mode/environ" | sed -n 's/^XSCREENSAVER_WINDOW=//p')
  [ -n "$window" ] || fail "the mode has no XSCREENSAVER_WINDOW"
  daemon_window_drawn() {
    read -r w h lit x0 y0 x1 y1 <<<"$("$probe" --probe "$window")"
    [ "${lit:-0}" -gt 1000 ] && [ $((y1 - y0)) -ge 700 ]
  }
  wait_for daemon_window_drawn 5 \
    || fail "the daemon's window ($w x $h) does not show the map: $lit $x0 $y0 $x1 $y1"

  # Clicking through the list kills and restarts the mode; at the end no
  # zenaview is left.
  for _ in 1 2 3; do
    xscreensaver-command -cycle >/dev/null
    sleep 0.7  # the pace of the clicks: each kills the mode and starts it again
  done
  xscreensaver-command -deactivate >/dev/null
  wait_for '[ -z "$(running_mode)" ]' 3 || fail "zenaview outlived the saver"
  # (The daemon calls a mode that ends with a status instead of dying of
  # its SIGTERM "abnormal", even with status 0; a failing status, a crash
  # or a core is what matters.)
  ! grep -E 'zenaview.*(crashed|status [1-9]|signal|core)' "$WORK/daemon.log" \
    || fail "the daemon saw zenaview fail: $(grep -E "zenaview|kill" "$WORK/daemon.log")"
  xscreensaver-command -exit >/dev/null
  wait_exit "$DAEMON_PID" 5
  [ "$EXIT_STATUS" != "running" ] || { kill "$DAEMON_PID"; fail "the daemon did not exit"; }
  [ -z "$(running_mode)" ] || fail "a stray zenaview is left"
}
daemon_part

# The uninstall removes every file the install put down, and every folder it
# made: only the folder that was there before is left, with those above it.
DESTDIR="$dest" cmake -DMANIFEST="$WORK/install_manifest.txt" -DFOLDERS="$WORK/install_folders.txt" \
  -P "$(dirname "$0")/../../packaging/uninstall.cmake" >"$WORK/uninstall.log" 2>&1 \
  || fail "uninstall failed: $(cat "$WORK/uninstall.log")"
kept="$(place "$datadir")/applications"
left=$(find "$dest" -mindepth 1 | while read -r path; do
  case "$kept" in "$path" | "$path"/*) ;; *) echo "$path" ;; esac
done)
[ -z "$left" ] || fail "left after the uninstall: $left"
[ -d "$kept" ] || fail "the uninstall removed $kept, which was there before"
echo "1 passed, 0 failed"
