#pragma once
#include <QString>
#include <QStringList>

// The two senders that hand the message to the desktop mail client instead of a server
// (TypeEnvoi 0 and 1): `xdg-email` is started with an argument list, never through a
// shell: "--attach" and the absolute path of each attachment, then one "mailto:" address
// in which every value (To, Cc, Bcc, subject, body) is percent-encoded, so that no value
// acts as an option or as another field. The client opens a new message for the user to
// check and send. What the client cannot be told (the sending account, the priority, the
// receipts, sending without its window, whether the user cancelled) is not passed; the
// result is true when the client was started.
namespace orv {

// TypeEnvoi 0: the HTML body goes as text (a body without "<BODY" as it stands).
bool EnvoyerParOutlook(const QString& emetteur, const QString& destinataires, const QString& sujet,
                       const QString& corpsHtml, const QString& piecesJointes, const QString& copies,
                       const QString& copiesCachees, bool hautePriorite, bool accuseReception, bool avisLecture);

// TypeEnvoi 1: the text body, reshaped as a note (see texteNoteMapi).
bool EnvoyerParMAPI(const QString& destinataires, const QString& copies, const QString& sujet,
                    const QString& corpsTexte, const QString& piecesJointes, const QString& copiesCachees,
                    bool avisLecture);

// The note text of a text body: one leading and one trailing CR LF removed, double spaces
// made single, every line break doubled when the text holds no empty line.
QString texteNoteMapi(const QString& texte);

// The "mailto:" address of a message (addresses only; every value percent-encoded).
QString adresseMailto(const QString& destinataires, const QString& copies, const QString& copiesCachees,
                      const QString& sujet, const QString& corps);
// The arguments given to xdg-email; false (and `erreur`) when an attachment is missing.
bool argumentsXdgEmail(const QString& mailto, const QString& piecesJointes, QStringList& arguments,
                       QString& erreur);

}
