/*
 * Builds the text stored in a campaign event and takes the same text apart again, with plain
 * string functions and no shared state but the CR LF constant. A new detail is stacked from the
 * marker, the first line, the recipient line and the initial state; result lines are then
 * appended, and a provisional mark is later swapped for its final one. The readers find their
 * piece by its brackets, some from the first one and some from the last, so the punctuation of the
 * node text decides what they return.
 */
#include "campaigns/TextesCampagne.h"

#include "shared/Helpers.h"
#include "shared/TextForms.h"

namespace orv::campagnes {

namespace {
const QString kSautLigne = QStringLiteral("\r\n");
}

QString genreCampagne(const QString& typeModele)
{
    if (typeModele == TypeEmail)
        return QStringLiteral("Mailing");
    if (typeModele == TypeCourrier)
        return QStringLiteral("Courrier");
    if (typeModele == TypePhoning)
        return QStringLiteral("Phoning");
    if (typeModele == TypeSms)
        return QStringLiteral("SMS");
    return {};
}

QString motListeCampagne(const QString& typeModele)
{
    if (typeModele == TypeEmail)
        return QStringLiteral("E-mails");
    if (typeModele == TypeCourrier)
        return QStringLiteral("Courrier");
    if (typeModele == TypePhoning)
        return QStringLiteral("Phone");
    if (typeModele == TypeSms)
        return QStringLiteral("SMS");
    return {};
}

bool estGenreEmail(const QString& typeCampagne)
{
    // The third spelling is what accepts the "Mailing" that genreCampagne produces; only that one
    // ignores case, so "MAILING" matches and "EMAILING" does not.
    return typeCampagne == QLatin1String("E-mailing") || typeCampagne == QLatin1String("Emailing")
        || typeCampagne.compare(QLatin1String("mailing"), Qt::CaseInsensitive) == 0;
}

QString marqueurCampagne(qint64 numCampagne)
{
    return QStringLiteral("(CPG") + QString::number(numCampagne) + QLatin1Char(')');
}

QString premiereLigneEvenement(const QString& typeCampagne, qint64 numCampagne)
{
    return QStringLiteral("Campagne ") + typeCampagne + QLatin1Char(' ') + marqueurCampagne(numCampagne);
}

QString ligneDestinataire(const QString& texteNoeud, qint64 numContact)
{
    // The names and the address keep their apostrophes ("N'Diaye", "rue de l'Église"): the
    // row is written with bound values, and the letters and the tree read the line back.
    return texteNoeud + QLatin1Char('[') + QString::number(numContact) + QLatin1Char(']');
}

QString detailEvenementCampagne(const QString& typeCampagne, qint64 numCampagne,
                                const QString& texteNoeud, qint64 numContact)
{
    return premiereLigneEvenement(typeCampagne, numCampagne) + kSautLigne
         + ligneDestinataire(texteNoeud, numContact) + kSautLigne + EtatInitialise;
}

QString ligneResultat(const QTime& heure, const QString& marque)
{
    // The break goes in front because the stored detail ends without one, so the result can be
    // appended as it is.
    return kSautLigne + longTimeText(heure) + marque;
}

QString confirmerEnvoi(const QString& detail, const QString& marque, const QString& doute)
{
    // Searching from the end picks the latest pending mark: when an interrupted run left an older
    // one, that one keeps its text.
    const qsizetype i = detail.lastIndexOf(doute);
    if (i < 0)
        return detail;
    QString d = detail;
    d.replace(i, doute.size(), marque);
    return d;
}

QString cleDestinataire(qint64 premier, qint64 second)
{
    // A positive number is written with the blank of its sign place, a negative one with "-".
    auto nombre = [](qint64 n) { return (n >= 0 ? QStringLiteral(" ") : QString()) + QString::number(n); };
    return nombre(premier) + QLatin1Char('n') + nombre(second);
}

std::optional<Cle> lireCle(QStringView cle)
{
    const qsizetype n = cle.indexOf(QLatin1Char('n'));
    if (n < 0)
        return std::nullopt;
    bool ok1 = false, ok2 = false;
    Cle c;
    // An empty or non-numeric half fails the conversion, so " 12n" and " 12n 3n4" both give
    // nothing.
    c.premier = cle.first(n).trimmed().toLongLong(&ok1);
    c.second = cle.sliced(n + 1).trimmed().toLongLong(&ok2);
    if (!ok1 || !ok2)
        return std::nullopt;
    return c;
}

qint64 nombreEnTete(QStringView texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte[i].isSpace())
        ++i;
    const qsizetype debut = i;
    // Eighteen digits always fit in a qint64, so the conversion cannot overflow; further digits
    // are ignored.
    while (i < texte.size() && texte[i].isDigit() && i - debut < 18)
        ++i;
    // No sign is read, so "-5" gives 0, and the result does not tell a written 0 from a missing
    // number.
    return i > debut ? texte.sliced(debut, i - debut).toLongLong() : 0;
}

