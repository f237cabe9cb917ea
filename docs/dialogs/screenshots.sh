#!/usr/bin/env bash
# Screenshots of the configuration dialogs in every language with a
# catalogue: the main dialog, Find Place, the detailed settings, Related
# Software and Change Password, each opened by its mnemonic as a user
# would, on a private Xvfb; one picture a language, LANG.png, in this
# folder (or in the folder given).
#
#   bash docs/dialogs/screenshots.sh BUILD_FOLDER [OUT_FOLDER]
set -u
build=$(cd "$1" && pwd)
out=${2:-$(cd "$(dirname "$0")" && pwd)}
zenaview=$build/saver/zenaview
mkdir -p "$out"
top=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill "$app" "$xvfb" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"' EXIT
app=
exec 3>"$work/dispno"
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/dispno" ] && break; sleep 0.05; done
export DISPLAY=:$(cat "$work/dispno")
export XDG_CONFIG_HOME=$work/config TZ=Europe/Paris

# The keysym of the mnemonic of an English control text in a language.
mnemonic() {
  python3 - "$top/po/$1.po" "$2" <<'PY'
import re, sys
po, english = sys.argv[1], sys.argv[2]
text = english
if not po.endswith('/en.po'):
    for block in open(po, encoding='utf-8').read().split('\n\n'):
        m = re.search(r'^msgid "(.*)"\nmsgstr "(.*)"', block, re.M)
        if m and m.group(1).replace('\\"', '"') == english:
            text = m.group(2).replace('\\"', '"')
i = text.find('&')
c = text[i + 1].lower()
import unicodedata
name = unicodedata.name(c).split()
print(c if c.isascii() else 'Cyrillic_' + name[-1].lower() if name[0] == 'CYRILLIC' else c)
PY
}

# Waits for the number of visible windows of the program to be n.
windows() {
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --pid "$app" 2>/dev/null | wc -l)" -eq "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Alt and a key, the key by its keysym (a Cyrillic mnemonic too).
alt_key() { xdotool keydown Alt_L key "$1" keyup Alt_L; }

shot() { import -window root "$work/$1.png" 2>/dev/null && convert "$work/$1.png" -trim +repage "$work/$1.png"; }

for lang in en $(grep -v '^#' "$top/po/LINGUAS"); do
  case $lang in
    en) locale=C.UTF-8 ;;
    *) locale=$(locale -a | grep -i "^${lang}_\?[A-Z]*\.utf8$" | head -1)
       [ -n "$locale" ] || locale=de_DE.UTF-8 ;;
  esac
  LC_ALL=$locale LANGUAGE=${lang/en/C} "$zenaview" /c >/dev/null 2>&1 &
  app=$!
  win=$(xdotool search --sync --onlyvisible --pid "$app" | head -1)
  xdotool mousemove --window "$win" 5 5
  xdotool windowfocus --sync "$win"
  windows 1; sleep 0.3; shot main
  pictures=(main)
  for button in '&Find Place...:find' '&Detailed Configuration:detailed' '&Related Software:related'; do
    alt_key "$(mnemonic "$lang" "${button%%:*}")"
    windows 2 && { sleep 0.3; shot "${button##*:}"; pictures+=("${button##*:}"); xdotool key Escape; }
    windows 1
  done
  alt_key "$(mnemonic "$lang" '&Password Protected')"
  sleep 0.3
  alt_key "$(mnemonic "$lang" '&Set Password...')"
  windows 2 && { sleep 0.3; shot password; pictures+=(password); xdotool key Escape; }
  windows 1
  kill "$app"; wait "$app" 2>/dev/null; app=
  (cd "$work" && convert "${pictures[@]/%/.png}" -background '#808080' -splice 0x8 +append "$out/$lang.png")
  echo "$out/$lang.png: ${pictures[*]}"
done
