#!/usr/bin/env bash
# Places by name and the place of the time zone, through zenaview --render:
# with no place saved, TZ=Europe/Berlin draws Berlin's sky (the bright
# stars within two pixels of where --place 52.52,13.40 puts them); a saved
# place wins; --place Sydney draws what Sydney's coordinates draw and says
# which Sydney it took; an unknown name fails with near names; --places
# lists both Portlands. What is typed is repeated without its control
# characters and cut when long.
set -u
zenaview=$1
here=$(dirname "$0")
. "$here/lib.bash"
need python3
setup_work
unset DISPLAY WAYLAND_DISPLAY
moment=2026-12-21T22:00:00Z
sky=(--size 800x800 --at "$moment" --star-limit 2 --no-star-names --no-codes --no-figures
     --no-boundaries --no-constellation-names --no-deep-sky --no-grid --no-solar-system)

render() {  # render NAME [OPTION...]: the map into $WORK/NAME.png, stderr into $WORK/NAME.err
  local name=$1
  shift
  "$zenaview" --render "$WORK/$name.png" "${sky[@]}" "$@" 2>"$WORK/$name.err" \
    || fail "$name: render failed: $(cat "$WORK/$name.err")"
}

# The zone's place: zone1970.tab puts Europe/Berlin at 52 30 N, 13 22 E.
TZ=Europe/Berlin render zone
[ ! -s "$WORK/zone.err" ] || fail "the zone's place printed: $(cat "$WORK/zone.err")"
TZ=Europe/Berlin render berlin --place 52.52,13.40
shift_line=$(python3 "$here/star_dots.py" "$WORK/zone.png" "$WORK/berlin.png")
worst=${shift_line##*worst=}
awk -v w="$worst" 'BEGIN { exit !(w <= 2.0) }' \
  || fail "Berlin's stars from the zone stand off those of 52.52,13.40: $shift_line"
TZ=UTC render redmond
cmp -s "$WORK/zone.png" "$WORK/redmond.png" && fail "TZ=Europe/Berlin drew the default place"

# A saved place wins over the zone.
mkdir -p "$XDG_CONFIG_HOME/zenara"
printf '[Screen Saver.Zenara]\nLatitudeDeg=47\nLatitudeMin=40\n' >"$XDG_CONFIG_HOME/zenara/control.ini"
TZ=Europe/Berlin render saved
shift_line=$(python3 "$here/star_dots.py" "$WORK/saved.png" "$WORK/redmond.png")
[ "${shift_line##*worst=}" = "0.00" ] || fail "a saved place did not win over the zone: $shift_line"
rm "$XDG_CONFIG_HOME/zenara/control.ini"

# A name: the most populous Sydney, said in one line, and its sky.
TZ=UTC render sydney --place Sydney
[ "$(wc -l <"$WORK/sydney.err")" -eq 1 ] && grep -q 'Sydney, New South Wales, AU (-33.868,151.207)' "$WORK/sydney.err" \
  || fail "--place Sydney said: $(cat "$WORK/sydney.err")"
# A place by name keeps its zone: its clocks are Sydney's, as coordinates
# are under Sydney's TZ.
TZ=Australia/Sydney render sydney_numbers --place " -33.868 , 151.207 "
cmp -s "$WORK/sydney.png" "$WORK/sydney_numbers.png" || fail "--place Sydney is not Sydney's sky and clock"
TZ=UTC render paris --place "paris, fr"
grep -q 'Paris, Île-de-France, FR' "$WORK/paris.err" || fail "--place 'paris, fr' said: $(cat "$WORK/paris.err")"

# An unknown name: status 2, one line with the near names, no picture.
"$zenaview" --render "$WORK/unknown.png" "${sky[@]}" --place Sydny 2>"$WORK/unknown.err"
status=$?
[ "$status" -eq 2 ] || fail "--place Sydny ended with $status"
[ "$(wc -l <"$WORK/unknown.err")" -eq 1 ] && grep -q "bad --place 'Sydny'.*near: Sydney, New South Wales, AU" "$WORK/unknown.err" \
  || fail "--place Sydny said: $(cat "$WORK/unknown.err")"
[ ! -e "$WORK/unknown.png" ] || fail "--place Sydny wrote a picture"

# --places: both Portlands, Oregon's first, as tab-separated lines.
"$zenaview" --places Portland >"$WORK/portland.txt" 2>"$WORK/portland.err" || fail "--places Portland failed"
[ ! -s "$WORK/portland.err" ] || fail "--places printed: $(cat "$WORK/portland.err")"
head -1 "$WORK/portland.txt" | grep -qP '^Portland\tOregon\tUS\t45\.523\t-122\.676\tAmerica/Los_Angeles\t\d+$' \
  || fail "--places Portland began: $(head -1 "$WORK/portland.txt")"
sed -n 2p "$WORK/portland.txt" | grep -qP '^Portland\tMaine\tUS\t' || fail "no Portland, Maine second: $(cat "$WORK/portland.txt")"
"$zenaview" --places Xqzzy >/dev/null 2>"$WORK/none.err"
[ $? -eq 1 ] && [ "$(wc -l <"$WORK/none.err")" -eq 1 ] || fail "--places Xqzzy: $(cat "$WORK/none.err")"
# Text from outside is repeated safely: an escape sequence, a bell and
# 10 000 characters in what is typed give one plain line of a few hundred
# bytes, whatever message repeats it.
evil=$(printf '\033]0;owned\a\033[2J%s' "$(head -c 10000 /dev/zero | tr '\0' x)")
cases=(
  "--places|$evil"
  "--render|$WORK/evil.png|--place|$evil"
  "--render|$WORK/evil.png|--size|$evil"
  "--render|$WORK/evil.png|--star-limit|$evil"
  "--render|$WORK/$evil.png|--size|10x10"
  "--$evil"
)
for case in "${cases[@]}"; do
  IFS='|' read -r -a args <<<"$case"
  "$zenaview" "${args[@]}" >"$WORK/evil.out" 2>"$WORK/evil.err"
  status=$?
  what="${args[*]:0:2}"
  what=${what:0:40}
  [ "$status" -ne 0 ] || fail "[$what] ended with status 0"
  [ ! -s "$WORK/evil.out" ] || fail "[$what] wrote on stdout"
  line=$(head -1 "$WORK/evil.err")
  [ "$(wc -c <<<"$line")" -lt 500 ] || fail "[$what] a line of $(wc -c <<<"$line") bytes"
  ! LC_ALL=C grep -q $'[\x01-\x08\x0b-\x1f\x7f]' "$WORK/evil.err" || fail "[$what] control characters reached the terminal"
  grep -q 'xxx\.\.\.' "$WORK/evil.err" || fail "[$what] the text is not shown cut: $line"
done
echo "1 passed, 0 failed"
