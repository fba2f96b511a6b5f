#pragma once
#include <QByteArray>
#include <QList>
#include <QStringList>

// A small text PDF made on the spot, for tests and benchmarks that need PDF CVs without
// shipping files (no widgets, no test framework: benchmarks include it too).
namespace orv::test {

// A PDF of one page per list of lines, drawn in Helvetica, with a correct cross-reference table.
inline QByteArray textPdfPages(const QList<QStringList>& pages)
{
    // 1 catalog, 2 pages, 3 font, then a page and its content for each page.
    QByteArray kids;
    for (qsizetype p = 0; p < pages.size(); ++p)
        kids += QByteArray::number(4 + 2 * p) + " 0 R ";
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    for (qsizetype p = 0; p < pages.size(); ++p) {
        QByteArray content = "BT /F1 11 Tf 50 800 Td 14 TL\n";
        for (const QString& l : pages[p]) {
            QByteArray t = l.toLatin1();
            t.replace("\\", "\\\\").replace("(", "\\(").replace(")", "\\)");
            content += "(" + t + ") Tj T*\n";
        }
        content += "ET\n";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> /Contents "
                       + QByteArray::number(5 + 2 * p) + " 0 R >>"
                << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream";
    }
    QByteArray pdf = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype o : offsets)
        pdf += QByteArray::number(o).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

// A one-page PDF whose lines are drawn in Helvetica.
inline QByteArray textPdf(const QStringList& lines)
{
    return textPdfPages({lines});
}

}
