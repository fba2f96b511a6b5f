#!/usr/bin/env bash
# Screenshots of the mail windows under a virtual X server at 1366x768 and at 1600x1000, to
# look at them (the test programs run on the X server, not offscreen): the mailbox (its list, a
# message in HTML with its picture, the view under the list, the window maximised) and the
# compose window (a message with an attachment, the recipient completion, the company's contact
# list, a template in the form view, the campaign-body mode).
# Usage: tests/mail/screenshots.sh [output folder]
# (default: <build folder>/screenshots; the build folder is $ORV_BUILD_DIR or build/).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=${ORV_BUILD_DIR:-$top/build}
out=${1:-$build/screenshots}
mkdir -p "$out"
for screen in 1366x768 1600x1000; do
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) QTWEBENGINE_DISABLE_SANDBOX=1 timeout 180 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_formmessagerie" --gtest_filter='*RowsClicked*:*Screenshots*' -platform xcb
  ORV_SCREENSHOT_DIR=$(cd "$out" && pwd) QTWEBENGINE_DISABLE_SANDBOX=1 timeout 300 \
    xvfb-run -a -s "-screen 0 ${screen}x24 -dpi 96" \
    "$build/bin/test_formenvoimail2" \
    --gtest_filter='*Composer.TemplatesFromTheListAndTheFormView*:*Composer.CompletionAndTheCompanysContacts*:*Composer.SignatureQuotedScriptsAndTheCampaignBody*:*Composer.SendLeavesTheEventAndReplyQuotesTheMessage*' \
    -platform xcb
done
ls -1 "$out"/messagerie-*.png "$out"/formenvoimail2-*.png
