#!/usr/bin/env bash
# Screenshots of the statistics dashboard (chart drill-down, map with a departement's list) and
# of the campaign statistics window, under a virtual X server at 1366x768 and at 1600x1000.
# Usage: tests/reports/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 180 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_reports" --gtest_filter='*FormStatsTest.Screenshots*' -platform xcb
done
