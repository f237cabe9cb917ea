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
# line.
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

# No file: made from xscreensaver's own list, with the entry at its end.
need xscreensaver
defaults=/etc/X11/app-defaults/XScreenSaver
[ -r "$defaults" ] || skip "no $defaults"
run --add-to-xscreensaver
[ "$STATUS" -eq 0 ] && grep -q "made $file from $defaults" "$WORK/out" \
  || fail "--add without a file said: $(cat "$WORK/out")"
want=$(sed -n '/^\*programs:/,/[^\\]$/p' "$defaults" | grep -c 'n\\$')
got=$(sed -n '/^programs:/,/[^\\]$/p' "$file" | grep -c 'n\\$')
[ "$got" -eq $((want + 1)) ] || fail "the made list has $got entries, the app-defaults' $want"
[ "$(sed -n '/^programs:/,/[^\\]$/p' "$file" | grep 'n\\$' | tail -1 | tr -s '\t ' ' ')" = \
  ' "Zenara" zenaview --root \n\' ] || fail "the entry is not last: $(tail -3 "$file")"
[ "$(stat -c %a "$file")" = "$(umask -S >/dev/null; printf '%o' $((0666 & ~$(umask))))" ] \
  || fail "the new file's mode is $(stat -c %a "$file")"
echo "1 passed, 0 failed"
