#!/usr/bin/env bash
# Screenshots of the event card, the docked day panel and the day detail window, under a
# virtual X server at the two sizes the program is looked at.
# Usage: tests/agenda/screenshots.sh [output folder] (default: <build folder>/screenshots).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
for size in 1600x1000 1366x768; do
  mkdir -p "$out/$size"
  ORV_SCREENSHOT_DIR=$(cd "$out/$size" && pwd) QT_QPA_PLATFORM=xcb timeout 120 \
    xvfb-run -a -s "-screen 0 ${size}x24 -dpi 96" \
    "$build/bin/test_agenda" --gtest_filter='Sqlite/Fenetres.*'
  ls -1 "$out/$size"/*.png
done
