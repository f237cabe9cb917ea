#!/usr/bin/env bash
# A protected saver on a real X server ends only by the right password or
# by a signal, with another client (xdotool) sending the keys and clicks:
# hashes that cannot be checked (damaged, with a comment or quotes, cut
# short, far too costly) leave a saver that says so, at the start and on
# the screen, and that no key ends. (password_trust_x11.sh: other schemes,
# the settings folder, the reading at the start, core dumps.)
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

# Hashes that cannot be checked: said on stderr at the start, and on the
# screen at the first key; then nothing typed or clicked ends the saver.
salt=${good%\$*}
cases=(
  '$y$broken'
  "$good ; written by hand"
  "\"$good\""
  "$salt\$"
  "${good%??????}"
  "\$y\$jFT\$Exe88EAz753iZQFJbLJWc0\$${good##*\$}"
)
for hash in "${cases[@]}"; do
  put_ini "PWProtected=1
PasswordHash=$hash"
  start_saver
  grep -q "no key ends the protected screen saver; end it from another session with SIGTERM (kill $APP_PID)" \
    "$WORK/out" || fail "[$hash] not said at the start: $(cat "$WORK/out")"
  ! grep -qF -- "$hash" "$WORK/out" || fail "[$hash] the hash was printed"
  try_to_end
  alive || fail "[$hash] the saver ended: $(cat "$WORK/out")"
  shown '^Screen Saver Locked$' || fail "[$hash] no notice that the password cannot be checked"
  try_to_end
  alive || fail "[$hash] the saver ended at the second try"
  end_by_signal "[$hash]"
done

echo "1 passed, 0 failed"
