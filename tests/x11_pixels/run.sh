#!/usr/bin/env bash
# Runs the pixels check on a private X server of three screens: 8 bits
# (PseudoColor by default, with every other class of 8 bits), 16 and 24.
set -u
check=$1
. "$(dirname "$0")/../e2e/lib.bash"
setup_work
start_xvfb "-screen 0 320x240x8 -screen 1 320x240x16 -screen 2 320x240x24"
"$check" || fail "the pixels check failed"
echo "1 passed, 0 failed"
