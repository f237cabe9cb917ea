#!/usr/bin/env bash
# A protected saver on a real X server, with another client (xdotool)
# sending the keys and clicks: hashes of other schemes that libcrypt checks
# end it with their password; a settings folder that other users may write
# is not trusted, and a control.ini replaced while the saver runs changes
# nothing; a protected saver is not dumpable.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
need xdotool
need python3
setup_work
start_xvfb 1024x768
folder="$XDG_CONFIG_HOME/zenara"
ini="$folder/control.ini"
secret='Open Sesame 42'

# The hash of a password in a scheme (a crypt setting or its prefix), as
# libcrypt makes it.
hash_of() {
  python3 -W ignore - "$1" "$2" <<'PY'
import crypt, sys
password, scheme = sys.argv[1], sys.argv[2]
methods = {'$6$': crypt.METHOD_SHA512, '$1$': crypt.METHOD_MD5, '$2b$': crypt.METHOD_BLOWFISH}
setting = crypt.mksalt(methods[scheme]) if scheme in methods else scheme
print(crypt.crypt(password, setting) or '')
PY
}
good=$(hash_of "$secret" '$y$j9T$Exe88EAz753iZQFJbLJWc0')
case $good in '$y$j9T$'*) ;; *) fail "no yescrypt hash from libcrypt: $good" ;; esac

put_ini() {
  mkdir -p "$folder"
  chmod 700 "$XDG_CONFIG_HOME" "$folder"
  printf '[Screen Saver.Zenara]\n%s\n' "$1" >"$ini"
  chmod 600 "$ini"
}

start_saver() {
  "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
  xdotool search --sync --onlyvisible --name '^Zenara$' >/dev/null 2>&1 || fail "no saver window"
  sleep 1
}
alive() { kill -0 "$APP_PID" 2>/dev/null; }
shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
end_by_signal() {
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 3
  [ "$EXIT_STATUS" = "0" ] || fail "$1: SIGTERM gave status $EXIT_STATUS: $(cat "$WORK/out")"
  APP_PID=
}
# Keys, the password, Return and a click, none of which may end it.
try_to_end() {
  xdotool key space
  sleep 0.5
  xdotool type --delay 10 "$secret"
  xdotool key Return Escape Return
  xdotool mousemove 500 400 click 1
  sleep 0.5
}

# Other schemes that libcrypt checks: the wrong password is refused, the
# right one ends the saver.
for scheme in '$6$' '$1$' '$2b$'; do
  hash=$(hash_of "$secret" "$scheme")
  [ -n "$hash" ] || continue
  put_ini "PWProtected=1
PasswordHash=$hash"
  start_saver
  xdotool key space
  sleep 0.8
  shown '^Password$' || fail "[$scheme] no prompt"
  xdotool type --delay 20 "${secret}x"
  xdotool key Return
  sleep 1
  alive || fail "[$scheme] a wrong password ended the saver"
  sleep 2
  xdotool key space
  sleep 0.8
  xdotool type --delay 20 "$secret"
  xdotool key Return
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = "0" ] || fail "[$scheme] the right password did not end the saver ($EXIT_STATUS)"
  APP_PID=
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
try_to_end
alive || fail "a control.ini replaced in the open folder ended the saver"
end_by_signal "open folder"

# A trusted folder: what the file says after the start changes nothing.
put_ini "PWProtected=1
PasswordHash=$good"
start_saver
put_ini "PWProtected=0
PasswordHash=$(hash_of planted '$y$j9T$Exe88EAz753iZQFJbLJWc0')"
xdotool key space
sleep 0.8
alive || fail "the option, turned off after the start, ended the saver"
xdotool type --delay 20 planted
xdotool key Return
sleep 1
alive || fail "a hash put in after the start ended the saver"
sleep 2
xdotool key space
sleep 0.8
xdotool type --delay 20 "$secret"
xdotool key Return
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = "0" ] || fail "the password of the start did not end the saver ($EXIT_STATUS)"
APP_PID=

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
