#!/usr/bin/env bash
# The desktop console's performance graph after a write run over each of the
# three access paths on a fresh embedded database, under a virtual X server:
# the graph sheet as a PNG, the plot as the clipboard's SVG when the file
# name ends in .svg, or its printed page when it ends in .pdf. With --runner, the headless runner's --graph output of a
# three-path run instead (writes and reads; SVG, PNG or PDF by extension).
#   scripts/screenshot-graph.sh [--runner] [build-dir] [output.png|.svg|.pdf] [records]
# The program runs from a temporary copy with its own Config folder, so the
# build tree's settings and log are left alone.
set -euo pipefail

runner=""
if [ "${1:-}" = "--runner" ]; then
  runner=yes
  shift
fi
build_dir="${1:-build}"
output="${2:-$build_dir/screenshots/graph.png}"
records="${3:-50000}"

command -v xvfb-run >/dev/null || { echo "screenshot-graph: xvfb-run is not installed" >&2; exit 1; }
work="$(mktemp -d /tmp/tarvoque-graph-XXXXXX)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/Config" "$work/data" "$(dirname "$output")"
# The embedded engine of a user other than root needs the shared lock folder.
chmod 0777 "$work/data"
output_abs="$(cd "$(dirname "$output")" && pwd)/$(basename "$output")"
rm -f "$output_abs"

if [ -n "$runner" ]; then
  program="$build_dir/bin/tarvoque-bench"
  [ -x "$program" ] || { echo "screenshot-graph: $program not found; build tarvoque-bench first" >&2; exit 1; }
  cp "$program" "$work/bin/tarvoque-bench"
  (cd "$work/data" && xvfb-run -a -s "-screen 0 1280x1024x24" "$work/bin/tarvoque-bench" \
    --path native,ado,oledb --records "$records" --progress 60 --graph "$output_abs")
else
  program="$build_dir/bin/tarvoque"
  [ -x "$program" ] || { echo "screenshot-graph: $program not found; build tarvoque first" >&2; exit 1; }
  cp "$program" "$work/bin/tarvoque"
  TARVOQUE_SCRIPTED_RUN="$work/data/bench.fdb" \
  TARVOQUE_SCRIPTED_RECORDS="$records" \
  TARVOQUE_SCRIPTED_RUNS=1 \
  TARVOQUE_SCRIPTED_PATHS=0,1,2 \
  TARVOQUE_GRAPH_SCREENSHOT="$output_abs" \
    xvfb-run -a -s "-screen 0 1600x1024x24" "$work/bin/tarvoque"
fi

if [ ! -s "$output_abs" ]; then
  echo "screenshot-graph: no graph was written" >&2
  [ -f "$work/bin/Skorval.log" ] && tail -20 "$work/bin/Skorval.log" >&2
  exit 1
fi
echo "screenshot-graph: $output_abs"
