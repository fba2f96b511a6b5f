#pragma once
#include <QString>

// A reader's limit that cut the text of the file being read. The readers note it as they
// reach their limit; lectureFic writes it in the error log, and the intake shows it beside the
// file's result, so a CV taken in part is never taken for a whole one.
namespace orv {

// Notes that the text of the file lectureFic is reading stops short, with why, in French
// ("seuls les 200 000 premiers octets de son texte sont lus"). The first reason noted stands.
void noterLectureCoupee(const QString& raison);
// The readers that take a file's first kOctetsLusMax bytes (RTF, the older Word layouts): a
// larger file is noted as cut.
void noterOctetsCoupes(const QString& chemin);

// The reason noted while lectureFic read `chemin`, when that was its last reading; empty
// when that reading took the whole text (or `chemin` was not the file read last).
QString lectureCoupee(const QString& chemin);

// What the intake adds to a file's result: " (texte coupé : <raison>)" when its reading was
// cut, else nothing.
QString noteTexteCoupe(const QString& chemin);

// lectureFic's side: a new reading begins, and the one that ends is told in the error log
// when a reader cut it and `texteLu` (a reading that gave no text is told as unreadable, not
// as cut).
void commencerLecture(const QString& chemin);
void terminerLecture(bool texteLu);

}
