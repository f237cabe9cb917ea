#!/usr/bin/env bash
# Runs the notice check on a private X server.
set -u
check=$1
. "$(dirname "$0")/../e2e/lib.bash"
setup_work
unset TZ
start_xvfb 1024x768
"$check" || fail "the notice check failed"
echo "1 passed, 0 failed"
