#!/usr/bin/env bash
# Pictures of the browser view (a received message, a generated attachment page) and of the
# page printer's preview, under a virtual X server, to look at them.
# Usage: tests/platform/htmlview/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  mkdir -p "$out/$screen"
  ORV_SCREENSHOT_DIR=$(cd "$out/$screen" && pwd) timeout 180 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_htmlview" --gtest_filter='HtmlView.Screenshots:PagePrinter.Preview*:PagePrinter.ALongPage*' -platform xcb
done
ls -1 "$out"/*/htmlview-*.png "$out"/*/apercu-*.png
