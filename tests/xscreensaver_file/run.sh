#!/usr/bin/env bash
# The programs entry of ~/.xscreensaver. On a copy of a real file: --add
# puts one line at the end of the programs list and changes no other
# byte, replacing the file in one step (a new inode, no temporary file
# left); a second --add changes nothing; --remove gives back the file
# byte for byte; a second --remove changes nothing. Without the file,
# --add makes it from xscreensaver's app-defaults. Through a symbolic
# link the linked file is edited when it is the user's own, else the link
# is replaced; a file that cannot be read is said so,
# with status 1, and nothing changes. Each run says what it did in one
# line. An entry that xscreensaver-settings wrapped over two lines is
# removed whole, the user's own entries kept (but with --all), and
# xscreensaver-settings reads the result as it was meant.
set -u
zenaview=$1
real=$2
. "$(dirname "$0")/../e2e/lib.bash"
setup_work
export HOME="$WORK/home"
mkdir -p "$HOME"
file="$HOME/.xscreensaver"

# run ARGS...: zenaview's status in STATUS, its output in $WORK/out.
run() {
  "$zenaview" "$@" >"$WORK/out" 2>&1
  STATUS=$?
  [ "$(wc -l <"$WORK/out")" -eq 1 ] || fail "$* printed: $(cat "$WORK/out")"
}

cp "$real" "$file"
inode=$(stat -c %i "$file")
run --add-to-xscreensaver
[ "$STATUS" -eq 0 ] || fail "--add gave status $STATUS: $(cat "$WORK/out")"
grep -q "added \"Zenara\" to the end of the programs list of $file" "$WORK/out" \
  || fail "--add said: $(cat "$WORK/out")"
[ "$(stat -c %i "$file")" != "$inode" ] || fail "the file was not replaced in one step"
[ -z "$(find "$HOME" -name '.*.??????' -newer "$real")" ] || fail "a temporary file is left"
diff "$real" "$file" >"$WORK/diff"
# One line added, right after the list's last entry, and nothing else.
last=$(awk '/^programs:/ {in_list=1} in_list && /\\$/ {n=NR} in_list && !/\\$/ {print n; exit}' "$real")
[ "$(cat "$WORK/diff")" = "${last}a$((last + 1))
> 				\"Zenara\"  zenaview --root			    \\n\\" ] \
  || fail "--add changed more than one line: $(cat "$WORK/diff")"
cp "$file" "$WORK/added"

run --add-to-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q 'is already in the programs list' "$WORK/out" \
  || fail "a second --add said: $(cat "$WORK/out")"
cmp -s "$file" "$WORK/added" || fail "a second --add changed the file"

run --remove-from-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q "removed \"Zenara\" from the programs list of $file" "$WORK/out" \
  || fail "--remove said: $(cat "$WORK/out")"
cmp -s "$file" "$real" || fail "--remove did not give back the file: $(diff "$real" "$file")"
run --remove-from-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q 'is not in the programs list' "$WORK/out" \
  || fail "a second --remove said: $(cat "$WORK/out")"
cmp -s "$file" "$real" || fail "a second --remove changed the file"

# Through a symbolic link: the linked file is edited, the link stays.
mkdir -p "$HOME/dotfiles"
mv "$file" "$HOME/dotfiles/xscreensaver"
ln -s dotfiles/xscreensaver "$file"
run --add-to-xscreensaver
[ "$STATUS" -eq 0 ] && [ -L "$file" ] && cmp -s "$HOME/dotfiles/xscreensaver" "$WORK/added" \
  || fail "through a link: $(cat "$WORK/out")"
rm -f "$file"
# A link to a file of another user's: that file is left alone, and the
# link is replaced by the user's own file.
if [ "$(id -u)" -eq 0 ] && id nobody >/dev/null 2>&1; then
  cp "$real" "$WORK/theirs"
  chown nobody "$WORK/theirs"
  ln -s "$WORK/theirs" "$file"
  run --add-to-xscreensaver
  [ "$STATUS" -eq 0 ] && [ ! -L "$file" ] && cmp -s "$file" "$WORK/added" && cmp -s "$WORK/theirs" "$real" \
    || fail "a link to another user's file: $(cat "$WORK/out")"
  rm -f "$file"
fi

# Something that is not a file in its place: status 1, one line, unchanged.
mkdir "$file"
run --add-to-xscreensaver
[ "$STATUS" -eq 1 ] && grep -q "cannot read $file" "$WORK/out" || fail "a folder: $(cat "$WORK/out")"
[ -d "$file" ] && [ -z "$(ls -A "$file")" ] || fail "the folder in its place was changed"
rmdir "$file"

# A file that xscreensaver-settings wrote after a place and an option were
# chosen for the entry that --add made (wrapped over two lines), with a
# turned-off entry and one of another name of the user's own before it.
wrapped=$3
# programs_of FILE: the programs list as xscreensaver reads it, one entry a
# line, blanks made single: the lines joined where they continue, cut at
# each \n (written apart from the program's own reading).
programs_of() {
  python3 - "$1" <<'PY'
import re, sys
text = open(sys.argv[1], encoding='latin-1').read().split('\n')
value, inside = None, False
for line in text:
    if not inside and re.match(r'\s*(\*|XScreenSaver[.*])?programs\s*:', line):
        value, inside = '', True
        line = line.split(':', 1)[1]
    if inside:
        if line.endswith('\\'):
            value += line[:-1]
        else:
            value += line
            inside = False
for entry in value.split('\\n'):
    entry = ' '.join(entry.split())
    if entry:
        print(entry)
PY
}
need python3
cp "$wrapped" "$file"
programs_of "$file" >"$WORK/programs.before"
grep -qx '"Zenara" zenaview --root --place Cologne --legible-labels' "$WORK/programs.before" ||
  fail "the fixture has no wrapped entry: $(grep Zenara "$WORK/programs.before")"
