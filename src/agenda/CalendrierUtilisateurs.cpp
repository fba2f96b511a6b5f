/*
 * Builds the list of users the calendar offers, picks their icon, and opens the company behind a
 * planning line. Without a service, the names come from a field already in memory; with one, they
 * come from the Utilisateurs table and pass PeutVoir. Both routes end with the same test against
 * the hidden names.
 */
#include "agenda/Calendrier.h"

#include "agenda/CalendarHooks.h"
#include "database/SharedDatabase.h"
#include "shared/FormProspectFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <QRegularExpression>

namespace orv::agenda {

bool calendrierMasque(const QString& nom, const QString& agendaInvisible)
{
    // Whole names: a user whose name lies inside a hidden user's name stays listed.
    return !nom.isEmpty() && agendaInvisible.split(QLatin1Char('~'), Qt::SkipEmptyParts).contains(nom);
}

QStringList utilisateursCalendrier()
{
    const ProgramState& st = state();
    const QString courant = st.Utilisateur;
    const QString masques = st.fieldText(fields::Principale::vAgendaInvisible);
    QStringList noms;
    if (st.MonService.isEmpty()) {
        for (const QString& n : st.field(fields::Principale::ListeUtilisateurs).toStringList()) {
            if (n.isEmpty())
                continue;
            // The current user stays listed even when their own name is among the hidden ones.
            if (n == courant || !calendrierMasque(n, masques))
                noms << n;
        }
        return noms;
    }
    Database db = OuvrirBase();
    if (db.isNull())
        return noms;
    BaseCommune() = db;
    // Rows are gathered first and filtered after the inner block, so PeutVoir runs once the
    // recordset is gone.
    QList<std::pair<QString, QString>> lignes;
    {
        Recordset rs = db.openRecordset(QStringLiteral("Select Utilisateur, Parametres from Utilisateurs"), {},
                                        ReadOnly);
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
            const QString p = rs.text(QStringLiteral("Parametres"));
            QString service;
            const qsizetype i = p.indexOf(u"MonService=");
            if (i >= 0) {
                // 11 is the length of "MonService="; the value runs to the next CR LF, or to the
                // end of the text. Without the key, the service stays empty.
                service = p.mid(i + 11);
                const qsizetype fin = service.indexOf(QStringLiteral("\r\n"));
                if (fin >= 0)
                    service.truncate(fin);
            }
            lignes.append({rs.text(QStringLiteral("Utilisateur")), service});
        }
    }
    for (const auto& [nom, service] : lignes) {
        if (!PeutVoir(service))
            continue;
        if (nom == courant || !calendrierMasque(nom, masques))
            noms << nom;
    }
    return noms;
}

int iconeUtilisateur(const QString& nom)
{
    if (nom == u"Systeme" || nom == u"Reprise")
        return 3;
    QString prenom = nom;
    const qsizetype blanc = nom.indexOf(QLatin1Char(' '));
    // If EstPrenom accepts Marie, "Marie Dupont" gives Marie. Otherwise all that follows the first
    // space is tested, so "Dupont Marie" gives Marie too.
    if (blanc >= 0) {
        const QString premier = nom.left(blanc);
        prenom = EstPrenom(premier) ? premier : nom.mid(blanc + 1);
    }
    return EstPrenomFeminin(prenom) ? 2 : 1;
}

void Calendrier::ouvrirLignePlanning(int ligne)
{
    if (ligne < 0 || ligne >= listePlanning.size())
        return;
    const qint32 n = listePlanning[ligne].numSoc;
    if (calendarHooks().afficherSociete)
        calendarHooks().afficherSociete(n);
    if (state().fieldText(fields::FormProspect::Categorie) != u"CANDIDATS")
        return;
    Database db = OuvrirBase();
    if (db.isNull())
        return;
    // The sort puts the lowest number first when a company has several CV rows.
    const QVariant cv = db.scalar(QStringLiteral("Select Num from CV where NumSoc = ? order by Num"), {n});
    if (cv.isValid() && !cv.isNull() && calendarHooks().afficherCandidat)
        calendarHooks().afficherCandidat(cv.toInt());
}

}
