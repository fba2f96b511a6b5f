#pragma once
// What happens to a workstation's base file in real life, made on purpose for tests: 16 KB of
// garbage over a table's first pages, a file its user may not write, an "immutable" file, a
// full disk. Each stand-in says when this machine cannot make it (not root, no tmpfs), so the
// test can skip that case.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "database/Database.h"

namespace orv::test {

// 16 KB of garbage from the first page of `table` on: the file stays a base that opens, and
// every read of that table meets the damage.
inline bool endommagerTable(const QString& base, const QString& table)
{
    qint64 page = 0, taille = 0;
    {
        SqliteTarget t;
        t.path = base;
        t.readOnly = true;
        Database db = Database::sqlite(t);
        if (!db.open())
            return false;
        page = db.scalar(QStringLiteral("select rootpage from sqlite_master where name = ?"), {table},
                         StatementForm::Native)
                   .toLongLong();
        taille = db.scalar(QStringLiteral("PRAGMA page_size"), {}, StatementForm::Native).toLongLong();
        db.close();
    }
    QFile f(base);
    if (page <= 1 || taille <= 0 || !f.open(QIODevice::ReadWrite) || !f.seek((page - 1) * taille))
        return false;
    QByteArray dechets(16 * 1024, Qt::Uninitialized);
    for (int i = 0; i < dechets.size(); ++i)
        dechets[i] = char((i * 37 + 11) & 0xff);
    return f.write(dechets) == dechets.size();
}

// The file's "immutable" attribute for the life of the object (root only; tmpfs and ext4 take it).
class FichierImmuable {
public:
    explicit FichierImmuable(const QString& chemin) : chemin_(chemin) { pose_ = poser(true); }
    ~FichierImmuable()
    {
        if (pose_)
            poser(false);
    }
    bool pose() const { return pose_; }

private:
    bool poser(bool oui)
    {
        const int fd = ::open(QFile::encodeName(chemin_).constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = oui ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
    QString chemin_;
    bool pose_ = false;
};

// A small tmpfs over `dossier`, filled to its last byte once the caller has put its files there
// (remplir). Needs the right to mount (root); monte() says whether it could.
class DisquePlein {
public:
    // `fichiers`: how many files (inodes) the disk holds at most, 0 for tmpfs's own count.
    explicit DisquePlein(const QString& dossier, qint64 octets = 2 * 1024 * 1024, int fichiers = 0)
        : dossier_(dossier)
    {
        QDir().mkpath(dossier);
        QByteArray options = "size=" + QByteArray::number(octets) + ",mode=0700";
        if (fichiers > 0)
            options += ",nr_inodes=" + QByteArray::number(fichiers);
        monte_ = ::mount("tmpfs", QFile::encodeName(dossier).constData(), "tmpfs", 0, options.constData()) == 0;
    }
    ~DisquePlein()
    {
        if (monte_)
            ::umount2(QFile::encodeName(dossier_).constData(), MNT_DETACH);
    }
    bool monte() const { return monte_; }
    // Writes a filler until the disk refuses.
    void remplir()
    {
        QFile f(QDir(dossier_).filePath(QStringLiteral("remplissage")));
        if (!f.open(QIODevice::WriteOnly))
            return;
        const QByteArray bloc(4096, 'x');
        while (f.write(bloc) == bloc.size() && f.flush()) {
        }
    }
    // Makes empty files until the disk gives no more, its bytes left free.
    void remplirFichiers()
    {
        for (int i = 0;; ++i) {
            QFile f(QDir(dossier_).filePath(QStringLiteral("vide%1").arg(i)));
            if (!f.open(QIODevice::WriteOnly))
                return;
        }
    }

private:
    QString dossier_;
    bool monte_ = false;
};

// For root, a file's rights count as they do for its user while the object lives: the right
// to pass over them (CAP_DAC_OVERRIDE) is set aside from the effective set, and given back.
class DroitsCommeUnUtilisateur {
public:
    DroitsCommeUnUtilisateur()
    {
        if (::geteuid() != 0)
            return;
        if (::syscall(SYS_capget, &entete_, avant_) != 0)
            return;
        __user_cap_data_struct sans[2] = {avant_[0], avant_[1]};
        sans[0].effective &= ~(1u << CAP_DAC_OVERRIDE);
        actif_ = ::syscall(SYS_capset, &entete_, sans) == 0;
    }
    ~DroitsCommeUnUtilisateur()
    {
        if (actif_)
            ::syscall(SYS_capset, &entete_, avant_);
    }

private:
    __user_cap_header_struct entete_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct avant_[2]{};
    bool actif_ = false;
};

// The same for a program started by the test: setpriv takes the right out of its bounding set.
inline void lancerCommeUnUtilisateur(QProcess& p, const QString& programme, const QStringList& arguments)
{
    if (::geteuid() == 0) {
        p.setProgram(QStringLiteral("setpriv"));
        p.setArguments(QStringList{QStringLiteral("--bounding-set=-dac_override"), programme} + arguments);
    } else {
        p.setProgram(programme);
        p.setArguments(arguments);
    }
}

}
