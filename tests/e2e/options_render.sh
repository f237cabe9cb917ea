#!/usr/bin/env bash
# Drawing options on the command line reach the picture, over the profile
# and for this run only: --place LAT,LON (north and east positive) draws
# what the same place in the profile draws; a switch given beats the
# profile's; bad values are refused with one line and status 2.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
setup_work
unset DISPLAY WAYLAND_DISPLAY
# At this moment the Sun is up at 151 W and not yet at 151 E, so a longitude
# taken with the wrong sign changes even the colour of the frame.
moment=2026-12-22T18:00:00Z

# render NAME PROFILE-LINES [OPTION...]: NAME.png with that profile section.
render() {
  local name=$1 lines=$2
  shift 2
  rm -rf "$XDG_CONFIG_HOME"
  mkdir -p "$XDG_CONFIG_HOME/zenara"
  printf '[Screen Saver.Zenara]\n%b' "$lines" >"$XDG_CONFIG_HOME/zenara/control.ini"
  "$zenaview" --render "$WORK/$name.png" --size 320x240 --at "$moment" "$@" 2>"$WORK/err" \
    || fail "$name: render failed: $(cat "$WORK/err")"
  [ ! -s "$WORK/err" ] || fail "$name: render printed: $(cat "$WORK/err")"
}
same() { cmp -s "$WORK/$1.png" "$WORK/$2.png" || fail "$1 and $2 differ"; }
differ() { cmp -s "$WORK/$1.png" "$WORK/$2.png" && fail "$1 and $2 are the same"; }

south='LatitudeDeg=65503\nLatitudeMin=30\nLatitudeSec=0\nLongitudeDeg=151\nLongitudeMin=0\nLongitudeSec=0\n'
render defaults ''
render south_profile "$south"
render south_option '' --place -33.5,-151
render south_east '' --place=-33.5,151
render south_over_north 'LatitudeDeg=47\n' -place -33.5,-151
render south_east_profile "${south/LongitudeDeg=151/LongitudeDeg=65385}"
same south_profile south_option
same south_profile south_over_north
same south_east_profile south_east
differ defaults south_option

render timing_profile 'Timing=1\n'
render timing_option '' --timing
render timing_off 'Timing=1\n' --no-timing
same timing_profile timing_option
differ defaults timing_option
same defaults timing_off
[ -z "$(grep -v '^\[\|^Timing=1$' "$XDG_CONFIG_HOME/zenara/control.ini")" ] \
  || fail "an option was written to the profile: $(cat "$XDG_CONFIG_HOME/zenara/control.ini")"

for bad in "--place 91,0" "--place 0,181" "--place 51.5" "--place north,west" "--star-limit 7" \
           "--star-limit 5x" "--deep-sky-limit 99" "--size 4294967396x100" "--grid=1" \
           "--place Nowhere-at-all" "--place -33.87,,151.21"; do
  # shellcheck disable=SC2086
  "$zenaview" --render "$WORK/bad.png" --size 64x64 $bad >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$bad' gave status $status"
  [ "$(wc -l <"$WORK/err")" -eq 1 ] || fail "'$bad' printed: $(cat "$WORK/err")"
  [ ! -e "$WORK/bad.png" ] || fail "'$bad' wrote a picture"
done
# An unknown option, one dash or two: one line naming it, then the usage.
for bad in "--no-place 1" "--frobnicate" "-fps" "-delay 5"; do
  # shellcheck disable=SC2086
  "$zenaview" --render "$WORK/bad.png" --size 64x64 $bad >"$WORK/out" 2>"$WORK/err"
  status=$?
  [ "$status" -eq 2 ] || fail "'$bad' gave status $status"
  [ "$(head -1 "$WORK/err")" = "zenaview: unknown option '${bad%% *}'" ] \
    || fail "'$bad' printed: $(head -1 "$WORK/err")"
  sed -n 2p "$WORK/err" | grep -q '^usage: zenaview' || fail "'$bad': no usage after the line"
  [ ! -e "$WORK/bad.png" ] || fail "'$bad' wrote a picture"
done
# A place with blanks around its comma is a good one.
"$zenaview" --render "$WORK/spaced.png" --size 64x64 --at "$moment" --place "-33.87 , 151.21" \
  2>"$WORK/err" || fail "a place with blanks was refused: $(cat "$WORK/err")"
"$zenaview" --render "$WORK/unspaced.png" --size 64x64 --at "$moment" --place "-33.87,151.21" \
  || fail "render unspaced"
cmp -s "$WORK/spaced.png" "$WORK/unspaced.png" || fail "a place with blanks drew another sky"

# --help and the manual list the same long options (a switch counted once
# for its --no- form), the parser knows each of them, and --help lists
# every option of the parser's table and every one that xscreensaver's
# settings file passes.
"$zenaview" --help >"$WORK/help" || fail "--help failed"
source_dir="$(dirname "$0")/../.."
long_options() { grep -oE -- '--(\[no-\])?[a-z][a-z-]*[a-z]' | sed 's/\[no-\]//; s/^--no-/--/' | sort -u; }
long_options <"$WORK/help" >"$WORK/help-options"
sed 's/\\-/-/g' "$source_dir/packaging/zenaview.6" | long_options | grep -vx -- --no >"$WORK/manual-options"
long_options <"$source_dir/packaging/zenaview.xml" >"$WORK/xscreensaver-options"
[ "$(wc -l <"$WORK/help-options")" -gt 20 ] || fail "--help lists too few options: $(cat "$WORK/help-options")"
diff "$WORK/help-options" "$WORK/manual-options" >"$WORK/help-vs-manual" \
  || fail "--help (<) and the manual (>) differ: $(cat "$WORK/help-vs-manual")"
missing=$(comm -13 "$WORK/help-options" "$WORK/xscreensaver-options")
[ -z "$missing" ] || fail "--help does not list what the xscreensaver file passes: $missing"
# The parser's own options (its table in command_line.cpp) are all listed.
grep -oE '\{"[a-z-]+", (no|required|optional)_argument' "$source_dir/platform/scrnsave/command_line.cpp" |
  sed -E 's/\{"([a-z-]+)".*/--\1/' | sort -u >"$WORK/parser-options"
[ "$(wc -l <"$WORK/parser-options")" -gt 10 ] || fail "no option table in command_line.cpp"
missing=$(comm -13 "$WORK/help-options" "$WORK/parser-options")
[ -z "$missing" ] || fail "--help does not list the parser's $missing"
while read -r option; do
  # After --version nothing runs: an option is either taken or refused.
  HOME="$WORK" "$zenaview" --version "$option" >/dev/null 2>"$WORK/err"
  ! grep -q "unknown option" "$WORK/err" || fail "--help lists $option, which the parser does not know"
done <"$WORK/help-options"
echo "1 passed, 0 failed"
