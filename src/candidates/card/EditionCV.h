#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <utility>

#include "database/Database.h"
#include "database/ValeursChargees.h"
#include "shared/Outcome.h"

// The candidate edit window's record, as plain logic: one candidate's fields and its nine
// CV sections, loaded from its rows, re-analysed from the CV text, saved back.
namespace orv {

inline const QString kContenuModifie = QStringLiteral("Contenu modifié");

// What a section's indicator shows: filled, empty, or empty but optional.
enum class Indicateur { Valider, Annuler, Point };

// The save's outcome (what the user is told; the save logged its failure already).
struct ResultatEnregistrement : Outcome {
    ResultatEnregistrement(Outcome o = {}, bool masquerFenetre = false) : Outcome(std::move(o)), masquer(masquerFenetre) {}
    bool masquer = false;  // nothing written, yet the window closes (a duplicate in a copy with an argument)
};

// A column of the three rows the window saves, as the window names it.
QString libelleChampEditionCV(const QString& colonne);

class EditionCV {
public:
    // Fields by column name (Num, NumSoc, Nom, Prenom, Adresse1, Adresse2, CP, Ville, CPays,
    // Nationalite, Telephone, Mobile, Email, DateNaissance, LieuNaissance, Sexe, Situation,
    // NbEnfants, Fonction, NiveauBac, NbExp, OrigineCV, DateIntegration, DateModification,
    // NomFichier).
    // Shown without a column: Age, LSituation and the analysis result NbCar, LangueDoc, TypeDoc.
    QString champ(const QString& nom) const { return champs_.value(nom); }
    // A changed value runs its field's reaction: CP may set CPays to "FR", CPays and Situation
    // go upper case, Situation names its code in LSituation, DateNaissance gives Age.
    void setChamp(const QString& nom, const QString& valeur);

    // Sections 0 to 8: title, skills, experience, training, languages, objectives,
    // miscellaneous, unclassified lines, the CV text as received. A "|" typed in sections
    // 0 to 7 becomes "/", since "|" separates the sections when they are stored.
    QString section(int i) const { return sections_.value(i); }
    void setSection(int i, const QString& texte);

    // The section indicators exist for sections 0, 1, 2, 3, 4 and 6.
    static bool aIndicateur(int i) { return i >= 0 && i <= 6 && i != 5; }
    Indicateur indicateur(int i) const { return indicateurs_[qBound(0, i, 8)]; }

    // Record changed in a way that makes the window ask before closing.
    bool modifie = false;
    // The paste prompt shows while a new record has no CV text yet.
    bool invitationCollage() const { return champ(QStringLiteral("Num")).isEmpty() && section(8).isEmpty(); }
    // Closing asks about unsaved changes only in an interactive run.
    bool demanderAvantFermeture() const;
    // A key pressed in Email: the marker, and the window will ask before closing.
    void marquerContenuModifie();
    // Clipboard text appended to the CV text, with its periods, headings and bullets set apart.
    void coller(const QString& pressePapier);
    // Whether the CV text differs from the text last loaded or analysed.
    bool texteDiffere(const QString& texte) const;

    // The CV text as the load lays it out: trimmed lines, repeats dropped, headings set apart.
    static QString disposerTexteOriginal(const QString& texte);
    static QString libelleSituation(const QString& code);

    // Loads the candidate of a CV number; false when there is no such row.
    bool charger(Database& db, qint64 num);
    void vider();

    // The hand-edit marker: while section 7 holds it, the CV text is not re-analysed.
    bool estModifie() const { return sections_.value(7).contains(kContenuModifie); }
    void marquerModifie();
    void deverrouiller();

    // Re-analyses the CV text (section 8) when it changed since the last analysis and the
    // record is not marked as edited by hand. Returns true when the fields were refreshed.
    // With `garderSaisies`, a box the user typed in keeps what was typed.
    bool reanalyser(bool garderSaisies = false);
    // The CV text as the analysis reads it: CR LF lines, two blanks in a row taken for a lost
    // line break. The live analysis and the save's analysis read the same text.
    static QString texteAnalysable(const QString& texte);
    // A box the user typed in since the record was loaded.
    void noterSaisie(const QString& nom) { champsSaisis_.insert(nom); }

    // Saves the record: a new candidate becomes its rows (through the CV analysis when its
    // text has 150 characters or more), an existing one is rewritten in one transaction.
    // On failure nothing is half-written and the message says why.
    ResultatEnregistrement enregistrer(Database& db);

    QString contenuCV() const;

    // Tests: runs once the save's rows are written, before the CV's words are and the whole is
    // kept. A test that ends the process there stands for a kill at that moment.
    static void setAvantIndexation(std::function<void()> f);

    // Reading the stored CV file again in the next PDF extraction mode. `AnalMode` is -1 after
    // each load; while the window is shown the PDF reader follows it ("FormModifCV.AnalMode").
    int AnalMode = -1;
    QString libelleAnalAlt;  // the caption naming the mode of the next click
    bool boutonAnalAltVisible = false;
    // The re-read: the next mode, then section 8 from the file; false with the message to
    // show when the file cannot be found.
    bool AnalAlt_Click(QString& message);
    // The reaction to a new file name: the starting mode and whether the button is offered.
    void reactionNomFichier();
    // Hand-edit lock removed, as the "Déverrouiller" button does.
    void MAJcvFic() { deverrouiller(); }

private:
    // The analysed address (the identity record `f`'s) written whole when it is another address
    // than the record's, or left whole when the user typed in it: true when the four parts are
    // settled so, false when each follows its field's rule.
    bool prendreAdresse(const QStringList& f, bool garderSaisies);
    QString fichierDansDossier() const;
    void publierMode();
    ResultatEnregistrement creer(Database& db);
    ResultatEnregistrement mettreAJour(Database& db);
    QString fonctionAEnregistrer() const;
    // The text a save writes for a field read from the CV row: the names and the job title
    // in their stored forms, the others as the window shows them.
    QString texteAEnregistrer(const QString& nom) const;
    // The columns the update writes on the CV, Societes and Contacts rows, from the window.
    struct ColonnesMiseAJour {
        ValeursColonnes cv, societe, contact;
    };
    ColonnesMiseAJour colonnesMiseAJour() const;
    // The window as loaded: the update writes only the columns changed since.
    void retenirChargees();
    // The three rows as stored, for telling another workstation's change by its stored values.
    void lireChargees(Database& db);
    ValeursChargees chargees_[3];
    QString telephoneAEnregistrer() const;
    QString mobileAEnregistrer() const;

    QHash<QString, QString> champs_;
    QStringList sections_ = QStringList(9);
    Indicateur indicateurs_[9] = {Indicateur::Annuler, Indicateur::Point, Indicateur::Annuler, Indicateur::Annuler,
                                  Indicateur::Point, Indicateur::Annuler, Indicateur::Point, Indicateur::Annuler,
                                  Indicateur::Annuler};
    void poserIndicateur(int i, bool rempli);
    QString texteAnalyse_;
    qint64 numContactCV_ = 0;
    // The phone numbers as the rows held them when the record was loaded, and as shown then.
    QString telephoneStocke_;
    QString mobileStocke_;
    QString telephoneCharge_;
    QString mobileCharge_;
    QString sexeInitial_;
    QString nomFichierCharge_;
    QSet<QString> champsSaisis_;
};

}
