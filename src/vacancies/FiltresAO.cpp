// The commands that choose which vacancies the tree lists and how it groups them: the filter
// menu, the owners sub-menu and its filling, the reset label, the grouping options and the
// search box. Each ends with a rebuild, except the filling of the owners sub-menu.
#include "shared/settings/KeysPoste.h"
#include "vacancies/ListeAO.h"

#include "database/FilterLiteral.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

namespace orv {

// Access dialect: the database layer turns the day arithmetic and the wildcards into each
// engine's own form, on the program's clock.
const QString ListeAO::Filtre5Derniers = QStringLiteral(" and ao.DateCreation > Now() - 6 ");
// Like its siblings, this fragment starts with " and" because InitListeAO appends it straight
// after the join condition of its where clause.
const QString ListeAO::FiltreMoins30 = QStringLiteral(" and ao.DateCreation > Now() - 30 ");
const QString ListeAO::FiltreMoins60 = QStringLiteral(" and ao.DateCreation > Now() - 60 ");
// There is no lower bound, so open vacancies whose deadline has already passed are listed as well
// as those due in the coming days.
const QString ListeAO::FiltreEcheance5Jours = QStringLiteral(" and Datelimite < Now() + 6 and EtatAO like '*ouvert*' ");

// The filter is one text that setFiltreAO replaces whole, so choosing a period drops the owners
// clause from the query while the ticks in the owners sub-menu stay as they were. The text must be
// stored before InitListeAO, which reads it back when it builds its query.
void ListeAO::MenuAO5derniers_Click()
{
    setFiltreAO(Filtre5Derniers);
    InitListeAO();
}

void ListeAO::MenuAOMoins30_Click()
{
    setFiltreAO(FiltreMoins30);
    InitListeAO();
}

void ListeAO::MenuAOMoins60_Click()
{
    setFiltreAO(FiltreMoins60);
    InitListeAO();
}

void ListeAO::MenuAOmoins5Jours_Click()
{
    setFiltreAO(FiltreEcheance5Jours);
    InitListeAO();
}

void ListeAO::MenuAOouverts_Click()
{
    // The open and closed switches are not part of the SQL filter: ajouterPoste tests them row by
    // row during the rebuild, so the stored filter text stays untouched.
    e_.MenuAOouverts = !e_.MenuAOouverts;
    InitListeAO();
}

void ListeAO::MenuAOClos_Click()
{
    e_.MenuAOClos = !e_.MenuAOClos;
    InitListeAO();
}

void ListeAO::MenuAONonRepondus_Click()
{
    // Switching this off also makes InitListeAO show the reset label as "Réinitialiser".
    e_.MenuAONonRepondus = !e_.MenuAONonRepondus;
    InitListeAO();
}

void ListeAO::MenuAOAttenteReponse_Click()
{
    e_.MenuAOAttenteReponse = !e_.MenuAOAttenteReponse;
    InitListeAO();
}

void ListeAO::MenuAOTous_Click()
{
    e_.MenuAOTous = !e_.MenuAOTous;
    e_.MenuAOTousLibelle = e_.MenuAOTous ? QString::fromUtf8("Tout décocher") : QStringLiteral("Tout cocher");
    // The new state is copied to all entries, the first one included, before the clause is built
    // from them. Unticking everything therefore gives the clause for no owner, not an empty
    // filter.
    for (EntreeProprietaire& p : e_.MenuAOUtilisateur)
        p.coche = e_.MenuAOTous;
    setFiltreAO(ClauseUtilisateursAO());
    InitListeAO();
}

void ListeAO::MenuAOUtilisateur_Click(int index)
{
    // An index that matches no entry leaves both the ticks and the tree alone.
    if (index < 0 || index >= e_.MenuAOUtilisateur.size())
        return;
    e_.MenuAOUtilisateur[index].coche = !e_.MenuAOUtilisateur[index].coche;
    ActualiserMenuAOTous();
    setFiltreAO(ClauseUtilisateursAO());
    InitListeAO();
}

void ListeAO::ToutAfficherAO_Click()
{
    // The search text has to go first: while it is not empty, InitListeAO leaves the filter out of
    // its query and the owners chosen below would have no effect.
    setRechercheAO(QString());
    e_.ToutAfficherAO = QStringLiteral("Postes");
    e_.MenuAOouverts = true;
    e_.MenuAONonRepondus = true;
    e_.MenuAOAttenteReponse = true;
    e_.MenuAOClos = false;
    // MenuAOTous_Click inverts this flag, so it must be false here for the call below to tick all
    // owners rather than untick them.
    e_.MenuAOTous = false;
    // Raw: the box read as a number: only "1" is on here, "-1" and "Vrai" are not.
    if (state().settingInt(keys::TousAO) == 1) {
        MenuAOTous_Click();
        return;
    }
    const QString moi = state().Utilisateur;
    bool entreeAMoi = false;
    // Entry 0 stands for vacancies without a particular owner and is ticked separately below, so
    // the search for the user's own entry starts at 1.
    for (int i = 1; i < e_.MenuAOUtilisateur.size(); ++i) {
        e_.MenuAOUtilisateur[i].coche = e_.MenuAOUtilisateur[i].libelle.compare(moi, Qt::CaseInsensitive) == 0;
        entreeAMoi = entreeAMoi || e_.MenuAOUtilisateur[i].coche;
    }
    e_.MenuAOUtilisateur[0].coche = true;
    ActualiserMenuAOTous();
    // The default lists the user's own vacancies also before the owners menu has an entry
    // for them (no vacancy of theirs yet): the first one they create shows at once.
    setFiltreAO(ClauseUtilisateursAO(entreeAMoi || moi.isEmpty() ? QStringList() : QStringList{moi}));
    InitListeAO();
}

void ListeAO::TriAO_Click(int option)
{
    // An option outside 0 to 2 keeps the current grouping, but the tree is still rebuilt.
    if (option >= 0 && option <= 2)
        e_.TriAO = option;
    InitListeAO();
}

void ListeAO::RechercheAO_KeyDown(int keyCode)
{
    // Key code 13 is Enter. Other keys do nothing here, so typing does not start a query at each
    // letter.
    if (keyCode == 13)
        InitListeAO();
}

void ListeAO::LoupeAO_Click()
{
    InitListeAO();
}

// Turns the ticked entries into one condition on the owner. With entry 0 and one user ticked it
// holds three comparisons joined by "or": "Tous", the empty owner and that user. The parentheses
// keep those alternatives from loosening the join condition that precedes them. Names in enPlus
// are added without needing a menu entry.
QString ListeAO::ClauseUtilisateursAO(const QStringList& enPlus) const
{
    QStringList proprietaires;
    if (!e_.MenuAOUtilisateur.isEmpty() && e_.MenuAOUtilisateur[0].coche)
        proprietaires << QStringLiteral("Tous") << QStringLiteral("");
    for (int i = 1; i < e_.MenuAOUtilisateur.size(); ++i)
        if (e_.MenuAOUtilisateur[i].coche)
            proprietaires << e_.MenuAOUtilisateur[i].libelle;
    proprietaires << enPlus;
    // With nothing ticked a condition is still required, since an empty text would mean no filter
    // and list all owners.
    if (proprietaires.isEmpty())
        return QStringLiteral(" and (Utilisateur = '1') ");
    QStringList comparaisons;
    for (const QString& p : proprietaires)
        comparaisons << QStringLiteral("Utilisateur = ") + filterLiteral(p);
    return QStringLiteral(" and (") + comparaisons.join(QStringLiteral(" or ")) + QStringLiteral(") ");
}

void ListeAO::ActualiserMenuAOTous()
{
    int coches = 0;
    for (const EntreeProprietaire& p : e_.MenuAOUtilisateur)
        if (p.coche)
            ++coches;
    // Entry 0 counts too, so the flag is true only when it and all the users are ticked; a single
    // unticked entry turns the label back to "Tout cocher". The label names what the next click
    // will do, not the present state.
    e_.MenuAOTous = coches == e_.MenuAOUtilisateur.size();
    e_.MenuAOTousLibelle = e_.MenuAOTous ? QString::fromUtf8("Tout décocher") : QStringLiteral("Tout cocher");
}

// Refills the owners sub-menu from the vacancies of the last 365 days. The old entries are
// replaced only once the query has opened, so a failure leaves the menu usable. The stored filter
// is not touched.
void ListeAO::ChargerUtilisateursAO()
{
    Database db = base_();
    if (!db) {
        JournaliserErreur(QStringLiteral("Charger utilisateurs AO"), 0, QStringLiteral("Base inaccessible"));
        return;
    }
    Recordset rs;
    // Each engine gets a query in its own dialect, marked by the StatementForm. The Access one
    // also accepts vacancies without a creation date.
    if (db.isMySql()) {
        rs = db.openRecordset(QStringLiteral("Select distinct Utilisateur from AO where DateCreation > CURDATE()- INTERVAL 365 "
                                             "DAY and Utilisateur <> 'Tous'"),
                              {}, ReadOnly, StatementForm::MySql);
        if (!rs.isOpen()) {
            const DbError err = db.lastError();
            JournaliserErreursAdo(QStringLiteral("ChargerUtilisateursAO"),
                                  {DriverError{err.description, QStringLiteral("MySQL"),
                                               err.nativeCode.toInt(), QString()}});
            AfficherMessage(QString::fromUtf8("Problème lors de la récupération liste utilisateurs AO"), 0);
            return;
        }
    } else {
        rs = db.openRecordset(QStringLiteral("Select distinct AO.Utilisateur from AO where (DateCreation > Now() - 365 or "
                                             "DateCreation Is Null) and Utilisateur <> 'Tous' and Utilisateur <> ''"),
                              {}, ReadOnly, StatementForm::Access);
        if (!rs.isOpen()) {
            const DbError err = db.lastError();
            JournaliserErreur(QStringLiteral("Charger utilisateurs AO"), err.number, err.description);
            return;
        }
    }

    // Ticks made earlier are not carried over: a refill starts with entry 0 ticked and, below, the
    // current user's own entry.
    e_.MenuAOUtilisateur = {{liste_ao::TousSansResp, true}};
    const bool restreint = ADroit(17);
    const QString moi = state().Utilisateur;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString nom = rs.text(0);
        if (restreint && !PeutVoir(nom))
            continue;
        // Also drops the empty owner, which the MySQL query does not exclude and which entry 0
        // already covers.
        if (nom.size() < 2)
            continue;
        e_.MenuAOUtilisateur << EntreeProprietaire{NomPropre(nom), nom.compare(moi, Qt::CaseInsensitive) == 0};
    }
    rs.Close();
    // Must follow the filling, because the flag and its label depend on the number of entries as
    // well as on the ticks.
    ActualiserMenuAOTous();
}

}
