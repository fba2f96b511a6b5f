#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "database/Database.h"

// The chat between the users of one shared base, without its window FormTchat. There is no
// server: messages travel through the shared notice file Luma.dat (see NoticeFile.h), the
// data folder's in the embedded mode, the attachment folder's in MySQL mode. Every change is
// made under the notice file's lock and a message is appended to what the file holds at that
// moment, so a message written by another workstation meanwhile is never dropped; "cls"
// empties the file in place. The window shows the exchange text this class keeps.
namespace orv {

inline const QString kTchatTous = QStringLiteral("Tous");
// What the exchange text keeps of the file on a refresh, and after an own message.
inline constexpr int kTchatLongueurLue = 250;
inline constexpr int kTchatLongueurEcrite = 220;

// <Chemin>/Luma.dat, or in MySQL mode <ODBCcheminPJ without "(MySQL)">/Luma.dat.
QString fichierTchat(const QString& chemin, const QString& odbcCheminPJ, bool mysql);

// The chat entry: hh:mm, a blank, the writer's initials, " : ", "<recipient> > " unless the
// recipient is everybody, then the text (each blank line reduced to one line break).
QString entreeTchat(const QDateTime& at, const QString& utilisateur, const QString& destinataire,
                    const QString& texte);

// Keeps the last `limite` characters of an exchange text; when its first line break then
// begins before the 50th character, the cut line is dropped up to and with it (without any
// line break only the first character goes). Blank lines are then reduced to one break.
QString couperEchanges(const QString& texte, int limite);

// The exchange text a user sees of the file's bytes: every "§" is a line break, the tail of
// kTchatLongueurLue characters, and of the entries addressed to one user only those this
// user wrote (same initials) or receives.
QString vueTchat(const QByteArray& contenu, const QString& utilisateur);

// "cls", "effacer" or "clear" in any letter case, nothing around it.
bool estCommandeEffacer(const QString& message);

// The user list: "Tous" (picture 5), then each display name but the own firm's, empty ones
// and "Systeme", with picture 2 for a woman's first name and 1 otherwise.
struct UtilisateurTchat {
    QString nom;
    int icone = 1;
};
QList<UtilisateurTchat> utilisateursTchat(const QStringList& noms, const QString& raisonSociale);

// What the window shows of the chosen user.
struct InfoUtilisateurTchat {
    QString ordinateur;      // "Connecté sur <ComputerName>"
    QString profil;          // "Administrateur", "Utilisateur" or "Utilisateur non enregistré"
    QString derniereAction;  // "Dernière action à hh:mm:ss, <type>" or "Pas d'action…"
    bool profilLu = false;   // false: the labels of the profile keep what they showed
    bool actionLue = false;  // false: the last-action label keeps what it showed
};
// `typeAction` gives the action type of an event's text (null: no type written).
InfoUtilisateurTchat infoUtilisateurTchat(Database& db, const QString& nom, const QDateTime& maintenant,
                                          const std::function<QString(const QString&)>& typeAction);

// One chat window's state: its file, its user, the recipient and the exchange text.
class Tchat {
public:
    Tchat(QString fichier, QString utilisateur);

    const QString& fichier() const { return fichier_; }
    const QString& destinataire() const { return destinataire_; }
    void choisirDestinataire(const QString& nom) { destinataire_ = nom; }
    const QString& echanges() const { return echanges_; }

    // EcrireLog: appends the entry of `texte` for the current recipient under the file's
    // lock and shows what the file then holds. False when the file could not be written
    // (the message is then lost; the window goes on).
    bool EcrireLog(const QString& texte, const QDateTime& at);
    // Enter in the message box: a clear command empties the file and the exchange text,
    // any other text is sent as one line.
    bool envoyer(const QString& message, const QDateTime& at);
    // The refresh: reads the file when its date changed. True when the exchange text was
    // read again (the window then flashes it).
    bool rafraichir();

private:
    QString fichier_;
    QString utilisateur_;
    QString destinataire_ = kTchatTous;
    QString echanges_;
    QString derniereDate_;
};

}
