/*
 * Opens an import file as a sequence of numbered rows, whatever its format. ouvrirSource asks
 * genreFichier for the kind: workbooks go through ouvrirFeuille and are wrapped in
 * SourceClasseurRangs, while text is checked by codageTexteSource and wrapped in
 * SourceTexteLignes. Each wrapper owns its reader or file and hands out one row per call to
 * suivante, which returns false at the end as well as on an error; erreur_ then tells the two
 * apart.
 */
#include "import/ClasseurLecteurs.h"
#include "import/Sources.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

#include "platform/Cp1252.h"
#include "shared/Files.h"
#include "shared/Helpers.h"

namespace orv::import {

std::unique_ptr<LecteurFeuille> ouvrirFeuille(const QString& chemin, QString* erreur)
{
    std::unique_ptr<LecteurFeuille> l;
    QString raison;
    switch (genreFichier(chemin)) {
    case GenreSource::Ole2:
        l = ouvrirFeuilleXls(chemin, &raison);
        break;
    case GenreSource::Zip:
        l = ouvrirFeuilleXlsx(chemin, &raison);
        break;
    // No reader is tried for a text file, so `raison` stays empty and the message below names no
    // cause.
    case GenreSource::Texte:
        break;
    }
    if (!l && erreur)
        *erreur = raison.isEmpty() ? QStringLiteral("Le fichier n'est pas un classeur lisible.")
                                   : QStringLiteral("Le fichier n'est pas un classeur lisible : ") + raison + u'.';
    return l;
}

// The " : " that ouvrirFeuille puts before a cause is what is looked for here, so the two must
// change together: with it the cause follows on a second line, without it the constant stands
// alone.
QString messageClasseurIllisible(const QString& erreur)
{
    return erreur.contains(QStringLiteral(" : ")) ? kMessageClasseurIllisible + QStringLiteral("\r\n") + erreur
                                                  : kMessageClasseurIllisible;
}

namespace {

enum class CodageTexte { Utf8, Utf16LE, Utf16BE, Cp1252 };

constexpr qint64 kSourceBloc = 256 * 1024;

// The encoding of a text source, read block by block: a byte-order mark decides, else valid
// UTF-8, else Windows-1252. A text without a mark that holds a NUL byte is no text.
bool codageTexteSource(QFile& f, CodageTexte& codage, qint64& debut)
{
    // peek leaves the position at the start, so the scan below still covers the whole file.
    const QByteArray tete = f.peek(3);
    debut = 0;
    if (tete.startsWith("\xFF\xFE") || tete.startsWith("\xFE\xFF")) {
        codage = tete.startsWith("\xFF\xFE") ? CodageTexte::Utf16LE : CodageTexte::Utf16BE;
        debut = 2;
        return true;
    }
    const bool marque = tete.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    bool utf8Valide = true;
    while (!f.atEnd()) {
        const QByteArray b = f.read(kSourceBloc);
        if (b.isEmpty())
            return f.error() == QFileDevice::NoError;
        if (!marque && b.contains('\0'))
            return false;
        if (utf8Valide) {
            (void)QString(utf8(b));
            utf8Valide = !utf8.hasError();
        }
    }
    if (f.error() != QFileDevice::NoError)
        return false;
    // A UTF-8 mark wins even when later bytes are not valid UTF-8, and an empty file counts as
    // UTF-8.
    codage = marque || utf8Valide ? CodageTexte::Utf8 : CodageTexte::Cp1252;
    debut = marque ? 3 : 0;
    return true;
}

// A delimited text read block by block, so a large file is never held whole.
class SourceTexteLignes final : public LecteurSource {
public:
    // Members are initialised in declaration order: chemin_ takes the name before fichier_ takes
    // ownership of `f`, and fichier_ and decodeur_ exist before lecteur_, whose callback uses
    // them. That callback holds `this`, so the object must stay at one address.
    SourceTexteLignes(std::unique_ptr<QFile> f, CodageTexte codage, const QString& sep)
        : chemin_(f->fileName()), fichier_(std::move(f)), codage_(codage),
          decodeur_(codage == CodageTexte::Utf16LE   ? QStringDecoder::Utf16LE
                    : codage == CodageTexte::Utf16BE ? QStringDecoder::Utf16BE
                                                     : QStringDecoder::Utf8),
          lecteur_(QString(), sep == QStringLiteral("\r\n") ? QString() : sep,
                   [this](QString& suite) { return bloc(suite); }, kOctetsLusMax),
          sep_(sep == QStringLiteral("\r\n") ? QString() : sep)
    {
    }
    bool suivante(LigneSource& ligne) override
    {
        if (!lecteur_.suivant(ligne.texte)) {
            // numero_ counts the records already delivered, so the refused one is the next: after
            // 41 good records the message names 42.
            if (lecteur_.tropLong())
                erreur_ = QStringLiteral("la ligne ") + nombreEnClair(numero_ + 1) + QStringLiteral(" de ")
                          + QDir::toNativeSeparators(chemin_) + QStringLiteral(" dépasse ")
                          + nombreEnClair(kOctetsLusMax) + QStringLiteral(" caractères");
            return false;
        }
        ligne.numero = ++numero_;
        ligne.valeurs = couperEnregistrement(ligne.texte, sep_);
        return true;
    }
    GenreSource genre() const override { return GenreSource::Texte; }

private:
    bool bloc(QString& suite)
    {
        if (fichier_->atEnd())
            return false;
        const QByteArray b = fichier_->read(kSourceBloc);
        if (b.isEmpty()) {
            if (fichier_->error() != QFileDevice::NoError)
                erreur_ = QStringLiteral("lecture interrompue");
            return false;
        }
        // Windows-1252 bypasses decodeur_, which the constructor then sets to UTF-8 and nothing
        // uses.
        suite = codage_ == CodageTexte::Cp1252 ? platform::fromCp1252(b) : QString(decodeur_(b));
        return true;
    }

