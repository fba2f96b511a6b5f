#pragma once
#include "cvanalysis/CvRecord.h"
#include "cvanalysis/TexteCV.h"
#include "shared/Yield.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <optional>
#include <utility>

// The identity parser behind ExtraireIdentiteCV (IdentiteCV.h), shared by the files that make it
// up and by nothing else. IdentiteCV.cpp runs the pipeline over the text (label rewrites, name
// hint, the normalised text, the line and word loops, the record); each family of fields has
// its own file: names, first name and sex (IdentiteNoms.cpp), postal address (IdentiteAdresse.cpp),
// phone numbers (IdentiteTelephones.cpp), birth, nationality, status and the CV's date
// (IdentiteEtatCivil.cpp).
//
// The parser is one long pipeline of small heuristic steps over one CV text. Each step runs
// on its own: a step that reads a word or a line that is not there, or cuts a text at an
// impossible place, is abandoned and the next one runs with what the failed step had not
// yet changed (cvtext::step). That keeps a strange CV from losing the fields that the other
// steps can still read.
namespace orv::identitecv {

inline const QString CRLF = QStringLiteral("\r\n");

using C = ChampCV;

// The text with a line cut at each separator of a contact block written on one line.
QString lignesDesSeparateurs(const QString& texte);

class AnalyseIdentite {
public:
    AnalyseIdentite(const QString& texte, const YieldFn& yield, const std::optional<QString>& fichierAffiche);

    QString executer();

private:
    QString& f(C c) { return champs_[static_cast<int>(c)]; }

    // ---- The pipeline (IdentiteCV.cpp) ----------------------------------------------------
    void demarrer();
    void etiquettes();
    void indiceNom();
    void versEtiquettesNom();
    void texteNormalise();
    void remiseEnPageTete();
    void listeLignes();
    void boucleLignes();
    void boucleMots();
    QString assembler();

    const QString& L(qsizetype k) const { return cvtext::at(lignes_, k); }
    QStringView W(qsizetype k) const { return cvtext::at(mots_, k); }
    double V(qsizetype k) const
    {
        cvtext::at(mots_, k);  // outside the words, the step fails as the word's reading would
        return valeursMots_[k];
    }

    // ---- Names, first name, sex (IdentiteNoms.cpp) ----------------------------------------
    static QString lettresDuNom(QStringView t);
    static bool majusculeInitiale(const QString& m);
    static bool propre(const QString& m);
    static bool majuscules(const QString& m);
    bool indiceTient(QStringView x) const { return cvtext::pos(indice_, x) > 0; }

    void nomsEnTete();
    bool nomEnCapitales(const QString& ligne);
    QString nomAvantIntitule(const QString& ligne) const;
    void nomsEtiquetesVirgule();
    static bool particuleNom(const QString& m);
    static QString nomsCoupesDansLeMot(const QString& texte);
    bool nomAParticules(const QStringList& w, qsizetype n);
    bool reglesTete(const QStringList& w, qsizetype n, qsizetype i, const QStringList& lignes);
    bool reglesDeuxMotsNoms(const QStringList& w, qsizetype n, qsizetype i, const QStringList& lignes);
    bool reglesTroisMots(const QStringList& w, qsizetype n, qsizetype i);
    void reglesPremiereLigne(const QStringList& w, qsizetype n, qsizetype i);
    void nomsLigne(qsizetype i, const QString& c, bool madame);
    void replisNom();
    void nomDeLAdresse();
    void traitDuNom();
    void nomCommeEcrit();
    void ordreDuNom();
    void verificationNom();
    void sexe();
    void accentsPrenom();
    QString accentsDuTexte(const QString& prenom) const;

    // ---- Postal address (IdentiteAdresse.cpp) ---------------------------------------------
    // The start of the first blank-separated word that follows a word holding a letter and for
    // which `accepte(mot, dernier)` holds (`dernier`: no word after it); 0 when none.
    template <typename Accepte>
    static qsizetype premierMotApresLettre(QStringView ligne, Accepte accepte)
    {
        bool lettre = false;
        qsizetype i = 0;
        const qsizetype n = ligne.size();
        while (i < n) {
            while (i < n && ligne[i] == u' ')
                ++i;
            qsizetype j = i;
            bool lettreMot = false;
            while (j < n && ligne[j] != u' ') {
                lettreMot = lettreMot || ligne[j].isLetter();
                ++j;
            }
            if (j > i && lettre && accepte(ligne.sliced(i, j - i), j >= n))
                return i;
            lettre = lettre || lettreMot;
            i = j;
        }
        return 0;
    }

    static QString villeSansNumero(const QString& ville);
    static QString villeSansCedex(const QString& ville);
    static qsizetype debutCPApresRue(QStringView ligne);
    static QString cpVilleLigne(const QString& ligne);
    void prendreCPVille(const QString& cpVille);
    void adresseLigne(qsizetype i, const QString& c);
    void etiquettesAdresse(qsizetype i);
    void nettoyageAdresse();
    QString adresseDuTexte(const QString& adresse) const;

    // ---- Phone numbers (IdentiteTelephones.cpp) -------------------------------------------
    static bool motNumero(QStringView mot);
    static qsizetype debutNumeroApresVille(QStringView ligne);
    static QStringList numerosDeLigne(QStringView ligne);
    bool datesEnChiffres(QStringView numero) const;
    void telephoneLigne(qsizetype i);
    std::pair<QString, bool> paysDesNumeros() const;
    static bool estNational(const QString& numero);
    static bool mobileDeNumero(const QString& normal);
    static QString sansZeroApresIndicatif(const QString& ecrit);
    void numeros();

    // ---- Birth, nationality, status, the CV's date (IdentiteEtatCivil.cpp) ----------------
    void situationPersonnelle();
    std::array<qsizetype, 3> motsDeDate(qsizetype k) const;
    QString dateApresEtiquette(qsizetype k) const;
    QString dateAvantAge(qsizetype i) const;
    void datesNaissance(qsizetype i, bool nee, bool dateNaissanceEcrite);
    void nationaliteEtDateCV(qsizetype i);

    const YieldFn& yield_;
    const std::optional<QString>& fichierAffiche_;
    const int annee_;
    std::array<QString, NombreChampsCV> champs_;
    QString source_;     // the argument with "|" blanked
    QString sourceMin_;  // the same, lower case
    QString travail_;    // the working text, later the normalised text
    QString email_;      // the e-mail as found, before the validity test
    QString indice_;     // the name hint
    QStringList lignes_;
    QList<QStringView> mots_;  // the words of the normalised text, which stays as it is meanwhile
    QList<double> valeursMots_;  // each word's leading value, read once: the rules ask it again and again
    QStringList lignesTelephone_; // the phone numbers of the lines, as written, in order
    qsizetype suiteNumero_ = -1;  // the line whose groups end the number of the line before
    QString paysAdresse_;         // the country the address lines named, before the e-mail's
    bool etiquettesNom_ = false;
    double anneeMax_ = 1950;
    int anneeMin_ = 0;
};

}
