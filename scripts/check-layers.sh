#!/usr/bin/env bash
# The layers look only down: a file that includes a header of a layer above its own fails the
# check, with the line that does it. The engine (prob) and the game's components sit below the
# shell; the spin controller reaches the shell through an interface of its own.
set -euo pipefail
cd "$(dirname "$0")/../src"
status=0
forbid() {  # forbid LAYER ABOVE...
  local layer=$1
  shift
  for above in "$@"; do
    if grep -rnE "#include \"$above/" "$layer" --include='*.h' --include='*.cpp'; then
      echo "check-layers: src/$layer includes src/$above, a layer above it" >&2
      status=1
    fi
  done
}
forbid rules prob reels preview reward shell tool app
forbid platform prob reels preview reward shell tool app
forbid prob reels preview reward shell tool app
forbid reward reels shell tool app
forbid preview reels shell tool app
forbid reels shell tool app
exit $status
