/*
 * Fills a stored template, names the result and writes it to disk. chargerModeleDocument reads the
 * row from Modeles and leaves the merged text in the caller's control; the naming functions build
 * a file name, and enregistrerDocument saves the control under a folder such as the one
 * dossierSociete gives. Nothing is kept between calls, so the caller carries control, folder and
 * name from one step to the next.
 */
#include "campaigns/DocumentCourrier.h"

#include "campaigns/CourrierPostal.h"
#include "platform/SafeName.h"
#include "platform/TextControl.h"
#include "shared/HtmlText.h"
#include "templates/ModelBinderOrv.h"
#include "templates/ModelesManager.h"
#include "templates/RemplacerTout.h"

#include <QDir>

namespace orv::campagnes {

namespace {
QString jourTexte(const QDate& jour) { return jour.toString(QStringLiteral("yyyyMMdd")); }
}

QString proposerNomFichier(const QString& nomModele, const QString& baseFichier, const QDate& jour)
{
    const QString f = FiltrerCaracteres(baseFichier);
    if (nomModele.contains(QLatin1String("CV")))
        return QStringLiteral("CV ") + f + QLatin1Char(' ') + jourTexte(jour);
    return nomModele + QLatin1Char(' ') + f + QLatin1Char(' ') + jourTexte(jour);
}

QString nomFichierDocument(const QString& saisi, const QString& nomModele, const QDate& jour, const QString& extension)
{
    const QString t = saisi.trimmed();
    // The extension is added before safeFileName runs, so the cleaning covers the complete name.
    const QString base = t.isEmpty() ? nomModele + QLatin1Char('_') + jourTexte(jour) : t;
    return platform::safeFileName(base + extension);
}

QString nomFichierEmail(const QString& saisi, const QString& nomModele, const QDate& jour)
{
    // Emptiness is tested after filtering and trimming, so a typed name reduced to spaces gets the
    // fallback too.
    const QString f = FiltrerCaracteres(saisi).trimmed();
    return platform::safeFileName((f.isEmpty() ? nomModele + QLatin1Char('_') + jourTexte(jour) : f)
                                  + QStringLiteral(".pdf"));
}

QString dossierSociete(const QString& chemin, qint32 numSoc)
{
    const QString d = QDir(chemin).filePath(QStringLiteral("PJ/S%1").arg(numSoc));
    QDir().mkpath(d);
    return d;
}

int chargerModeleDocument(Database& db, const SourceDocument& s, platform::TextControl& tx,
                          platform::TextControl& brouillon, platform::TextControl& scratch)
{
    if (s.nomModele.isEmpty()) {
        // An empty template name empties the control, whereas a failed or empty read below leaves
        // its earlier text in place.
        tx.clear();
        return -1;
    }
    Recordset rs = db ? db.openRecordset(QStringLiteral("select Contenu, TypeModele from Modeles where NomModele = ?"),
                                         {s.nomModele}, ReadOnly)
                      : Recordset();
    if (!rs.isOpen() || rs.Eof())
        return -1;
    const QString contenu = rs.text(QStringLiteral("Contenu"));
    // A TypeModele that is not a number reads as 0, which loads nothing and is returned as it is.
    const int type = rs.text(QStringLiteral("TypeModele")).toInt();
    if (type == 1 || type == 2) {
        const QString html = RemplacerTout(contenuPourPage(contenu), s.numSoc, s.numContact, s.numFinance, s.numCV, 0, false);
        tx.loadFromMemory(html.toUtf8(), platform::TextControl::Html);
    } else if (type == 4 || type == 5) {
        // The raw text is merged in the draft control and reaches tx as RTF once filled, so tx
        // does not receive the unmerged fields.
        brouillon.loadFromMemory(contenu.toUtf8(), platform::TextControl::Rtf);
        RemplacerToutTX(brouillon, scratch, s.numSoc, s.numContact, s.numFinance, s.numCV, 0);
        tx.loadFromMemory(brouillon.saveToMemory(platform::TextControl::Rtf), platform::TextControl::Rtf);
    }
    return type;
}

QString enregistrerDocument(platform::TextControl& tx, const QString& dossier, const QString& nom, int format)
{
    if (dossier.isEmpty())
        return QString();
    const QString chemin = QDir(dossier).filePath(nom);
    return TxSauverFichier(tx, chemin, format) ? chemin : QString();
}

}
