#!/usr/bin/env bash
# Remakes the workbook fixtures from their CSV sources with LibreOffice Calc (headless):
# ";" separated, UTF-8, French number and date forms. The tests read the committed files.
set -euo pipefail
cd "$(dirname "$0")"
profil=$(mktemp -d)
trap 'rm -rf "$profil"' EXIT
conv() {
  soffice -env:UserInstallation="file://$profil" --headless \
    --infilter="CSV:59,34,76,1,,1036" --convert-to "$2" "$1.csv" >/dev/null
}
for f in societes titre-ligne3; do
  conv $f "xlsx:Calc Office Open XML"
  conv $f "xls:MS Excel 97"
done
for f in vide-a1 titres-ligne27; do
  conv $f "xlsx:Calc Office Open XML"
done
