#include "database/ArretEcritures.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>

namespace orv {

QString baseDesignee(const Database& db)
{
    if (db.isNull())
        return {};
    if (!db.isMySql())
        return QDir::toNativeSeparators(QFileInfo(db.filePath()).absolutePath());
    const QSqlDatabase q = db.qtDatabase();
    QString serveur = q.hostName();
    if (q.port() > 0)
        serveur += QLatin1Char(':') + QString::number(q.port());
    return QStringLiteral("la base MySQL « ") + q.databaseName() + QStringLiteral(" » sur ") + serveur;
}

ArretEcritures arretEcritures(const Database& db, const DbError& e)
{
    if (!e.haltsWrites())
        return {};
    if (e.isConnectionLoss())
        return {baseDesignee(db) + QStringLiteral(" ne répond plus"), QStringLiteral("quand la base répondra")};
    const QString quand = QStringLiteral("quand de la place aura été libérée");
    if (db.isMySql())
        return {baseDesignee(db) + QStringLiteral(" n'a plus de place (disque ou table plein)"), quand};
    return {QStringLiteral("le disque de la base est plein (") + baseDesignee(db) + u')', quand};
}

}
