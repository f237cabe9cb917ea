#!/usr/bin/env bash
# Password protection on a real X server: the password set through /c is
# stored only as a yescrypt hash in an owner-only control.ini; zenaview /s
# then does not end on a key, does not end after a wrong password, and
# ends after the right one. A password of characters beyond ASCII types
# right, whether its key gives the character or two keys compose it.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/password.bash"

# /c: "Password Protected" on, "Set Password...", the new password twice,
# Return there (OK); the focus is then on OK, Return again.
"$zenaview" /c >"$WORK/out" 2>&1 &
APP_PID=$!
wait_event 'dialog focused Zenara Screen Saver' || fail "no dialog: $(cat "$WORK/out")"
xdotool key alt+p
wait_event 'control enabled Zenara Screen Saver: &Set Password...' || fail "Password Protected did not enable Set Password"
xdotool key alt+s
wait_event 'dialog focused Change Password' || fail "no change dialog"
xdotool type --delay 20 "$secret"
xdotool key Tab
xdotool type --delay 20 "$secret"
xdotool key Return
wait_event 'dialog focused Zenara Screen Saver' || fail "the change dialog did not give the focus back"
xdotool key Return
wait_exit "$APP_PID" 15
[ "$EXIT_STATUS" = "0" ] || fail "the dialog did not end with status 0 ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=
grep -qx 'PWProtected=1' "$ini" || fail "PWProtected not on: $(cat "$ini")"
grep -Eq '^PasswordHash=\$y\$[./0-9A-Za-z]+\$[./0-9A-Za-z]+\$[./0-9A-Za-z]{43}$' "$ini" ||
  fail "no yescrypt hash: $(cat "$ini")"
[ "$(stat -c %a "$ini")" = "600" ] || fail "control.ini is $(stat -c %a "$ini"), not 600"
! grep -rqF "$secret" "$XDG_CONFIG_HOME" "$WORK/out" || fail "the password is in a file"

start_saver
xdotool key space
wait_event 'prompt shown' || fail "no prompt after a key"
alive || fail "a key ended the protected saver"
xdotool type --delay 20 'open sesame 42'
xdotool key Return
wait_event 'notice shown wrong password' || fail "no notice of the wrong password"
alive || fail "a wrong password ended the saver"
wait_event 'notice closed' || fail "the wait after the first wrong password did not end"
type_password "$secret"
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = "0" ] || fail "the right password did not end the saver ($EXIT_STATUS)"
APP_PID=
! grep -qF "$secret" "$WORK/out" || fail "the password was printed"

# Beyond ASCII: "Grüße €5 é", the é composed of a dead acute and an e.
put_ini "PWProtected=1
PasswordHash=$(hash_of 'Grüße €5 é' "$yescrypt_setting")"
start_saver
xdotool key space
wait_event 'prompt shown' || fail "no prompt after a key"
# xdotool types a character no key has by giving a spare key that
# character for the moment it is typed: the saver must have read each key
# before the next takes the spare key over, so a slow (sanitized) saver is
# given more time between keys.
xdotool type --delay $((40 * WAIT_SCALE)) 'Grüße €5 '
xdotool key --delay $((40 * WAIT_SCALE)) dead_acute e Return
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = "0" ] || fail "the password beyond ASCII did not end the saver ($EXIT_STATUS)"
APP_PID=
echo "1 passed, 0 failed"
