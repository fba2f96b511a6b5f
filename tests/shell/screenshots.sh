#!/usr/bin/env bash
# Screenshot of the main window (frame, navigation bar, footer) on a fresh data folder, under
# a virtual X server, to look at it. Usage: tests/shell/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 120 \
  xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" \
  "$build/bin/test_shell" --gtest_filter='ShellScreenshots.*'
ls -1 "$out"/principale.png "$out"/tchat.png "$out"/menusysteme.png
