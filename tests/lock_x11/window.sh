#!/usr/bin/env bash
# A protected saver's window is its own, whatever another client does to
# it: the rival (x11_rival) reparents it into a window of its own, resizes
# it, moves it, lowers it, raises a window over it, unmaps it and grabs the
# keyboard in the same moment, and storms it with a change every 50 ms.
# After each, keys typed (xdotool) reach no window of the rival's, not even
# the one beneath that has the keyboard focus, and the saver's window is
# whole-screen on the root, viewable, on top and holding the grabs again.
set -u
zenaview=$1
rival_program=$2
. "$(dirname "$0")/../e2e/lib.bash"
. "$(dirname "$0")/../e2e/password.bash"
. "$(dirname "$0")/rival.bash"

put_ini "PWProtected=1
PasswordHash=$good"

whole="0 0 1024 768 root viewable"
witness=$(rival witness)
[ -n "$witness" ] || fail "the rival made no witness"

# A protected saver over the witness, holding the grabs, the witness with
# the keyboard focus.
fresh_saver() {
  start_saver
  window=$(saver_id)
  rival_until probe held || fail "the saver holds no grabs"
  rival_until top "$window" || fail "the saver's window is not on top"
  [ "$(rival focus)" = ok ] || fail "the witness did not take the focus"
  [ "$(rival keys)" = 0 ] || fail "keys reached the witness before any change"
}

# What must hold after a change: the window back, no key elsewhere.
# (The keys open the prompt inside the saver; Escape closes it again.)
held_after() {
  local what=$1
  xdotool type --delay 10 'id > pwned'
  rival_until "geometry $window" "$whole" || fail "$what: the window stayed at $(rival "geometry $window")"
  rival_until top "$window" || fail "$what: the window is not on top (the top is $(rival top))"
  [ "$(rival keys)" = 0 ] || fail "$what: keys reached another window"
  rival_until probe held || fail "$what: the grabs were not taken back"
  alive || fail "$what: the saver ended: $(cat "$WORK/out")"
  xdotool key Escape
}

# attack WHAT COMMAND ANSWER: a fresh saver, the rival's command (its
# answer as given), then what must hold; the saver ends by SIGTERM.
attack() {
  fresh_saver
  local answer
  answer=$(rival "${2//ID/$window}")
  [ "$answer" = "$3" ] || fail "$1: the rival answered '$answer'"
  held_after "$1"
  end_by_signal "$1"
}

attack "a reparent" "reparent ID" ok
attack "a resize" "resize ID 10 10" ok
attack "a move" "move ID 500 500" ok
attack "a lowering" "lower ID" ok
fresh_saver
over=$(rival restack)
[ -n "$over" ] || fail "the rival made no window"
held_after "an input-only window raised over it ($over)"
end_by_signal "a window raised over it"
attack "an unmap with the grabs taken in the same moment" "steal ID" refused

# A change every 50 ms, with keys typed all the while; the password
# ends the saver after it.
fresh_saver
xdotool type --delay 40 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa' &
typist=$!
read -r worst restored <<<"$(rival "storm $window 60")"
wait "$typist"
echo "storm: 60 changes, $restored restored within a second, the slowest in $worst ms"
[ "$restored" = 60 ] || fail "the storm: $restored of 60 changes undone"
held_after "the storm"
type_password "$secret"
wait_exit "$APP_PID" 5
[ "$EXIT_STATUS" = 0 ] || fail "the password did not end the saver ($EXIT_STATUS): $(cat "$WORK/out")"
APP_PID=
echo "1 passed, 0 failed"
