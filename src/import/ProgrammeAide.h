#pragma once
// The helper programs beside this program that parse outside files in a process of their own
// (orvelle-xls, orvelle-mdb): the libraries they use have crashed, read past their buffers or
// hung on damaged files, and none of that may reach this process.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace orv::import {

// The helper `nom` in the program folder.
QString cheminProgrammeAide(const QString& nom);

// Runs `programme` with `arguments`, `entree` on its standard input (none when empty), and
// returns its whole standard output. Nothing when the helper is missing, cannot start, stays
// silent for `delaiMs` (it is then killed), writes more than `sortieMax` bytes (killed too),
// crashes or ends with a status other than 0. `statut`, when given, gets the status the helper
// ended with (-1 when it did not end by itself).
std::optional<QByteArray> lancerProgrammeAide(const QString& programme, const QStringList& arguments,
                                              const QByteArray& entree, int delaiMs, qint64 sortieMax,
                                              int* statut = nullptr);

}
