#!/usr/bin/env bash
# A PNG of the performance graph after three write runs over the native path
# on a fresh embedded database, drawn by the headless runner (the same plot
# and styling as the desktop's graph sheet), under a virtual X server.
#   scripts/screenshot-graph.sh [build-dir] [output.png] [records] [devices]
# The runner works in a temporary folder, so the build tree is left alone.
set -euo pipefail

build_dir="${1:-build}"
output="${2:-$build_dir/screenshots/graph.png}"
records="${3:-100000}"
devices="${4:-1000}"
program="$build_dir/bin/tarvoque-bench"

[ -x "$program" ] || { echo "screenshot-graph: $program not found; build the tarvoque-bench target first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "screenshot-graph: xvfb-run is not installed" >&2; exit 1; }

program_abs="$(cd "$(dirname "$program")" && pwd)/$(basename "$program")"
work="$(mktemp -d /tmp/tarvoque-graph-XXXXXX)"
trap 'rm -rf "$work"' EXIT
# The embedded engine of a user other than root needs the shared lock folder.
chmod 0777 "$work"
mkdir -p "$(dirname "$output")"
output_abs="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
rm -f "$output_abs"

(cd "$work" && xvfb-run -a -s "-screen 0 1280x1024x24" "$program_abs" --path native,native,native --no-read \
  --records "$records" --devices "$devices" --progress 60 --graph "$output_abs")

[ -s "$output_abs" ] || { echo "screenshot-graph: no graph was written" >&2; exit 1; }
echo "screenshot-graph: $output_abs"
