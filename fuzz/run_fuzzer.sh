#!/bin/sh
# run_fuzzer.sh FUZZER SECONDS MAX_LEN SEED_DIR WORK_DIR
# Fuzzes from the committed seeds for SECONDS, or $WKORVORS_FUZZ_SECONDS
# when set.  New inputs go to a fresh WORK_DIR/corpus, so the seeds stay
# as committed; a crash is written to WORK_DIR/crash-* and fails the run.
set -eu
fuzzer=$1 seconds=${WKORVORS_FUZZ_SECONDS:-$2} max_len=$3 seeds=$4 work=$5
rm -rf "$work/corpus"
mkdir -p "$work/corpus"
exec "$fuzzer" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$work/" "$work/corpus" "$seeds"
