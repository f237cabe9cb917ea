# The set-up and helpers of the end-to-end scripts of a protected saver on
# a real X server (sourced after lib.bash): a private Xvfb (of
# $password_screen, default 1024x768), the settings, the saver, and the
# keys another client (xdotool) sends it.
need xdotool
need python3
need import  # ImageMagick, for the screen
setup_work
start_xvfb "${password_screen:-1024x768}"

folder="$XDG_CONFIG_HOME/zenara"
ini="$folder/control.ini"
secret='Open Sesame 42'

# The hash of a password in a scheme (a crypt setting, or the prefix of a
# scheme whose salt libcrypt makes), as libcrypt makes it.
hash_of() {
  python3 -W ignore - "$1" "$2" <<'PY'
import crypt, sys
password, scheme = sys.argv[1], sys.argv[2]
methods = {'$6$': crypt.METHOD_SHA512, '$1$': crypt.METHOD_MD5, '$2b$': crypt.METHOD_BLOWFISH}
setting = crypt.mksalt(methods[scheme]) if scheme in methods else scheme
print(crypt.crypt(password, setting) or '')
PY
}
yescrypt_setting='$y$j9T$Exe88EAz753iZQFJbLJWc0'
good=$(hash_of "$secret" "$yescrypt_setting")  # the hash of the secret
case $good in '$y$j9T$'*) ;; *) fail "no yescrypt hash from libcrypt: $good" ;; esac

# control.ini of these lines, in folders that are the user's alone, over
# an empty sky (nothing on the map has the dialogs' grey).
put_ini() {
  mkdir -p "$folder"
  chmod 700 "$XDG_CONFIG_HOME" "$folder"
  printf '[Screen Saver.Zenara]\nStarLimitMag=0\nCoordinates=0\nConstNames=0\nConstOutlines=0\nConstBounds=0\nDeepsky=0\nSolarSystemObj=0\n%s\n' "$1" >"$ini"
  chmod 600 "$ini"
}

# Starts the saver; start_saver returns when its first map is on the
# screen, launch_saver at once.
launch_saver() {
  skip_events
  "$zenaview" /s >"$WORK/out" 2>&1 &
  APP_PID=$!
}
start_saver() {
  launch_saver
  wait_event 'map shown' || fail "no map on the screen: $(cat "$WORK/out")"
}
alive() { kill -0 "$APP_PID" 2>/dev/null; }
# The size (WxH) of what the dialogs' grey face covers on the screen, drawn
# inside the saver (the prompt, a notice), or 0x0.
# With a geometry (WxH+X+Y): within that part of the screen.
dialog_box() {
  import -window root "$WORK/screen.png"
  convert "$WORK/screen.png" ${1:+-crop "$1" +repage} -fill black +opaque '#c0c0c0' -format '%@' info: 2>/dev/null |
    sed 's/+.*//'
}
# Whether the dialogs' grey is on the screen (within geometry $1): its size
# goes to BOX. (The prompt is painted after it opens: wait_for box_shown.)
box_shown() {
  BOX=$(dialog_box "${1:-}")
  [ "$BOX" != 0x0 ]
}

# A key, then, once the prompt is open, the password typed into it and
# Return.
type_password() {
  xdotool key space
  wait_event 'prompt shown' || fail "no prompt after a key"
  xdotool type --delay 20 "$1"
  xdotool key Return
}

# refused_then_ended RIGHT WRONG CASE: the wrong password keeps the
# saver; the right one, after the wait, ends it with status 0.
refused_then_ended() {
  type_password "$2"
  wait_event 'notice shown wrong password' || fail "$3: no notice of the wrong password"
  alive || fail "$3: a wrong password ended the saver"
  wait_event 'notice closed' || fail "$3: the wait after the wrong password did not end"
  type_password "$1"
  wait_exit "$APP_PID" 5
  [ "$EXIT_STATUS" = "0" ] || fail "$3: the right password did not end the saver ($EXIT_STATUS)"
  APP_PID=
}

end_by_signal() {
  kill -TERM "$APP_PID"
  wait_exit "$APP_PID" 3
  [ "$EXIT_STATUS" = "0" ] || fail "$1: SIGTERM gave status $EXIT_STATUS: $(cat "$WORK/out")"
  APP_PID=
}

# Keys, the password, Return and a click, none of which may end it. The
# first key opens what $1 names (an event, "notice cannot be checked shown"),
# unless $1 is empty (it is open already).
try_to_end() {
  xdotool key space
  [ -z "${1:-}" ] || wait_event "$1" || fail "the first key did not open the $1"
  xdotool type --delay 10 "$secret"
  xdotool key Return Escape Return
  xdotool mousemove 500 400 click 1
  # Nothing answers what came after that key: a pause gives the saver the
  # time to act on it, if it wrongly did, before it is looked at.
  sleep 0.5
}
