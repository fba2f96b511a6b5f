/*
 * Gathers what a mailbox pick-up could not read or found too large, and tells it in one text at
 * the end. MessagesIllisibles reads the keys already told from its file and takes new ones through
 * noter; finir then rewrites the file and tells them. MessagesTropGros gathers lines only and
 * keeps nothing between runs. Both finish in direFinReleve.
 */
#include "mail/MessagesIllisibles.h"

#include "mail/MailBase.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"

namespace orv::mail {

void direFinReleve(const QString& texte, const QString& label)
{
    JournaliserErreur(label, 0, texte);
    if (runAuto())
        suiviHeure(QStringLiteral(" : ") + QString(texte).replace(kCrLf, QStringLiteral(" ")));
    AfficherMessage(texte, 0);
}

MessagesIllisibles::MessagesIllisibles(const QString& fichier, const QString& boite, const QString& ouIlsRestent,
                                       const QString& label)
    : fichier_(fichier), boite_(boite), ouIlsRestent_(ouIlsRestent), label_(label)
{
    // One key per line; skipping the empty parts keeps an empty file from giving an empty key.
    const QString t = LireFichier(fichier_);
    for (const QString& cle : t.split(kCrLf, Qt::SkipEmptyParts))
        connus_.insert(cle);
}

void MessagesIllisibles::noter(const QString& cle, const QString& place, const QString& raison)
{
    // Known at once, so contient answers true for the rest of this pick-up and finir finds the key
    // to keep.
    connus_.insert(cle);
    nouveaux_ << QStringLiteral("- %1 : %2").arg(place, raison);
}

void MessagesIllisibles::finir(const QStringList& presents)
{
    // Nothing new leaves the file untouched, keys of vanished messages included; they go at the
    // next finir that has something to tell.
    if (nouveaux_.isEmpty())
        return;
    QStringList garde;
    for (const QString& cle : presents)
        if (connus_.contains(cle))
            garde << cle;
    // Written before the telling, so the keys are already kept while the message box is open.
    EcrireFichier(fichier_, garde.join(kCrLf), 0);
    const QString texte =
        (nouveaux_.size() == 1
             ? QStringLiteral("1 message %1 n'a pas pu être lu ; il reste %2 et ne sera pas relu :").arg(boite_, ouIlsRestent_)
             : QStringLiteral("%1 messages %2 n'ont pas pu être lus ; ils restent %3 et ne seront pas relus :")
                   .arg(nouveaux_.size())
                   .arg(boite_, ouIlsRestent_))
        + kCrLf + nouveaux_.join(kCrLf);
    direFinReleve(texte, label_);
    nouveaux_.clear();
}

void MessagesTropGros::noter(const QString& expediteur, const QString& sujet, qint64 taille)
{
    lignes_ << QStringLiteral("- de %1, « %2 », %3").arg(expediteur, sujet, texteTaille(taille));
}

void MessagesTropGros::finir(qint64 tailleMax)
{
    if (lignes_.isEmpty())
        return;
    const QString max = texteTaille(tailleMax);
    const QString texte =
        (lignes_.size() == 1
             ? QStringLiteral("1 message dépasse la taille que la relève accepte (moins de %1) : il reste sur le serveur "
                              "et la messagerie l'annonce sans son contenu :")
                   .arg(max)
             : QStringLiteral("%1 messages dépassent la taille que la relève accepte (moins de %2) : ils restent sur le "
                              "serveur et la messagerie les annonce sans leur contenu :")
                   .arg(lignes_.size())
                   .arg(max))
        + kCrLf + lignes_.join(kCrLf);
    direFinReleve(texte);
    lignes_.clear();
}

QString texteTaille(qint64 octets)
{
    // 212 400 000 gives "212,4 Mo", 2 000 000 gives "2 Mo", and 999 999, still under the limit,
    // rounds to "1000 Ko".
    const bool mega = octets >= 1000000;
    QString t = QString::number(double(octets) / (mega ? 1000000.0 : 1000.0), 'f', 1);
    if (t.endsWith(QLatin1String(".0")))
        t.chop(2);
    return t.replace(u'.', u',') + (mega ? QStringLiteral(" Mo") : QStringLiteral(" Ko"));
}

}
