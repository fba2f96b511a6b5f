/*
 * Supplies what the vacancy card offers for its list fields, and a word list for skills. A field
 * is tried against the fixed lists first and then against a query. The result carries a flag that
 * says whether reading was cut short, and the height calculation relies on that flag. Nothing read
 * from the base is kept between calls.
 */
#include "vacancies/ValeursAO.h"

#include "candidates/search/FiltreCV.h"
#include "database/Engine.h"

namespace orv {

using namespace valeurs_ao;

const QStringList& champsListeAO()
{
    static const QStringList c{QStringLiteral("TypeAO"),      QStringLiteral("EtatAO"),  QStringLiteral("Utilisateur"),
                               QStringLiteral("TypeContrat"), QStringLiteral("Horaires"), QStringLiteral("NiveauEtude"),
                               QStringLiteral("DomaineAO")};
    return c;
}

QString listeFixeAO(const QString& champ)
{
    if (champ == QLatin1String("TypeAO"))
        return TypesAO;
    if (champ == QLatin1String("EtatAO"))
        return EtatsAO;
    if (champ == QLatin1String("TypeContrat"))
        return TypesContrat;
    if (champ == QLatin1String("DomaineAO")) {
        QString t;
        for (const QString& s : SecteursCarteCV())
            t += s + QLatin1Char(';');
        return t;
    }
    return {};
}

ValeursListeAO valeursListeAO(Database& db, const QString& champ, const QString& monService)
{
    ValeursListeAO r;
    const QString fixe = listeFixeAO(champ);
    if (!fixe.isEmpty()) {
        r.valeurs = fixe.split(QLatin1Char(';'));
        return r;
    }
    QString sql;
    if (champ == QLatin1String("Utilisateur"))
        sql = QStringLiteral("Select distinct Utilisateur as Valeur from Utilisateurs WHERE Utilisateur <> 'Systeme' "
                             "order by Utilisateur");
    else if (champ == QLatin1String("Horaires") || champ == QLatin1String("NiveauEtude"))
        // The name is one of the card's own fields, never a typed text.
        sql = QStringLiteral("Select distinct(%1) as Valeur from AO order by %1").arg(champ);
    else
        return r;
    // Tested after the fixed lists, which therefore work without an open base.
    if (db.isNull() || !db.isOpen())
        return r;
    Recordset rs = db.openRecordset(sql);
    if (rs.isOpen()) {
        while (!rs.Eof()) {
            if (!rs.isNull(QStringLiteral("Valeur"))) {
                const QString v = rs.text(QStringLiteral("Valeur"));
                if (!v.isEmpty())
                    r.valeurs << v;
            }
            const bool avance = rs.MoveNext();
            // A move that fails short of the end would repeat the same row for ever, so it ends
            // the read, as does the 301st kept value.
            if ((!avance && !rs.Eof()) || r.valeurs.size() > EntreesMax) {
                r.interrompue = true;
                return r;
            }
        }
        rs.Close();
    }
    if (champ == QLatin1String("Utilisateur")) {
        if (!monService.isEmpty())
            r.valeurs << monService;
        r.valeurs << Tous;
    }
    return r;
}

int hauteurListeAO(const ValeursListeAO& v)
{
    if (v.interrompue)
        return HauteurOuverture;
    // Seven entries give 1600 twips; from 14 entries on the height stays at 3000.
    return qMin(200 * int(v.valeurs.size()) + 200, HauteurMax);
}

QString ChargerTermesCompetences(Database& db)
{
    if (db.isNull() || !db.isOpen() || db.engine() == Engine::MySQL)
        return {};
    Recordset rs = db.openRecordset(QStringLiteral("Select terme from Referentiel where Famille in "
                                                   "('Compétences Outils','Compétences Langages','Outils')"));
    if (!rs.isOpen())
        return {};
    // With a blank on both sides of each term, a search for " C " finds that term and not the C
    // inside "CSS".
    QString t(QLatin1Char(' '));
    for (; !rs.Eof(); rs.MoveNext())
        t += rs.text(0).toUpper() + QLatin1Char(' ');
    return t;
}

}
