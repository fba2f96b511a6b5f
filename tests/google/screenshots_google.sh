#!/usr/bin/env bash
# Screenshots of the consent window and of the update window under a virtual X server (the
# test program on the X server, not offscreen) of
# 1600x1000 and of 1366x768, to look at them. Usage: tests/google/screenshots_google.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1600x1000 1366x768; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 180 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_google" --gtest_filter=GoogleWindows.Screenshots -platform xcb
done
ls -1 "$out"/form*.png | wc -l
