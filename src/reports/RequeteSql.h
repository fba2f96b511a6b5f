#pragma once
#include <QList>
#include <QString>

#include "database/Database.h"
#include "shared/Outcome.h"
#include "PagesResultat.h"

// Reading the statements users write or keep in the saved-report list: a small tokenizer
// that knows the dialect's literals, the owner restriction on companies, the table-name case
// fixes, and the checks that keep a report to reading. User statements run only on a
// read-only connection.
namespace orv::reports {

struct JetonSql {
    enum Genre { Mot, Litteral, IdentifiantCite, Nombre, Signe, Blanc };
    Genre genre = Signe;
    QString texte;
};

// The statement cut into tokens; joined again they give the text back unchanged.
QList<JetonSql> decouperSql(const QString& sql);

// The owner condition of a user with a service: companies without owner, owned by the user,
// or whose owner begins with the service. Values as literals of the dialect.
QString conditionProprietaire(const QString& utilisateur, const QString& service);

// Every companies table read by the statement (its FROM lists and joins, sub-selects
// included) becomes a derived table that carries `condition`, under the name or alias the
// statement gave it. Nothing else changes.
QString restreindreSocietes(const QString& sql, const QString& condition);

// The table names written in lower case ("societes", "evenements", "messages", "cvao",
// "finance", "contacts") in their real case, outside literals only.
QString corrigerCasseTables(const QString& sql);

// The word test of a statement to save or submit: "DELETE", "UPDATE ", "INSERT ", "ALTER " or
// "REFERENTIEL" anywhere in its upper-case form.
bool contientMotInterdit(const QString& sql);

// One statement, and a select: no ";" but at its end, its first word SELECT, no INTO.
bool estSelectionSeule(const QString& sql);

// A connection to the shared base on which nothing can be written: SQLite opened read-only
// with query_only, MariaDB a connection of its own inside START TRANSACTION READ ONLY. Open,
// or null (the reason in `erreur`).
Database connexionLectureSeule(QString* erreur = nullptr);

}

namespace orv::reports {

// What a query list page came to.
// `ok`: the statement ran; `errorText`: the database's text when it did not (or why it was
// not run).
struct ResultatRequete : Outcome {
    int enregistrements = 0; // records read
    bool chargee = false;    // the page was loaded for its preview
    PlanPage plan;           // where the rows lie in the page file (the window's parts)
};

// The query list page of `requete` under `titre`, read on `connexion` (the shared base when
// null): the page of ImprimerRequete, with what became of it.
ResultatRequete imprimerRequeteSur(const QString& titre, const QString& requete, Database connexion);

// The columns holding amounts of money: written with two decimals and summed exactly.
bool estColonneMonetaire(const QString& nom);

// State field of the statistics window: the action types selected in its list (texts).
inline const QString kListeActionsStats = QStringLiteral("FormStats.ListeActions");

}
