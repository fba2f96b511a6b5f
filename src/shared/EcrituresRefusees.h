#pragma once
#include <QString>
#include <QStringList>

// Writes the disk refused: a folder that takes no more bytes (a full disk, a quota) or that
// cannot be written at all. A read that needs a scratch file (the PDF extractor's output) or a
// copy that keeps a file safe (a set-aside copy, a candidate's CV file) notes here the folder
// that refused it; work that removes a file only once it is stored elsewhere (the deferred CV
// queue) asks afterwards whether anything was refused, keeps the file, and tells the user which
// folder is full instead of taking an empty text for an unreadable CV.
namespace orv {

struct EcritureRefusee {
    QString dossier;  // empty: nothing refused
    int erreur = 0;   // the system's error number (ENOSPC, EDQUOT, EROFS, EACCES, EIO...)
    bool refusee() const { return !dossier.isEmpty(); }
    explicit operator bool() const { return refusee(); }
    // The disk or the user's quota has no room left.
    bool manqueDePlace() const;
};

// Writes `octets` bytes (at least 64 KiB) into a scratch file of the folder (of its nearest
// existing parent when it is still to be made), flushes it to the disk and removes it. Refused
// when the scratch file cannot be created, written, flushed or closed.
EcritureRefusee essayerEcriture(const QString& dossier, qint64 octets = 0);
// The first folder of the list that refuses such a write (empty folders skipped).
EcritureRefusee essayerEcritures(const QStringList& dossiers, qint64 octets = 0);

// The refusals noted since the last oublierEcrituresRefusees(); the first one is kept.
void noterEcritureRefusee(const EcritureRefusee& e);
// Notes the folder when it refuses a trial write of `octets`; returns what was found.
EcritureRefusee verifierEcriture(const QString& dossier, qint64 octets = 0);
EcritureRefusee ecritureRefusee();
void oublierEcrituresRefusees();

// What the user is told: "Disque plein : <folder>" for want of room, otherwise
// "Écriture impossible : <folder> (<reason>)".
QString messageEcritureRefusee(const EcritureRefusee& e);

}
