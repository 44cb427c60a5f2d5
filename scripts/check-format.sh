#!/usr/bin/env bash
# Fails when a C++ file of the tree differs from what clang-format makes of
# it with the checked-in .clang-format, and names the files that do.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null || { echo "check-format: clang-format is not installed" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h')
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -o '^[^:]*:[0-9]*:[0-9]*: error' "$report" | cut -d: -f1 | sort -u | sed 's/^/check-format: not formatted: /' >&2
  echo "check-format: run clang-format -i on these files" >&2
  exit 1
fi
echo "check-format: ${#files[@]} files formatted"
