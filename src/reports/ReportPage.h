#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

// The report page file and how its lines are written. Every printed report writes
// "TempDuranval.html" in the private temporary folder (each report replaces the one before),
// one text per line ended by CR LF, in Windows-1252; a character the code page lacks is written
// as a numeric character reference so that nothing is lost. Values from the base are written
// as text (escaped), never as markup.
namespace orv::reports {

inline constexpr auto kNomPageRapport = "TempDuranval.html";

// Full path of the report page file.
QString cheminPageRapport();

// A plain value as page text: "&", "<", ">", quotes escaped.
QString texteHtml(QStringView valeur);
// The same, each line break (CR LF, CR or LF) written "<br>".
QString texteHtmlLignes(QStringView valeur);

// The bytes of one line of a page: Windows-1252, numeric references for the rest, CR LF.
QByteArray lignePage(QStringView texte);

// Writes one page file: `ouvrir` deletes an older file and creates the new one empty.
class PageRapport {
public:
    explicit PageRapport(QString chemin = cheminPageRapport());
    ~PageRapport();
    PageRapport(const PageRapport&) = delete;
    PageRapport& operator=(const PageRapport&) = delete;

    // False when an older file cannot be deleted or the new one cannot be created.
    bool ouvrir();
    // Writes `texte` and CR LF; a failing write is skipped (the page goes on).
    void ecrire(QStringView texte);
    // Closes the file; false when a write failed.
    bool fermer();
    const QString& chemin() const { return chemin_; }
    // Bytes written so far (where the next line starts).
    qint64 position() const { return file_.isOpen() ? file_.pos() : 0; }

private:
    QString chemin_;
    QFile file_;
    bool ok_ = true;
};

}
