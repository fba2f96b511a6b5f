#!/usr/bin/env bash
# Screenshots of the company list panel and the filter dialog, of the company import assistant
# (sources, entry filled from a paste, pasted list, result), of the company card with its hosted
# pages and each tab, and of the web prospecting window
# with a captured page and its identity opened in the assistant, under a virtual X server at
# 1366x768 and at 1600x1000, to look at them.
# Usage: tests/companies/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 180 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_companies" --gtest_filter='PanneauTest.Screenshots:Assistant.Screenshots:ProspectTest.Screenshots:CarteHebergee.Screenshots:*FormContactTest.Screenshots*' -platform xcb
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 180 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" "$build/bin/test_formnewweb" -platform xcb
done
ls -1 "$out"/panneausocietes*.png "$out"/formprospect*.png "$out"/carte-*.png "$out"/formfiltre*.png "$out"/assistsoc*.png "$out"/formnewweb*.png "$out"/formcontact*.png
