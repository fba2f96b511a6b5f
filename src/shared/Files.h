#pragma once
#include <QString>
#include <functional>

// Whole-file reading and writing, copies, folder tests and the small file-system lookups
// every module needs. Text files are written in Windows-1252 with CR LF line ends.
namespace orv {

// A failed file operation, numbered and described as the program's error handlers log
// them (JournaliserErreur(label, e.numero, e.description)).
struct FileError {
    int numero = 0;  // 0 = no error
    QString description;
    bool isError() const { return numero != 0; }
};

// Writes the text and a CR LF. Mode 1 appends (creating a missing file); any other mode
// replaces the file. A replaced file is written under a temporary name and renamed, so a
// failed write leaves the old file as it was. Returns false (and fills *erreur) on failure.
bool EcrireFichier(const QString& chemin, const QString& texte, int mode,
                   FileError* erreur = nullptr);

// The whole text file, lines joined by CR LF, without the final line end. A line ends at
// CR or CR LF; a lone LF stays inside its line. Windows-1252 or UTF-8. Missing or
// unreadable: an empty text.
QString LireFichier(const QString& chemin);
// The same, of a file of at most `octetsMax` bytes: a larger one is not read (an empty text,
// and *tropGrand set with its size in *taille when asked), whatever it grew to since it was
// looked at.
QString LireFichier(const QString& chemin, qint64 octetsMax, bool* tropGrand, qint64* taille = nullptr);

// What a document reader reads of a file at most: the first bytes of a binary document, the
// members of an archive, a whole text file (a larger one is refused, not cut).
inline constexpr qint64 kOctetsLusMax = 200000;

// The first kOctetsLusMax bytes of the file, one character per byte (Windows-1252).
QString LireFichierBinaire(const QString& chemin, FileError* erreur = nullptr);

// Progress caption of a copy: "Initialisation en cours ( 1 Mo / 5 Mo )".
using CopyProgress = std::function<void(const QString& caption)>;

// Copies the file in blocks of 8192 bytes, processing pending events after each block.
// Every 10th block the caption goes to `progression`, or, without one, to the splash
// window's "Accueil.Info" field while "Accueil.Visible" is on. The copy is written under a
// temporary name beside the destination and renamed at the end: a failed copy leaves the
// destination as it was. Returns false on failure.
bool CopierFichierProgression(const QString& source, const QString& destination,
                              const CopyProgress& progression = {});

// Both files exist with the same length and, when asked, the same bytes.
bool FichiersIdentiques(const QString& chemin1, const QString& chemin2, bool comparerContenu);

// Whether the program can create, find and delete a file in the folder.
bool DossierAccessible(const QString& dossier);

// The machine's common application-data folder: the parent of the program's own folder.
// The program's local files live in platform::commonDataFolder() (which may be set apart
// with $ORVELLE_DATA): use that rather than appending "OrvelleV5" here.
QString DossierDonnees();
// Always true here: there is one profile layout.
bool EstProgramData();

// Path of a special folder by its shell number (5 = the user's documents, 0 and 16 =
// desktop, 35 = common application data...), or an empty text for a number without one.
QString DossierSpecial(int numero);

// The files held on the clipboard (copied in a file manager): each name preceded by the
// separator, spaces trimmed at both ends. Only the first `nombre` when it is not 0.
// An empty text without a clipboard (windowless run) or without files on it.
QString ListeFichiersPressePapier(const QString& separateur, int nombre = 0);

// Opens a document or a workbook with the program the desktop associates with it.
void LancerWord(const QString& chemin);
void LancerExcel(const QString& chemin);
// A document (a CV received, an attachment, a page to edit) handed to the desktop's program for
// it, without waiting; when the machine has none for it (no PDF reader), the user is told so,
// and where the file is.
void OuvrirDocument(const QString& chemin);
// What the user is told then.
QString messageSansProgramme(const QString& chemin);
// A file the program wrote for the user, handed to the desktop; when nothing opens it, the
// user is told where it is (footer and message), so the work is never lost from sight.
void OuvrirFichierEcrit(const QString& chemin);
// The message that says where a written file is.
QString messageFichierNonOuvert(const QString& chemin);

// Delete the company-tree and candidate-tree list caches; errors are ignored.
void ViderCacheSocietes();
void ViderCacheCV();

}