    QString chemin_;
    std::unique_ptr<QFile> fichier_;
    CodageTexte codage_;
    QStringDecoder decodeur_;
    LecteurEnregistrements lecteur_;
    QString sep_;
    int numero_ = 0;
};

// Fills the gaps left by a reader that skips rows, so numbers stay those of the sheet. Starting at
// 2 with a reader that gives rows 1, 2 and 5, row 1 is dropped, 2 is delivered, 3 and 4 come out
// empty while 5 waits in attenteValeurs_, then 5 is delivered. The reader must give rising
// numbers, and nothing follows its last row.
class SourceClasseurRangs final : public LecteurSource {
public:
    SourceClasseurRangs(std::unique_ptr<LecteurFeuille> f, GenreSource g, int premier)
        : feuille_(std::move(f)), genre_(g), suivant_(premier < 1 ? 1 : premier)
    {
    }
    bool suivante(LigneSource& ligne) override
    {
        // Every row from the first one asked for, an empty row as no value.
        while (!attente_ && !fin_) {
            if (!feuille_->rangSuivant(numeroAttente_, attenteValeurs_)) {
                fin_ = true;
                erreur_ = feuille_->erreur();
                break;
            }
            attente_ = numeroAttente_ >= suivant_;
        }
        if (!attente_)
            return false;
        ligne.numero = suivant_;
        if (numeroAttente_ == suivant_) {
            ligne.valeurs = attenteValeurs_;
            attente_ = false;
        } else {
            ligne.valeurs.clear();
        }
        ++suivant_;
        // The text is rebuilt from the values with a semicolon after each: "a" and "b" give
        // "a;b;", an empty row gives an empty text.
        ligne.texte.clear();
        for (const QString& v : ligne.valeurs)
            ligne.texte += v + u';';
        return true;
    }
    GenreSource genre() const override { return genre_; }

private:
    std::unique_ptr<LecteurFeuille> feuille_;
    GenreSource genre_;
    int suivant_;
    bool attente_ = false;
    bool fin_ = false;
    int numeroAttente_ = 0;
    QStringList attenteValeurs_;
};

}

// `separateur` serves only text and `premierRang` only workbooks: a text source starts at its
// first record whatever is asked.
std::unique_ptr<LecteurSource> ouvrirSource(const QString& chemin, const QString& separateur,
                                            int premierRang, QString* erreur)
{
    const GenreSource g = genreFichier(chemin);
    if (g != GenreSource::Texte) {
        auto f = ouvrirFeuille(chemin, erreur);
        if (!f)
            return nullptr;
        return std::make_unique<SourceClasseurRangs>(std::move(f), g, premierRang);
    }
    auto fichier = std::make_unique<QFile>(chemin);
    CodageTexte codage = CodageTexte::Utf8;
    qint64 debut = 0;
    if (!fichier->open(QIODevice::ReadOnly)) {
        if (erreur)
            *erreur = QStringLiteral("Impossible d'ouvrir le fichier.");
        return nullptr;
    }
    // The encoding check reads an unmarked file to its end, so the position must go back to
    // `debut` before the first block is read.
    if (!codageTexteSource(*fichier, codage, debut) || !fichier->seek(debut)) {
        if (erreur)
            *erreur = QStringLiteral("Le fichier n'est pas un texte lisible.");
        return nullptr;
    }
    return std::make_unique<SourceTexteLignes>(std::move(fichier), codage, separateur);
}

}
