#!/usr/bin/env bash
# Screenshots of the candidate screen with a grouped tree, its follow-up and documents pages, a web CV on its card, of the candidate edit window (empty, with a pasted CV, its sheet scrolled down)
# and of the import assistant (source page, after a pass, a pass stopped by a full disk, the mail-folder options and folder picker), under a virtual X server at
# 1366x768 and at 1600x1000, to look at them (the test program runs on the X server, not offscreen).
# Usage: tests/candidates/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 120 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_candidates" --gtest_filter='CandidateScreenshots.*:CarteCVWeb.*:FenetreFiltreCV.Screenshots:FenetreGraph.*:EcranCV.Screenshot:Engines/PagesCarte.Screenshot/SQLite' -platform xcb
done
ls -1 "$out"/formcv*.png "$out"/modifcv*.png "$out"/assistant*.png "$out"/formfiltrecv*.png "$out"/formgraph*.png "$out"/carte-*.png "$out"/cvweb-*.png
