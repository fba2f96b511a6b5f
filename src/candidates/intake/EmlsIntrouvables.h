#pragma once
#include <QList>
#include <QString>

// The raw messages of the CV intake queue that this workstation's documents folder lacks.
// With the documents in folders, a message received by another workstation is kept in that
// workstation's folder; when this one cannot reach it, each of its background runs would meet
// the same messages again. They are told once, in French (the error log, the background
// progress file, and a box in a run with windows), and left in the queue for the workstation
// that holds them. What was told is this workstation's own (QSettings "Poste/EmlsIntrouvables").
namespace orv {

// `numeros`: the messages of this run whose raw message is missing; `dossier`: where this
// workstation looked. Tells the ones not told before; an empty list forgets what was told.
// Returns whether something was told.
bool signalerEmlsIntrouvables(const QList<qint64>& numeros, const QString& dossier);

// What is told: the number of messages, the folder looked in, and what to do.
QString texteEmlsIntrouvables(int nombre, const QString& dossier);

}
