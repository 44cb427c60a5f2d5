#!/usr/bin/env bash
# Configures and builds Tarvoque into build/ (or $BUILD_DIR), Release with
# debug information. Extra arguments go to the CMake configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${BUILD_DIR:-build}"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "$@" >/dev/null
cmake --build "$build" -j"$(nproc)"
