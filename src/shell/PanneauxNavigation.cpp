/*
 * Turns stored site templates into search addresses. sitesRecherche loads them, ligneSite makes a
 * list line of each, modeleDeLigne recovers the template from a chosen line, and adresseRecherche
 * puts the company name into it.
 */
#include "shell/PanneauxNavigation.h"

#include <QUrl>

namespace orv::panneaux {

namespace {
const QString kJeton = QStringLiteral("#raisonsociale#");
const QString kSuite = QStringLiteral("-|-");
}

bool sitesRecherche(Database& db, QList<SiteRecherche>& sites)
{
    sites.clear();
    if (!db)
        return false;
    Recordset rs = db.openRecordset(QStringLiteral("Select TitreLien, Lien from Liens order by TitreLien asc"), {}, ReadOnly);
    if (!rs.isOpen())
        return false;
    QList<SiteRecherche> tous;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString titre = rs.text(0);
        const QString lien = rs.text(1);
        // A continuation row carries the title of a template read before it and "-|-".
        bool suite = false;
        for (qsizetype i = tous.size() - 1; i >= 0 && !suite; --i) {
            // An empty title is skipped because it would match any title containing "-|-".
            if (!tous[i].titre.isEmpty() && titre.contains(tous[i].titre + kSuite)) {
                tous[i].modele += lien;
                suite = true;
            }
        }
        if (!suite)
            tous.append({titre, lien});
    }
    rs.Close();
    // Filtering waits until the rows are joined, since the token may sit in a continuation row.
    for (const SiteRecherche& s : std::as_const(tous))
        if (s.modele.contains(QStringLiteral("raisonsociale"), Qt::CaseInsensitive))
            sites.append(s);
    return true;
}

QString ligneSite(const SiteRecherche& s)
{
    return s.titre.toUpper() + QStringLiteral("\t\t\t\t") + s.modele;
}

QString modeleDeLigne(const QString& ligne)
{
    const qsizetype tab = ligne.indexOf(QLatin1Char('\t'));
    // A line without a tab yields an empty template.
    QString m = tab < 0 ? QString() : ligne.mid(tab + 1);
    m.remove(QLatin1Char('\t'));
    return m;
}

QString adresseRecherche(const QString& modele, const QString& raisonSociale)
{
    // The name is outside text: it must not add parameters or a fragment to the address.
    const QString nom = QString::fromLatin1(QUrl::toPercentEncoding(raisonSociale, " "));
    QString a = modele;
    a.replace(kJeton, nom, Qt::CaseInsensitive);
    a.replace(QStringLiteral("++"), QStringLiteral("+"));
    if (a.endsWith(QLatin1Char('+')))
        a.chop(1);
    // Blanks are converted last, so the "++" step cannot merge those of the name. With
    // "?q=#raisonsociale#+" and "A & B", the text goes from "?q=A %26 B+" to "?q=A+%26+B".
    a.replace(QLatin1Char(' '), QLatin1Char('+'));
    return a;
}

}
