#!/usr/bin/env bash
# Remakes the LibreOffice-written CVs of this folder from their sources: cv_elodie.fodt and
# cv_marie.fodt (Writer documents; the second writes its compound first name with a
# non-breaking hyphen and its title with a soft hyphen) and cv_etienne.html (through
# Writer's HTML import), each in RTF, DOCX, ODT, DOC and PDF. Needs libreoffice-writer-nogui;
# the tests read the committed files.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
office() { soffice -env:UserInstallation="file://$profile" --headless "$@" --outdir "$here"; }
for f in rtf:"Rich Text Format" docx:"MS Word 2007 XML" odt:writer8 doc:"MS Word 97" pdf:writer_pdf_Export; do
  office --convert-to "$f" "$here/cv_elodie.fodt"
  office --convert-to "$f" "$here/cv_marie.fodt"
  office --infilter="HTML (StarWriter)" --convert-to "$f" "$here/cv_etienne.html"
done
# A CV as office templates lay it out: its side column (the name at its top, wrapped by the
# narrow box) in a frame anchored to the first heading, and the languages in a drawing's text
# box anchored further down.
for f in docx:"MS Word 2007 XML" odt:writer8 doc:"MS Word 97" rtf:"Rich Text Format"; do
  office --convert-to "$f" "$here/cv_cadres.fodt"
done
# A CV whose look comes from its style set: the surname typed in small letters and set in
# capitals by a character style, the headings in capitals by their paragraph style.
for f in docx:"MS Word 2007 XML" odt:writer8; do
  office --convert-to "$f" "$here/cv_styles.fodt"
done
# A header table of three narrow cells whose numbers and address the cells wrap (the PDF breaks
# the address inside a word).
for f in pdf:writer_pdf_Export docx:"MS Word 2007 XML" odt:writer8 doc:"MS Word 97"; do
  office --convert-to "$f" "$here/cv_cellules.fodt"
done
