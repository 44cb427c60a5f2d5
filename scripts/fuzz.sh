#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, in build-fuzz/ or $FUZZ_BUILD_DIR) and runs
# each one for a bounded time, default 20 seconds, over its seed corpus in
# fuzz/corpus/<target>/. Fails when any target finds a crash, a leak, a
# sanitizer report, a hang or a broken promise; the input is kept in
# build-fuzz/fuzz/findings/. Prints how many inputs each target executed.
#
#   scripts/fuzz.sh [seconds]
#
# The targets run side by side, at most $FUZZ_JOBS (default: the number of
# processors) at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
case "$seconds" in
  '' | *[!0-9]* | 0) echo "fuzz.sh: the time is a whole number of seconds, not '$seconds'" >&2; exit 2 ;;
esac
build="${FUZZ_BUILD_DIR:-build-fuzz}"
jobs="${FUZZ_JOBS:-$(nproc)}"

scripts/install-deps.sh
# Warnings are the job of the test builds (TARVOQUE_WERROR there): clang
# warns about what gcc does not, such as va_start after the "short count" of
# the client library's isc_start_transaction, whose signature is not ours.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTARVOQUE_FUZZ=ON -DTARVOQUE_TESTS=OFF -DTARVOQUE_BENCH=OFF -DTARVOQUE_WERROR=OFF >/dev/null
cmake --build "$build" -j"$jobs" --target fuzz-targets

out="$build/fuzz"
mkdir -p "$out/findings" "$out/logs"
mapfile -t targets < "$out/targets.txt"

# What libFuzzer is given beyond the time: a hang of 10 s is a finding, and
# the settings files may be larger than the seeds.
options_for() {
  case "$1" in
    fuzz_xml_stream | fuzz_settings_files) echo "-dict=fuzz/xml.dict -max_len=16384" ;;
    fuzz_bench_options) echo "-dict=fuzz/bench_options.dict" ;;
    *) echo "" ;;
  esac
}

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:intercept_tls_get_addr=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"

# Real inputs that live elsewhere in the tree, read as seeds beside the corpus.
seeds_for() {
  case "$1" in
    fuzz_named_parameters) echo "src/engine/sql" ;;
    *) echo "" ;;
  esac
}

run_target() {
  local target="$1" status=0
  # New inputs go to a scratch corpus in the build folder; the seeds in the
  # tree stay as they are.
  mkdir -p "$out/corpus/$target"
  # shellcheck disable=SC2046
  "$out/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/findings/$target-" $(options_for "$target") \
    "$out/corpus/$target" "fuzz/corpus/$target" $(seeds_for "$target") > "$out/logs/$target.log" 2>&1 || status=$?
  echo "$status" > "$out/logs/$target.status"
}

running=0
for target in "${targets[@]}"; do
  rm -f "$out/logs/$target.status"
  run_target "$target" &
  running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait

status=0
printf '%-24s %12s %8s  %s\n' target executions corpus result
for target in "${targets[@]}"; do
  result=ok
  [ "$(cat "$out/logs/$target.status" 2>/dev/null)" = 0 ] || result=FINDING
  log="$out/logs/$target.log"
  executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  corpus="$(find "$out/corpus/$target" "fuzz/corpus/$target" -type f | wc -l)"
  printf '%-24s %12s %8s  %s\n' "$target" "${executions:-?}" "$corpus" "$result"
  if [ "$result" != ok ]; then
    status=1
    echo "---- $target (log $log)"
    grep -E -A25 'ERROR|broken promise|==[0-9]+==|Test unit written' "$log" | head -60 || tail -40 "$log"
  fi
done
exit $status
