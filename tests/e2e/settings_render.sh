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

# Junk values in a file that is read: each is named once, the defaults
# drawn.
for values in 'LatitudeDeg=north\nTiming=junk' 'LatitudeDeg=33abc\nStarLimitMag=5.5'; do
  { head -c 5000 /dev/urandom | tr -d '\n\r'; printf '\n[Screen Saver.Zenara]\n'"$values"'\n'; } \
    >"$XDG_CONFIG_HOME/zenara/control.ini"
  "$zenaview" --render "$WORK/values.png" --size 320x240 --at "$moment" 2>"$WORK/err" \
    || fail "$values: render failed: $(cat "$WORK/err")"
  [ "$(wc -l <"$WORK/err")" -eq 2 ] || fail "$values printed: $(cat "$WORK/err")"
  for key in $(printf "$values" | sed 's/=.*//'); do
    grep -q "$key=.* is not a whole number" "$WORK/err" \
      || fail "$values: $key is not named: $(cat "$WORK/err")"
  done
  cmp -s "$WORK/defaults.png" "$WORK/values.png" || fail "$values did not give the defaults"
done

# Numbers are drawn as they are: a deep-sky limit past the faintest object
# shows them all, as the dialog's deepest limit does; a latitude past the
# pole is the pole's, said once.
# same VALUES_A VALUES_B LINES: both files draw one map, the first says LINES lines.
same() {
  printf '[Screen Saver.Zenara]\n'"$1"'\n' >"$XDG_CONFIG_HOME/zenara/control.ini"
  "$zenaview" --render "$WORK/a.png" --size 320x240 --at "$moment" 2>"$WORK/err" || fail "$1: render failed"
  [ "$(wc -l <"$WORK/err")" -eq "$3" ] || fail "$1 printed: $(cat "$WORK/err")"
  printf '[Screen Saver.Zenara]\n'"$2"'\n' >"$XDG_CONFIG_HOME/zenara/control.ini"
  "$zenaview" --render "$WORK/b.png" --size 320x240 --at "$moment" 2>/dev/null || fail "$2: render failed"
  cmp -s "$WORK/a.png" "$WORK/b.png" || fail "$1 does not draw what $2 draws"
}
same 'DeepskyMag=200' 'DeepskyMag=160' 0
same 'LatitudeDeg=95\nLongitudeDeg=100' 'LatitudeDeg=90\nLatitudeMin=0\nLongitudeDeg=100' 1
grep -q "LatitudeDeg=95, LatitudeMin=40, LatitudeSec=0 is past the pole; 90 degrees North is used" "$WORK/err" \
  || fail "LatitudeDeg=95 said: $(cat "$WORK/err")"
printf '[Screen Saver.Zenara]\nDeepskyMag=25\n' >"$XDG_CONFIG_HOME/zenara/control.ini"
"$zenaview" --render "$WORK/c.png" --size 320x240 --at "$moment" 2>/dev/null || fail "DeepskyMag=25: render failed"
cmp -s "$WORK/a.png" "$WORK/c.png" && fail "DeepskyMag=200 draws what the default 25 draws"

rm -rf "$XDG_CONFIG_HOME"; echo "a file" >"$XDG_CONFIG_HOME"
render unusable
cmp -s "$WORK/defaults.png" "$WORK/unusable.png" || fail "an unusable folder did not give the defaults"
echo "1 passed, 0 failed"
