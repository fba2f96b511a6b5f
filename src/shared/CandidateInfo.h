#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>

// What the candidate information card shows, worked out without the window: whether the card
// is wanted, the reading of the candidate's text (tree form "Nom - Fonction - Num" or list
// form of nine fields joined by ";"), the candidate's row for the tree form, the bars and
// words of the profile and the photo of the candidate's folder.
namespace orv {

// The candidate's row of "CV" read for the tree form.
struct CandidateCvRow {
    QVariant numSoc;
    QVariant cp;
    QVariant niveauBac;
    QVariant nbExp;
    QVariant disponibilite;
    QVariant pretentions;
    QVariant dateIntegration;
};

// Reads the row of the candidate `num` (the database layer installs it; the card reads it
// through a record set of its own). Returns nullopt when there is no such row or the read
// failed.
using CandidateRowReader = std::function<std::optional<CandidateCvRow>(qint64 num)>;
CandidateRowReader setCandidateRowReader(CandidateRowReader reader);
// The statement such a reader runs, the candidate's number bound to "?".
inline constexpr const char CandidateCardStatement[] =
    "Select NumSoc,CP,NiveauBac,NbExp,Disponibilite,Pretentions,DateIntegration from CV where Num = ?";

// The region of a postcode and country (LibelleRegion, from the document module).
using RegionLabeler = std::function<QString(const QString& cp, const QString& pays)>;
RegionLabeler setRegionLabeler(RegionLabeler labeler);

// Whether the card is wanted, from the setting "Infobulles" and the mode (1 = Shift alone):
// "0" always, "1" only in mode 1, any other number never. nullopt when the setting is not a
// number: the card is then left as it is.
std::optional<bool> candidateCardWanted(const QString& infobulles, int mode);

// The leading number of a text, "." as the decimal mark, spaces skipped; 0 without one.
double leadingValue(QStringView texte);

// The parts of the candidate's text: split at " - " (with seven more empty parts, so that
// there are at least eight) when it holds " - ", else at ";".
QStringList candidateTextParts(const QString& texte);
// Whether the card is filled from the database (the tree form): the text holds no ";" or
// gives fewer than three parts.
bool candidateTextIsTreeForm(const QString& texte, const QStringList& parts);

// The profile: education bar 1260 twips for 5 years after the baccalaureate, experience bar
// 1260 twips for 20 years, both kept within 0 and 1260; the experience word.
double educationBarTwips(double niveau);
double experienceBarTwips(double annees);
QString experienceWord(double annees);  // "Débutant", "Junior", "Confirmé", "Senior"; "" below 0

struct CandidateCardFill {
    QString nom;
    QString fonction;
    // False when the candidate's row could not be read: only the name and function change.
    bool complete = false;
    QString region;
    QString dates;
    QString niveau;           // "Bac + 2"
    double educationBar = 0;  // twips
    double experienceBar = 0;
    QString experienceWord;
    QString detail;
    qint64 numSoc = 0;
};
CandidateCardFill fillCandidateCard(const QString& texte);

// The photo of the candidate's folder "PJ/S<numSoc>" of the data folder: "PhotoIdentite.bmp",
// "image1.jpg", "image1.jpeg" or "image1.png", the first that exists; "" when none does.
QString candidatePhotoPath(qint64 numSoc);

}
