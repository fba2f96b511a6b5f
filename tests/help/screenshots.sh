#!/usr/bin/env bash
# Screenshot of the help viewer with its manual under a virtual X server, at 1600x1000 in the
# output folder and at 1366x768 in its folder "1366x768".
# Usage: tests/help/screenshots.sh [output folder] (default: <build folder>/screenshots).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out/1366x768"
for taille in 1600x1000 1366x768; do
  dossier=$out
  if [ "$taille" = 1366x768 ]; then dossier=$out/1366x768; fi
  ORV_SCREENSHOT_DIR=$(cd "$dossier" && pwd) timeout 120 \
    xvfb-run -a -s "-screen 0 ${taille}x24 -dpi 96" \
    "$build/bin/test_help" --gtest_filter='AideLC.Screenshot' -platform xcb
done
ls -1 "$out/aidelc.png" "$out/1366x768/aidelc.png"
