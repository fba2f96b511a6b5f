#!/usr/bin/env bash
# Screenshots of the finance editor and its document menu, of the statistics dashboard (chart
# drill-down, map with a departement's list) and of the campaign statistics window, under a
# virtual X server at the two screen sizes the windows are checked at.
# Usage: tests/reports/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for size in 1600x1000 1366x768; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 180 \
    xvfb-run -a -s "-screen 0 ${size}x24 -dpi 96" \
    "$build/bin/test_reports" --gtest_filter='*FinanceFenetre.FinanceScreenshots/SQLite:*FormStatsTest.Screenshots*' -platform xcb
done
ls -1 "$out"/*.png
