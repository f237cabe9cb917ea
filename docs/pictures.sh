#!/usr/bin/env bash
# Draws the pictures of docs/ again with the zenaview given (default: the
# build's): the README's first picture, the fine map of Seattle on the
# night of 21 December 2026; the map as designed and the fine map of the
# sky the labels are measured on (tests/saver/labels_test.cpp, 3 January
# 2027 at 06:00 UT over Seattle) side by side, and the fine map of that
# sky at the other sizes measured; and a printed A4 page (the PDF on
# paper) as a PNG preview. It needs ImageMagick's convert and poppler's
# pdftoppm, which the tests install (scripts/bootstrap --tests).
# With sway and grim installed, also the screenshot of the wallpaper on
# Wayland behind the configuration dialog (the sky of the moment it is
# taken), from the end-to-end test that takes it.
#
#   bash docs/pictures.sh [ZENAVIEW]
set -euo pipefail
cd "$(dirname "$0")"
zenaview=$(realpath "${1:-../build/saver/zenaview}")
export XDG_CONFIG_HOME=$(mktemp -d)  # the default settings, whatever the user's are
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
december() { TZ=America/Los_Angeles "$zenaview" --at 2026-12-22T06:00:00Z --place 47.6667,-122.1167 "$@"; }
january() { TZ=America/Los_Angeles "$zenaview" --at 2027-01-03T06:00:00Z --place 47.67,-122.12 "$@"; }
mkdir -p fine

december --render sky.png --size 900x900 --legible-labels

# Side by side: the map squares of 1920x1080 (1080 pixels, in the middle).
january --render "$XDG_CONFIG_HOME/classic.png" --size 1920x1080
january --render "$XDG_CONFIG_HOME/fine.png" --size 1920x1080 --legible-labels
convert "$XDG_CONFIG_HOME/classic.png" "$XDG_CONFIG_HOME/fine.png" -crop 1080x1080+420+0 +repage \
  +append fine/classic-and-fine-1920x1080.png
for size in 800x600 3840x2160; do
  january --render "fine/fine-$size.png" --size "$size" --legible-labels
done

january --render "$XDG_CONFIG_HOME/a4.pdf" --size A4 --paper
pdftoppm -png -r 100 -singlefile "$XDG_CONFIG_HOME/a4.pdf" fine/a4-paper
if command -v sway >/dev/null && command -v grim >/dev/null; then
  ZENARA_KEEP_SHOT=$PWD/wallpaper-sway.png bash ../tests/e2e/wallpaper_wayland.sh "$zenaview" \
    "$(dirname "$zenaview")/../tests/picture_measure" >/dev/null
fi
