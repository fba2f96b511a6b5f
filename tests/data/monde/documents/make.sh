#!/usr/bin/env bash
# Makes the documents of this folder from the sources in sources/, each with the tool that
# writes it, and the reference text of each beside it (<file>.ref): pdftotext for a PDF,
# LibreOffice's text export for an office file. LibreOffice makes none of the documents.
#
# Tools (Debian packages): texinfo, texlive-latex-base, texlive-latex-recommended,
# texlive-latex-extra, texlive-fonts-recommended, texlive-lang-french, texlive-xetex,
# texlive-luatex, lmodern, groff, pandoc, chromium, python3, poppler-utils, and
# libreoffice-writer-nogui for the references only.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src="$here/sources"
work=$(mktemp -d /tmp/monde-documents-XXXXXX)
trap 'rm -rf "$work"' EXIT
export SOURCE_DATE_EPOCH=1767225600 FORCE_SOURCE_DATE=1 TZ=UTC LC_ALL=C.UTF-8

# A manual through texinfo (pdfTeX: no space glyph, words placed by their positions).
(cd "$work" && texi2pdf -q -b -o manuel_texinfo.pdf "$src/manuel.texi" >/dev/null 2>&1)
cp "$work/manuel_texinfo.pdf" "$here/"

# One LaTeX report through the three engines.
for engine in pdflatex xelatex lualatex; do
  mkdir -p "$work/$engine"
  (cd "$work/$engine" && $engine -interaction=batchmode -halt-on-error "$src/rapport.tex" >/dev/null)
  cp "$work/$engine/rapport.pdf" "$here/rapport_$engine.pdf"
done

# groff's ms macros, justified and hyphenated.
groff -k -ms -mfr -Tpdf "$src/rapport.ms" >"$here/rapport_groff.pdf"

# One Markdown CV through pandoc: PDF by each LaTeX engine, and DOCX, ODT and RTF whose
# paragraphs hold bold and small-capital runs.
for engine in pdflatex xelatex lualatex; do
  pandoc "$src/cv_pandoc.md" --metadata title-meta=CV -o "$here/cv_pandoc_$engine.pdf" --pdf-engine=$engine
done
for format in docx odt rtf; do
  pandoc -s "$src/cv_pandoc.md" --metadata title-meta=CV -o "$here/cv_pandoc.$format"
done

# A page printed by the browser engine: letter spacing, small capitals, columns, hyphens.
chromium_flags=(--headless --disable-gpu --no-first-run --disable-background-networking
  --disable-component-update --disable-sync --user-data-dir="$work/chromium" --no-pdf-header-footer)
[ "$(id -u)" = 0 ] && chromium_flags+=(--no-sandbox)
chromium "${chromium_flags[@]}" --print-to-pdf="$here/navigateur.pdf" "file://$src/navigateur.html" >/dev/null 2>&1

# A CV without a single space glyph, written by hand.
python3 "$src/sans_espaces.py" "$here/sans_espaces.pdf"

# An RTF written by hand: style runs inside paragraphs, a table, Unicode escapes.
cp "$src/styles.rtf" "$here/styles.rtf"

# The references.
for f in "$here"/*.pdf; do
  pdftotext -enc UTF-8 "$f" "$f.ref"
done
for f in "$here"/*.docx "$here"/*.odt "$here"/*.rtf; do
  base=$(basename "$f")
  soffice -env:UserInstallation=file://"$work/profile" --headless --convert-to "txt:Text (encoded):UTF8" \
    --outdir "$work/txt/$base" "$f" >/dev/null 2>&1
  mv "$work/txt/$base/${base%.*}.txt" "$f.ref"
done
