#!/usr/bin/env bash
# The shared library exports exactly the seventeen names of its export
# table, and leaves exactly MoveTo and LineTo to the program that loads it.
# Given the Debian symbols file too, that lists the same names, at the
# version node of the library's SONAME, for the package the SONAME names.
set -euo pipefail
lib=$1 symbols=${2:-}
want="CLIPR_XFORM DEFINEPRECESSION DRAWCURVELINE ECLIPTOEQ GMST HIGHMOON INITXFORM JHMS JTIME JYEAR OBLIQEQ PHASE PLANETS PRECESSOBJECT UCTTOJ WEP XFORM"
got=$(nm -D --defined-only "$lib" | awk '$2 ~ /^[TtWDdBbRr]$/ {print $3}' | sed 's/@.*//' | grep -v '^ZENAMATH_1$' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$got" != "$want" ]; then
  echo "exports differ"; echo " want: $want"; echo " got:  $got"; exit 1
fi
# Apart from the C library (and a sanitizer's or the fuzzer's runtime), exactly MoveTo and
# LineTo are left undefined.
undef=$(nm -D --undefined-only "$lib" | awk '{print $2}' | grep -v '@' | grep -v -E '^(_ITM_.*|__gmon_start__|__cxa_finalize|__(asan|ubsan|lsan|sanitizer|sancov)_.*)$' | sort | tr '\n' ' ' | sed 's/ $//' || true)
if [ "$undef" != "LineTo MoveTo" ]; then
  echo "undefined symbols differ"; echo " want: LineTo MoveTo"; echo " got:  $undef"; exit 1
fi
if [ -n "$symbols" ]; then
  soname=$(readelf -d "$lib" | sed -n 's/.*SONAME.*\[\(.*\)\]/\1/p')
  major=${soname##*.so.}
  header="$soname libzenamath$major #MINVER#"
  [ "$(head -1 "$symbols")" = "$header" ] || { echo "$symbols does not begin '$header'"; exit 1; }
  node=ZENAMATH_$major
  expected=$(for name in $want $node; do echo "$name@$node"; done | sort | tr '\n' ' ' | sed 's/ $//')
  listed=$(sed -n 's/^ \([^ ]*\) .*/\1/p' "$symbols" | sort | tr '\n' ' ' | sed 's/ $//')
  if [ "$listed" != "$expected" ]; then
    echo "$symbols differs from the exports"; echo " want: $expected"; echo " got:  $listed"; exit 1
  fi
fi
echo "1 passed, 0 failed"
