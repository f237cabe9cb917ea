#!/usr/bin/env bash
# zenaview --render with the settings of the profile folder: a southern
# place turns the map; junk in control.ini, or a folder that cannot be
# used, draws exactly the map of the defaults; nothing crashes.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY
export TZ=PST8PDT
moment=1994-12-22T05:05:09Z

render() {  # render NAME: the map of the moment into $WORK/NAME.png
  "$zenaview" --render "$WORK/$1.png" --size 320x240 --at "$moment" 2>"$WORK/err" \
    || fail "$1: render failed: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "$1: render printed: $(cat "$WORK/err")"
  [ "$(png_size "$WORK/$1.png")" = "320x240" ] || fail "$1: size $(png_size "$WORK/$1.png")"
}

mkdir -p "$XDG_CONFIG_HOME/zenara"
render defaults

printf '[Screen Saver.Zenara]\nLatitudeDeg=65503\nLatitudeMin=52\n' >"$XDG_CONFIG_HOME/zenara/control.ini"
render south
cmp -s "$WORK/defaults.png" "$WORK/south.png" && fail "a southern place drew the default map"

{ head -c 5000 /dev/urandom; printf '\n[Screen Saver.Zenara]\nLatitudeDeg=north\nStarLimitMag=-1\n'
  printf 'LatitudeMin='; head -c 10485760 /dev/zero | tr '\0' 'x'; printf '\nTiming=junk'; } \
  >"$XDG_CONFIG_HOME/zenara/control.ini"
render junk
cmp -s "$WORK/defaults.png" "$WORK/junk.png" || fail "junk settings did not give the defaults"

rm -rf "$XDG_CONFIG_HOME"; echo "a file" >"$XDG_CONFIG_HOME"
render unusable
cmp -s "$WORK/defaults.png" "$WORK/unusable.png" || fail "an unusable folder did not give the defaults"
echo "1 passed, 0 failed"
