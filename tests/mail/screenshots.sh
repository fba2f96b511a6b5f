#!/usr/bin/env bash
# Screenshots of the compose window (a message with an attachment, the recipient completion,
# the company's contact list, a template in the form view, the campaign-body mode) under a
# virtual X server at 1366x768 and at 1600x1000, to look at them.
# Usage: tests/mail/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) QTWEBENGINE_DISABLE_SANDBOX=1 timeout 300 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_formenvoimail2" \
    --gtest_filter='*Composer.TemplatesFromTheListAndTheFormView*:*Composer.CompletionAndTheCompanysContacts*:*Composer.SignatureQuotedScriptsAndTheCampaignBody*:*Composer.SendLeavesTheEventAndReplyQuotesTheMessage*' \
    -platform xcb
done
ls -1 "$out"/formenvoimail2-*.png