run --add-to-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q 'is already in the programs list' "$WORK/out" && cmp -s "$file" "$wrapped" ||
  fail "--add with the wrapped entry: $(cat "$WORK/out")"
run --remove-from-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q "removed \"Zenara\" from the programs list of $file; 2 entries of zenaview of your own" "$WORK/out" ||
  fail "--remove of the wrapped entry said: $(cat "$WORK/out")"
# Its two lines went, and nothing else.
diff "$wrapped" "$file" >"$WORK/diff"
[ "$(grep -c '^<' "$WORK/diff")" = 2 ] && [ "$(grep -c '^>' "$WORK/diff")" = 0 ] &&
  grep -q -- '--place Cologne' "$WORK/diff" && grep -q -- '--legible-labels' "$WORK/diff" ||
  fail "--remove changed other lines: $(cat "$WORK/diff")"
programs_of "$file" >"$WORK/programs.after"
grep -v -- '--place Cologne' "$WORK/programs.before" | cmp -s - "$WORK/programs.after" ||
  fail "the list read otherwise: $(diff "$WORK/programs.before" "$WORK/programs.after")"
! grep -E '^(- )?(GL: )?-' "$WORK/programs.after" | grep -v '^- ' ||
  fail "an option became an entry of its own"
cp "$file" "$WORK/removed"
run --remove-from-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q 'is not in the programs list' "$WORK/out" && grep -q -- '--all removes them too' "$WORK/out" &&
  cmp -s "$file" "$WORK/removed" || fail "a second --remove: $(cat "$WORK/out")"
run --remove-from-xscreensaver --all
[ "$STATUS" -eq 0 ] && ! grep -q zenaview "$file" || fail "--all left: $(grep zenaview "$file")"
[ "$(programs_of "$file" | wc -l)" = $(($(wc -l <"$WORK/programs.after") - 2)) ] ||
  fail "--all took out other entries"

# xscreensaver itself reads what --remove left: its settings program,
# made to write the file again (one more minute of "Blank After", then
# Close), lists the same entries.
if [ "$(id -u)" -eq 0 ] && command -v xscreensaver-settings >/dev/null && command -v setpriv >/dev/null &&
  id nobody >/dev/null 2>&1; then
  start_xvfb 1280x1024
  cp "$WORK/removed" "$file"
  chmod 755 "$WORK"
  chown -R nobody "$HOME"
  setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
    env HOME="$HOME" DISPLAY="$DISPLAY" xscreensaver-settings >"$WORK/settings.log" 2>&1 &
  EXTRA_PIDS="$EXTRA_PIDS $!"
  xdotool search --sync --onlyvisible --name 'Settings$' >/dev/null 2>&1
  # xscreensaver-settings, another program, says nothing when it is ready
  # for clicks, nor when it has taken one: pauses stand in.
  sleep 2
  before=$(stat -c %Y.%s "$file")
  xdotool mousemove 263 597 click 1
  sleep 0.5
  xdotool mousemove 1120 725 click 1
  wait_for '[ "$(stat -c %Y.%s "$file")" != "$before" ]' 5
  grep -q 'Written by xscreensaver-settings .* for nobody' "$file" ||
    fail "xscreensaver-settings did not write the file: $(cat "$WORK/settings.log")"
  programs_of "$file" | cmp -s - "$WORK/programs.after" ||
    fail "xscreensaver read the list otherwise: $(programs_of "$file" | diff "$WORK/programs.after" -)"
else
  echo "not root, or no xscreensaver-settings: the list is not read back by xscreensaver"
fi
rm -f "$file"

# No file: made from xscreensaver's own list, with the entry at its end.
need xscreensaver
defaults=/etc/X11/app-defaults/XScreenSaver
[ -r "$defaults" ] || skip "no $defaults"
run --add-to-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q "made $file from $defaults" "$WORK/out" \
  || fail "--add without a file said: $(cat "$WORK/out")"
want=$(programs_of "$defaults" | wc -l)
got=$(programs_of "$file" | wc -l)
[ "$got" -eq $((want + 1)) ] || fail "the made list has $got entries, the app-defaults' $want"
[ "$(programs_of "$file" | tail -1)" = '"Zenara" zenaview --root' ] ||
  fail "the entry is not last: $(tail -3 "$file")"
programs_of "$file" | head -n "$want" | cmp -s - <(programs_of "$defaults") ||
  fail "the app-defaults' entries were not taken as they are"
[ "$(stat -c %a "$file")" = "$(umask -S >/dev/null; printf '%o' $((0666 & ~$(umask))))" ] \
  || fail "the new file's mode is $(stat -c %a "$file")"
echo "1 passed, 0 failed"
