/*
 * Reads and writes rows of the Utilisateurs table for the users page, working through the named
 * controls of an EditionParametres instead of widgets. The list is filled first, with the row's
 * Num as item data; the selected Num then loads a row into the page's fields, and deletion uses
 * the same Num. Saving instead finds the row by the UserName and ComputerName held in those
 * fields, so a row must have been shown before it can be written. The name remembered at display
 * time tells the save whether there is a rename, which then spreads to the program's state, the
 * list and its listeners.
 */
#include "users/GestionUtilisateurs.h"

#include "database/SharedDatabase.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysPoste.h"
#include "shared/TextForms.h"
#include "users/EditionParametres.h"
#include "users/Rights.h"
#include "users/Settings.h"
#include "users/Users.h"

namespace orv {

namespace {

const QString kUtilisateursCrLf = QStringLiteral("\r\n");
// The equals sign belongs to the key, so a prefix match covers the complete setting name and the
// value starts right after it.
const QString kCleService = QStringLiteral("MonService=");
const QString kCleCalendrier = QString::fromUtf8("CalendrierMasquéPourAutrui=");

QString uu(const char* s) { return QString::fromUtf8(s); }

// Whether the page's fields show the current user's own row.
bool ligneCourante(const EditionParametres& e)
{
    // Both parts must match, since the same user name on another computer is a separate row. The
    // answer comes from the page's fields, so these must be filled before calling it.
    return e.texte(uu("UserName")) == nomUtilisateurWindows() && e.texte(uu("ComputerName")) == nomOrdinateur();
}

// Gives an invalid QVariant when no item is selected or the index has no item data; callers test
// isValid before using it in a query.
QVariant numSelectionne(const EditionParametres& e)
{
    const Controle& l = e.controle(uu("ListeUtilisateurs"));
    if (l.indice < 0 || l.indice >= l.donnees.size())
        return {};
    return l.donnees[l.indice];
}

// A row renamed takes effect at once: the current user writes CVs, messages, vacancies and
// events under her new name when the row was hers, every list of users offers the new name,
// and the page shows the row as it is now stored.
void appliquerNouveauNom(EditionParametres& e, Database& db, const QString& ancien, const QString& nouveau)
{
    if (ligneCourante(e)) {
        AppliquerParametre(keys::Utilisateur.text(), nouveau);
        // The identity page shows the name the program now holds; a later save copies it as is.
        e.setTexte(keys::Utilisateur.text(), state().Utilisateur);
    }
    // The list read again announces the rename, unless its row was not read before.
    const bool annonce = relireListeUtilisateurs(db).contains(std::pair(ancien, nouveau));
    // Taken before the reload, which empties the list. The list is sorted by name, so a renamed
    // row may come back at another position and has to be found again by its Num.
    const QVariant num = numSelectionne(e);
    ChargerListeUtilisateurs(e);
    const Controle& liste = e.controle(uu("ListeUtilisateurs"));
    const qsizetype i = liste.donnees.indexOf(num);
    if (i >= 0)
        e.setIndice(uu("ListeUtilisateurs"), int(i));
    if (!annonce)
        emit AnnoncesUtilisateurs::instance().utilisateurRenomme(ancien, nouveau);
}

}

void ChargerListeUtilisateurs(EditionParametres& e)
{
    // Cleared before the base is opened: if the opening fails, the list stays empty and the
    // caption keeps its former count.
    e.viderListe(uu("ListeUtilisateurs"));
    Database db = OuvrirBase();
    if (!db)
        return;
    Recordset rs = db.openRecordset(uu("Select Num, Utilisateur, ComputerName from Utilisateurs order by Utilisateur"));
    // The users are the rows of a workstation: the shared rows ("Systeme", and any other
    // without a computer, or none at all) are listed but not counted.
    int utilisateurs = 0;
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
        // A row "Dupont" on "PC1" is listed as "Dupont sur PC1", and a row without a computer by
        // its name alone. With two rows of the first kind and one of the second, the list has
        // three items and the caption says (2).
        const QString nom = rs.text(uu("Utilisateur"));
        const QString poste = rs.text(uu("ComputerName"));
        e.ajouterElement(uu("ListeUtilisateurs"), poste.isEmpty() ? nom : nom + uu(" sur ") + poste,
                         rs.toLong(uu("Num")));
        if (!poste.isEmpty())
            ++utilisateurs;
    }
    rs.Close();
    e.setTexte(uu("Label5(93)"), uu("Utilisateurs identifiés (") + QString::number(utilisateurs) + QLatin1Char(')'));
}

