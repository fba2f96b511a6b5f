/*
 * Turns the card's field texts into the numbers, folders, file paths and web addresses that the
 * candidate actions work with. The card's values stay text in a Carte until numero converts them,
 * the folder paths start from the program state's Chemin, and the search and map addresses pass
 * through remplirAdresse, which encodes the values and filters the result. A path or address that
 * cannot be built comes back empty, so callers have to test for that before using it.
 */
#include "candidates/card/OutilsCV.h"

#include "platform/SafeName.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSet>

namespace orv::outils_cv {

// Collects an optional sign and digits, dropping blanks wherever they fall, and stops at the first
// other character: "12 345 abc" gives 12345 and "- 1" gives -1. A lone sign, or a number too large
// for 64 bits, fails the conversion and gives 0.
qint64 numero(const QString& texte)
{
    QString chiffres;
    bool signe = false;
    for (QChar c : texte) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (chiffres.isEmpty() && !signe && (c == QLatin1Char('-') || c == QLatin1Char('+'))) {
            signe = true;
            chiffres += c;
            continue;
        }
        // isDigit also accepts the digits of other scripts, so the code limit keeps only 0 to 9.
        if (!c.isDigit() || c.unicode() > 127)
            break;
        chiffres += c;
        if (chiffres.size() > 18)
            break;
    }
    bool ok = false;
    const qint64 n = chiffres.toLongLong(&ok);
    return ok ? n : 0;
}

qint64 Carte::num() const { return numero(Num); }
qint32 Carte::numSoc() const { return static_cast<qint32>(numero(NumSoc)); }
qint32 Carte::numContact() const { return static_cast<qint32>(numero(NumContact)); }

// Takes a copy of the fields as they are now; a Carte kept by the caller does not follow later
// changes on the card.
Carte carteAffichee()
{
    const ProgramState& s = state();
    Carte c;
    c.Num = s.fieldText(champ::Num);
    c.NumSoc = s.fieldText(champ::NumSoc);
    c.NumContact = s.fieldText(champ::NumContact);
    c.Nom = s.fieldText(champ::Nom);
    c.Prenom = s.fieldText(champ::Prenom);
    c.Email = s.fieldText(champ::Email);
    c.Fonction = s.fieldText(champ::Fonction);
    c.NomFichier = s.fieldText(champ::NomFichier);
    return c;
}

QString dossierCandidat(qint32 numSoc)
{
    // Without this test an empty Chemin would give "/PJ/S12", a folder at the root of the disk.
    if (numSoc < 1 || state().Chemin.isEmpty())
        return QString();
    return state().Chemin + QStringLiteral("/PJ/S") + QString::number(numSoc);
}

QString creerDossierCandidat(qint32 numSoc)
{
    const QString d = dossierCandidat(numSoc);
    // mkpath also succeeds when the folder already exists, so this can be called before each use.
    if (d.isEmpty() || !QDir().mkpath(d))
        return QString();
    return d;
}

SourceCV sourceCV(const QString& nomFichier, bool fichiersEnBase)
{
    // The name is tested before the storage mode, so a CV marked "Internet", in any letter case,
    // is reported as such whether files are kept in the base or in folders.
    if (nomFichier.size() == 50)
        return SourceCV::PageDocuments;
    if (nomFichier.toLower() == QLatin1String("internet"))
        return SourceCV::Internet;
    return fichiersEnBase ? SourceCV::Base : SourceCV::Dossier;
}

