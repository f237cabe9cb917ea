#!/usr/bin/env bash
# The toolkit boundary runs one way: the program exports MoveTo and LineTo
# (which libzenamath.so calls) and nothing else of its own, besides what
# the C runtime and a sanitizer's runtime define; the display module
# reaches nothing of the program by name (every C++ name it leaves
# undefined is the C++ runtime's); and a module
# of another build is refused with one line that names it.
set -u
program=$1 module=$2 other=$3 library_dir=$4 runtime_lists=${5:-}
. "$(dirname "$0")/../e2e/lib.bash"
setup_work

runtime='^(_IO_stdin_used|__bss_start|_edata|_end|_start|__data_start|data_start|_init|_fini|__(asan|lsan|ubsan|sanitizer)_.*)$'
# A sanitizer runtime linked into the program (clang's) exports what its
# list names (patterns such as __asan_*) and the calls it intercepts, and
# the standard library's templates with it.
runtime_names() {
  local list
  IFS=: read -ra lists <<<"$runtime_lists"
  for list in "${lists[@]}"; do
    sed -n 's/^[[:space:]]*\([^{};[:space:]]*\);.*/\1/p' "$list"
  done
}
exported=$(nm -D --defined-only "$program" | awk '{print $3}' | sed 's/@.*//' | grep -v -E "$runtime")
if [ -n "$runtime_lists" ]; then
  patterns=$(runtime_names)
  exported=$(while read -r name; do
    case "$name" in _ZSt* | _ZNSt* | _ZNKSt*) continue ;; esac
    known=0
    while read -r pattern; do
      # shellcheck disable=SC2053
      [[ $name == $pattern || __interceptor_$name == $pattern ]] && { known=1; break; }
    done <<<"$patterns"
    [ $known -eq 1 ] || echo "$name"
  done <<<"$exported")
fi
got=$(echo "$exported" | sort | tr '\n' ' ' | sed 's/ $//')
[ "$got" = "LineTo MoveTo" ] || fail "the program exports more than MoveTo and LineTo: $got"

# (A sanitizer's runtime gives operator new and delete without a version.)
ours=$(nm -D --undefined-only "$module" | awk '{print $2}' | grep '^_Z' | grep -v '@' \
  | grep -v -E '^_Z(nw|na|dl|da)' || true)
[ -z "$ours" ] || fail "the display module calls into the program by name: $(echo "$ours" | c++filt)"

# Beside a copy of the program, a module whose entry has another digest.
mkdir -p "$WORK/bin"
cp "$program" "$WORK/bin/zenaview"
cp "$other" "$WORK/bin/$(basename "$module")"
DISPLAY=:97 LD_LIBRARY_PATH="$library_dir" "$WORK/bin/zenaview" /s >"$WORK/out" 2>"$WORK/err"
status=$?
[ "$status" -eq 1 ] && [ "$(wc -l <"$WORK/err")" -eq 1 ] && grep -q 'belongs to another build' "$WORK/err" \
  || fail "a module of another build gave status $status: $(cat "$WORK/err")"
echo "1 passed, 0 failed"
