#!/usr/bin/env bash
# Starts the desktop console under a virtual X server, lets it perform a short
# scripted benchmark run against a fresh embedded database and saves a PNG of
# its window.
#   scripts/screenshot-app.sh [build-dir] [output.png] [records]
# The program runs from a temporary copy with its own Config folder, so the
# build tree's settings and log are left alone.
set -euo pipefail

build_dir="${1:-build}"
output="${2:-$build_dir/screenshots/tarvoque.png}"
records="${3:-20000}"
program="$build_dir/bin/tarvoque"

[ -x "$program" ] || { echo "screenshot-app: $program not found; build the tarvoque target first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshot-app: xvfb-run is not installed" >&2; exit 1; }

work="$(mktemp -d /tmp/tarvoque-screenshot-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/Config" "$work/data" "$(dirname "$output")"
cp "$program" "$work/bin/tarvoque"
# The embedded engine of a user other than root needs the shared lock folder.
chmod 0777 "$work/data"

output_abs="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
rm -f "$output_abs"

TARVOQUE_SCRIPTED_RUN="$work/data/bench.fdb" \
TARVOQUE_SCREENSHOT="$output_abs" \
TARVOQUE_SCRIPTED_RECORDS="$records" \
  xvfb-run -a -s "-screen 0 1280x1024x24" "$work/bin/tarvoque"

if [ ! -s "$output_abs" ]; then
  echo "screenshot-app: no screenshot was written; the program's log follows" >&2
  cat "$work/bin/Skorval.log" >&2 || true
  exit 1
fi
echo "screenshot-app: $output_abs"
