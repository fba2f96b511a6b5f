#pragma once
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

// Registration of the current user and computer in `Utilisateurs` and the load of the
// shared and personal settings.
//
// State written (orv::state()): settings by key (Settings.h), Droits, Utilisateur,
// MonService, Terminer; fields "Principale.NbSoc" (text), "Principale.ListeUtilisateurs"
// (QStringList), "Principale.PosteSynchro" (bool), "Accueil.Info" (splash text) and the
// menu entries' "Principale.<entry>.Enabled" (bool).
namespace orv {

class Database;
class Recordset;

void ChargerUtilisateurs();

// The names the windows offer the users from ("Principale.ListeUtilisateurs"): those given,
// in their order, and the current user's when none of them is it. relireListeUtilisateurs
// takes them from the rows of `Utilisateurs` again (apostrophes as blanks, as the rows are
// read at the start): a row another workstation renamed is announced
// (AnnoncesUtilisateurs), the current user's own row included, whose new name the program
// then holds; it returns the renames it announced, as (old, new) pairs.
void publierListeUtilisateurs(QStringList noms);
QList<std::pair<QString, QString>> relireListeUtilisateurs(Database& db);
// The same from rows the caller read (columns Num, UserName, ComputerName and Utilisateur, in
// the users' order), from the current row to the end.
QList<std::pair<QString, QString>> relireListeUtilisateurs(Recordset& rs);
// The users as the base holds them now, for a window about to offer them: a colleague who
// started on another workstation since this one did, or whom another workstation renamed,
// is there under her name. The list the program held when the base cannot be read.
QStringList utilisateursAJour();

// Told when a user row was renamed, once the program state holds the new name (the current
// user's own name when the row was hers, and the list of users): the windows that hold a
// list of users of their own take it again, and those that show a user by the old name show
// the new one.
class AnnoncesUtilisateurs : public QObject {
    Q_OBJECT
public:
    static AnnoncesUtilisateurs& instance();
signals:
    void utilisateurRenomme(const QString& ancien, const QString& nouveau);
    // The list of users the program offers changed (a colleague joined, left or was renamed):
    // a window that holds a copy of it takes it again.
    void listeChangee();
    // The current user's rights changed (set elsewhere by an administrator): what the program
    // shows or greys by them is drawn again.
    void droitsChanges();
    // Shared settings another workstation saved were taken (their keys).
    void parametresPartagesRepris(const QStringList& cles);
};

// The context-menu entries the current user's rights enable ("Principale.<entry>.Enabled").
void activerEntreesSelonDroits();
// This workstation's user row's rights text read again (`droitsLigne`, null for a row without):
// when it is not the text this copy last read, the program takes the rights as a start would
// take them from it (an empty text the 17 flags of a new user, a text of 10 characters or fewer
// the default), the entries they enable follow and droitsChanges() is told. Whether the
// program's rights changed.
bool reprendreDroits(const QVariant& droitsLigne);

// The attachment folder of this workstation, from the setting "ODBCcheminPJ" of the user's row
// when that folder is usable here, else chosen for this workstation (run by ChargerUtilisateurs).
void dossierPJDuPoste();
// The attachment folder this workstation's user chose (a folder, or one marked "(MySQL)" for
// documents kept in the base): the setting, saved in the user's row, the workstation's own
// choice for the next starts, and on a MySQL base the data folder when the folder is here.
void choisirDossierPJDuPoste(const QString& dossierPJ);

// "~" and the display name of each other user who hides the calendar.
QString UtilisateursAgendaMasque();

}
