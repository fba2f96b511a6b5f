#pragma once
#include <QString>
#include <QStringList>
#include <QStringView>

// The master list of the merge tokens that templates may carry, and the removal of those
// that no merge filled, so that a token without a value leaves nothing in a sent text.
// The token merge calls FinishMerge last; the mailing preview keeps its left-overs visible.
namespace orv {

class MergeText;

// The tokens in their fixed order, the candidate's taken from its variables, each followed by "|".
QStringView ListeVariablesFusion();

// The tokens of the list, in order (the list split at "|", the empty last piece left out).
const QStringList& mergeTokens();

// Whether a token (any case, with its "#" signs) is one of the list's.
bool jetonDeLaListe(QStringView token);

// Whether a token (any case) is one of the list's company and contact group, "#raisonsociale#"
// to "#remarquescont#": the addressee's, which a campaign merges for each recipient.
bool jetonDestinataire(QStringView token);

// The text with every token of the list removed, without regard to case, in list order,
// each token also in its HTML-entity form (EncoderEntites): "#Comp&eacute;tences...#".
QString FinishMerge(const QString& texte);
// The same on a text being merged, whose "#" signs are known already.
QString FinishMerge(MergeText& text);

}
