#!/usr/bin/env bash
# Screenshots of the candidate screen with its vacancy pane, a vacancy expanded, and of the vacancy card
# (also with its candidates' selection tree filled, and at each step of a recruiter's walk through it), under a
# virtual X server at 1366x768 and at 1600x1000, to look at them (the test program runs on the
# X server, not offscreen).
# Usage: tests/vacancies/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) timeout 120 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_vacancies" --gtest_filter='EcranAO.Screenshot:CarteAO.Screenshot:Engines/FenetreSelectionAO.Screenshot/SQLite:CablageAO.Screenshot:CarteValeursAO.Screenshot:Engines/CarteDocumentsAO.Screenshot/SQLite:Engines/ParcoursAO.StoredVacancyThenNewCard/SQLite' -platform xcb
done
ls -1 "$out"/formcv-postes-*.png "$out"/formao-*.png
