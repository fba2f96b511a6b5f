#pragma once
#include <QList>
#include <QString>
#include <QStringList>

// The query builder of the report window without its widgets: the tables, the ticked
// columns, a break column and one condition become a SELECT statement in the program's
// dialect, with the placeholder "parametre" where the parameter goes; and a saved line is
// loaded back into these choices.
namespace orv::reports {

// Operators of the condition, in the order of their buttons.
enum Operateur : int { Egal, Superieur, Inferieur, Contient, NeContientPas, SuperieurEgal, InferieurEgal, Different };
QString libelleOperateur(int op);

// The tables offered, in their base names.
const QStringList& tablesProposees();

struct Constructeur {
    QString table1, table2;
    QStringList champs1, champs2;          // the columns of each table, in order
    QList<bool> choisis1, choisis2;        // ticked, one per column
    QString cond1, cond2, rupture, libCond;
    int operateur = Egal;
    QString requete;

    // A table name as the boxes hold it: upper case below five characters, else proper case.
    static QString formeTable(const QString& nom);
    // Reads the table's columns into its list (1 or 2); false with the message "Cette table
    // n'est pas accessible sur cette base" when it cannot be read. The condition box empties.
    bool choisirTable(int numero, const QString& nom);
    // Rebuilds `requete` from the choices.
    void ConstruireRequete();
    // Ticks a column by name (exact) in list 1 or 2 and rebuilds.
    void cocher(int numero, const QString& champ, bool coche = true);
    // A column chosen from the pop-up list for a condition (1, 2) or the break (0).
    void choisirColonne(int boite, const QString& champ);
    // Empties everything (the window's "Nouveau rapport").
    void vider();
};

// The loading of a saved line into the builder: false when the line has fewer than three
// fields. `utilisateur` and `aujourdhui` give the proposed parameter.
struct Chargement {
    QString titre, libelle, requete, param;
};
bool chargerLigne(const QString& ligne, Constructeur& c, Chargement& sortie, const QString& utilisateur,
                  const QString& dateMoins5);

}
