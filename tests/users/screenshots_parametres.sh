#!/usr/bin/env bash
# Screenshots of the 21 pages of the settings window (and of page 14 with its template list open) under a virtual X server, at 1600x1000
# and at 1366x768 (the window sized for each), to look at them. Usage: tests/users/screenshots_parametres.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 180 \
  xvfb-run -a -s "-screen 0 1600x1000x24 -dpi 96" \
  "$build/bin/test_users" --gtest_filter='FenetreParametres.EveryPageOpens:FenetreParametres.TemplateListUnderItsRow'

ls -1 "$out"/parametres-*.png | wc -l
