#include "mail/MailLock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "mail/MailBase.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/ProgramState.h"

namespace orv::mail {

VerrouCourrier::VerrouCourrier(Database base, const QString& nom) : base_(std::move(base))
{
    QString dossier = state().Chemin.isEmpty() ? platform::privateTempFolder() : dossierEmails();
    QDir().mkpath(dossier);
    const QString fichier = QDir(dossier).filePath(platform::safeFileName(QStringLiteral(".verrou-") + nom));
    fd_ = ::open(QFile::encodeName(fichier).constData(), O_CREAT | O_RDWR | O_CLOEXEC, 0666);
    if (fd_ < 0 || ::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return;
    }
    tenu_ = true;
    if (modeMySql(base_) && base_.open()) {
        // Server locks are server-wide while each office has its own database on the server, so the
        // database's name is part of the lock's; at most 64 characters, so a digest of both.
        const QString baseServeur = base_.scalar(QStringLiteral("SELECT DATABASE()"), {}, StatementForm::Native).toString();
        nomServeur_ = QStringLiteral("orvelle-")
            + QString::fromLatin1(QCryptographicHash::hash((baseServeur + QLatin1Char('/') + nom).toUtf8(),
                                                           QCryptographicHash::Sha1)
                                      .toHex()
                                      .left(40));
        const QVariant r = base_.scalar(QStringLiteral("SELECT GET_LOCK(?, 0)"), {nomServeur_}, StatementForm::Native);
        // On a cluster the server's lock holds on its node only: the claim of a row all nodes
        // certify, for longer than a pick-up may last.
        if (r.toInt() == 1)
            bail_ = std::make_unique<BailGrappe>(base_, nomServeur_, kDureeBailSecondes);
        if (r.toInt() != 1 || !bail_->tenu()) {
            bail_.reset();
            if (r.toInt() == 1)
                base_.scalar(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nomServeur_}, StatementForm::Native);
            nomServeur_.clear();
            tenu_ = false;
            ::close(fd_);
            fd_ = -1;
        }
    }
}

VerrouCourrier::~VerrouCourrier()
{
    bail_.reset();
    if (!nomServeur_.isEmpty() && base_.isOpen())
        base_.scalar(QStringLiteral("SELECT RELEASE_LOCK(?)"), {nomServeur_}, StatementForm::Native);
    if (fd_ >= 0)
        ::close(fd_);
}

}
