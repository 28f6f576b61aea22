#!/usr/bin/env bash
# Screenshots of the program under Xvfb with the Korean fonts, into ./shots
# (not committed). Example: tools/screenshot.sh main-menu screen:FRMCDNOTEB
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/build.sh >/dev/null
out=${SHOTS:-shots}
xvfb-run -a -s "-screen 0 1366x768x24" ./build/tools/nuri-screenshot "$out" "${@:-main-menu}"
