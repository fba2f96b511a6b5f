/*
 * Seals texts with a secret key kept in a file and opens them again, using libsodium's
 * authenticated encryption. Sealing picks the key file from the scope, makes it if absent, and
 * records the scope in the marker, so opening finds the right key from the text alone and never
 * makes one. Both directions share a process-wide key cache. The connection functions at the end
 * apply the same steps to the password item of a connection text.
 */
#include "users/SecretBox.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include "database/ConnectionFile.h"
#include "database/ConnectionText.h"
#include "platform/Paths.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"

namespace orv {

namespace {

const QLatin1String kPersonalMarker("ORVSB1P:");
const QLatin1String kInstallationMarker("ORVSB1I:");
// Both markers must keep this length: lireSecret cuts it off without looking at which one it
// found.
constexpr qsizetype kMarkerLength = 8;

struct KeyPlaces {
    QString personal;
    QString installation;
};

KeyPlaces& testPlaces()
{
    static KeyPlaces places;
    return places;
}

// Keys read once per path.
QHash<QString, QByteArray>& keyCache()
{
    static QHash<QString, QByteArray> cache;
    return cache;
}

bool sodiumReady()
{
    // sodium_init returns 0 the first time, 1 if already done and -1 on failure, hence the test
    // for zero or more.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

QByteArray readKeyFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // Reading one byte more than a key reveals a file that is too long; a short one fails the same
    // size test.
    QByteArray key = f.read(crypto_secretbox_KEYBYTES + 1);
    return key.size() == crypto_secretbox_KEYBYTES ? key : QByteArray();
}

// Made with O_EXCL and mode 0600 from the start, so the key is never readable by others,
// and two copies of the program starting together keep the same key.
QByteArray makeKeyFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    // The open fails when another copy has just made the file: its key is read, not replaced.
    if (fd < 0)
        return readKeyFile(path);
    QByteArray key(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(key.data(), size_t(key.size()));
    const bool ok = ::write(fd, key.constData(), size_t(key.size())) == key.size();
    ::close(fd);
    // A partial file must go, since keyAt makes a key only where no file exists and would be stuck
    // with it.
    if (!ok) {
        ::unlink(native.constData());
        return {};
    }
    return key;
}

QByteArray keyAt(const QString& path, bool create)
{
    QHash<QString, QByteArray>& cache = keyCache();
    const auto it = cache.constFind(path);
    if (it != cache.constEnd())
        return *it;
    QByteArray key = readKeyFile(path);
    // A file that exists but gives no valid key is left alone, because replacing it would make
    // everything sealed with the former key impossible to open.
    if (key.isEmpty() && create && !QFile::exists(path))
        key = makeKeyFile(path);
    // A failed read is not cached, so a key file copied in later is found at the next call.
    if (!key.isEmpty())
        cache.insert(path, key);
    return key;
}

QString keyPath(SecretScope scope)
{
    return scope == SecretScope::Personal ? personalKeyPath() : installationKeyPath();
}

}

QString personalKeyPath()
{
    if (!testPlaces().personal.isEmpty())
        return testPlaces().personal;
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(base).filePath(QStringLiteral("Orvelle/secrets.key"));
}

QString installationKeyPath()
{
    if (!testPlaces().installation.isEmpty())
        return testPlaces().installation;
    // The path follows the data folder as set at the time of the call. Since the cache is indexed
    // by path, a change of folder leads to that folder's key.
    const QString folder = state().Chemin.isEmpty() ? platform::commonDataFolder() : state().Chemin;
    return QDir(folder).filePath(QStringLiteral("Orvelle.key"));
}

void setKeyPathsForTests(const QString& personal, const QString& installation)
{
    testPlaces() = {personal, installation};
    // Without this, a key already read from the same path would outlive a test's replacement file.
    keyCache().clear();
}

bool estSecretProtege(const QString& stored)
{
    // Looks at the marker alone; whether the rest can be decoded and opened is settled in
    // lireSecret.
    return stored.startsWith(kPersonalMarker) || stored.startsWith(kInstallationMarker);
}

QString protegerSecret(const QString& clair, SecretScope scope)
{
    if (clair.isEmpty() || !sodiumReady())
        return QString();
    const QByteArray key = keyAt(keyPath(scope), true);
    if (key.isEmpty())
        return QString();
    const QByteArray plain = clair.toUtf8();
    // Layout: 24 bytes of nonce, 16 of authentication tag, then the encrypted text. Five bytes of
    // clear text make a box of 45, which is 60 base64 characters, or 68 with the marker.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A nonce must not repeat under one key, so a new one is drawn each time. The same secret
    // sealed twice therefore gives two different texts, and stored forms cannot be compared to
    // tell whether a secret changed.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          quint64(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(key.constData()));
    const QLatin1String marker =
        scope == SecretScope::Personal ? kPersonalMarker : kInstallationMarker;
    return marker + QString::fromLatin1(box.toBase64());
}

std::optional<QString> lireSecret(const QString& stored)
{
    if (!estSecretProtege(stored) || !sodiumReady())
        return std::nullopt;
    const SecretScope scope =
        stored.startsWith(kPersonalMarker) ? SecretScope::Personal : SecretScope::Installation;
    // By default Qt skips invalid base64 characters; this option makes a damaged text fail here.
    const auto decoded = QByteArray::fromBase64Encoding(
        QStringView(stored).mid(kMarkerLength).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    const QByteArray& box = *decoded;
    // Guards the subtractions below from going negative. A box of exactly 40 bytes passes and
    // holds an empty text.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        return std::nullopt;
    // No key is made here: a new one could not open this text, and its file would take the place
    // of the right one.
    const QByteArray key = keyAt(keyPath(scope), false);
    if (key.isEmpty())
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype sealed = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray plain(sealed - crypto_secretbox_MACBYTES, '\0');
    // The tag is checked as part of opening, so another key or a single altered byte gives a
    // failure, not garbled text.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, quint64(sealed), nonce,
                                   reinterpret_cast<const unsigned char*>(key.constData()))
        != 0)
        return std::nullopt;
    return QString::fromUtf8(plain);
}

QString valeurClaire(const QString& stored)
{
    if (!estSecretProtege(stored))
        return stored;
    return lireSecret(stored).value_or(QString());
}

void installerLecteurSecrets()
{
    // The reader hands on lireSecret's optional, which keeps a password that cannot be opened
    // distinct from an empty one.
    installSeam(setProtectedSecretReader, [](const QString& stored) { return lireSecret(stored); });
}

QString connexionAvecMotDePasseProtege(const QString& connectionText, SecretScope scope)
{
    MySqlConnectionText c;
    // A password already sealed is left as it is, so calling this twice does not seal it twice.
    if (!parseConnectionText(connectionText, &c) || c.password.isEmpty()
        || estSecretProtege(c.password))
        return connectionText;
    return withConnectionPassword(connectionText,
                                  protegerSecret(c.password, scope));
}

QString connexionAvecMotDePasseClair(const QString& connectionText)
{
    MySqlConnectionText c;
    if (!parseConnectionText(connectionText, &c) || !estSecretProtege(c.password))
        return connectionText;
    // A sealed password that cannot be opened is replaced by an empty one, so the sealed form is
    // not used as a password.
    return withConnectionPassword(connectionText, valeurClaire(c.password));
}

}
