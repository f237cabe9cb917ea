#!/usr/bin/env bash
# xscreensaver's Settings page for Zenara, as xscreensaver-settings draws it
# from packaging/zenaview.xml at its default size on a private Xvfb: at
# most 700 pixels high (so that its Save button stays on a 768-pixel
# laptop screen, under a title bar); and a slider moved there passes its
# value, one left alone passes nothing. The XML is put where the settings
# program looks for it in a private mount namespace, and the program runs
# as an ordinary user, as it would on a desktop.
set -u
zenaview=$1
xml=$2
. "$(dirname "$0")/../e2e/lib.bash"
need xscreensaver-settings
need xdotool
need xwininfo
[ "$(id -u)" -eq 0 ] || skip "not root: the settings file cannot be put where xscreensaver-settings looks"
command -v unshare >/dev/null && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1 ||
  skip "no unshare, setpriv or user nobody"
configdir=/usr/share/xscreensaver/config
[ -d "$configdir" ] || skip "no $configdir"
# A private mount namespace whose bind mount reaches no other namespace. In
# a chroot (a fresh root) "/" is no mount point, so unshare cannot make it
# private; there the mounts may be left as they are when none of them is
# shared with another namespace.
private_mounts="unshare -m"
if ! unshare -m true 2>/dev/null; then
  grep -q ' shared:' /proc/self/mountinfo &&
    skip "unshare cannot make the mounts private here, and some are shared"
  private_mounts="unshare -m --propagation unchanged"
fi
setup_work
chmod 755 "$WORK"
mkdir -p "$WORK/config" "$WORK/home"
cp "$configdir"/*.xml "$WORK/config/" 2>/dev/null
cp "$xml" "$WORK/config/zenaview.xml"
# Zenara the one mode, selected.
printf 'mode:\t\tone\nselected:\t0\nprograms:\t\\\n\t\t\t\t"Zenara"  zenaview --root\t\t\t    \\n\\\n\t\t\t\tmaze --root\t\t\t\t    \\n\\\n\n' \
  >"$WORK/home/.xscreensaver"
chmod -R a+rX "$WORK/config"
chown -R nobody "$WORK/home"
start_xvfb 1280x1024
$private_mounts sh -c "mount --bind '$WORK/config' '$configdir' && exec setpriv --reuid=nobody --regid=$(id -g nobody) --clear-groups env HOME='$WORK/home' DISPLAY='$DISPLAY' PATH='$(dirname "$zenaview")':/usr/bin:/bin xscreensaver-settings" \
  >"$WORK/settings.log" 2>&1 &
EXTRA_PIDS="$!"
main=""
main_window() {
  main=$(xdotool search --onlyvisible --name '^XScreenSaver: Zenara Settings$' 2>/dev/null | head -1)
  [ -n "$main" ]
}
wait_for main_window || fail "xscreensaver-settings did not show Zenara: $(cat "$WORK/settings.log")"
# xscreensaver-settings, another program, says nothing when it is ready
# for clicks, nor when it has taken one: pauses stand in.
sleep 1.5
# "Settings...", at the right of the main window under the preview.
width=$(xwininfo -id "$main" | sed -n 's/.*Width: *//p')
xdotool mousemove $((width * 765 / 1000)) 632 click 1
page=""
settings_page() {
  page=$(xdotool search --onlyvisible --name '^XScreenSaver: Zenara Settings$' 2>/dev/null | grep -vx "$main" | head -1)
  [ -n "$page" ]
}
wait_for settings_page 5 || fail "no Settings page for Zenara"
sleep 1  # (its size settles)
read -r page_width page_height < <(xwininfo -id "$page" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w, h}')
echo "the Settings page: ${page_width}x${page_height}"
[ "$page_height" -le 700 ] || fail "the Settings page is $page_height pixels high"
# The first slider (the faintest star) moved to its left part, then Save:
# the entry gains that option alone.
xdotool windowmove "$page" 0 0
sleep 0.5  # (moved)
xdotool mousemove 157 128 click 1
sleep 0.3  # (the slider taken)
xdotool mousemove $((page_width - 57)) $((page_height - 20)) click 1
wait_for "grep -q -- '--star-limit' $WORK/home/.xscreensaver" 5
entry=$(grep 'zenaview --root' "$WORK/home/.xscreensaver" | tr -s ' \t' ' ')
grep -Eq '"Zenara" zenaview --root --star-limit [0-9.-]+ \\n\\$' <<<"$entry" ||
  fail "Save wrote: $entry"
echo "1 passed, 0 failed"
