/*
 * Measures what a campaign produced, from the events, companies and finance documents in the
 * database. The campaign's fields are first checked and turned into a day and a text tag; events
 * of that day carrying the tag give the sends and failures, and their companies form a sub-select
 * that the later counts reuse. Every statement binds its values by position, so the value lists
 * and the text pieces must change together. Counts that cannot be read come out as 0.
 */
#include "reports/StatCampagne.h"

#include "database/Database.h"
#include "database/SqlDate.h"
#include "database/SqlDialect.h"
#include "shared/Helpers.h"
#include "shared/Montant.h"

#include <cmath>

namespace orv::stats {

bool campagneEmail(const QString& typeCampagne)
{
    return typeCampagne.compare(QLatin1String("mailing"), Qt::CaseInsensitive) == 0
        || typeCampagne == QLatin1String("E-mailing") || typeCampagne == QLatin1String("Emailing");
}

StatCampagne CalculerStatCampagne(Database& db, const ChampsCampagne& c)
{
    StatCampagne s;
    const double nb = ValeurNumerique(c.nbDestinataires);
    // The number goes through hundredths and is then rounded to a whole one, halves to even: 1.5
    // gives 150, then 2, while 0.5 gives 0 and ends the calculation.
    const qint64 destinataires = quotientArrondi(qint64(std::llround(nb * 100)), 100).value_or(0);
    if (destinataires < 1 || !db.isOpen())
        return s;
    const QDate jour = readRegionalDateTime(QStringView(c.dateCampagne).left(10)).date();
    if (!jour.isValid())
        return s;
    s.calculee = true;
    s.destinataires = int(destinataires);
    const QDateTime debut(jour, QTime(0, 0)), lendemain(jour.addDays(1), QTime(0, 0));
    bool ok = false;
    const qint64 numero = c.numCampagne.trimmed().toLongLong(&ok);
    // The closing parenthesis is part of the tag, so campaign 1 does not pick up the events of
    // campaign 12. A number that cannot be read becomes -1.
    const QString marque = QStringLiteral("*") + escapeLikeText(QStringLiteral("(CPG%1)").arg(ok ? numero : -1)) + QStringLiteral("*");

    // Events of the campaign written on its own day.
    const QString duJour = QStringLiteral("from Evenements where DateCreationEvt >= ? and DateCreationEvt < ? and Detail like ?");
    const QVariantList valeursJour{debut, lendemain, marque};
    auto compter = [&](const QString& sql, const QVariantList& valeurs) {
        const QVariant v = db.scalar(sql, valeurs);
        return v.isValid() ? int(v.toLongLong()) : 0;
    };
    const QString resultat = campagneEmail(c.typeCampagne) ? QStringLiteral("*Envoi réussi*") : QStringLiteral("*Appelé*");
    // The result word is bound last because its condition is added at the end of the statement.
    s.realises = compter(QStringLiteral("Select count(*) as nb ") + duJour + QStringLiteral(" and Detail like ?"),
                         valeursJour + QVariantList{resultat});
    s.echecs = compter(QStringLiteral("Select count(*) as nb ") + duJour + QStringLiteral(" and Detail like '*Echec*'"), valeursJour);

    // The companies reached, as a sub-select rather than a text of numbers.
    const QString atteintes = QStringLiteral("(Select NumSoc ") + duJour + QLatin1Char(')');
    // The distinct companies are counted through a derived table; the alias t is there because
    // MariaDB refuses a derived table without one.
    s.societesAtteintes = compter(QStringLiteral("select count(*) as nb from (Select distinct NumSoc ") + duJour
                                      + QStringLiteral(") t"),
                                  valeursJour);
    // With no company reached the sub-select would be empty, so the remaining fields keep their
    // defaults.
    if (s.societesAtteintes == 0)
        return s;
    // The first value is for the outer condition, from the next day on; the other three are for
    // the sub-select, which comes later in the text.
    const QVariantList apres{lendemain, debut, lendemain, marque};
    s.reponses = compter(QStringLiteral("select count(*) as nb from (Select distinct NumSoc from Evenements where "
                                        "DateCreationEvt >= ? and Detail like '*Réception E-mail*' and NumSoc in ")
                             + atteintes + QStringLiteral(") t"),
                         apres);
    s.actions = compter(QStringLiteral("select count(*) as nb from (Select distinct NumSoc from Evenements where "
                                       "DateCreationEvt >= ? and Utilisateur not like 'SYST*' and NumSoc in ")
                            + atteintes + QStringLiteral(") t"),
                        apres);

    Recordset rs = db.openRecordset(QStringLiteral("Select Categorie, count(*) as nb from Societes where Num in ") + atteintes
                                        + QStringLiteral(" group by Categorie order by Categorie"),
                                    valeursJour, ReadOnly | ForwardOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        s.repartition += rs.text(0).left(30).leftJustified(30, u' ') + QLatin1Char(' ')
            + QString::number(rs.toLong(QStringLiteral("nb"))) + QStringLiteral("\r\n");

    const char* types[2] = {"not like 'fact*'", "like 'fact*'"};
    // Pass 0 fills entries 0 and 1 with the count and amount of the other documents, pass 1 fills
    // entries 2 and 3 with those of the invoices.
    for (int i = 0; i < 2; ++i) {
        const QString fin = QStringLiteral(" from Finance where DateCreation >= ? and TypeDocument %1 and NumSoc in ")
                                .arg(QString::fromLatin1(types[i]))
            + atteintes;
        s.nbFinance[size_t(2 * i)] = QLatin1Char(' ') + QString::number(compter(QStringLiteral("select count(*) as nb") + fin, apres));
        // The sum is read in cents and shown in whole euros: 1251.50 is 125150 cents and shows
        // 1252.
        const QVariant somme = db.scalar(QStringLiteral("select sum(TotalTTC) as nb") + fin, apres);
        // No document: the amount reads 0 like the count beside it.
        const qint64 euros = somme.isValid() && !somme.isNull()
            ? quotientArrondi(Montant::depuisBase(somme).enCentimes(), 100).value_or(0)
            : 0;
        s.nbFinance[size_t(2 * i + 1)] = QLatin1Char(' ') + QString::number(euros) + QStringLiteral(" €");
    }
    return s;
}

BarreCampagne barreCampagne(int compte, int destinataires, int hauteurReference, int hautReference)
{
    BarreCampagne b;
    if (destinataires < 1)
        return b;
    // The product is formed in 64 bits before dividing. With a reference bar 3000 high at top 500,
    // 25 of 100 gives a height of 750 and a top of 2750, so both bars end at 3500.
    b.hauteur = int(qint64(hauteurReference) * compte / destinataires);
    b.haut = hautReference - (b.hauteur - hauteurReference);
    return b;
}

}
