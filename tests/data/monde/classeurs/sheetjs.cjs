#!/usr/bin/env node
// Workbooks written by a JavaScript spreadsheet library (SheetJS, npm package "xlsx" 0.18.5),
// in every format it writes: BIFF8 (Excel 97-2003) small enough to lie in the compound file's
// mini stream and at 400 rows, with inline labels and with a shared string table long enough
// to run on in CONTINUE records, BIFF5 (Excel 5/95), the BIFF4, BIFF3 and BIFF2 worksheet files
// (no compound file), and XLSX. Beside each, "<file>.verite.tsv" as faire.py writes it: one line
// per filled cell, "A1<TAB>text", the text being the value SheetJS stored, read back by SheetJS
// itself (numbers with "," for decimals, dates as day numbers, booleans "True"/"False").
// SheetJS writes the 8-bit texts of BIFF2 to BIFF5 without a code page, a "_" for every letter
// outside ASCII: that is what those files hold, and what their truth says.
//
// Run: npm install xlsx@0.18.5 in any folder, then
//   NODE_PATH=<that folder>/node_modules node tests/data/monde/classeurs/sheetjs.cjs
// The outputs are committed: the tests never run node.
'use strict';
const fs = require('fs');
const path = require('path');
const XLSX = require('xlsx');

const ICI = __dirname;

function texteNombre(v) {
    if (typeof v === 'boolean')
        return v ? 'True' : 'False';
    if (Number.isInteger(v) && Math.abs(v) < 1e15)
        return String(v);
    // 15 significant digits, trailing zeros dropped, as the import writes a number.
    let s = v.toPrecision(15);
    if (s.includes('e')) {
        let [m, e] = s.split('e');
        if (m.includes('.'))
            m = m.replace(/\.?0+$/, '');
        const n = parseInt(e, 10);
        return (m + 'E' + (n < 0 ? '-' : '+') + String(Math.abs(n)).padStart(2, '0')).replace('.', ',');
    }
    if (s.includes('.'))
        s = s.replace(/\.?0+$/, '');
    return s.replace('.', ',');
}

function echapper(t) {
    return t.replace(/\\/g, '\\\\').replace(/\n/g, '\\n').replace(/\t/g, '\\t');
}

// A recruiter's list of contacts: accents, empty cells, numbers, a date, booleans, a text
// that looks like a number.
function contacts(rangs) {
    const lignes = [['Nom', 'Prénom', 'Ville', 'CP', 'Note', 'Entrée', 'Actif', 'Code']];
    const noms = ['Lefèvre', 'Dupont', 'Nguyễn', "O'Brien", 'Müller', 'Da Silva', 'Le Goff'];
    const prenoms = ['Élodie', 'Jean', 'Zoé', 'Maëlys', 'François', 'Inès', 'Noël'];
    const villes = ['Angers', 'Nîmes', 'Brest', 'Saint-Étienne', 'Besançon', 'Aix-en-Provence', 'Lyon'];
    for (let i = 0; i < rangs; ++i) {
        const k = i % 7;
        lignes.push([noms[k] + (rangs > 20 ? ' ' + (i + 1) : ''), prenoms[(k + i) % 7], villes[(k * 3) % 7],
                     49000 + i, i % 5 === 0 ? null : [15.75, -2, 0.125, 1234567.891, 42][i % 5],
                     new Date(Date.UTC(1987 + (i % 30), i % 12, 1 + (i % 28))), i % 3 !== 0,
                     String(i).padStart(5, '0')]);
    }
    return lignes;
}

function classeur(lignes, options) {
    const wb = XLSX.utils.book_new();
    XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet(lignes, {cellDates: false}), 'Contacts');
    XLSX.utils.book_append_sheet(wb, XLSX.utils.aoa_to_sheet([['autre feuille']]), 'Autre');
    return XLSX.write(wb, Object.assign({type: 'buffer'}, options));
}

function verite(chemin) {
    const wb = XLSX.read(fs.readFileSync(chemin), {cellDates: false, cellNF: false});
    const ws = wb.Sheets[wb.SheetNames[0]];
    const plage = XLSX.utils.decode_range(ws['!ref']);
    const lignes = ['# cellule\tvaleur lue (valeur stockée par SheetJS, relue par SheetJS)'];
    for (let r = plage.s.r; r <= plage.e.r; ++r)
        for (let c = plage.s.c; c <= plage.e.c; ++c) {
            const ref = XLSX.utils.encode_cell({r, c});
            const cellule = ws[ref];
            if (!cellule || cellule.v === undefined || cellule.v === null || cellule.v === '')
                continue;
            const t = typeof cellule.v === 'string' ? cellule.v : texteNombre(cellule.v);
            lignes.push(ref + '\t' + echapper(t));
        }
    return lignes.join('\n') + '\n';
}

const fichiers = [
    ['sheetjs-petit.xls', contacts(6), {bookType: 'biff8'}],
    ['sheetjs-400-rangs.xls', contacts(400), {bookType: 'biff8'}],
    ['sheetjs-chaines-partagees.xls', contacts(400), {bookType: 'biff8', bookSST: true}],
    ['sheetjs-excel95.xls', contacts(6), {bookType: 'biff5'}],
    ['sheetjs-biff4.xls', contacts(6), {bookType: 'biff4'}],
    ['sheetjs-biff3.xls', contacts(6), {bookType: 'biff3'}],
    ['sheetjs-biff2.xls', contacts(6), {bookType: 'biff2'}],
    ['sheetjs.xlsx', contacts(30), {bookType: 'xlsx'}],
];
for (const [nom, lignes, options] of fichiers) {
    const chemin = path.join(ICI, nom);
    fs.writeFileSync(chemin, classeur(lignes, options));
    fs.writeFileSync(chemin + '.verite.tsv', verite(chemin));
    console.log(nom);
}