void afficherUtilisateur(EditionParametres& e)
{
    const QVariant num = numSelectionne(e);
    if (!num.isValid())
        return;
    Database db = OuvrirBase();
    if (!db)
        return;
    Recordset rs = db.openRecordset(uu("Select * from Utilisateurs where Num = ?"), {num});
    if (!rs.isOpen() || rs.Eof())
        return;
    // These two fields are set first because ligneCourante, called further down, compares them
    // with the Windows session to decide what may be edited.
    e.setTexte(uu("ComputerName"), rs.text(uu("ComputerName")));
    e.setTexte(uu("UserName"), rs.text(uu("UserName")));
    e.setTexte(uu("NomUtilisateur"), rs.text(uu("Utilisateur")));
    e.setTexte(uu("DateConnexion"), rs.isNull(uu("DateConnexion")) ? QString()
                                                                  : generalDateText(rs.toDateTime(uu("DateConnexion"))));
    const QString parametres = rs.text(uu("Parametres"));
    QString service;
    const qsizetype p = parametres.indexOf(kCleService);
    // For "MonService=COMPTA\r\n" at the start of the text, debut is 11 and fin is 17, so six
    // characters are taken: "COMPTA". Without a closing line break the value runs to the end of
    // the text; without the key the service is shown empty.
    if (p >= 0) {
        const qsizetype debut = p + kCleService.size();
        const qsizetype fin = parametres.indexOf(kUtilisateursCrLf, debut);
        service = parametres.mid(debut, fin < 0 ? -1 : fin - debut);
    }
    e.setTexte(uu("Service"), service);
    e.setEtat(uu("CalendrierMasquéPourAutrui"), parametres.contains(kCleCalendrier + QLatin1Char('1')) ? 1 : 0);
    // A row with no stored rights is shown with the default ones, and the next save writes what
    // the list then shows into the row.
    QString droits = rs.text(uu("Droits"));
    if (droits.isEmpty())
        droits = kDroitsNouvelUtilisateur;
    // Positions follow the order of the list: "1;0;1;" selects the first and third entries.
    // Entries beyond the stored text count as not selected, and surplus pieces are ignored.
    const QStringList positions = droits.split(QLatin1Char(';'));
    const int n = e.controle(uu("ListeDroits")).elements.size();
    for (int i = 0; i < n; ++i)
        e.setSelection(uu("ListeDroits"), i, positions.value(i) == QLatin1String("1"));
    // Nobody edits the shared row's rights or their own.
    const bool droitsModifiables = e.texte(uu("UserName")) != QLatin1String("Systeme") && !ligneCourante(e);
    e.setActif(uu("ListeDroits"), droitsModifiables);
    const QString privilegie = nomUtilisateurPrivilegie();
    // The privileged name is compared with the Utilisateur control, not with the row displayed
    // (NomUtilisateur). The empty test keeps an installation without such a name from matching an
    // empty control. This enabled state also decides whether the save touches Parametres.
    e.setActif(uu("Service"), droitsModifiables || (!privilegie.isEmpty() && e.texte(uu("Utilisateur")) == privilegie));
    // The reference for the next save: a NomUtilisateur that differs from it is treated as a
    // rename.
    e.nomPrecedent = e.texte(uu("NomUtilisateur"));
    rs.Close();
}

// Removes the selected row from Utilisateurs after confirmation; events, CVs and other records
// carrying the user's name are left as they are.
void supprimerUtilisateur(EditionParametres& e)
{
    const QVariant num = numSelectionne(e);
    if (!num.isValid())
        return;
    if (e.texte(uu("UserName")) == QLatin1String("Systeme") || ligneCourante(e)) {
        AfficherMessage(uu("Vous ne pouvez pas vous supprimer."), 0);
        return;
    }
    if (AfficherMessage(uu("Confirmez-vous la suppression de cet Utilisateur ?"), 4) != ReponseOui)
        return;
    Database db = OuvrirBase();
    if (db)
        db.execute(uu("Delete from Utilisateurs where Num = ?"), {num});
    // With ComputerName empty, a following save stops at its request to select a user instead of
    // addressing the deleted row.
    for (const char* n : {"ComputerName", "UserName", "NomUtilisateur", "DateConnexion"})
        e.setTexte(uu(n), QString());
    ChargerListeUtilisateurs(e);
}

// Carries the box into the program's own setting when the row shown is the current user's. For
// another user's row the setting stays unchanged, and the box is stored by
// ecrireUtilisateurSelectionne in that row's Parametres.
void masquageCalendrier(EditionParametres& e)
{
    ProgramState& st = state();
    const QString cle = keys::CalendrierMasquePourAutrui;
    const int etat = e.etat(cle);
    // Raw: the box's state compared as a number, as the control holds it.
    if (etat == st.settingInt(cle))
        return;
    if (ligneCourante(e) && e.texte(uu("Utilisateur")) == st.Utilisateur)
        st.setSetting(cle, QString::number(etat));
}

// Sets one "key=value" line in a text of CRLF-ended lines and keeps the others in order. With key
// "MonService=", valeurRemplacee "B" and valeurAjoutee "b", "MonService=A\r\nX=1\r\n" becomes
// "MonService=B\r\nX=1\r\n", while an empty text becomes "MonService=b\r\n". An added line gets no
// break before it, so the text received must be empty or end with one.
QString remplacerLigneParametre(const QString& texte, const QString& cle, const QString& valeurRemplacee,
                                const QString& valeurAjoutee)
{
    if (!texte.contains(cle))
        return texte + cle + valeurAjoutee + kUtilisateursCrLf;
    QStringList lignes = texte.split(kUtilisateursCrLf);
    // The text ends with a line break: its empty last piece is no line, or every save
    // would add one more empty line.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    QString out;
    for (const QString& l : lignes) {
        out += l.startsWith(cle) ? cle + valeurRemplacee : l;
        out += kUtilisateursCrLf;
    }
    return out;
}

