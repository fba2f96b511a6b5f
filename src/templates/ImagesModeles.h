#pragma once
#include <QDateTime>
#include <QString>
#include <functional>

// Pictures of e-mail templates: a picture that refers to a file of the author's disk would not
// reach the recipients, so before an e-mail template is saved each such picture is sent by
// FTP to the installation's web image host and its source becomes the picture's public
// address there. The settings window uses the same upload for a logo of the signature.
//
// Shared settings read: "AdresseFTPImages" (host, optionally host:port), "LoginFTPImages",
// "PasswordFTPImages" (kept in the protected form, never logged or shown), "AdresseWebImages"
// (public address prefix, ending "/"), and "CertificatsAC" (extra certificate authorities).
namespace orv {

// The remote name of an upload at `quand`: the day of the month on two digits, the time
// hhmmss, then the last four characters of the file's own name (the extension with its dot
// for a three-letter one), reduced to letters, digits, ".", "_" and "-".
QString nomDistantImage(const QString& cheminLocal, const QDateTime& quand);
// The same name with a counter before the last four characters ("17102815_2.png"), for
// a name the host already holds.
QString nomDistantLibre(const QString& nom, int essai);

// Sends one local file to the image host under a name the host does not hold yet; the public
// address on success, else the local path unchanged after the error text was shown.
QString EnvoyerImageFtp(const QString& cheminLocal);

// The HTML with every local picture source (src="/…" or src="file:///…", double quotes)
// of an existing file replaced by the address `envoyer` gives for it; each path is sent
// once, however often it occurs.
using EnvoiImage = std::function<QString(const QString& cheminLocal)>;
QString EnvoyerImagesLocales(QString html, const EnvoiImage& envoyer = EnvoyerImageFtp);

}
