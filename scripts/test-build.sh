# Sourced, from the top of the source tree, by scripts/run-tests and
# scripts/fuzz-long: the sanitized clang build both use, and the bounded
# runs of its fuzz targets. Either script reuses what the other built.

build=build/test
# Compiler-cache hits across checkouts in other folders (CI clones afresh).
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}" CCACHE_NOHASHDIR=1

# The test suite, the demo, the benchmarks and the fuzz targets in one
# clang build under AddressSanitizer and UndefinedBehaviorSanitizer. lld
# links the sanitized programs several times faster than the default
# linker.
configure_test_build() {
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_EXE_LINKER_FLAGS=-fuse-ld=lld \
        -DRUD_SANITIZE=ON -DRUD_BUILD_TESTS=ON -DRUD_BUILD_DEMO=ON -DRUD_BUILD_BENCH=ON -DRUD_BUILD_FUZZ=ON
}

# The fuzz targets' names: one target per fuzz/*_fuzz.cpp.
fuzz_targets() {
  local source
  for source in fuzz/*_fuzz.cpp; do
    basename "$source" .cpp
  done
}

# fuzz_one NAME SECONDS [report]
# Runs the built fuzz target NAME for SECONDS, seeded from
# fuzz/corpus/<prefix>/ when present (the prefix is the name up to its
# first underscore). New inputs go to $build/corpus/NAME/, the log to
# $build/NAME.log, and an input that stops the run to
# $build/NAME-<crash|timeout|oom|leak>-<hash>. Prints one line: the runs
# and the coverage reached, and for a run that stopped the opening of its
# report and where its input is; with "report", the stop's report and the
# end of its log follow. Fails when the run stopped.
fuzz_one() {
  local name=$1 seconds=$2 detail=${3:-} work log scratch status seeds=()
  work="$build/corpus/$name"
  log="$build/$name.log"
  # Media that inputs embed are extracted below the target's own temporary
  # folder, emptied before each run, rather than left in the system's.
  scratch="$build/tmp/$name"
  rm -rf "$scratch"
  mkdir -p "$work" "$scratch"
  [ -d "fuzz/corpus/${name%%_*}" ] && seeds=("fuzz/corpus/${name%%_*}")
  if TMPDIR="$PWD/$scratch" "$build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$build/$name-" "$work" "${seeds[@]}" > "$log" 2>&1; then
    echo "fuzz $name: $(grep -Eo '[0-9]+ runs in [0-9]+ second' "$log" | tail -1)s, $(fuzz_coverage "$log")"
    return 0
  fi
  # The report's opening says what failed (for an out-of-memory stop, the
  # largest allocations held); with "report" its end gives the input's
  # mutations too. One echo, so that lines of targets running side by side
  # do not interleave.
  status="fuzz $name: STOPPED after $(fuzz_runs "$log") runs, $(fuzz_coverage "$log"):\
 $(grep -Em1 'ERROR: |runtime error: ' "$log" | sed 's/^==[0-9]*== *//');\
 input $(grep -Eo 'Test unit written to .*' "$log" | tail -1 | sed 's/^Test unit written to //')"
  if [ "$detail" = report ]; then
    status+="
$(grep -m1 -A40 'ERROR: ' "$log")
...
$(tail -20 "$log")"
  fi
  echo "$status"
  return 1
}

# The runs and the coverage a libFuzzer log reports last.
fuzz_runs() {
  grep -Eo 'number_of_executed_units: [0-9]+' "$1" | tail -1 | grep -Eo '[0-9]+$'
}
fuzz_coverage() {
  grep -E '^#[0-9]+' "$1" | tail -1 | grep -Eo 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+/[^ ]+'
}

# fuzz_all SECONDS [report]
# Runs every fuzz target for SECONDS, FUZZ_JOBS at a time (the number of
# processors unless set), each through fuzz_one. Fails when any run stopped;
# the others run their time all the same.
fuzz_all() {
  export build
  export -f fuzz_one fuzz_runs fuzz_coverage
  fuzz_targets | xargs -P "${FUZZ_JOBS:-$(nproc)}" -I{} bash -c 'fuzz_one "$@"' _ {} "$@"
}
