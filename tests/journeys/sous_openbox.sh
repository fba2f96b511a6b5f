#!/usr/bin/env bash
# Runs a test program on a virtual X screen of 1366x768 with a window manager (openbox), so
# that the windows get real frames and title bars: Qt on the offscreen platform has none, and
# a window placed by its inside can have its title bar above the screen there unnoticed.
# Usage: sous_openbox.sh program [arguments…]; exits 77 (skipped) without Xvfb or openbox.
set -uo pipefail
for outil in Xvfb openbox xwininfo xprop; do
  command -v "$outil" >/dev/null || { echo "$outil absent: skipped"; exit 77; }
done
dossier=$(mktemp -d)
trap 'kill ${wm:-} ${xvfb:-} 2>/dev/null; wait 2>/dev/null; rm -rf "$dossier"' EXIT
# A display number of our own, which the X server takes and tells itself (-displayfd): a
# number found free here could be taken by another run's server before ours started.
Xvfb -displayfd 3 -screen 0 1366x768x24 -dpi 96 -nolisten tcp 3>"$dossier/ecran" >"$dossier/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 100); do [ -s "$dossier/ecran" ] && break; sleep 0.1; done
ecran=$(tr -d '[:space:]' <"$dossier/ecran")
[ -n "$ecran" ] || { echo "Xvfb did not start:"; cat "$dossier/xvfb.log"; exit 1; }
HOME="$dossier" DISPLAY=":$ecran" openbox --sm-disable >"$dossier/openbox.log" 2>&1 &
wm=$!
sleep 1
DISPLAY=":$ecran" ORV_ECRAN_REEL=1 QT_QPA_PLATFORM=xcb "$@"
