#!/usr/bin/env bash
# Memory that runs out while the password is checked (ulimit -v): the
# stored hash is a yescrypt one of 256 MiB (the costliest Zenara accepts),
# and the saver's address space is held to what it needs plus 100 MiB, so
# the check cannot have its memory. Then the right password is a refused
# attempt with a notice, never a crash and never an end; without the limit
# the same password ends the saver.
set -u
zenaview=$1
. "$(dirname "$0")/lib.bash"
. "$(dirname "$0")/password.bash"

# A sanitizer's runtime reserves far more address space than any limit here.
if sanitized "$zenaview"; then
  echo "sanitized build: address-space limits do not apply"
  exit 0
fi

costly=$(hash_of "$secret" '$y$jDT$Exe88EAz753iZQFJbLJWc0')
case $costly in '$y$jDT$'*) ;; *) fail "no costly hash from libcrypt: $costly" ;; esac

# What the saver takes without a password to check.
put_ini "PWProtected=0"
start_saver
needs_kb=$(awk '/^VmPeak:/ {print $2}' "/proc/$APP_PID/status")
end_by_signal "the measure"
[ -n "$needs_kb" ] || fail "no VmPeak of the saver"
limit_kb=$((needs_kb + 100 * 1024))

put_ini "PWProtected=1
PasswordHash=$costly"
skip_events
( ulimit -v "$limit_kb"; exec "$zenaview" /s ) >"$WORK/out" 2>&1 &
APP_PID=$!
wait_event 'map shown' || fail "no map at $limit_kb KB: $(cat "$WORK/out")"
for attempt in 1 2; do
  type_password "$secret"
  wait_event 'notice shown the check ran out of memory' ||
    fail "attempt $attempt at $limit_kb KB: no notice of the refused attempt: $(cat "$WORK/out")"
  alive || fail "attempt $attempt at $limit_kb KB: the saver ended: $(cat "$WORK/out")"
  wait_for box_shown 5 || fail "attempt $attempt: the notice of the refused attempt is not on the screen"
  wait_event 'notice closed' || fail "attempt $attempt: the wait after it did not end"
done
end_by_signal "at $limit_kb KB"

start_saver
type_password "$secret"
wait_exit "$APP_PID" 10
[ "$EXIT_STATUS" = 0 ] || fail "without the limit the password did not end the saver ($EXIT_STATUS)"
APP_PID=
echo "1 passed, 0 failed (limit $limit_kb KB)"
