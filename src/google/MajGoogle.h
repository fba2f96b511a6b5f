#pragma once
#include <QDateTime>
#include <QString>

// The older way of sending events to Google, kept for the update window (FormMAJGoogle, which
// nothing opens): the ClientLogin account check and the hand-over of one event to the
// external program "Sync/LCGCal" of the program folder. Google closed ClientLogin: its
// address is an installation setting, empty by default (the check then reports the transfer
// error). The password reaches the external program on its standard input, never on its
// command line.
namespace orv::google {

// The account check: true when the answer's headers do not hold "403 For".
bool TestIndentificationGoogle();
// Writes the event file "EvtGoogle<num>.txt" in the private temporary folder and starts the
// external program when it exists; always false.
bool MajEvtGoogle(qint32 numEvt, const QString& action);

// The path of the external program (absolute: the program folder's "Sync/LCGCal").
QString cheminLCGCal();
// The event file's text for an event row (tests).
QString texteEvtGoogle(qint32 num, const QDateTime& date, const QString& detail, const QString& action);

inline const QString kErreurCompteGoogle = QStringLiteral(
    "Une erreur est survenue lors de l'accès à votre compte Google. Vérifiez que vous avez une connexion Internet active");

}
