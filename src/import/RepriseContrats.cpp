/*
 * Turns each contract of the old base into a "Planning" event on the company of its candidate. The
 * old CV table gives the surname and first name behind a contract's number, and Contacts gives the
 * company for that name, so the candidates must have been taken over first. Before each insert the
 * same note is looked for, which lets the takeover run again without adding it twice. A contract
 * whose candidate has no company here is listed in the result instead of being written.
 */
#include "import/RepriseContrats.h"

#include "database/Database.h"
#include "database/SqlDialect.h"
#include "import/RepriseBase.h"
#include "import/RepriseVersion.h"
#include "shared/Helpers.h"

#include <QHash>

#include <algorithm>

namespace orv::import {

namespace {

// A missing or unreadable date gives an empty text, so the heading of the note then has a gap
// where the date would stand.
QString dateCourteContrat(const QVariant& v)
{
    const QDateTime d = dateAncienne(v);
    return d.isValid() ? shortDateText(d.date()) : QString();
}

}

// The first 100 characters of this text help recognise a note already written. Changing the
// wording or order of the opening lines would make a later run miss the earlier notes and add them
// again.
QString texteContrat(const TableAncienne& t, qsizetype i)
{
    const QString crlf = QStringLiteral("\r\n");
    QString s;
    s += QStringLiteral("AFFECTATION du ") + dateCourteContrat(t.valeur(i, QStringLiteral("DateDeb"))) + QStringLiteral(" au ")
        + dateCourteContrat(t.valeur(i, QStringLiteral("DateFin"))) + crlf;
    s += QStringLiteral("Type de contrat : ") + t.texte(i, QStringLiteral("Type")) + crlf;
    s += crlf;
    s += QStringLiteral("Nature des travaux : ") + t.texte(i, QStringLiteral("Fonction")) + crlf;
    s += QStringLiteral("Lieu d'affectation : ") + t.texte(i, QStringLiteral("client")) + crlf;
    s += QStringLiteral("Lieu d'exécution : ") + t.texte(i, QStringLiteral("Lieu")) + crlf;
    s += QStringLiteral("Référence de la mission : ") + t.texte(i, QStringLiteral("ReferenceAO")) + crlf;
    s += crlf;
    s += QStringLiteral("Conditions financières : ") + t.texte(i, QStringLiteral("cout")) + crlf;
    return s;
}

BilanContrats ReprendreContrats(Database& db, BasePrecedente& base, const SuiviReprise& suivi)
{
    BilanContrats bilan;
    suivi.dire(QStringLiteral("Reprise Contrats aff "));
    const std::optional<TableAncienne> contrats = base.table(QStringLiteral("Contrat"));
    if (!contrats)
        return bilan;
    // Lets the caller tell an old base without this table from one whose table is empty.
    bilan.tableLue = true;

    // The old candidates by number: surname and first name.
    QHash<qint64, std::pair<QString, QString>> candidats;
    if (const std::optional<TableAncienne> cv = base.table(QStringLiteral("CV"))) {
        // The first name under either spelling of the old tables.
        const QString colPrenom = cv->colonne(QStringLiteral("Prenom")) >= 0 ? QStringLiteral("Prenom") : QStringLiteral("Prénom");
        for (qsizetype i = 0; i < cv->lignes.size(); ++i) {
            bool ok = false;
            const qint64 num = cv->valeur(i, QStringLiteral("Num")).toLongLong(&ok);
            // The first row holding a number wins, and rows whose number cannot be read are left
            // out.
            if (ok && !candidats.contains(num))
                candidats.insert(num, {cv->texte(i, QStringLiteral("Nom")), cv->texte(i, colPrenom)});
        }
    }

    // In ascending start date, a contract without one first, as the old base sorted them.
    QList<qsizetype> ordre;
    for (qsizetype i = 0; i < contrats->lignes.size(); ++i)
        ordre << i;
    std::stable_sort(ordre.begin(), ordre.end(), [&](qsizetype a, qsizetype b) {
        const QDateTime da = dateAncienne(contrats->valeur(a, QStringLiteral("DateDeb")));
        const QDateTime dbb = dateAncienne(contrats->valeur(b, QStringLiteral("DateDeb")));
        // Two contracts without a date compare as equal, as the sort requires, and keep their
        // order in the table.
        if (!da.isValid() || !dbb.isValid())
            return !da.isValid() && dbb.isValid();
        return da < dbb;
    });

    for (qsizetype i : ordre) {
        if (suivi.stop() || db.haltingError().isError())
            break;
        ++bilan.lus;
        const QString reference = contrats->texte(i, QStringLiteral("ReferenceAO"));
        suivi.dire(QStringLiteral("Reprise ") + reference);
        bool ok = false;
        const qint64 numCV = contrats->valeur(i, QStringLiteral("Num")).toLongLong(&ok);
        // An unreadable number is treated like an unknown one: both give constEnd, numSoc stays
        // invalid, and the contract joins those without a company.
        const auto cand = ok ? candidats.constFind(numCV) : candidats.constEnd();
        QVariant numSoc;
        // The takeover of the candidates keeps 20 characters of the surname in the contact.
        if (cand != candidats.constEnd() && !cand->first.isEmpty())
            numSoc = db.scalar(QStringLiteral("select NumSoc from Contacts where Nom = ? and Prenom = ? order by Num"),
                               {cand->first.left(20), cand->second});
        if (!numSoc.isValid() || numSoc.isNull()) {
            // Never the note of a candidate on another company: the contract is left out, and said.
            const QString qui = cand != candidats.constEnd()
                ? (cand->first + QLatin1Char(' ') + cand->second).trimmed()
                : QStringLiteral("candidat ") + contrats->texte(i, QStringLiteral("Num"));
            // With no name known, the number stands in for it, as in "aucune fiche pour candidat
            // 12".
            bilan.sansSociete << QStringLiteral("Affectation non reprise (aucune fiche pour ") + qui
                    + QStringLiteral(") : ") + reference;
            continue;
        }
        const QString texte = texteContrat(*contrats, i);
        const QDateTime debut = dateAncienne(contrats->valeur(i, QStringLiteral("DateDeb")));
        const QVariant quand = debut.isValid() ? QVariant(debut) : QVariant(QMetaType(QMetaType::QDateTime));
        // The same note is the same start date and the same first 100 characters.
        const QString motif = escapeLikeText(texte.left(100)) + QLatin1Char('*');
        // The undated case needs its own query because in SQL a comparison with NULL is never
        // true. Both look only at events of 'Planning', the user written by the insert below.
        const QVariant present = debut.isValid()
            ? db.scalar(QStringLiteral("select count(*) from Evenements where DateCreationEvt = ? and Utilisateur = 'Planning' "
                                       "and Detail like ?"),
                        {quand, motif})
            : db.scalar(QStringLiteral("select count(*) from Evenements where DateCreationEvt is null and "
                                       "Utilisateur = 'Planning' and Detail like ?"),
                        {motif});
        // A count returns a value even when nothing matches, so an invalid result means that the
        // query failed; the contract is skipped rather than perhaps written twice.
        if (!present.isValid())
            continue;
        if (present.toInt() > 0) {
            ++bilan.existants;
            continue;
        }
        // The start date fills both date columns; the search above reads it back from
        // DateCreationEvt, so that column must keep receiving it.
        if (db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                      "values (?, ?, ?, 'Planning', ?)"),
                       {numSoc, quand, quand, texte}))
            ++bilan.ajoutes;
    }
    return bilan;
}

}
