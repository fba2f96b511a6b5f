#pragma once
// The one cell reader of the import: a delimited text file, an .xls workbook of any BIFF
// version (the helper orvelle-xls) or an .xlsx workbook (libzip, pugixml, QXmlStreamReader),
// told apart by content, never by name.
// Cells come as a workbook's raw values give them: numbers as text with "," for decimals,
// dates as day numbers counted from 30/12/1899 whatever date system the workbook uses, a
// formula as its cached result, a boolean as the system writes one ("True", "False"), an error
// cell empty in its column.
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace orv::import {

// The message shown when a workbook cannot be read, after the main window's caption.
extern const QString kMessageClasseurIllisible;
// That message and, on a line of its own, the reason ouvrirFeuille gave when it knew one (a
// password, too many cells, a cell too large).
QString messageClasseurIllisible(const QString& erreur);

enum class GenreSource { Texte, Ole2, Zip };

// The kind of a source by its first bytes: an .xls (an OLE2 compound file, or a BIFF2-4
// worksheet stream by itself), a ZIP archive (.xlsx), anything else text.
GenreSource genreParContenu(const QByteArray& debut);
GenreSource genreFichier(const QString& chemin);

// A delimited text file's bytes as text: a byte-order mark (UTF-8, UTF-16) decides, else valid
// UTF-8, else Windows-1252. A text without a mark that holds a NUL byte is no text: ok false.
QString decoderTexteSource(const QByteArray& octets, bool* ok = nullptr);

// One record of a delimited text cut into values (RFC 4180): a value that begins with a double
// quote runs to the closing quote, separators and line breaks inside it kept, a doubled quote
// inside it one quote; the end of the text inside a quote ends the value. An empty separator
// gives the whole record as one value.
QStringList couperEnregistrement(QStringView enregistrement, QStringView separateur);

// The records of a delimited text in order. A record ends at CR LF, CR or LF outside double
// quotes; a record that opens a quote runs on over line breaks to its closing quote, and the
// end of the text inside a quote ends the record. With a separator only a quote that begins a
// value opens one (a stray quote inside a value is text); without one every quote counts. An
// empty line is an empty record; the text after the last line break is a record when it is
// not empty.
//
// A record longer than `longueurMax` characters (0: no limit) ends the reading: suivant()
// answers false and tropLong() true, so that a line that never ends (a file of one line, a
// quote never closed) is never held whole.
class LecteurEnregistrements {
public:
    // Gives more text at the end of what was given; false when there is no more.
    using Suite = std::function<bool(QString& suite)>;
    explicit LecteurEnregistrements(QString texte, QString separateur = QString(), Suite suite = {},
                                    qsizetype longueurMax = 0);
    bool suivant(QString& enregistrement);
    bool tropLong() const { return tropLong_; }

private:
    bool prolonger();
    QString texte_;
    QString sep_;
    Suite suite_;
    qsizetype longueurMax_ = 0;
    bool tropLong_ = false;
    qsizetype scan_ = 0;        // where the scan of the current record stands
    bool dansGuillemets_ = false;
    bool debutValeur_ = true;
    qsizetype pos_ = 0;
};

// A workbook's first sheet, row by row. Rows are numbered from 1 as the sheet numbers them;
// cellules[0] is column A. Rows that hold no cell may be left out: callers go by the number.
class LecteurFeuille {
public:
    virtual ~LecteurFeuille() = default;
    // False at the end of the sheet and on a damaged sheet (then erreur() is not empty).
    virtual bool rangSuivant(int& numero, QStringList& cellules) = 0;
    const QString& erreur() const { return erreur_; }

protected:
    QString erreur_;
};

// Opens the first sheet of the workbook at chemin (by content: OLE2 .xls or ZIP .xlsx).
// Null with a reason in *erreur when it is no workbook or cannot be read.
std::unique_ptr<LecteurFeuille> ouvrirFeuille(const QString& chemin, QString* erreur = nullptr);

// Whether this build reads .xls workbooks.
bool lectureXlsDisponible();

// A workbook's number cell as its raw value reads as text: whole numbers without decimals,
// others with up to 15 significant digits and "," for the decimal point.
QString texteValeurNombre(double valeur);

// A boolean cell as text.
QString texteBooleen(bool valeur);

// The day number of a date and time (1 = 01/01/1900 with the workbooks' leap day of 1900, so
// 61 = 01/03/1900).
double numeroJourClasseur(int annee, int mois, int jour, int heures = 0, int minutes = 0,
                          double secondes = 0);

// One row of a source: its values in column order from 0 and its text for the log.
struct LigneSource {
    int numero = 0;  // record number of a text file, sheet row of a workbook
    QStringList valeurs;
    QString texte;
};

// The rows of an import source, text or workbook alike. A text source is cut at the
// separator; a workbook's rows come from premierRang on, every row in order (an empty row as
// no value), its text the cells each followed by ";".
class LecteurSource {
public:
    virtual ~LecteurSource() = default;
    virtual bool suivante(LigneSource& ligne) = 0;
    const QString& erreur() const { return erreur_; }
    virtual GenreSource genre() const = 0;

protected:
    QString erreur_;
};

// A text source's record is at most kOctetsLusMax characters (what the program reads of a
// document at most): a longer one ends the reading with erreur() naming its line, the file and
// the limit.
std::unique_ptr<LecteurSource> ouvrirSource(const QString& chemin, const QString& separateur,
                                            int premierRang = 1, QString* erreur = nullptr);

}
