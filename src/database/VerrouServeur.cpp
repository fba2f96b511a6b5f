#include "database/VerrouServeur.h"

#include <QCryptographicHash>
#include <QHash>
#include <QMutex>

namespace orv {

namespace {

// The database's name, asked once per connection (the same for all its life): every intake
// takes its locks anew, and each question is a journey to the server.
QString nomBase(Database& db)
{
    static QMutex mutex;
    static QHash<QString, QString> noms;  // by the connection's name, new at each opening
    const QString connexion = db.qtDatabase().connectionName();
    {
        QMutexLocker verrou(&mutex);
        const auto it = noms.constFind(connexion);
        if (it != noms.constEnd())
            return *it;
    }
    const QVariant base = db.scalar(QStringLiteral("SELECT DATABASE()"), {}, StatementForm::Native);
    if (!base.isValid())
        return {};
    QMutexLocker verrou(&mutex);
    if (noms.size() >= 64)  // connections closed since are never asked again
        noms.clear();
    noms.insert(connexion, base.toString());
    return base.toString();
}

}

VerrouServeur::VerrouServeur(Database db, const QStringList& noms, int attenteSecondes) : db_(std::move(db))
{
    if (db_.isNull() || !db_.isMySql()) {
        tenu_ = true;
        return;
    }
    if (!db_.isOpen())
        return;
    const QString base = nomBase(db_);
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
    if (serveur.isEmpty()) {
        tenu_ = true;
        return;
    }
    // One statement takes them in their order and stops at the first refused, answering how
    // many it holds: "CASE WHEN GET_LOCK(a) = 1 THEN CASE WHEN GET_LOCK(b) = 1 THEN 2 ELSE 1
    // END ELSE 0 END".
    QString sql;
    QVariantList valeurs;
    for (qsizetype i = 0; i < serveur.size(); ++i) {
        sql += QStringLiteral("CASE WHEN GET_LOCK(?, ?) = 1 THEN ");
        valeurs << serveur[i] << attenteSecondes;
    }
    sql += QString::number(serveur.size());
    for (qsizetype i = serveur.size() - 1; i >= 0; --i)
        sql += QStringLiteral(" ELSE %1 END").arg(i);
    const QVariant tenus = db_.scalar(QStringLiteral("SELECT ") + sql, valeurs, StatementForm::Native);
    pris_ = serveur.mid(0, tenus.isValid() ? tenus.toInt() : 0);
    if (pris_.size() != serveur.size()) {
        liberer();
        return;
    }
    tenu_ = true;
}

VerrouServeur::~VerrouServeur() { liberer(); }

void VerrouServeur::liberer()
{
    if (db_.isOpen() && !pris_.isEmpty()) {
        QStringList appels;
        QVariantList valeurs;
        for (const QString& s : std::as_const(pris_)) {
            appels << QStringLiteral("RELEASE_LOCK(?)");
            valeurs << s;
        }
        db_.scalar(QStringLiteral("SELECT ") + appels.join(QStringLiteral(", ")), valeurs, StatementForm::Native);
    }
    pris_.clear();
}

}
