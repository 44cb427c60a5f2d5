#!/usr/bin/env bash
# The main job: installs what is missing, builds, and runs the headless
# benchmark with its defaults on an embedded database in the current folder.
# Until the runner exists it prints the program version.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
"$here/scripts/install-deps.sh"
(cd "$here" && scripts/build.sh)
if [ -x "$here/build/bin/tarvoque-bench" ]; then
  exec "$here/build/bin/tarvoque-bench" "$@"
fi
grep -m1 TARVOQUE_VERSION_TEXT "$here/build/src/platform/generated/platform/Version.h" | cut -d'"' -f2
