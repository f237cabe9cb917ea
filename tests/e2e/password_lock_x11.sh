#!/usr/bin/env bash
# A protected saver on a real X server ends only by the right password or
# by a signal, with another client (xdotool) sending the keys and clicks:
# hashes that cannot be checked (damaged, with a comment or quotes, cut
# short, far too costly, empty or missing) leave a saver that says so, at
# the start and on the screen, and that no key ends. (password_trust_x11.sh: other schemes,
# the settings folder, the reading at the start, core dumps.)
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/password.bash"

# The prompt of a password that can be checked, for its size.
put_ini "PWProtected=1
PasswordHash=$good"
start_saver
xdotool key space
wait_event 'prompt shown' && wait_for box_shown 5 || fail "no prompt"
prompt=$BOX
end_by_signal "the prompt"

# Hashes that cannot be checked: said on stderr at the start, and on the
# screen at the first key (a notice of its own, not the prompt); then
# nothing typed or clicked ends the saver.
salt=${good%\$*}
cases=(
  ''
  none
  '$y$broken'
  "$good ; written by hand"
  "\"$good\""
  "$salt\$"
  "${good%??????}"
  "\$y\$jFT\$Exe88EAz753iZQFJbLJWc0\$${good##*\$}"
)
for hash in "${cases[@]}"; do
  # (none: the option on, and no PasswordHash line at all.)
  if [ "$hash" = none ]; then put_ini "PWProtected=1"; else put_ini "PWProtected=1
PasswordHash=$hash"; fi
  start_saver
  grep -q "cannot be checked.*; no key ends the protected screen saver; end it from another session with SIGTERM (kill $APP_PID)" \
    "$WORK/out" || fail "[$hash] not said at the start: $(cat "$WORK/out")"
  [ -z "$hash" ] || [ "$hash" = none ] || ! grep -qF -- "$hash" "$WORK/out" || fail "[$hash] the hash was printed"
  try_to_end 'notice cannot be checked shown'
  alive || fail "[$hash] the saver ended: $(cat "$WORK/out")"
  xdotool key space
  wait_for 'box_shown && [ "$BOX" != "$prompt" ]' 5 ||
    fail "[$hash] no notice that the password cannot be checked ($BOX, the prompt $prompt)"
  try_to_end ''
  alive || fail "[$hash] the saver ended at the second try"
  end_by_signal "[$hash]"
done

echo "1 passed, 0 failed"
