#!/usr/bin/env bash
# Runs the comparison of the planet table with the high-precision engine:
# installs the engine's npm package here if it is missing, times PLANETS
# with the benchmark program, then runs compare.js.
#   bench/compare/run.sh [BUILD_DIR]     (default: build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
if [ ! -d "$here/node_modules/astronomy-engine" ]; then
  (cd "$here" && npm install --no-audit --no-fund --no-package-lock --silent)
fi
ns=$("$build/bench/bench_planets" --benchmark_filter=BM_Planets --benchmark_format=json \
       --benchmark_repetitions=5 --benchmark_report_aggregates_only=true |
     node -e 'let s="";process.stdin.on("data",d=>s+=d).on("end",()=>{
       const b=JSON.parse(s).benchmarks.find(x=>x.aggregate_name==="median");
       const scale={ns:1,us:1e3,ms:1e6}[b.time_unit];console.log(b.real_time*scale);})')
node "$here/compare.js" "$build/tests/planets_reference/zenamath_dump_planets" "$ns"
