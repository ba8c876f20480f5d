#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer + AddressSanitizer + UBSan) into
# build/fuzz and runs each for FUZZ_SECONDS (default 300), one after the other
# (FUZZ_TARGETS names fewer).
# Each starts from its corpus in tests/fuzz/corpus/<target>/; what a run finds
# is merged back, minimised, so the corpus holds only inputs that add coverage.
# Exits non-zero when a target crashed; the input is left under
# build/fuzz/findings/<target>/.
set -u
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD="$ROOT/build/fuzz"
SECONDS_EACH=${FUZZ_SECONDS:-300}
TARGETS=${FUZZ_TARGETS:-"fuzz_save fuzz_load fuzz_packer"}

cmake -S "$ROOT/tests/fuzz" -B "$BUILD" -DCMAKE_CXX_COMPILER=clang++ >/dev/null || exit 1
cmake --build "$BUILD" -j2 || exit 1

failed=""
summary=""
for target in $TARGETS; do
    corpus="$ROOT/tests/fuzz/corpus/$target"
    work="$BUILD/work/$target"
    findings="$BUILD/findings/$target"
    log="$BUILD/$target.log"
    mkdir -p "$corpus" "$findings"
    rm -rf "$work" && mkdir -p "$work"
    extra=""
    [ "$target" = fuzz_save ] && extra="-max_len=512"
    # The save file and four bytes for each of the few frames.
    [ "$target" = fuzz_load ] && extra="-max_len=64"
    [ "$target" = fuzz_packer ] && extra="-dict=$ROOT/tests/fuzz/packer.dict"

    echo "== $target: $SECONDS_EACH s from $(ls "$corpus" | wc -l) corpus inputs"
    # New inputs go to the scratch folder first; the repository's corpus is
    # only read here and rewritten by the merge below.
    "$BUILD/$target" "$work" "$corpus" -max_total_time="$SECONDS_EACH" -timeout=30 \
        -print_final_stats=1 -artifact_prefix="$findings/" $extra >"$log" 2>&1
    status=$?
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    cov=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1)
    if [ $status -ne 0 ]; then
        failed="$failed $target"
        echo "$target CRASHED (exit $status); the report:"
        grep -E 'ERROR:|SUMMARY:|runtime error|^fuzz_|Test unit written' "$log" | head -n 20
        echo "full log: $log"
    fi

    # Minimise: the seeds stay, then only inputs that add coverage to them.
    # The merge runs each input again; a finding left in the corpus makes it
    # stop, so it is skipped when the run crashed.
    if [ $status -eq 0 ]; then
        merged="$BUILD/merged/$target"
        rm -rf "$merged" && mkdir -p "$merged"
        for f in "$corpus"/seed-* "$corpus"/finding-*; do [ -f "$f" ] && cp "$f" "$merged/"; done
        if "$BUILD/$target" -merge=1 $extra "$merged" "$corpus" "$work" >"$BUILD/$target.merge.log" 2>&1 &&
            [ -n "$(ls "$merged")" ]; then
            rm -f "$corpus"/*
            cp "$merged"/* "$corpus/"
        fi
    fi
    line="$target: ${execs:-?} executions in $SECONDS_EACH s, ${cov:-no coverage line}, corpus $(ls "$corpus" | wc -l) files, exit $status"
    echo "$line"
    summary="$summary$line
"
done

echo "== summary"
printf '%s' "$summary"
if [ -n "$failed" ]; then
    echo "crashed:$failed"
    exit 1
fi
echo "no findings"
