/*
 * Turns links followed in the card's view into a single action, and handles the candidate's
 * documents around it. lireLien only classifies a link and extracts its number or attachment
 * command; the caller acts on the result. Adding, opening and listing documents rely on the shared
 * storage and launcher functions, with the candidate's own choices supplied here.
 */
#include "candidates/card/DocumentsCV.h"

#include "candidates/card/OutilsCV.h"
#include "database/AjoutDocuments.h"
#include "database/StoredFiles.h"
#include "platform/Launcher.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"

#include <QFileInfo>

namespace orv::documents_cv {

namespace {
// The leading digits of a text, 0 for none.
qint64 chiffres(QStringView t)
{
    qsizetype n = 0;
    // Eighteen digits always fit in a qint64, so the conversion cannot overflow; further digits
    // are ignored.
    while (n < t.size() && n < 18 && t[n].unicode() >= '0' && t[n].unicode() <= '9')
        ++n;
    return n ? t.left(n).toLongLong() : 0;
}
}

LienCV lireLien(const QUrl& adresse)
{
    LienCV l;
    if (!adresse.hasFragment())
        return l;
    const QString f = QLatin1Char('#') + adresse.fragment(QUrl::FullyEncoded);
    // An unrecognised "#pj" command returns here as Aucun and never falls through to the event
    // number.
    if (f.startsWith(QLatin1String("#pj"))) {
        l.pj = lienPieceJointe(f);
        if (l.pj.action != LienPieceJointe::Aucune)
            l.genre = LienCV::PieceJointe;
        return l;
    }
    if (f.startsWith(QLatin1String("#CE"))) {
        l.numero = chiffres(QStringView(f).mid(3));
        l.genre = l.numero > 0 ? LienCV::CandidatSimilaire : LienCV::Aucun;
    } else if (f.startsWith(QLatin1String("#CV"))) {
        l.genre = LienCV::ImporterWeb;
    } else if (f.startsWith(QLatin1String("#AO"))) {
        // "#AO-7": the number stands from the fourth character after "#".
        l.numero = chiffres(QStringView(f).mid(4));
        // The hyphen's place is skipped unread, so "#AO7" leaves no digits and gives Aucun.
        l.genre = l.numero > 0 ? LienCV::Offre : LienCV::Aucun;
    } else if (f.contains(QLatin1String("contextmenu"))) {
        l.genre = LienCV::MenuContextuel;
    } else {
        // "#123" is event 123, while an ordinary anchor such as "#top" yields 0 and is Aucun.
        l.numero = chiffres(QStringView(f).mid(1));
        l.genre = l.numero > 0 ? LienCV::Evenement : LienCV::Aucun;
    }
    return l;
}

QStringList ajouterFichiers(qint32 numSoc, const QStringList& chemins, bool fichiersEnBase)
{
    return ajouterDocuments(numSoc, chemins, fichiersEnBase, [numSoc] { return outils_cv::creerDossierCandidat(numSoc); },
                            NomDejaPris::Remplacer);
}

QString questionDepot(const QStringList& chemins, const QString& prenom, const QString& nom)
{
    QString q = QStringLiteral(" Souhaitez vous ajouter ces fichiers: \r\n");
    for (const QString& c : chemins) {
        const QFileInfo fi(c);
        // A dropped folder leaves an empty line in the question.
        q += (fi.isDir() ? QString() : fi.fileName()) + QStringLiteral("\r\n");
    }
    return q + QStringLiteral(" au dossier du candidat ") + prenom + QLatin1Char(' ') + nom + QLatin1Char('?');
}

QString questionReparation()
{
    return QStringLiteral("Confirmez-vous la réparation de ce document ?\r\nCela détruira le document si il ne nécessite "
                          "pas de réparation");
}

QString messageIntrouvable(const QString& nom) { return QStringLiteral("Fichier introuvable:\r\n") + nom; }

bool ouvrirDocument(const QString& chemin)
{
    // The kind of file is checked before anything is launched. The message needs an existing file;
    // a missing path just returns false.
    if (!outils_cv::ouvrableSansRisque(chemin)) {
        if (QFileInfo(chemin).isFile())
            AfficherMessage(MessageNonOuvert, 0);
        return false;
    }
    if (!QFileInfo(chemin).isFile())
        return false;
    OuvrirDocument(chemin);
    return true;
}

QString pageDocuments(qint32 numSoc)
{
    // The page must be regenerated before its path is returned, or the view could show an earlier
    // list.
    GenerateListePJSoc(numSoc, false);
    return fichierPagePJ(PagePJ::Candidat);
}

}
