#!/usr/bin/env bash
# Installs what is missing, builds and runs the whole test suite: once in a
# normal build (build/) and once under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/). The Firebird server the server
# tests need is started for the run and stopped afterwards.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs="$(nproc)"
status=0

# TARVOQUE_WERROR=ON (CI sets it) makes every warning an error in both builds.
werror=(-DTARVOQUE_WERROR="${TARVOQUE_WERROR:-OFF}")

# The names of the failed tests of the last ctest run in this folder whose
# own assertions all passed and whose process died only in LeakSanitizer's
# final scan ("Tracer caught signal"), a fault of the sanitizer at exit.
tracer_only_failures() {
  local log=Testing/Temporary/LastTest.log failed=Testing/Temporary/LastTestsFailed.log
  [ -f "$failed" ] && [ -f "$log" ] || return 0
  local all=yes names=""
  while IFS=: read -r _ name; do
    if awk -v name="$name" '
         $0 ~ "^[0-9]+/[0-9]+ Test: " && substr($0, index($0, ": ") + 2) == name { inside = 1; next }
         inside && /^Test (Passed|Failed)/ { exit }
         inside && /\[  PASSED  \]/ { passed = 1 }
         inside && /Tracer caught signal/ { tracer = 1 }
         END { exit !(passed && tracer) }' "$log"; then
      names="$names $name"
    else
      all=""
    fi
  done < "$failed"
  [ -n "$all" ] && echo "$names"
  return 0
}

run_suite() {
  local build="$1"; shift
  BUILD_DIR="$build" scripts/build.sh "$@"
  (
    cd "$build"
    ctest --output-on-failure -j"$jobs" --timeout 600 && exit 0
    # Only when every failure is the sanitizer's own crash at exit are those
    # tests run again, one at a time and at most twice; any other failure
    # fails the suite as it stands.
    for attempt in 1 2; do
      names="$(tracer_only_failures)"
      [ -n "$names" ] || exit 1
      echo "test.sh: LeakSanitizer's tracer crashed after these tests passed; running them again ($attempt of 2):$names"
      ctest --output-on-failure --rerun-failed --timeout 600 && exit 0
    done
    exit 1
  ) || status=1
}

# A server that was already running (a developer's, or another suite's) is
# used and left running; only one this script started is stopped at the end.
server_started=""
if [ -x scripts/firebird-server.sh ]; then
  if ! scripts/firebird-server.sh status >/dev/null; then
    scripts/firebird-server.sh start
    server_started=yes
  fi
  export TARVOQUE_SERVER=localhost:3050
fi
cleanup() { [ -n "$server_started" ] && scripts/firebird-server.sh stop || true; }
trap cleanup EXIT

run_suite build "${werror[@]}"
BUILD_TYPE=Debug run_suite build-asan -DTARVOQUE_SANITIZE=ON -DTARVOQUE_BENCH=OFF "${werror[@]}"
exit $status
