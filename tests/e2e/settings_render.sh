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

render() {  # render NAME [SAID]: the map of the moment into $WORK/NAME.png;
            # it prints nothing, or the one line SAID (a grep pattern)
  "$zenaview" --render "$WORK/$1.png" --size 320x240 --at "$moment" 2>"$WORK/err" \
    || fail "$1: render failed: $(cat "$WORK/err")"
  if [ $# -gt 1 ]; then
    [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q -- "$2" "$WORK/err" \
      || fail "$1: render printed: $(cat "$WORK/err")"
  else
    [ ! -s "$WORK/err" ] || fail "$1: render printed: $(cat "$WORK/err")"
  fi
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
render junk "control.ini is larger than"
cmp -s "$WORK/defaults.png" "$WORK/junk.png" || fail "junk settings did not give the defaults"

# Junk values in a file that is read, and values out of their range: each
# is named once, the defaults drawn.
for values in 'LatitudeDeg=north\nTiming=junk' 'LatitudeDeg=33abc\nStarLimitMag=5.5' \
              'LatitudeDeg=95\nLongitudeDeg=200' 'LatitudeDeg=90\nStarNameMag=65466'; do
  { head -c 5000 /dev/urandom | tr -d '\n\r'; printf '\n[Screen Saver.Zenara]\n'"$values"'\n'; } \
    >"$XDG_CONFIG_HOME/zenara/control.ini"
  "$zenaview" --render "$WORK/values.png" --size 320x240 --at "$moment" 2>"$WORK/err" \
    || fail "$values: render failed: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" -eq 2 ] || fail "$values printed: $(cat "$WORK/err")"
  for key in $(printf "$values" | sed 's/=.*//'); do
    grep -q "$key=.* is \(not a whole number\|out of range\|more than 90 degrees\)" "$WORK/err" \
      || fail "$values: $key is not named: $(cat "$WORK/err")"
  done
  cmp -s "$WORK/defaults.png" "$WORK/values.png" || fail "$values did not give the defaults"
done

rm -rf "$XDG_CONFIG_HOME"; echo "a file" >"$XDG_CONFIG_HOME"
render unusable
cmp -s "$WORK/defaults.png" "$WORK/unusable.png" || fail "an unusable folder did not give the defaults"
echo "1 passed, 0 failed"
