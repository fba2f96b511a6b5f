// Draws the CVs whose lines producteurs.py placed, with three PDF libraries of JavaScript:
// pdfkit (an embedded TrueType font, letter-spaced headings), jsPDF and pdf-lib (the standard
// Helvetica of the PDF viewer, no font embedded). Run by producteurs.py:
//     node producteurs.cjs plan.json
// with NODE_PATH pointing at node_modules holding pdfkit, jspdf and pdf-lib.
"use strict";
const fs = require("fs");

const DATE = new Date(Date.UTC(2026, 0, 1));
const H = 842;
const DEJAVU = "/usr/share/fonts/truetype/dejavu/";

function pdfkit(cv) {
  const PDFDocument = require("pdfkit");
  return new Promise((done) => {
    const doc = new PDFDocument({ size: "A4", margin: 0, info: { CreationDate: DATE, Producer: "PDFKit" } });
    const out = fs.createWriteStream(cv.sortie);
    out.on("finish", done);
    doc.pipe(out);
    doc.registerFont("DV", DEJAVU + "DejaVuSans.ttf");
    doc.registerFont("DVB", DEJAVU + "DejaVuSans-Bold.ttf");
    for (const [x, y, size, bold, text, align, spaced] of cv.items) {
      if (!text) continue;
      doc.font(bold ? "DVB" : "DV").fontSize(size);
      const opts = { lineBreak: false, characterSpacing: spaced ? 2.5 : 0 };
      const w = doc.widthOfString(text, opts);
      doc.text(text, align === "r" ? x - w : x, y - size, opts);
    }
    doc.end();
  });
}

function jspdf(cv) {
  const { jsPDF } = require("jspdf");
  const doc = new jsPDF({ unit: "pt", format: "a4" });
  doc.setCreationDate(DATE);
  doc.setFileId("0123456789ABCDEF0123456789ABCDEF");
  for (const [x, y, size, bold, text, align] of cv.items) {
    if (!text) continue;
    doc.setFont("helvetica", bold ? "bold" : "normal");
    doc.setFontSize(size);
    doc.text(text, x, y, align === "r" ? { align: "right" } : {});
  }
  fs.writeFileSync(cv.sortie, Buffer.from(doc.output("arraybuffer")));
}

async function pdflib(cv) {
  const { PDFDocument, StandardFonts } = require("pdf-lib");
  const doc = await PDFDocument.create();
  doc.setCreationDate(DATE);
  doc.setModificationDate(DATE);
  doc.setProducer("pdf-lib");
  const normal = await doc.embedFont(StandardFonts.Helvetica);
  const gras = await doc.embedFont(StandardFonts.HelveticaBold);
  const page = doc.addPage([595, H]);
  for (const [x, y, size, bold, text, align] of cv.items) {
    if (!text) continue;
    const font = bold ? gras : normal;
    const w = font.widthOfTextAtSize(text, size);
    page.drawText(text, { x: align === "r" ? x - w : x, y: H - y, size, font });
  }
  fs.writeFileSync(cv.sortie, await doc.save({ useObjectStreams: false }));
}

(async () => {
  const plan = JSON.parse(fs.readFileSync(process.argv[2], "utf8"));
  for (const cv of plan) {
    if (cv.producteur === "pdfkit") await pdfkit(cv);
    else if (cv.producteur === "jspdf") jspdf(cv);
    else await pdflib(cv);
  }
})();
