#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// The shared notice file Luma.dat of the data folder, through which the workstations greet
// each other and see the chat (footer FormBasDePage). Several copies and workstations
// append to it at once: every change is made under an exclusive lock on the file, and an
// over-long file is emptied in place rather than deleted, so a writer that has it open
// never writes into a file that no longer exists.
namespace orv {

inline constexpr qint64 kTailleMaxEcriture = 10000;  // emptied before a notice is appended
inline constexpr qint64 kTailleMaxLecture = 3000;    // emptied by every footer poll

QString fichierNotices(const QString& chemin);  // <chemin>/Luma.dat

// The entry of a notice: hh:mm, a blank, the initials of `utilisateur`, " : " and the text
// with every CR LF CR LF reduced to one CR LF.
QString entreeNotice(const QDateTime& at, const QString& utilisateur, const QString& texte);

// Appends the entry as one line (CR LF, Windows-1252). Returns false on failure (the
// notice is then lost, silently for the user).
bool ajouterNotice(const QString& fichier, const QString& entree);

// Empties the file under the lock when it is larger than `limite`.
void limiterNotices(const QString& fichier, qint64 limite);

// What a footer shows of the file's last line, for its user.
struct NoticeAffichee {
    QString texte;          // the line shown ("" hides a message between two other users)
    bool ouvrirTchat = false;  // a chat line addressed to this user
};
NoticeAffichee noticePourUtilisateur(const QString& derniereLigne, const QString& utilisateur);

// The last line of the file (Windows-1252 or UTF-8); "" for an empty or missing file.
QString derniereLigneNotices(const QString& fichier);

// The modification date as the footer remembers it ("" when the file is missing).
QString dateNotices(const QString& fichier);

// FormBasDePage.EcrireLog: appends a notice of the current user to Luma.dat of the data
// folder and shows it in this footer. Failures are silent.
void EcrireLog(const QString& texte);

// The footer window shows the line written by EcrireLog and remembers the file's date.
using NoticeShownHandler = std::function<void(const QString& entree)>;
NoticeShownHandler setNoticeShownHandler(NoticeShownHandler handler);

}
