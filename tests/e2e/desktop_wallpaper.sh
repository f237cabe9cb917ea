#!/usr/bin/env bash
# The recipe for desktops that draw their own background, as
# docs/wallpaper.md shows it: its script, run at three minutes in turn (date faked),
# writes the sky of each into one of two files and points GNOME's
# background at each in turn (GNOME's settings kept in a file of the
# test's own); its systemd user service and timer pass systemd-analyze.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
need gsettings
page="$(dirname "$0")/../../docs/wallpaper.md"
gsettings list-keys org.gnome.desktop.background 2>/dev/null | grep -qx picture-uri-dark ||
  skip "GNOME's background settings are not installed (gsettings-desktop-schemas)"

# block NAME: the indented block that follows the page's line naming NAME
# in backquotes, without its indent.
block() {
  awk -v name="\`$1\`" '
    index($0, name) && !inside { found = 1; next }
    found && /^    / { inside = 1; print substr($0, 5); next }
    found && inside && /^$/ { print ""; next }
    found && inside { exit }
  ' "$page"
}

home="$WORK/home"
mkdir -p "$home/.local/bin" "$home/.config/systemd/user"
script="$home/.local/bin/zenara-wallpaper"
block "~/.local/bin/zenara-wallpaper" >"$script"
chmod 755 "$script"
for unit in service timer; do
  block "~/.config/systemd/user/zenara-wallpaper.$unit" \
    >"$home/.config/systemd/user/zenara-wallpaper.$unit"
done
head -1 "$script" | grep -qx '#!/bin/sh' || fail "no script in docs/wallpaper.md: $(head -3 "$script")"
grep -q '^ExecStart=' "$home/.config/systemd/user/zenara-wallpaper.service" || fail "no service in docs/wallpaper.md"
grep -q '^OnCalendar=' "$home/.config/systemd/user/zenara-wallpaper.timer" || fail "no timer in docs/wallpaper.md"

# The script as the timer runs it: zenaview on the PATH, GNOME's settings
# in a key file under the test's own folder, and a date that says the
# calendar second given (the minute picks the file's name).
mkdir "$WORK/bin"
cat >"$WORK/bin/date" <<'EOF'
#!/bin/sh
[ "$1" = +%s ] && [ -n "${FAKE_SECONDS:-}" ] && { echo "$FAKE_SECONDS"; exit 0; }
exec /bin/date "$@"
EOF
chmod 755 "$WORK/bin/date"
run_at() {
  HOME="$home" XDG_CACHE_HOME="$home/.cache" GSETTINGS_BACKEND=keyfile FAKE_SECONDS="$1" \
    PATH="$WORK/bin:$(dirname "$zenaview"):$PATH" "$script" >"$WORK/run.out" 2>&1 ||
    fail "the script failed at $1: $(cat "$WORK/run.out")"
}
setting() { GSETTINGS_BACKEND=keyfile gsettings get org.gnome.desktop.background "$1"; }
seen=()
# 2026-12-23 21:00:20 UT and the two minutes after it
for moment in 1798059620 1798059680 1798059740; do
  run_at "$moment"
  uri=$(setting picture-uri)
  [ "$(setting picture-uri-dark)" = "$uri" ] || fail "the dark picture is $(setting picture-uri-dark), not $uri"
  file=$(echo "$uri" | sed "s|^'file://||; s|'\$||")
  [ -f "$file" ] || fail "GNOME is pointed at $uri, which is no file"
  [ "$(png_size "$file")" = 1920x1080 ] || fail "$file is $(png_size "$file"), not 1920x1080"
  seen+=("$file")
done
[ "${seen[0]}" != "${seen[1]}" ] || fail "two minutes gave the same name ${seen[0]}: GNOME would not reload it"
[ "${seen[0]}" = "${seen[2]}" ] || fail "the names do not alternate: ${seen[*]}"

if command -v systemd-analyze >/dev/null; then
  mkdir -m 700 "$WORK/runtime"
  HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$WORK/runtime" \
    systemd-analyze --user verify "$home/.config/systemd/user/zenara-wallpaper.timer" \
    "$home/.config/systemd/user/zenara-wallpaper.service" >"$WORK/verify.out" 2>&1 ||
    fail "systemd-analyze refuses the units: $(cat "$WORK/verify.out")"
else
  echo "no systemd-analyze: the units are not verified"
fi
echo "the recipe for desktops with their own background: all checks passed"
