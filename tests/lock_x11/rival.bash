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
  wait_for '[ "$(wc -l <"$WORK/rival.out")" -gt "$before" ]'
  tail -1 "$WORK/rival.out"
}
# Waits up to 2 s for the rival's answer to a command to be $2.
rival_until() {
  local command=$1 answer=$2
  wait_for '[ "$(rival "$command")" = "$answer" ]' 2
}
saver_id() { printf '0x%x\n' "$(xdotool search --onlyvisible --name '^Zenara$' | head -1)"; }