// Returns false when the service is refused as a number, and true otherwise, even when nothing was
// written because no user is selected, the name is reserved or the base did not open. These checks
// come before the first write, so a refusal leaves the row untouched.
bool ecrireUtilisateurSelectionne(EditionParametres& e)
{
    if (e.texte(uu("ComputerName")).isEmpty()) {
        AfficherMessage(uu("Veuillez d'abord sélectionner un Utilisateur"), 0);
        return true;
    }
    const QString forme = NormaliserMajuscules(e.texte(uu("UserName")));
    if (forme == QLatin1String("SYSTEME") || forme == QLatin1String("SYSTEM")) {
        AfficherMessage(uu("Vous ne pouvez pas prendre ce nom"), 0);
        return true;
    }
    const QString service = e.texte(uu("Service"));
    if (ValeurNumerique(service) > 0) {
        AfficherMessage(uu("Le service de rattachement ne peut être un nombre"), 0);
        return false;
    }
    QString droits;
    const Controle& liste = e.controle(uu("ListeDroits"));
    // One mark per list entry, in list order, each followed by a semicolon: the form
    // afficherUtilisateur splits again.
    for (bool choisi : liste.selection)
        droits += choisi ? QStringLiteral("1;") : QStringLiteral("0;");

    Database db = OuvrirBase();
    if (!db)
        return true;
    const QString userName = e.texte(uu("UserName"));
    const QString poste = e.texte(uu("ComputerName"));
    const QString nouveau = e.texte(uu("NomUtilisateur"));
    const QString ancien = e.nomPrecedent;
    bool renommee = false;
    if (nouveau != ancien) {
        JournalActivite(uu("Changement nom utilisateur (prec :") + ancien + uu(" Nouveau:") + nouveau);
        // A colleague's row renamed from this page is spoken of as hers, not the reader's.
        const QString question =
            (ligneCourante(e)
                 ? Traduire(uu("Vous avez changé votre nom d'utilisateur. Souhaitez vous modifier tous les évènements déjà "
                               "créés à votre nom sous ce nouveau nom ? "))
                 : Traduire(uu("Vous avez changé le nom d'utilisateur de ")) + ancien
                       + Traduire(uu(". Souhaitez-vous modifier tous les évènements déjà créés à son nom sous ce nouveau nom ? ")))
            + kUtilisateursCrLf + Traduire(uu("Ancien nom : ")) + ancien + kUtilisateursCrLf
            + Traduire(uu("Nouveau nom : ")) + nouveau;
        // Answering no still renames the row; existing records then stay under the old name. The
        // updates match on the name alone, so they take in every record bearing it, whichever
        // workstation's row it came from.
        if (AfficherMessage(question, 4) == ReponseOui) {
            JournalActivite(uu("Changement nom utilisateur (actions réaffectées)"));
            db.execute(uu("Update Evenements set Utilisateur = ? where Utilisateur = ?"), {nouveau, ancien});
            db.execute(uu("Update AO set Utilisateur = ? where Utilisateur = ?"), {nouveau, ancien});
            db.execute(uu("Update CV set Utilisateur = ? where Utilisateur = ?"), {nouveau, ancien});
            db.execute(uu("Update Societes set Proprietaire = ? where Proprietaire = ?"), {nouveau, ancien});
        }
        renommee = db.execute(uu("Update Utilisateurs set Utilisateur = ? where UserName = ? and ComputerName = ?"),
                              {nouveau, userName, poste});
        // Moves the reference on, so saving again without another edit does not ask the question a
        // second time.
        e.nomPrecedent = nouveau;
    }
    db.execute(uu("Update Utilisateurs set Droits = ? where UserName = ? and ComputerName = ?"),
               {droits, userName, poste});
    // When Service is disabled, Parametres is left alone entirely, the calendar line included.
    if (e.actif(uu("Service"))) {
        Recordset rs = db.openRecordset(uu("Select Num, Parametres from Utilisateurs where UserName = ? and ComputerName = ?"),
                                        {userName, poste});
        if (rs.isOpen() && !rs.Eof()) {
            const QVariant num = rs.value(uu("Num"));
            QString texte = rs.text(uu("Parametres"));
            rs.Close();
            // The two replacements are chained on the same text, so both lines go out in a single
            // update and the row's other settings are preserved.
            texte = remplacerLigneParametre(texte, kCleService, service.toUpper(), service);
            const QString masque = QString::number(e.etat(uu("CalendrierMasquéPourAutrui")));
            texte = remplacerLigneParametre(texte, kCleCalendrier, masque, masque);
            db.execute(uu("Update Utilisateurs set Parametres = ? where Num = ?"), {texte, num});
        }
    }
    // Once the row holds everything the page shows: the page then reads it back.
    if (renommee)
        appliquerNouveauNom(e, db, ancien, nouveau);
    db.close();
    return true;
}

}
