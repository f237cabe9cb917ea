# The rival client of the lock tests (x11_rival), sourced after lib.bash
# and password.bash: started on a pipe, with its answers in rival.out.
mkfifo "$WORK/rival.in"
"$rival_program" <"$WORK/rival.in" >"$WORK/rival.out" 2>&1 &
EXTRA_PIDS="$EXTRA_PIDS $!"
exec {rival_fd}>"$WORK/rival.in"
# The rival's answer to a command.
rival() {
  local before
  before=$(wc -l <"$WORK/rival.out")
  echo "$*" >&"$rival_fd"
  for _ in $(seq 200); do [ "$(wc -l <"$WORK/rival.out")" -gt "$before" ] && break; sleep 0.05; done
  tail -1 "$WORK/rival.out"
}
# Waits up to 2 s for the rival's answer to a command to be $2.
rival_until() {
  for _ in $(seq 20); do [ "$(rival "$1")" = "$2" ] && return 0; sleep 0.1; done
  return 1
}
saver_id() { printf '0x%x\n' "$(xdotool search --onlyvisible --name '^Zenara$' | head -1)"; }
