#!/usr/bin/env bash
# Every run path of the given ELF files names folders that do not depend on
# the folder the program is started from: absolute, or from $ORIGIN. An
# empty entry (the padding left where a run path was edited) and a relative
# one are searched from the current folder, which anyone may own.
set -u
status=0
for file in "$@"; do
  paths=$(readelf -d "$file" 2>/dev/null | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]/\2/p')
  [ -n "$paths" ] || continue
  # The entries, one a line, with the empty ones kept.
  while IFS= read -r entry; do
    case "$entry" in
    /* | '$ORIGIN' | '$ORIGIN/'* | '${ORIGIN}' | '${ORIGIN}/'*) ;;
    '') echo "$file: an empty run path entry (the current folder) in '$paths'"; status=1 ;;
    *) echo "$file: a relative run path entry '$entry' in '$paths'"; status=1 ;;
    esac
  done < <(printf '%s\n' "$paths" | tr ':' '\n')
done
[ $status -eq 0 ] && echo "1 passed, 0 failed"
exit $status
