#!/usr/bin/python3
# Workbooks written by spreadsheet libraries other than LibreOffice, each with its truth beside
# it: "<file>.verite.tsv", one line per filled cell, "A1<TAB>text", the text being the cell's
# raw value as the import reads it (numbers with "," for decimals, dates and times as day
# numbers from 30/12/1899, booleans "True"/"False", a formula's cached result, an error
# empty). Every cell the truth does not name must read empty.
#
# Run from anywhere: /usr/bin/python3 faire.py (Debian: python3-xlsxwriter, python3-openpyxl,
# python3-xlwt, python3-xlrd, gnumeric for ssconvert). Each truth is checked against a reader
# that is not ours before it is written (openpyxl with cached values for .xlsx, xlrd for .xls).
import datetime as dt
import math
import os
import subprocess
import sys
import tempfile

import openpyxl
import xlrd
import xlsxwriter
import xlwt
from openpyxl.utils import get_column_letter
from openpyxl.utils.datetime import CALENDAR_MAC_1904

ICI = os.path.dirname(os.path.abspath(__file__))
ORIGINE = dt.datetime(1899, 12, 30)


def texte_nombre(v):
    if isinstance(v, bool):
        return "True" if v else "False"
    if math.isfinite(v) and v == math.floor(v) and abs(v) < 1e15:
        return str(int(v))
    return ("%.15g" % v).replace(".", ",").replace("e", "E")


def jour(d):
    """The day number of a date or date and time, as a workbook of the 1900 system counts."""
    if isinstance(d, dt.time):
        return texte_nombre((d.hour * 3600 + d.minute * 60 + d.second) / 86400)
    if not isinstance(d, dt.datetime):
        d = dt.datetime(d.year, d.month, d.day)
    n = (d - ORIGINE).days
    if d < dt.datetime(1900, 3, 1):
        n -= 1
    frac = (d - dt.datetime(d.year, d.month, d.day)).total_seconds() / 86400
    return texte_nombre(n + frac)


def ref(r, c):
    return "%s%d" % (get_column_letter(c + 1), r + 1)


# The cells most files share: (row, column) -> (value written, truth text). None as the value
# keeps the cell empty.
DATES = [dt.date(1987, 3, 12), dt.date(2024, 2, 29), dt.date(1900, 2, 28), dt.date(1900, 3, 1),
         dt.datetime(2023, 11, 5, 14, 30), dt.date(2099, 12, 31)]
NOMBRES = [0, 42, -7, 3.5, 1234567.891, 0.1 + 0.2, 1e20, -0.000125]
TEXTES = ["Dupont", "Élodie Müller", "true", "FALSE", "00123", "  espaces  ", "Ligne 1\nLigne 2", "€ 12,50",
          "😀 emoji", "a;b", "=1+1"]


