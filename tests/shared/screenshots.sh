#!/usr/bin/env bash
# Screenshots of the shared screen controls (image buttons, panels, event boxes, business
# card, candidate card, message boxes) drawn on a test window under a virtual X server, to
# look at them. Usage: tests/shared/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 120 \
  xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  "$build/bin/test_shared" --gtest_filter='ControlScreenshots.*'
ls -1 "$out"/*.png
