/*
 * Works on the merge fields of a word-processing document: inserts them, finds them, fills them
 * with text or HTML, and removes the ones left over. A field shows its name in brackets and
 * carries the bare name as data; searches go by the data, while the clean-up looks at the shown
 * text. Filling takes the field away, so a later value for the same name finds nothing to replace.
 * Headers and footers are separate parts that must be activated in turn, and the position, field
 * and selection calls act on the active part. HTML is first laid out in a second control, then
 * carried over as RTF.
 */
#include "templates/ModelesManager.h"

#include "platform/TextControl.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "templates/MergeValues.h"

#include <QColor>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace orv {

namespace {

// The visited parts of a document: the main text, then each header and footer.
const int kParts[] = {TextControl::MainText,  TextControl::Header,     TextControl::FirstHeader,
                      TextControl::Footer,    TextControl::FirstFooter, TextControl::EvenHeader,
                      TextControl::EvenFooter};

// Runs `f` in each part the document has, then makes the part that was active active again.
template <typename F>
void inEachPart(TextControl& tx, F&& f)
{
    // Read before the loop, which changes the active part. A part that cannot be activated is
    // skipped, so `f` does not run a second time on the part before it.
    const int active = tx.activePart();
    for (int part : kParts)
        if (tx.headerFooterActivate(part))
            f();
    tx.headerFooterActivate(active);
}

// The character format of the character at `pos` of the active part.
QTextCharFormat formatAt(const TextControl& tx, int pos)
{
    // A cursor reports the format of the character before it, so the character at `pos` is read
    // from `pos` + 1. The clamp keeps the cursor inside the text at its end.
    QTextCursor c(tx.document());
    c.setPosition(std::clamp(pos + 1, 0, tx.textLength()));
    return c.charFormat();
}

double pointSize(const TextControl& tx, const QTextCharFormat& f)
{
    // A format without a size of its own gives 0 and falls back on the document's font. That font
    // gives -1 when it is sized in pixels, hence the last resort of 12.
    if (f.fontPointSize() > 0)
        return f.fontPointSize();
    const double d = tx.document()->defaultFont().pointSizeF();
    return d > 0 ? d : 12;
}

QString fontName(const TextControl& tx, const QTextCharFormat& f)
{
    const QString family = f.fontFamilies().toStringList().value(0);
    return family.isEmpty() ? tx.document()->defaultFont().family() : family;
}

// "RRGGBB" of the field's colour (black when it has none).
QString colourDigits(const QTextCharFormat& f)
{
    QColor c(Qt::black);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        c = f.foreground().color();
    return c.name().mid(1).toUpper();
}

// The HTML form of a colour value kept as red + 256 green + 65536 blue.
QString htmlOfColourValue(qint64 value)
{
    // The digits come out in the order blue, green, red and are turned round on the next line:
    // 255, pure red, is "0000FF" here and "#FF0000" on return.
    const QString bgr = QStringLiteral("%1").arg(quint32(value) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
    return u'#' + bgr.mid(4, 2) + bgr.mid(2, 2) + bgr.left(2);
}

// The HTML size step of a point size.
int htmlSizeOf(double points)
{
    // The fraction is dropped, so 11.5 points counts as 11 and gives 3. A size of 0, which
    // MergeFieldWithHtml uses for mixed sizes, matches no range and takes the final 3.
    const int f = int(points);
    if (f >= 1 && f <= 7)
        return 1;
    if (f == 8)
        return 2;
    if (f >= 9 && f <= 11)
        return 3;
    if (f >= 12 && f <= 14)
        return 4;
    if (f >= 15 && f <= 18)
        return 5;
    if (f >= 19)
        return 6;
    return 3;
}

bool isBlank(QChar c) { return c == u' ' || c == u'\t' || c == QChar(0xA0); }

}

void InsertFieldTo(TextControl& tx, const QString& nom, bool ajouterBlanc)
{
    if (!tx.fieldInsert(u'[' + nom + u']'))
        return;
    const int id = tx.fieldCurrent();
    // FindField compares this bare name, not the bracketed text the user sees, so a field without
    // it could not be filled by name.
    tx.setFieldData(id, nom);
    tx.setFieldDeleteable(true);
    tx.setFieldChangeable(false);
    if (!ajouterBlanc)
        return;
    const int p = tx.fieldEnd();
    tx.setFieldCurrent(-1);
    // A blank always separates the field from what follows it (the following character
    // stays where it is, with its format).
    tx.setSelStart(p);
    tx.setSelText(QStringLiteral(" "));
    tx.setSelStart(p + 1);
}

// Gives the id of the next field named `nom`, without regard to case, or -1. With `depuis` 0 the
// search starts at the first field; otherwise it starts just after the field with that id, and an
// id not in the list ends it with -1.
int FindField(TextControl& tx, int depuis, const QString& nom)
{
    const QString wanted = nom.toUpper();
    const auto fields = tx.fieldDataList();
    qsizetype i = 0;
    if (depuis != 0) {
        while (i < fields.size() && fields.at(i).first != depuis)
            ++i;
        if (i == fields.size())
            return -1;
        ++i;
    }
    // The first comparison turns a different name away without building an upper-case copy; the
    // equality of the upper-case forms then decides.
    for (; i < fields.size(); ++i)
        if (fields.at(i).second.compare(wanted, Qt::CaseInsensitive) == 0 && fields.at(i).second.toUpper() == wanted)
            return fields.at(i).first;
    return -1;
}

bool DocContainsFieldSection(TextControl& tx, const QString& motif)
{
    // The pattern is not anchored: it matches anywhere in a field's data unless it carries its own
    // "^" and "$".
    const QRegularExpression re(motif, QRegularExpression::CaseInsensitiveOption);
    if (!re.isValid()) {
        JournaliserErreur(QStringLiteral("ModelesManager.DocContainsFieldSection"), 5017,
                          QStringLiteral("Motif incorrect : ") + motif);
        return false;
    }
    bool found = false;
    inEachPart(tx, [&] {
        // A return leaves only the current part, so the flag makes the remaining parts pass
        // without a search while inEachPart still runs to its end and restores the active part.
        if (found)
            return;
        for (const auto& [id, data] : tx.fieldDataList())
            if (re.match(data).hasMatch()) {
                found = true;
                return;
            }
    });
    return found;
}

void MergeFieldInActivePart(TextControl& tx, const QString& nom, const QString& valeur)
{
    // A line break of a value is a paragraph end of the document.
    QString v = valeur;
    // The pair must be reduced before the lone CR, or each CR LF would become two paragraph ends.
    v.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    v.replace(u'\r', u'\n');
    // Each pass fills the first field of the name and then dissolves it, leaving its text, so the
    // search can restart from the beginning. If the field cannot be dissolved the loop must stop,
    // because the next search would find it again.
    for (;;) {
        const int id = FindField(tx, 0, nom);
        if (id == -1)
            return;
        tx.setFieldCurrent(id);
        tx.setFieldText(v);
        if (!tx.fieldDelete(false))
            return;
    }
}

void MergeField(TextControl& tx, const QString& nom, const QString& valeur)
{
    inEachPart(tx, [&] { MergeFieldInActivePart(tx, nom, valeur); });
}

namespace {

// Removes the paragraph that holds `pos` when it holds nothing but up to three blanks and
// ends in a paragraph end of the same cell.
void dropEmptyLine(TextControl& tx, int pos)
{
    const int line = tx.getLineFromChar(pos);
    if (line < 0)
        return;
    // The line runs from `a` up to, but not including, `b`, the start of the next line. A range
    // that is empty or reaches past the text has no paragraph end to remove and is left alone.
    const int a = tx.getCharFromLine(line);
    const int b = tx.getCharFromLine(line + 1);
    if (b <= a || b > tx.textLength())
        return;
    // Both ends must lie in the same cell, or both outside a table, since the deletion must not
    // take a cell boundary with it.
    QTextCursor ca(tx.document());
    ca.setPosition(a);
    QTextCursor cb(tx.document());
    cb.setPosition(b);
    if (ca.currentTable() != cb.currentTable()
        || (ca.currentTable() && ca.currentTable()->cellAt(a) != cb.currentTable()->cellAt(b)))
        return;
    // A block's length includes its paragraph end: a paragraph of two blanks at 40 has length 3,
    // so `b` must be 43. A line that wraps within a longer paragraph ends before its block does
    // and is refused.
    const QTextBlock block = tx.document()->findBlock(a);
    if (block.position() + block.length() != b)
        return;
    static const QRegularExpression emptyLine(QStringLiteral("^ {0,3}$"));
    if (!emptyLine.match(block.text()).hasMatch())
        return;
    tx.setSelStart(a);
    tx.setSelLength(b - a);
    tx.setSelText(QString());
}

}

void RemoveUnmergedFields(TextControl& tx)
{
    // Declared outside the lambda, so the limit of 1000 removals holds for the whole document and
    // not for each part.
    int passes = 0;
    // Links are no merge fields: they stay links in the merged letter, its PDF and its files.
    const auto aRetirer = [&tx](int id) {
        while (id != 0 && tx.fieldType(id) == TextControl::LinkFieldType)
            id = tx.fieldNext(id);
        return id;
    };
    inEachPart(tx, [&] {
        tx.setSelStart(-1);
        bool goOn = true;
        // The walk restarts from the first field after each removal, because the id just handled
        // no longer exists to continue from. A refused deletion clears `goOn` and ends the work in
        // this part.
        for (int id = aRetirer(tx.fieldNext(0)); passes < 1000 && goOn && id != 0; id = aRetirer(tx.fieldNext(0)), ++passes) {
            tx.setFieldCurrent(id);
            // The start is read while the field still exists; dropEmptyLine needs it afterwards to
            // find the line the field stood on.
            const int s = tx.fieldStart();
            const QString t = tx.fieldText();
            // Text still in brackets marks a field that was not filled: it goes together with its
            // text, and its line too if nothing else is on it. With other text only the field goes
            // and the text stays.
            if (t.startsWith(u'[') && t.endsWith(u']')) {
                tx.setSelStart(0);
                goOn = tx.fieldDelete(true);
                if (goOn)
                    dropEmptyLine(tx, s);
            } else {
                goOn = tx.fieldDelete(false);
            }
        }
    });
}

QString TxListeTableaux(TextControl& tx)
{
    QStringList ids;
    for (int id : tx.tableIds())
        ids << QString::number(id);
    return ids.join(u';');
}

// Fills the fields of the name with laid-out HTML. For each one the markup is adapted to the
// field's colour, font and size, read into `brouillon`, saved from there as RTF and loaded at the
// field's place. Empty HTML goes to MergeField, which visits each part; the loop here works in the
// part that is active on entry. `html` is a private copy because the passes rewrite it.
void MergeFieldWithHtml(TextControl& tx, TextControl& brouillon, const QString& nom, QString html)
{
    if (html.isEmpty()) {
        MergeField(tx, nom, QString());
        return;
    }
    // The width of the table cell that holds the field, when one does.
    int w = -1;
    const QString shown = (u'[' + nom + u']').toUpper();
    const QStringList tables = TxListeTableaux(tx).split(u';', Qt::SkipEmptyParts);
    // Tables are searched from the last to the first, and the first cell that shows the bracketed
    // name ends all three loops through `w`. Without such a cell `w` stays -1 and the page width
    // is used further down.
    for (qsizetype i = tables.size() - 1; i >= 0 && w < 0; --i) {
        const int t = tables.at(i).toInt();
        for (int r = 0; r < tx.tableRows(t) && w < 0; ++r)
            for (int c = 0; c < tx.tableColumns(t) && w < 0; ++c)
                if (tx.tableCellText(t, r, c).toUpper().contains(shown))
                    w = tx.tableCellAttribute(t, r, c, TextControl::CellWidth) - 60;
    }
    // The setting holds the colour as a decimal number; it is turned into the "#RRGGBB" form so
    // that it can be found in the markup and replaced by the field's colour.
    const QString couleurCV = htmlOfColourValue(leadingNumber32(readSetting(keys::CouleurCV)));

    for (;;) {
        tx.setSelStart(0);
        const int id = FindField(tx, 0, nom);
        if (id == -1)
            return;
        tx.setFieldCurrent(id);
        const int s = tx.fieldStart();
        const int e = tx.fieldEnd();
        // Inside the brackets: the field still shows its name, its size is kept.
        const QString inside = tx.text().mid(s + 1, std::max(0, e - s - 2));
        const QTextCharFormat fieldFormat = formatAt(tx, s + (e - s > 1 ? 1 : 0));
        // The field's own size counts only while the shown text is part of the field's name;
        // otherwise 11 points are used.
        const double z = nom.toUpper().contains(inside.toUpper()) ? pointSize(tx, fieldFormat) : 11;
        const QString c = colourDigits(fieldFormat);
        html.replace(couleurCV, u'#' + c);
        html.replace(QLatin1String("#0000FF"), u'#' + c);
        html.replace(QLatin1String("'Arial'"), u'\'' + fontName(tx, fieldFormat) + u'\'');

        // The size of the field, of the blanks after it and of the next character; mixed
        // sizes read 0. A field followed by blanks only keeps its own size.
        double f = pointSize(tx, fieldFormat);
        {
            const QString all = tx.text();
            // With "[Nom]" from 10 to 15, a blank at 15 and a letter at 16, `last` is 16 and the
            // letter's size counts too. If a paragraph end stands at 16, `last` is 15.
            int end = e;
            while (end < all.size() && isBlank(all.at(end)))
                ++end;
            const int last = end < all.size() && all.at(end) != u'\n' ? end : end - 1;
            for (int p = s; p <= last; ++p)
                if (pointSize(tx, formatAt(tx, p)) != f) {
                    f = 0;
                    break;
                }
        }
        const int n = htmlSizeOf(f);
        html.replace(QLatin1String("size=2"), QStringLiteral("size=") + QString::number(n));
        // The order matters: both spellings of 110% become 100%, then the form without a blank
        // becomes the one with a blank, so a single spelling is left.
        html.replace(QLatin1String("width= 110%"), QLatin1String("width= 100%"));
        html.replace(QLatin1String("width=110%"), QLatin1String("width=100%"));
        html.replace(QLatin1String("width=100%"), QLatin1String("width= 100%"));
        html.replace(QLatin1String("<br>&nbsp;</font>"), QLatin1String("</font>"));

        // Qt's reading of the HTML, with the tables numbered and the HTML sizes in points.
        if (!brouillon.loadHtmlMarkup(html)) {
            JournaliserErreur(QStringLiteral("ModelesManager.MergeFieldWithHtml"), 0,
                              QStringLiteral("HTML non lu"));
            return;
        }
        // Text without a size of its own takes the field's.
        brouillon.document()->setDefaultFont([&] {
            QFont font = brouillon.document()->defaultFont();
            font.setPointSizeF(z);
            return font;
        }());
        {
            QTextDocument* d = brouillon.document();
            // The ranges are collected first and formatted afterwards, because changing formats
            // can split or join fragments while the iterators still walk over them. Images are
            // left out, having no text size to set.
            QList<std::pair<int, int>> unsized;
            for (QTextBlock b = d->begin(); b.isValid(); b = b.next())
                for (auto it = b.begin(); !it.atEnd(); ++it)
                    if (it.fragment().charFormat().fontPointSize() <= 0 && !it.fragment().charFormat().isImageFormat())
                        unsized.append({it.fragment().position(), it.fragment().length()});
            QTextCharFormat sized;
            sized.setFontPointSize(z);
            for (auto [pos, len] : unsized) {
                QTextCursor cur(d);
                cur.setPosition(pos);
                cur.setPosition(pos + len, QTextCursor::KeepAnchor);
                cur.mergeCharFormat(sized);
            }
        }

        // The cell's width, or else the page between its margins, is shared out: at 400, a table
        // of two columns gets 100 and 300, and a single column gets the full 400.
        const int width = w >= 0 ? w : tx.pageSetup().width - tx.pageSetup().marginLeft - tx.pageSetup().marginRight;
        const double q = width * 0.25;
        const double r = width - q;
        const QStringList inner = TxListeTableaux(brouillon).split(u';', Qt::SkipEmptyParts);
        for (qsizetype i = inner.size() - 1; i >= 0; --i) {
            const int t = inner.at(i).toInt();
            const int columns = brouillon.tableColumns(t);
            for (int col = 0; col < columns; ++col)
                brouillon.setTableColumnWidth(t, col, col == 0 ? (columns == 1 ? width : qRound(q)) : qRound(r));
        }
        brouillon.setSelStart(0);
        const QByteArray rtf = brouillon.saveToMemory(TextControl::Rtf);

        tx.setFieldCurrent(id);
        // Stopping here is needed: a field that stays would be found again by the next pass,
        // without end.
        if (!tx.fieldDelete(true)) {
            JournaliserErreur(QStringLiteral("ModelesManager.MergeFieldWithHtml"), 0,
                              QStringLiteral("Champ non supprimé : ") + nom);
            return;
        }
        // `s` is still valid because nothing before the field has changed since it was read.
        tx.setSelStart(s);
        if (!tx.loadFromMemory(rtf, TextControl::Rtf, true)) {
            JournaliserErreur(QStringLiteral("ModelesManager.MergeFieldWithHtml"), 0,
                              QStringLiteral("Contenu non inséré : ") + nom);
            return;
        }
    }
}

// Maps a file name's ending, in any case, to the format number used for loading and saving; 0
// means the ending is not known.
qint16 getformatfromextension(const QString& nomFichier)
{
    const QString up = nomFichier.toUpper();
    // Endings are compared at fixed lengths, so the longer ones are tested without their point:
    // "lettre.docx" ends in "DOCX" and gives 13, and is not taken for ".DOC".
    const QString r5 = up.right(5), r4 = up.right(4), r3 = up.right(3);
    if (r4 == QLatin1String(".TXT"))
        return 1;
    if (r4 == QLatin1String(".TXW") || r4 == QLatin1String(".TXM") || r3 == QLatin1String(".TX"))
        return 3;
    if (r4 == QLatin1String(".RTF"))
        return 5;
    if (r4 == QLatin1String(".DOC"))
        return 9;
    if (r4 == QLatin1String("HTML") || r4 == QLatin1String(".HTM"))
        return 4;
    if (r4 == QLatin1String("DOCX"))
        return 13;
    if (r4 == QLatin1String(".PDF"))
        return 12;
    if (r5 == QLatin1String("DURTX"))
        return 3;
    return 0;
}

bool TxSauverFichier(TextControl& tx, const QString& chemin, int format)
{
    return tx.save(chemin, format, false);
}

void TxInsererImage(TextControl& tx, const ImageChooser& choisir)
{
    if (!choisir)
        return;
    // An empty name means nothing was chosen and ends the call without a message.
    const QString fichier = choisir(QStringLiteral("Insert Image"), TextControl::imageFilters());
    if (fichier.isEmpty())
        return;
    if (!tx.imageInsert(fichier, -1, 100, 100)) {
        // The cause is worked out after the failure: a file that exists is reported as unreadable,
        // any other as not found.
        const QString why = QFileInfo(fichier).isFile() ? QStringLiteral("image illisible")
                                                        : QStringLiteral("fichier introuvable");
        AfficherMessage(QStringLiteral("Problème lors de l'insertion: ") + fichier + QStringLiteral(". Error ") + why
                            + u'.',
                        0);
    }
}

void RemplacerDansTexte(TextControl& tx, const QString& texte, const QString& remplacement)
{
    if (texte.isEmpty())
        return;
    // Each search goes on after the last replacement, so a replacement that holds the text
    // is not replaced again.
    int from = 0;
    for (;;) {
        const int p = tx.find(texte, from, 88);
        if (p < 0)
            return;
        tx.setSelStart(p);
        tx.setSelLength(int(texte.size()));
        tx.setSelText(remplacement);
        // Replacing "a" by "aa" at 0 goes on from 2, past both new letters. With an empty
        // replacement the search goes on from the same position, where the following text has
        // moved up.
        from = p + int(remplacement.size());
    }
}

}
