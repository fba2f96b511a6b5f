#pragma once
#include <QDate>
#include <QString>

#include "database/Database.h"

namespace orv::platform {
class TextControl;
}

// One letter or document from a stored template, without its window: the template filled for
// a company, contact, candidate or finance document in a word-processing control (HTML
// templates converted, word-processing templates' merge fields filled), the file name proposed
// and the files written from it (DOCX, PDF, the PDF of an e-mail).
namespace orv::campagnes {

inline const QString MessageEnregistrementFichier = QStringLiteral("Problème lors de l'enregistrement du fichier");

struct SourceDocument {
    QString nomModele;
    QString baseFichier;
    qint32 numSoc = 0;
    qint32 numContact = 0;
    qint32 numCV = 0;
    qint32 numFinance = 0;
};

// "CV <base> 20270131" when the template's name holds "CV" (upper case), else
// "<template> <base> 20270131"; the base passes through FiltrerCaracteres.
QString proposerNomFichier(const QString& nomModele, const QString& baseFichier, const QDate& jour);
// The file name written for the typed name: one safe base name (no folder can be reached
// through it), or "<template>_20270131" when the typed name is empty; then the extension.
QString nomFichierDocument(const QString& saisi, const QString& nomModele, const QDate& jour, const QString& extension);
// The name of the mailed PDF: the typed name through FiltrerCaracteres, or the same fallback.
QString nomFichierEmail(const QString& saisi, const QString& nomModele, const QDate& jour);
// The company's document folder (PJ/S<n> of `chemin`), created when missing.
QString dossierSociete(const QString& chemin, qint32 numSoc);

// The kind of the template read: 1 or 2 HTML, 4 or 5 word-processing, -1 when none was read.
// `tx` receives the filled document (nothing for another kind); `brouillon` and `scratch` are
// the hidden controls of the merge.
int chargerModeleDocument(Database& db, const SourceDocument& s, platform::TextControl& tx,
                          platform::TextControl& brouillon, platform::TextControl& scratch);

// Writes the document; the path written or an empty text (no company, a failed save).
QString enregistrerDocument(platform::TextControl& tx, const QString& dossier, const QString& nom, int format);

}
