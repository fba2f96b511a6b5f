#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

#include "vacancies/FicheAO.h"

// The job-advertisement analyser of the vacancy card: a pasted or imported advertisement
// read by fixed keyword rules over its upper-case search form, filling the fields of the card
// that are still empty (job title, company, e-mail and contact, place, salary, reference,
// date, contract, diploma, hours, level, skills, languages, domain, the defaults of a new
// vacancy). It is a function of the card, the clock and the settings: nothing is stored.
namespace orv {

namespace analyse_annonce {
inline const QString Indetermine = QStringLiteral("INDETERMINE");
// Names, in the web sites file of the program folder, of the two words the analyser knows:
// the professional network whose addresses are no company site, and the job board whose
// pages begin with the company's name.
inline const QString CleMotReseau = QStringLiteral("AnalyseMotReseau");
inline const QString CleMotSiteEmplois = QStringLiteral("AnalyseMotSiteEmplois");
}

struct ContexteAnalyse {
    QDate aujourdhui;
    QString monService;
    QString utilisateur;
    // The skills vocabulary: upper-case terms, each with a space before and after.
    QString termesCompetences;
    // Compared in upper case with the prepared text / in lower case with the web address.
    QString motReseau = QStringLiteral("LINKEDIN");
    QString motSiteEmplois = QStringLiteral("indeed");
    // The best activity sectors of a text ("sector1;sector2;..."); empty: none.
    std::function<QString(const QString&)> secteurs;
};

// The context of the running program: the clock, the user's service and name, the two words
// of the web sites file (program folder) and the sectors of the analysis dictionary.
ContexteAnalyse contexteAnalyseProgramme(const QString& termesCompetences);
// The two words from the text of a web sites file ("Name=value" lines); defaults kept.
void lireMotsAnalyse(const QString& texteFichier, ContexteAnalyse& ctx);

// The prepared text: line markers " RC " for line breaks, colons, " - " and runs of three
// spaces, "H/F" closing its line, the search form, doubled markers joined.
QString preparerAnnonce(const QString& brut);

// One analysis of the card's TexteOriginal. Writes only fields still empty, except the
// languages (always replaced), the title (cleaned again), a company name over 50 characters
// and a place over 20 characters. False when the text is shorter than 5 characters.
bool AnalyserAnnonce(FicheAO& fiche, const ContexteAnalyse& ctx);

// The diploma rule of the card: an empty level becomes "5" for an engineering or
// "grandes écoles" diploma.
void Diplome_Change(FicheAO& fiche);

// The debounce of the card's 100 ms timer: the analysis ten ticks after the last change.
class AttenteAnalyse {
public:
    // A change of the text.
    void changement() { tops_ = 0; }
    // The card shows a stored vacancy: its text counts as analysed.
    void affichee(const QString& texte) { tops_ = 0; analyse_ = texte; }
    // One tick; true when the analysis is due now (the text is then taken as analysed).
    bool tick(const QString& texteCourant);
    int tops() const { return tops_; }

private:
    int tops_ = 0;
    QString analyse_;
};

}