QString coordonneeLigne(QStringView ligne)
{
    const qsizetype o = ligne.indexOf(QLatin1Char('('));
    if (o < 0)
        return {};
    const qsizetype f = ligne.indexOf(QLatin1Char(')'), o + 1);
    // Without a closing bracket the rest of the line is taken: "Roux (0472" gives "0472".
    return (f < 0 ? ligne.sliced(o + 1) : ligne.sliced(o + 1, f - o - 1)).toString();
}

std::optional<qint64> numeroContactLigne(QStringView ligne)
{
    // ligneDestinataire puts the number at the very end, so a "[" inside the name or the address
    // does not disturb the reading.
    const qsizetype o = ligne.lastIndexOf(QLatin1Char('['));
    if (o < 0)
        return std::nullopt;
    qsizetype i = o + 1;
    while (i < ligne.size() && ligne[i] == QLatin1Char(' '))
        ++i;
    const qsizetype debut = i;
    while (i < ligne.size() && ligne[i].isDigit() && i - debut < 18)
        ++i;
    // A minus sign is not a digit, so a line ending in "[-1]" names no contact.
    if (i == debut)
        return std::nullopt;
    return ligne.sliced(debut, i - debut).toLongLong();
}

namespace {
QString entreDerniereParenthese(const QString& t)
{
    const qsizetype o = t.lastIndexOf(QLatin1Char('('));
    if (o < 0)
        return {};
    const qsizetype f = t.indexOf(QLatin1Char(')'), o + 1);
    return (f < 0 ? t.mid(o + 1) : t.mid(o + 1, f - o - 1)).trimmed();
}
}

QString sansFinsFeminines(const QString& ligne)
{
    // A function written "Directeur(rice)" must not take the place of the address.
    static const char* const fins[] = {"(ne)", "(Ne)", "(nE)", "(NE)", "(e)",  "(E)",
                                       "(rice)", "(esse)", "(se)", "(Se)", "(SE)", "(sE)"};
    QString t = ligne;
    // After this pass "Roux, Directeur(rice)[12]" holds no "(" and gives an empty address instead
    // of "rice".
    for (const char* f : fins)
        t.remove(QLatin1String(f), Qt::CaseSensitive);
    return t;
}

QString adresseEmailLigne(const QString& ligne) { return entreDerniereParenthese(sansFinsFeminines(ligne)); }

QString mobileLigne(const QString& ligne) { return entreDerniereParenthese(ligne); }

QString corpsAEnvoyer(const QString& corps)
{
    const qsizetype i = corps.indexOf(QLatin1String("<HTML>"), 0, Qt::CaseInsensitive);
    if (i < 0)
        return corps;
    // The match needs the bare tag: a body opening with a tag that carries attributes is returned
    // unchanged, without the two blanks.
    return QStringLiteral("  ") + corps.mid(i);
}

}