QString cheminCVDossier(qint32 numSoc, const QString& nomFichier)
{
    const QString d = dossierCandidat(numSoc);
    // Backslashes are turned into slashes first because Qt splits on them only under Windows.
    // "C:\CV\cv.pdf" for company 12 thus ends in "/PJ/S12/cv.pdf" on every system, and a name
    // ending in a separator leaves nothing and is refused.
    const QString nom = QFileInfo(QString(nomFichier).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    if (d.isEmpty() || nom.isEmpty() || nom == QLatin1String("..") || nom == QLatin1String("."))
        return QString();
    return d + QLatin1Char('/') + nom;
}

QUrl remplirAdresse(QString modele, const QList<std::pair<QString, QString>>& valeurs)
{
    // The pairs are applied in order to the same text. Encoding turns "#" into "%23", so a value
    // that contains "#cp#" is not taken for a token by a later pair.
    for (const auto& [jeton, valeur] : valeurs)
        modele.replace(jeton, QString::fromLatin1(QUrl::toPercentEncoding(valeur)));
    const QUrl url(modele.trimmed(), QUrl::TolerantMode);
    const QString schema = url.scheme().toLower();
    // The host is required as well as the scheme, since a text such as "http:page" has a web
    // scheme but leads to no site.
    if (!url.isValid() || url.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return QUrl();
    return url;
}

namespace {

// The first `Liens` row of one of the titles, compared without case.
QString lienParTitre(Database& db, const QStringList& titres)
{
    if (!db)
        return QString();
    QString sql = QStringLiteral("Select Lien from Liens where ");
    QVariantList valeurs;
    // One condition is added per title, each bound as a parameter. The list must not be empty, or
    // the statement would end at "where". The order of the titles gives no priority: with several
    // matching rows, the first one the database returns is used.
    for (qsizetype i = 0; i < titres.size(); ++i) {
        if (i)
            sql += QStringLiteral(" or ");
        sql += QStringLiteral("TitreLien like ?");
        valeurs << titres[i];
    }
    Recordset rs = db.openRecordset(sql, valeurs);
    return rs.Eof() ? QString() : rs.text(QStringLiteral("Lien")).trimmed();
}

QString normalise(const QString& t) { return NormaliserMajuscules(t); }

}

QUrl adresseLinkedIn(Database& db, const QString& nom, const QString& prenom)
{
    // Only the tokens present in the row's address are filled, so a custom link may use one name,
    // both or neither.
    const QString lien = lienParTitre(db, {QStringLiteral("LinkedIn"), QStringLiteral("Linked In")});
    if (!lien.isEmpty())
        return remplirAdresse(lien, {{QStringLiteral("#nom#"), nom}, {QStringLiteral("#prenom#"), prenom}});
    return remplirAdresse(QStringLiteral("https://fr.linkedin.com/pub/dir/#prenom#/#nom#?trk=uno-reg-guest-home-name-search"),
                          {{QStringLiteral("#prenom#"), normalise(prenom)}, {QStringLiteral("#nom#"), normalise(nom)}});
}

QUrl adresseViadeo(const QString& nom, const QString& prenom)
{
    return remplirAdresse(QStringLiteral("http://fr.viadeo.com/fr/search/fl/#prenom#/fr/"),
                          {{QStringLiteral("#nom#"), normalise(nom)}, {QStringLiteral("#prenom#"), normalise(prenom)}});
}

AdresseCarte adresseCarte(Database& db, qint32 numSoc)
{
    AdresseCarte a;
    // With no database the lookup gives an empty text, so this can run before the test on db
    // below.
    QString modele = lienParTitre(db, {QStringLiteral("googlemap"), QStringLiteral("google map"), QStringLiteral("gmap")});
    if (modele.isEmpty())
        modele = QStringLiteral("https://www.google.com/maps/place/#adresse1#,#cp#+#ville#, ,+");
    if (!db)
        return a;
    Recordset rs = db.openRecordset(QStringLiteral("Select Adresse1, CP, Ville from Societes where Num = ?"), {numSoc});
    if (rs.Eof() || rs.text(QStringLiteral("Adresse1")).trimmed().isEmpty())
        return a;
    const QString adresse1 = normalise(rs.text(QStringLiteral("Adresse1")));
    // "#adresse1#" and "#rue#" receive the same street line, so a `Liens` template may use either
    // token.
    a.url = remplirAdresse(modele, {{QStringLiteral("#adresse1#"), adresse1},
                                    {QStringLiteral("#rue#"), adresse1},
                                    {QStringLiteral("#cp#"), normalise(rs.text(QStringLiteral("CP")))},
                                    {QStringLiteral("#ville#"), normalise(rs.text(QStringLiteral("Ville")))}});
    // Says only that the company has an address line. The url can still be empty when the template
    // is not a web address.
    a.valide = true;
    return a;
}

bool ouvrableSansRisque(const QString& chemin)
{
    const QFileInfo fi(chemin);
    if (!fi.isFile())
        return false;
    static const QSet<QString> refuses = {
        QStringLiteral("exe"), QStringLiteral("com"), QStringLiteral("bat"), QStringLiteral("cmd"), QStringLiteral("scr"),
        QStringLiteral("pif"), QStringLiteral("msi"), QStringLiteral("msp"), QStringLiteral("vbs"), QStringLiteral("vbe"),
        QStringLiteral("js"), QStringLiteral("jse"), QStringLiteral("wsf"), QStringLiteral("wsh"), QStringLiteral("hta"),
        QStringLiteral("ps1"), QStringLiteral("lnk"), QStringLiteral("url"), QStringLiteral("reg"), QStringLiteral("cpl"),
        QStringLiteral("jar"), QStringLiteral("sh"), QStringLiteral("bash"), QStringLiteral("csh"), QStringLiteral("zsh"),
        QStringLiteral("py"), QStringLiteral("pl"), QStringLiteral("rb"), QStringLiteral("run"), QStringLiteral("bin"),
        QStringLiteral("desktop"), QStringLiteral("appimage"), QStringLiteral("deb"), QStringLiteral("rpm"),
        QStringLiteral("so"), QStringLiteral("dll"), QStringLiteral("elf"), QStringLiteral("command"), QStringLiteral("app"),
    };
    // suffix() is what follows the last dot, so "cv.pdf.exe" is refused as "exe".
    if (refuses.contains(fi.suffix().toLower()))
        return false;
    if (fi.isExecutable())
        return false;
    // The default mode looks at the content as well as the name, which covers files whose
    // extension says little. inherits() also matches types derived from those listed.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(fi, QMimeDatabase::MatchDefault);
    for (const char* m : {"application/x-executable", "application/x-sharedlib", "application/x-pie-executable",
                          "application/x-desktop", "application/x-shellscript", "application/x-ms-dos-executable",
                          "application/x-msdownload", "application/x-ms-shortcut"})
        if (type.inherits(QLatin1String(m)))
            return false;
    return true;
}

QString libelleAnalAltOutil(int modePdf)
{
    // "brut(2)" stands for a non-zero mode here but for mode 0 in the menu caption below, so the
    // two functions are not interchangeable.
    return modePdf != 0 ? QStringLiteral("Ré-analyser CV (brut(2))") : QStringLiteral("Ré-analyser CV (smart)");
}

QString libelleAnalAltMenu(int modePdf)
{
    return modePdf != 0 ? QStringLiteral("Ré-analyser CV (brut)") : QStringLiteral("Ré-analyser CV (brut(2))");
}

}
