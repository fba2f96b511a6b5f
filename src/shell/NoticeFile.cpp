/*
 * Keeps a shared log of short notices. EcrireLog builds an entry, appends it under the lock and,
 * only if that succeeded, hands it to the registered handler. On the reading side,
 * derniereLigneNotices fetches the last line without taking the lock, and noticePourUtilisateur
 * decides what one user sees of it.
 */
#include "shell/NoticeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/Cp1252.h"
#include "platform/LockedFile.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

namespace orv {

using platform::LockedFile;

QString fichierNotices(const QString& chemin)
{
    return QDir(chemin).filePath(QStringLiteral("Luma.dat"));
}

QString entreeNotice(const QDateTime& at, const QString& utilisateur, const QString& texte)
{
    QString t = texte;
    t.replace(QStringLiteral("\r\n\r\n"), QStringLiteral("\r\n"));
    return at.time().toString(QStringLiteral("hh:mm")) + QLatin1Char(' ') + CalculInitiales(utilisateur)
           + QStringLiteral(" : ") + t;
}

bool ajouterNotice(const QString& fichier, const QString& entree)
{
    LockedFile f(fichier, true);
    if (!f.ok())
        return false;
    // The size is read with the lock held, so no other lock holder can append between the test and
    // the emptying.
    if (f.size() > kTailleMaxEcriture && !f.truncate())
        return false;
    return f.write(platform::toCp1252(entree + QStringLiteral("\r\n")));
}

void limiterNotices(const QString& fichier, qint64 limite)
{
    // This first look avoids taking the lock while the file is small. The size is tested again
    // under the lock, as another workstation may have emptied the file meanwhile.
    if (QFileInfo(fichier).size() <= limite)
        return;
    LockedFile f(fichier, false);
    if (f.ok() && f.size() > limite)
        f.truncate();
}

QString derniereLigneNotices(const QString& fichier)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    const QString texte = platform::decodeUtf8OrCp1252(f.readAll());
    QStringList lignes = texte.split(QStringLiteral("\r\n"));
    // Entries end in CR LF, so the split leaves an empty last piece: "a", "b", "" gives "b".
    while (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes.isEmpty() ? QString() : lignes.last();
}

NoticeAffichee noticePourUtilisateur(const QString& derniereLigne, const QString& utilisateur)
{
    NoticeAffichee r;
    QString ligne = derniereLigne;
    // A section sign counts as a line break, and only the text after the last break is kept.
    ligne.replace(QChar(0x00A7), QStringLiteral("\r\n"));
    r.texte = ligne.split(QStringLiteral("\r\n")).last();
    // Positions are those of the entry: initials at 7-8, recipient from the 12th character
    // to two characters before the first ">", addressed when that ">" stands after the 10th.
    const qsizetype chevron = r.texte.indexOf(QLatin1Char('>'));
    if (chevron + 1 > 10) {
        // In "09:05 AB : Paul >hi" the ">" is at index 16, so 16 - 1 - 11 = 4 characters from
        // index 11 give "Paul".
        const QString destinataire = r.texte.mid(11, qMax<qsizetype>(0, chevron - 1 - 11));
        if (destinataire == utilisateur) {
            // The sender, matched by initials, keeps the line without the chat opening; for other
            // users it is cleared.
            r.ouvrirTchat = true;
        } else if (r.texte.mid(6, 2) != CalculInitiales(utilisateur)) {
            r.texte.clear();
        }
    }
    return r;
}

QString dateNotices(const QString& fichier)
{
    const QFileInfo fi(fichier);
    if (!fi.exists())
        return QString();
    // With the size included, two writes sharing one timestamp still differ if the length changed.
    return fi.lastModified().toString(Qt::ISODateWithMs) + QLatin1Char('/') + QString::number(fi.size());
}

namespace {
NoticeShownHandler& shownHandler()
{
    static NoticeShownHandler handler;
    return handler;
}
}

NoticeShownHandler setNoticeShownHandler(NoticeShownHandler handler)
{
    NoticeShownHandler previous = std::move(shownHandler());
    shownHandler() = std::move(handler);
    return previous;
}

void EcrireLog(const QString& texte)
{
    const ProgramState& st = state();
    if (st.Chemin.isEmpty())
        return;
    const QString entree = entreeNotice(Clock::now(), st.Utilisateur, texte);
    if (!ajouterNotice(fichierNotices(st.Chemin), entree))
        return;
    if (shownHandler())
        shownHandler()(entree);
}

}
