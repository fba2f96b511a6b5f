#include "database/VerrouServeur.h"

#include <QCryptographicHash>

namespace orv {

VerrouServeur::VerrouServeur(Database db, const QStringList& noms, int attenteSecondes) : db_(std::move(db))
{
    if (db_.isNull() || !db_.isMySql()) {
        tenu_ = true;
        return;
    }
    if (!db_.isOpen())
        return;
    const QString base = db_.scalar(QStringLiteral("SELECT DATABASE()"), {}, StatementForm::Native).toString();
    QStringList serveur;
    for (const QString& n : noms) {
        const QString s = QStringLiteral("orvelle-")
                          + QString::fromLatin1(QCryptographicHash::hash((base + u'/' + n).toUtf8(),
                                                                         QCryptographicHash::Sha1)
                                                    .toHex());
        if (!serveur.contains(s))
            serveur << s;
    }
    serveur.sort();
    for (const QString& s : serveur) {
        if (db_.scalar(QStringLiteral("SELECT GET_LOCK(?, ?)"), {s, attenteSecondes}, StatementForm::Native).toInt() != 1) {
            liberer();
            return;
        }
        pris_ << s;
    }
    tenu_ = true;
}

VerrouServeur::~VerrouServeur() { liberer(); }

void VerrouServeur::liberer()
{
    if (db_.isOpen())
        for (const QString& s : pris_)
            db_.scalar(QStringLiteral("SELECT RELEASE_LOCK(?)"), {s}, StatementForm::Native);
    pris_.clear();
}

}
