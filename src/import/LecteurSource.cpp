#include "import/ClasseurLecteurs.h"
#include "import/Sources.h"

#include <QFile>

namespace orv::import {

std::unique_ptr<LecteurFeuille> ouvrirFeuille(const QString& chemin, QString* erreur)
{
    std::unique_ptr<LecteurFeuille> l;
    switch (genreFichier(chemin)) {
    case GenreSource::Ole2:
        l = ouvrirFeuilleXls(chemin);
        break;
    case GenreSource::Zip:
        l = ouvrirFeuilleXlsx(chemin);
        break;
    case GenreSource::Texte:
        break;
    }
    if (!l && erreur)
        *erreur = QStringLiteral("Le fichier n'est pas un classeur lisible.");
    return l;
}

namespace {

class SourceTexteLignes final : public LecteurSource {
public:
    SourceTexteLignes(QString texte, QString sep)
        : lecteur_(std::move(texte), sep == QStringLiteral("\r\n") ? QString() : sep),
          sep_(sep == QStringLiteral("\r\n") ? QString() : sep)
    {
    }
    bool suivante(LigneSource& ligne) override
    {
        if (!lecteur_.suivant(ligne.texte))
            return false;
        ligne.numero = ++numero_;
        ligne.valeurs = couperEnregistrement(ligne.texte, sep_);
        return true;
    }
    GenreSource genre() const override { return GenreSource::Texte; }

private:
    LecteurEnregistrements lecteur_;
    QString sep_;
    int numero_ = 0;
};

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
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly)) {
        if (erreur)
            *erreur = QStringLiteral("Impossible d'ouvrir le fichier.");
        return nullptr;
    }
    bool ok = true;
    QString texte = decoderTexteSource(fichier.readAll(), &ok);
    if (!ok) {
        if (erreur)
            *erreur = QStringLiteral("Le fichier n'est pas un texte lisible.");
        return nullptr;
    }
    return std::make_unique<SourceTexteLignes>(std::move(texte), separateur);
}

}
