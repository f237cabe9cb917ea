#!/usr/bin/env bash
# Only platform/ knows the operating system and the toolkit: the saver and
# the library include the C and C++ standard headers and our own, nothing
# else (no POSIX header, no GTK, GDK, X11, Cairo, GLib, fontconfig, crypt,
# dl or thread header). Lists every include that breaks the rule.
set -u
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}

standard=" algorithm any array atomic bit bitset cassert cctype cerrno cfenv cfloat charconv
  chrono cinttypes climits clocale cmath compare complex concepts condition_variable cstdarg
  cstddef cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype deque exception execution
  filesystem format forward_list fstream functional future initializer_list iomanip ios iosfwd
  iostream istream iterator limits list locale map memory memory_resource mutex new numbers
  numeric optional ostream queue random ranges ratio regex scoped_allocator set shared_mutex
  source_location span sstream stack stdexcept streambuf string string_view system_error thread
  tuple type_traits typeindex typeinfo unordered_map unordered_set utility valarray variant
  vector version
  assert.h ctype.h errno.h fenv.h float.h inttypes.h limits.h locale.h math.h setjmp.h signal.h
  stdarg.h stddef.h stdint.h stdio.h stdlib.h string.h time.h uchar.h wchar.h wctype.h "
# Named outright, so that a header of one of these never passes as ours.
toolkit='^(unistd\.h|fcntl\.h|sys/|gtk/|gdk/|X11/|cairo|fontconfig|glib|gio/|crypt\.h|dlfcn\.h|pthread\.h|pwd\.h|strings\.h|dirent\.h|termios\.h|poll\.h|langinfo\.h|iconv\.h|wayland)'

bad=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  text=${rest#*:}
  name=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]*)[>"].*/\1/' <<<"$text")
  [ "$name" = "$text" ] && continue  # not a plain include
  if [[ $text =~ \<[^\>]*\> ]]; then
    if [[ $standard == *" $name "* ]] && ! [[ $name =~ $toolkit ]]; then continue; fi
  elif ! [[ $name =~ $toolkit ]]; then
    continue  # our own header
  fi
  echo "${file#"$root"/}:$line: includes <$name>, which only platform/ may"
  bad=1
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include' "$root/saver" "$root/library" \
           --include='*.cpp' --include='*.h' --include='*.hpp' --include='*.c')

[ "$bad" -eq 0 ] && echo "ok: saver/ and library/ include only standard headers and our own"
exit "$bad"