def ecrire_verite(nom, verite):
    with open(os.path.join(ICI, nom + ".verite.tsv"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# cellule\tvaleur lue (valeur brute du classeur)\n")
        for (r, c), t in sorted(verite.items()):
            f.write("%s\t%s\n" % (ref(r, c), t.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")))


def controler(nom, verite, lus):
    """The truth against a reference reader's cells (same forms)."""
    if lus != verite:
        manque = {ref(*k): (verite.get(k), lus.get(k)) for k in set(verite) | set(lus) if verite.get(k) != lus.get(k)}
        sys.exit("%s: la vérité diffère du lecteur de référence: %s" % (nom, manque))


def lire_xlsx_reference(chemin, date1904):
    wb = openpyxl.load_workbook(chemin, data_only=True)
    ws = wb.worksheets[0]
    lus = {}
    for row in ws.iter_rows():
        for cell in row:
            v = cell.value
            if v is None or (isinstance(v, str) and v == "") or (isinstance(v, str) and v.startswith("#") and cell.data_type == "e"):
                continue
            if isinstance(v, (dt.datetime, dt.date, dt.time)):
                lus[(cell.row - 1, cell.column - 1)] = jour(v)
            elif isinstance(v, (bool, int, float)):
                lus[(cell.row - 1, cell.column - 1)] = texte_nombre(v)
            else:
                lus[(cell.row - 1, cell.column - 1)] = v
    return lus


def lire_xls_reference(chemin):
    wb = xlrd.open_workbook(chemin, formatting_info=True)
    ws = wb.sheet_by_index(0)
    lus = {}
    for r in range(ws.nrows):
        for c in range(ws.ncols):
            cell = ws.cell(r, c)
            if cell.ctype in (xlrd.XL_CELL_EMPTY, xlrd.XL_CELL_BLANK, xlrd.XL_CELL_ERROR):
                continue
            if cell.ctype == xlrd.XL_CELL_TEXT:
                if cell.value != "":
                    lus[(r, c)] = cell.value
            elif cell.ctype == xlrd.XL_CELL_BOOLEAN:
                lus[(r, c)] = "True" if cell.value else "False"
            elif cell.ctype == xlrd.XL_CELL_DATE:
                # The stored number, moved to the 1900 system when the workbook counts from 1904.
                lus[(r, c)] = texte_nombre(cell.value + (1462 if wb.datemode == 1 and cell.value >= 1 else 0))
            else:
                lus[(r, c)] = texte_nombre(cell.value)
    return lus


# ---- xlsxwriter: shared strings (inline ones row by row), formulas with their cached results,
# dates, booleans ----
def xlsxwriter_classeur(nom, date1904=False, inline=False):
    chemin = os.path.join(ICI, nom)
    opts = {"date_1904": date1904}
    if inline:
        opts["constant_memory"] = True  # strings go inline, and rows must come in order
    wb = xlsxwriter.Workbook(chemin, opts)
    ws = wb.add_worksheet("Contacts")
    fdate = wb.add_format({"num_format": "dd/mm/yyyy"})
    fdh = wb.add_format({"num_format": "dd/mm/yyyy hh:mm"})
    fheure = wb.add_format({"num_format": "hh:mm"})
    fnb = wb.add_format({"num_format": "0.00"})
    v = {}
    cellules = {}  # (row, column) -> the writer's call
    # Row 0: titles; a gap at column 3.
    for c, t in enumerate(["Nom", "Prénom", "Naissance", None, "Actif", "Montant"]):
        if t is not None:
            cellules[(0, c)] = (ws.write_string, (t,))
            v[(0, c)] = t
    r = 1
    for i, t in enumerate(TEXTES):
        cellules[(r + i, 0)] = (ws.write_string, (t,))
        v[(r + i, 0)] = t
    for i, n in enumerate(NOMBRES):
        cellules[(r + i, 5)] = (ws.write_number, (n, fnb if i % 2 else None))
        v[(r + i, 5)] = texte_nombre(n)
    for i, d in enumerate(DATES):
        if date1904 and d.year < 1904:
            continue  # before the first day of the 1904 system: no such cell there
        if isinstance(d, dt.datetime):
            cellules[(r + i, 2)] = (ws.write_datetime, (d, fdh))
        else:
            cellules[(r + i, 2)] = (ws.write_datetime, (dt.datetime(d.year, d.month, d.day), fdate))
        v[(r + i, 2)] = jour(d)
    if not date1904:
        # A time of day alone (day 1 of the 1900 system).
        cellules[(r + len(DATES), 2)] = (ws.write_datetime, (dt.datetime(1899, 12, 31, 8, 45), fheure))
        v[(r + len(DATES), 2)] = jour(dt.datetime(1899, 12, 31, 8, 45))
    for i, b in enumerate([True, False, True]):
        cellules[(r + i, 4)] = (ws.write_boolean, (b,))
        v[(r + i, 4)] = texte_nombre(b)
    # Formulas and the results the writer states for them (an error and an empty text read empty).
    base = 20
    formules = [("=F3*2", 84, "84"), ("=A2&\" \"&B1", "Dupont Prénom", "Dupont Prénom"),
                ("=F2>0", False, "False"), ("=F3>0", True, "True"), ("=1/0", "#DIV/0!", None),
                ("=F5/3", 3.5 / 3, texte_nombre(3.5 / 3)), ("=\"\"", "", None)]
    for i, (f, res, vrai) in enumerate(formules):
        cellules[(base + i, 1)] = (ws.write_formula, (f, None, res))
        if vrai is not None:
            v[(base + i, 1)] = vrai
    # A date a formula gives: its result is stored in the workbook's own date system.
    n = float(jour(dt.date(2021, 6, 15))) - (1462 if date1904 else 0)
    cellules[(base + len(formules), 1)] = (ws.write_formula, ("=DATE(2021,6,15)", fdate, n))
    v[(base + len(formules), 1)] = jour(dt.date(2021, 6, 15))
    # A number far to the right: column AB.
    cellules[(base, 27)] = (ws.write_number, (7,))
    v[(base, 27)] = "7"
    for (rr, cc) in sorted(cellules):
        f, args = cellules[(rr, cc)]
        f(rr, cc, *args)
    wb.close()
    return chemin, v


# ---- openpyxl: booleans, dates, 1904 epoch, shared strings ----
def openpyxl_classeur(nom, date1904=False):
    chemin = os.path.join(ICI, nom)
    wb = openpyxl.Workbook()
    if date1904:
        wb.epoch = CALENDAR_MAC_1904
    ws = wb.active
    v = {}
    for c, t in enumerate(["Société", "Email", "Date RDV", "Client", "CA"]):
        ws.cell(row=1, column=c + 1, value=t)
        v[(0, c)] = t
    lignes = [("ACME", "contact@acme.fr", dt.datetime(2022, 1, 3, 9, 15), True, 12000.5),
              ("Bâtiments Réunis", None, dt.date(1999, 12, 31), False, 0),
              ("true", "x@y.z", dt.datetime(2030, 7, 14), True, -3.25),
              (None, "seul@courriel.fr", None, None, 1e-7)]
    for r, ligne in enumerate(lignes, start=1):
        for c, x in enumerate(ligne):
            if x is None:
                continue
            cell = ws.cell(row=r + 1, column=c + 1, value=x)
            if isinstance(x, dt.date) and not isinstance(x, dt.datetime):
                cell.number_format = "dd/mm/yyyy"
            if isinstance(x, (dt.date, dt.datetime)):
                v[(r, c)] = jour(x)
            elif isinstance(x, (bool, int, float)):
                v[(r, c)] = texte_nombre(x)
            else:
                v[(r, c)] = x
    # A plain number that only looks like a day number must not move with the date system.
    ws.cell(row=7, column=1, value=40000)
    v[(6, 0)] = "40000"
    ws.cell(row=7, column=2, value=dt.time(18, 30))
    v[(6, 1)] = jour(dt.time(18, 30))
    wb.save(chemin)
    return chemin, v


# ---- xlwt: .xls with booleans, text "true", dates, 1904 ----
def xlwt_classeur(nom, date1904=False):
    chemin = os.path.join(ICI, nom)
    wb = xlwt.Workbook(encoding="utf-8")
    wb.dates_1904 = date1904
    ws = wb.add_sheet("Feuille1")
    fdate = xlwt.easyxf(num_format_str="DD/MM/YYYY")
    fdh = xlwt.easyxf(num_format_str="DD/MM/YYYY HH:MM")
    v = {}
    titres = ["Nom", "Actif", "Note", "Entrée", "Code"]
    for c, t in enumerate(titres):
        ws.write(0, c, t)
        v[(0, c)] = t
    lignes = [("Lefèvre", True, 15.75, dt.date(2020, 9, 1), "true"),
              ("Nguyễn", False, 0, dt.datetime(2001, 2, 3, 4, 5, 6), "false"),
              ("O'Brien", True, -2, dt.date(1911, 1, 1) if date1904 else dt.date(1901, 1, 1), "00042"),
              (None, None, 1e-3, None, "TRUE")]
    for r, ligne in enumerate(lignes, start=1):
        for c, x in enumerate(ligne):
            if x is None:
                continue
            if isinstance(x, dt.datetime):
                ws.write(r, c, x, fdh)
                v[(r, c)] = jour(x)
            elif isinstance(x, dt.date):
                ws.write(r, c, dt.datetime(x.year, x.month, x.day), fdate)
                v[(r, c)] = jour(x)
            elif isinstance(x, (bool, int, float)):
                ws.write(r, c, x)
                v[(r, c)] = texte_nombre(x)
            else:
                ws.write(r, c, x)
                v[(r, c)] = x
    ws.write(6, 0, 40000)
    v[(6, 0)] = "40000"
    wb.save(chemin)
    return chemin, v


def par_ssconvert(source, nom, verite, exporteur):
    """The same cells written again by gnumeric (which computes and stores every formula)."""
    chemin = os.path.join(ICI, nom)
    subprocess.run(["ssconvert", "--export-type=" + exporteur, source, chemin], check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return chemin, dict(verite)


def main():
    os.environ.setdefault("HOME", tempfile.mkdtemp())
    faits = []
    p, v = xlsxwriter_classeur("xlsxwriter-formules.xlsx")
    faits.append((p, v, False))
    source_formules = (p, v)
    p, v = xlsxwriter_classeur("xlsxwriter-1904.xlsx", date1904=True)
    faits.append((p, v, True))
    p, v = xlsxwriter_classeur("xlsxwriter-en-ligne.xlsx", inline=True)
    faits.append((p, v, False))
    p, v = openpyxl_classeur("openpyxl-types.xlsx")
    faits.append((p, v, False))
    p, v = openpyxl_classeur("openpyxl-1904.xlsx", date1904=True)
    faits.append((p, v, True))
    p, v = xlwt_classeur("xlwt-types.xls")
    faits.append((p, v, False))
    p, v = xlwt_classeur("xlwt-1904.xls", date1904=True)
    faits.append((p, v, True))
    p, v = par_ssconvert(source_formules[0], "gnumeric-formules.xls", source_formules[1], "Gnumeric_Excel:excel_biff8")
    faits.append((p, v, False))
    p, v = par_ssconvert(source_formules[0], "gnumeric-formules.xlsx", source_formules[1], "Gnumeric_Excel:xlsx2")
    faits.append((p, v, False))
    # Excel 95 (BIFF5): no shared strings, 8-bit texts; gnumeric writes "?" for the emoji, which
    # has no place in the code page.
    sans_emoji = {k: t.replace("😀", "?") for k, t in source_formules[1].items()}
    p, v = par_ssconvert(source_formules[0], "gnumeric-excel95.xls", sans_emoji, "Gnumeric_Excel:excel_biff7")
    faits.append((p, v, False))
    for chemin, verite, date1904 in faits:
        nom = os.path.basename(chemin)
        lus = lire_xls_reference(chemin) if nom.endswith(".xls") else lire_xlsx_reference(chemin, date1904)
        controler(nom, verite, lus)
        ecrire_verite(nom, verite)
        print(nom, len(verite), "cellules")


if __name__ == "__main__":
    main()
