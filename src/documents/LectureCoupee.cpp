/*
 * Keeps one record, shared by the whole program, of the file read last and why its text was cut,
 * so readings must follow one another: commencerLecture() opens the record, the readers note a
 * reason, and terminerLecture() closes it.
 */
#include "documents/LectureCoupee.h"

#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

namespace {

struct Lecture {
    QString chemin;
    QString raison;
    bool enCours = false;
};

Lecture& derniere()
{
    static Lecture l;
    return l;
}

}

void noterLectureCoupee(const QString& raison)
{
    Lecture& l = derniere();
    // A reason noted outside a reading is dropped, so it cannot be attached to the file read
    // before.
    if (l.enCours && l.raison.isEmpty())
        l.raison = raison;
}

void noterOctetsCoupes(const QString& chemin)
{
    // A file of exactly kOctetsLusMax bytes is whole.
    if (QFileInfo(chemin).size() > kOctetsLusMax)
        noterLectureCoupee(QStringLiteral("seuls les ") + nombreEnClair(kOctetsLusMax)
                           + QStringLiteral(" premiers octets du fichier sont lus"));
}

QString lectureCoupee(const QString& chemin)
{
    const Lecture& l = derniere();
    return !chemin.isEmpty() && l.chemin == chemin ? l.raison : QString();
}

QString noteTexteCoupe(const QString& chemin)
{
    const QString raison = lectureCoupee(chemin);
    return raison.isEmpty() ? QString() : QStringLiteral(" (texte coupé : ") + raison + u')';
}

void commencerLecture(const QString& chemin)
{
    derniere() = {chemin, QString(), true};
}

void terminerLecture(bool texteLu)
{
    Lecture& l = derniere();
    // The path and reason stay after the end, for lectureCoupee() to answer until the next reading
    // begins.
    l.enCours = false;
    if (!texteLu)
        l.raison.clear();
    if (!l.raison.isEmpty())
        JournaliserErreur(QStringLiteral("lectureFic"), 0,
                          QStringLiteral("Le fichier ") + QDir::toNativeSeparators(l.chemin)
                              + QStringLiteral(" n'est lu qu'en partie : ") + l.raison + u'.');
}

}
