#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the headless
# benchmark with its defaults on an embedded database in the current folder.
# Arguments go to tarvoque-bench.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
(cd "$here" && scripts/build.sh)
exec "$here/build/bin/tarvoque-bench" "$@"
