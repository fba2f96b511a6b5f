#pragma once
#include <QString>
#include <QStringList>
#include <functional>

// The vacancy's own documents without the window. In the folder store they are the files of
// the vacancy's folder PJ/AO<n> of the data folder; in the database store they are the
// `DocumentsAo` rows of the vacancy, listed by the page ficpjao.html whose links add, open
// and delete them. Copies take safe base names, and a program, script or launcher is never
// started from a document.
namespace orv::documents_ao {

inline const QString MessageNonCree =
    QStringLiteral("Vous devez d'abord valider la créatin pour ajouter une pièce jointe");

// The vacancy's number as the card holds it (outer blanks removed); 0 when it is none.
qint32 numeroAO(const QString& num);

// The vacancy's folder in the folder store, created when missing; empty when it cannot be.
QString dossierAO(qint32 numAO);

// The files of the folder view, by name.
QStringList fichiersAO(qint32 numAO);

// "Ajouter" of the card: the chosen file (an empty path: cancelled) stored in the base for
// the database store, copied into the vacancy's folder under its safe base name otherwise
// (a file of that name replaced). False when nothing was added; a vacancy never saved gets
// the message and no dialog (`choisirFichier` is not called).
bool AjouterPJ(const QString& num, const std::function<QString()>& choisirFichier, bool fichiersEnBase);

// A link of the documents page for the vacancy `numAO`; true when the page must be written
// and shown again. Adding stores each chosen file in the order given; deleting asks first and
// removes a document of this vacancy only; opening fetches the copy and opens it with the
// program of its type unless it is a program or a launcher. The repair link does nothing.
bool commandePageAO(const QString& adresse, qint32 numAO, const std::function<QStringList()>& choisirFichiers);

// Opens a file listed in the vacancy's folder (only a name of that folder, never a path).
bool ouvrirFichierAO(qint32 numAO, const QString& nom);

}
