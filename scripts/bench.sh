#!/bin/sh
# make bench: the program against its peers as whole processes, on data
# made once and kept in a cache directory, written to bench/RESULTS.md
# (see bench/README.md).  The library is also built once more on Debian's
# libsqlite3, to measure both SQLite builds side by side.
#   WKORVORS_BENCH_CACHE  the data (default /var/tmp/wkorvors-bench)
#   WKORVORS_BENCH_RUNS   measured runs of each process (default 5)
#   WKORVORS_BENCH_BUILD  the build tree (default build)
set -eu
cd "$(dirname "$0")/.."
build=${WKORVORS_BENCH_BUILD:-build}
cache=${WKORVORS_BENCH_CACHE:-/var/tmp/wkorvors-bench}
runs=${WKORVORS_BENCH_RUNS:-5}
system=$build/bench-system-sqlite

cmake --build "$build" --target wkorvors bench_scenarios bench_phases bench_spawn bench_network
sqlite3_shell=""
if cmake --build "$build" --target bench_sqlite3 >/dev/null 2>&1; then
    sqlite3_shell="--sqlite3-uncapped $build/bench/process/bench_sqlite3"
fi
cmake -S . -B "$system" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DWKORVO32_SQLITE_FROM_SOURCE=OFF >/dev/null
cmake --build "$system" --target wkorvo32

# shellcheck disable=SC2086
"$build/bench/process/bench_scenarios" --spawn "$build/bench/process/bench_spawn" \
    --cache "$cache" --program "$build/wkorvors" --library "$build/wkorvo32" \
    --system-library "$system/wkorvo32" $sqlite3_shell --phases "$build/bench/process/bench_phases" \
    --runs "$runs" --out bench/RESULTS.md
# The network scenario, after the rest (its servers are its own).
"$build/bench/process/bench_network" --runs "$runs" --out "$build/bench-network.md"
{ echo; cat "$build/bench-network.md"; } >>bench/RESULTS.md
