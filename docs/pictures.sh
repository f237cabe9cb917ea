#!/usr/bin/env bash
# Draws the pictures of docs/ again with the zenaview given (default: the
# build's): the README's map, and the legible-labels pictures, one for each
# sky and screen size the labels are measured on (tests/saver/labels_test.cpp):
# Seattle on the night of 21 December 2026 and Sydney at midnight of that
# night, its constellation names along the horizon, at 640x480, 1024x768,
# 1920x1080, 3840x2160 and xscreensaver's preview (665x373). With sway
# and grim installed, also the screenshot of the wallpaper on Wayland behind
# the configuration dialog (the sky of the moment it is taken), from the
# end-to-end test that takes it.
#
#   bash docs/pictures.sh [ZENAVIEW]
set -euo pipefail
cd "$(dirname "$0")"
zenaview=${1:-../build/saver/zenaview}
export XDG_CONFIG_HOME=$(mktemp -d)  # the default settings, whatever the user's are
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
north() { TZ=America/Los_Angeles "$zenaview" --at 2026-12-22T06:00:00Z --place 47.6667,-122.1167 "$@"; }
south() { TZ=Australia/Sydney "$zenaview" --at 2026-12-21T13:00:00Z --place -33.87,151.21 --aligned-names "$@"; }

north --render sky.png --size 900x900
north --render legible/north-1920x1080-without.png --size 1920x1080
for size in 640x480 1024x768 1920x1080 3840x2160 665x373; do
  north --render "legible/north-$size.png" --size "$size" --legible-labels
  south --render "legible/south-$size.png" --size "$size" --legible-labels
done
if command -v sway >/dev/null && command -v grim >/dev/null; then
  ZENARA_KEEP_SHOT=$PWD/wallpaper-sway.png bash ../tests/e2e/wallpaper_wayland.sh "$zenaview" \
    "$(dirname "$zenaview")/../tests/picture_measure" >/dev/null
fi
