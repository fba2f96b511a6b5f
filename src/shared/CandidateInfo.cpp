/*
 * Turns the text describing a candidate into the contents of the information card, and finds the
 * candidate's photo. The text comes in two forms: a complete one carrying every field, and a short
 * one from a tree, whose third part is a number used to read the remaining fields. That reading
 * and the region's label go through two replaceable functions, which must be set beforehand for a
 * short text to be completed. Both forms share the same computation of bars and experience word.
 */
#include "shared/CandidateInfo.h"

#include "shared/Helpers.h"
#include "shared/NombreC.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDateTime>
#include <QFileInfo>
#include <cmath>

namespace orv {

namespace {

// A static inside the function is built on first use, so a reader can be set from another file's
// static initialisation without depending on its order.
CandidateRowReader& readerSlot()
{
    static CandidateRowReader r;
    return r;
}

RegionLabeler& labelerSlot()
{
    static RegionLabeler l;
    return l;
}

QString variantText(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return generalDateText(v.toDateTime());
    case QMetaType::QDate:
        return shortDateText(v.toDate());
    default:
        return v.toString();
    }
}


}

// The previous reader is handed back so that a caller can restore it afterwards.
CandidateRowReader setCandidateRowReader(CandidateRowReader reader)
{
    CandidateRowReader previous = std::move(readerSlot());
    readerSlot() = std::move(reader);
    return previous;
}

RegionLabeler setRegionLabeler(RegionLabeler labeler)
{
    RegionLabeler previous = std::move(labelerSlot());
    labelerSlot() = std::move(labeler);
    return previous;
}

// No value means the setting is not a finite number. Otherwise 0 wants the card in every mode, 1
// only in mode 1, and other numbers never; "0,5" rounds to 0 and "1,5" to 2.
std::optional<bool> candidateCardWanted(const QString& infobulles, int mode)
{
    QString t = infobulles.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    const long n = std::lrint(v);  // halves to even
    return n == 0 || (n == 1 && mode == 1);
}

// Blanks are skipped even between digits, and reading stops at the first character that cannot
// continue the number: "1 200.5 Ke" gives 1200.5. A sign counts only before any digit or point,
// and a text without digits gives 0.
double leadingValue(QStringView texte)
{
    std::string digits;
    digits.reserve(24);
    bool seenDigit = false, seenPoint = false, seenSign = false;
    for (QChar c : texte) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n')
            || c == QLatin1Char('\r'))
            continue;
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !seenDigit && !seenPoint && !seenSign) {
            seenSign = true;
            digits.push_back(char(c.unicode()));
        } else if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            seenDigit = true;
            digits.push_back(char(c.unicode()));
        } else if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            digits.push_back('.');
        } else {
            break;
        }
    }
    if (!seenDigit)
        return 0;
    return decimalNumber(digits);
}

QStringList candidateTextParts(const QString& texte)
{
    static const QString dash = QStringLiteral(" - ");
    // The padding adds seven empty parts, so a text with at least one dash always yields nine or
    // more, enough for the highest index the card reads.
    if (texte.contains(dash))
        return (texte + QStringLiteral(" -  -  -  -  -  -  - ")).split(dash);
    return texte.split(QLatin1Char(';'));
}

// A dashed text is padded past three parts, so for it only the absence of a semicolon decides.
bool candidateTextIsTreeForm(const QString& texte, const QStringList& parts)
{
    return !texte.contains(QLatin1Char(';')) || parts.size() < 3;
}

// Level 5 fills the bar's 1260 twips: 2 gives 504, and 8 is capped at 1260.
double educationBarTwips(double niveau) { return qBound(0.0, niveau / 5.0 * 1260.0, 1260.0); }

double experienceBarTwips(double annees) { return qBound(0.0, annees / 20.0 * 1260.0, 1260.0); }

// The tests run from the highest threshold down, so the first match wins: 15 years is still
// "Confirmé" and 4 still "Junior". A negative number gives no word.
QString experienceWord(double annees)
{
    if (annees > 15)
        return QStringLiteral("Senior");
    if (annees > 4)
        return QStringLiteral("Confirmé");
    if (annees > 0)
        return QStringLiteral("Junior");
    if (annees == 0)
        return QStringLiteral("Débutant");
    return QString();
}

CandidateCardFill fillCandidateCard(const QString& texte)
{
    const QStringList parts = candidateTextParts(texte);
    // Semicolon texts are not padded, so an index past the end must give an empty text.
    auto part = [&](int i) { return i < parts.size() ? parts.at(i) : QString(); };
    CandidateCardFill f;
    f.nom = part(0);
    f.fonction = part(1);

    auto profile = [&f](const QString& niveau, const QString& annees) {
        f.niveau = QStringLiteral("Bac + ") + niveau;
        f.educationBar = educationBarTwips(leadingValue(niveau));
        const double years = leadingValue(annees);
        f.experienceBar = experienceBarTwips(years);
        f.experienceWord = experienceWord(years);
    };

    if (candidateTextIsTreeForm(texte, parts)) {
        // The number comes from the tree's key; it is bound, and a part that is not a
        // number reads no row.
        bool ok = false;
        const qint64 num = part(2).trimmed().toLongLong(&ok);
        // From here an early return leaves `complete` false, with only the name and function
        // filled in.
        if (!ok || !readerSlot())
            return f;
        const std::optional<CandidateCvRow> row = readerSlot()(num);
        if (!row)
            return f;
        f.complete = true;
        f.numSoc = qint64(leadingValue(variantText(row->numSoc)));
        f.dates = QStringLiteral("Intégré le : ") + variantText(row->dateIntegration);
        profile(variantText(row->niveauBac), variantText(row->nbExp));
        if (labelerSlot())
            f.region = labelerSlot()(variantText(row->cp), QString());
        f.detail = QStringLiteral("Disponibilité : ") + variantText(row->disponibilite) + kCrLf
                   + QStringLiteral("Pretentions : ") + variantText(row->pretentions)
                   + QStringLiteral(" Ke");
        return f;
    }

    f.complete = true;
    f.region = part(2);
    f.dates = QStringLiteral("Intégré le : ") + part(3) + QStringLiteral(" Modifié le ") + part(4);
    profile(part(5), part(6));
    f.detail = part(7);
    f.numSoc = qint64(leadingValue(part(8)));
    return f;
}

QString candidatePhotoPath(qint64 numSoc)
{
    const QString folder = state().Chemin + QStringLiteral("/PJ/S") + QString::number(numSoc);
    // The order is the preference: the first existing file wins, and an empty path means there is
    // none.
    for (const char* name : {"PhotoIdentite.bmp", "image1.jpg", "image1.jpeg", "image1.png"}) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

}
