#!/bin/sh
# Runs the benchmarks of the default build and prints their figures.
set -eu
cd "$(dirname "$0")/.."
for b in $(find build/bench -maxdepth 2 -type f -name 'bench_*' -perm -u+x | sort); do
    echo "== $b"
    "$b" --benchmark_min_time=0.2
done
