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

run_suite() {
  local build="$1"; shift
  BUILD_DIR="$build" scripts/build.sh "$@"
  (cd "$build" && ctest --output-on-failure -j"$jobs" --timeout 600) || status=1
}

server_started=""
if [ -x scripts/firebird-server.sh ]; then
  scripts/firebird-server.sh start
  server_started=yes
  export TARVOQUE_SERVER=localhost:3050
fi
cleanup() { [ -n "$server_started" ] && scripts/firebird-server.sh stop || true; }
trap cleanup EXIT

run_suite build
BUILD_TYPE=Debug run_suite build-asan -DTARVOQUE_SANITIZE=ON -DTARVOQUE_BENCH=OFF
exit $status
