#!/usr/bin/env bash
# Screenshots of the main window (frame, navigation bar, footer) on a fresh data folder, of
# the chat, the system menu, the home page and the splash, under a virtual X server, to look
# at them; at 1600x1000 in the output folder, and at 1366x768 in its folder "1366x768".
# Usage: tests/shell/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out" "$out/1366x768"
for taille in 1600x1000 1366x768; do
  dossier=$out
  if [ "$taille" = 1366x768 ]; then dossier=$out/1366x768; fi
  ORV_SCREENSHOT_DIR=$(cd "$dossier" && pwd) timeout 180 \
    xvfb-run -a -s "-screen 0 ${taille}x24 -dpi 96" \
    "$build/bin/test_shell" --gtest_filter='ShellScreenshots.*' -platform xcb
done
ls -1 "$out"/*.png "$out"/1366x768/*.png
