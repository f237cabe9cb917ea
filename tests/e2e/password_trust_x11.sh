#!/usr/bin/env bash
# A protected saver on a real X server, with another client (xdotool)
# sending the keys and clicks: hashes of other schemes that libcrypt checks
# end it with their password; a settings folder that other users may write
# is not trusted, and a control.ini replaced while the saver runs changes
# nothing; a protected saver is not dumpable.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/password.bash"

# Other schemes that libcrypt checks: the wrong password is refused, the
# right one ends the saver.
for scheme in '$6$' '$1$' '$2b$'; do
  hash=$(hash_of "$secret" "$scheme")
  [ -n "$hash" ] || continue
  put_ini "PWProtected=1
PasswordHash=$hash"
  start_saver
  xdotool key space
  wait_event 'prompt shown' && wait_for box_shown 5 || fail "[$scheme] no prompt"
  xdotool key Escape
  refused_then_ended "$secret" "${secret}x" "[$scheme]"
done

# A folder that other users may write: its password is not used, and a
# control.ini put there meanwhile (without the option) changes nothing.
put_ini "PWProtected=1
PasswordHash=$good"
chmod 777 "$folder"
start_saver
grep -q "the password is not used: $folder may be written by other users (mode 0777)" "$WORK/out" ||
  fail "the open folder was not refused: $(cat "$WORK/out")"
printf '[Screen Saver.Zenara]\nPWProtected=0\n' >"$ini.new" && mv "$ini.new" "$ini"
try_to_end 'notice cannot be checked shown'
alive || fail "a control.ini replaced in the open folder ended the saver"
end_by_signal "open folder"

# A trusted folder: what the file says after the start changes nothing (the
# option turned off, another hash).
put_ini "PWProtected=1
PasswordHash=$good"
start_saver
put_ini "PWProtected=0
PasswordHash=$(hash_of planted "$yescrypt_setting")"
refused_then_ended "$secret" planted "after the start"

# Not dumpable while protected: run as an ordinary user, its /proc entry
# then belongs to root (a core file or another of the user's processes
# could otherwise read a password being typed).
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
  chmod 755 "$WORK"
  home="$WORK/nobody"
  mkdir -p "$home/zenara"
  nobody_uid=$(id -u nobody)
  for protect in 1 0; do
    printf '[Screen Saver.Zenara]\nPWProtected=%s\nPasswordHash=%s\n' "$protect" "$good" \
      >"$home/zenara/control.ini"
    chown -R nobody "$home"
    chmod 700 "$home" "$home/zenara"
    chmod 600 "$home/zenara/control.ini"
    XDG_CONFIG_HOME=$home setpriv --reuid=nobody --regid="$(id -g nobody)" --clear-groups \
      "$zenaview" /s >"$WORK/out" 2>&1 &
    APP_PID=$!
    xdotool search --sync --onlyvisible --name '^Zenara$' >/dev/null 2>&1 || fail "no saver as nobody"
    owner=$(stat -c %u "/proc/$APP_PID/status")
    want=$([ "$protect" = 1 ] && echo 0 || echo "$nobody_uid")
    [ "$owner" = "$want" ] || fail "PWProtected=$protect: /proc/$APP_PID/status belongs to $owner, not $want"
    end_by_signal "as nobody"
  done
else
  echo "not root: the core-dump part is skipped"
fi
echo "1 passed, 0 failed"
