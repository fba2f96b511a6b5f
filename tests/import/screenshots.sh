#!/usr/bin/env bash
# Screenshots of the merge window and of the assistant's takeover source under a virtual X server at 1366x768 and at 1600x1000, to look
# at them. Usage: tests/import/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 120 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_import" --gtest_filter='*FenetreFusion.*/SQLite:*AssistantRepriseV4.Choose*/SQLite' -platform xcb
done
ls -1 "$out"/formfusion*.png "$out"/assistant-reprisev4*.png
