#pragma once
#include <QString>
#include <functional>

#include "shared/Yield.h"

// The word index `Lexique`: for every word of the CV texts in the matching normal form,
// rows whose `NumCV` lists the numbers of the CVs holding it, separated by blanks. A row
// takes new numbers while its list is shorter than 250 characters; a new row holds one
// number alone, without a blank.
namespace orv {

class Database;
class TexteAnalyse;

// Progress of an indexing: the caption "MAJ Lexique 40 %".
using LexiqueProgress = std::function<void(const QString& legende)>;

// Re-indexes one CV on the shared database: its number is taken out of every list, then
// added under each distinct qualifying word of the text. An empty text indexes the
// stored CV content of that CV. On a server base whose index is not built yet (see
// ConstruireLexiqueServeur) nothing is written. The progress caption goes to
// the CV import assistant's label (field "FormAssistImport.Label1") while it is shown.
// Returns false on a database error (the base's lastError() tells which); the CV's rows
// are then as they were before the call.
bool MajLexique(const QString& texte, qint64 numCV);

// The same on a given open base, whatever its engine, in one transaction. `nouveauCV`: the
// CV was created just now, so its number is in no list yet and none is searched for it.
bool MajLexique(Database& db, const QString& texte, qint64 numCV,
                const LexiqueProgress& progression = {}, bool nouveauCV = false);
// The same inside the caller's open transaction, which it neither begins nor ends: the rows the
// caller wrote and the CV's words are kept, or lost, together.
bool MajLexiqueDansTransaction(Database& db, const QString& texte, qint64 numCV,
                               const LexiqueProgress& progression = {}, bool nouveauCV = false);
// The same on a text whose word forms the intake's other checks may have made already.
bool MajLexiqueDansTransaction(Database& db, const TexteAnalyse& texte, qint64 numCV,
                               const LexiqueProgress& progression = {}, bool nouveauCV = false);

// Takes the CV numbers of the list (separated by blanks) out of the index, showing
// "Suppression <n>" in the footer for each, then closes the shared base and clears the
// footer. Returns false on a database error.
bool RetirerCVLexique(const QString& liste, const YieldFn& pendant = {});

// Removal on a given base, one transaction per number.
bool RetirerCVLexique(Database& db, const QString& liste, const YieldFn& pendant = {});

// The distinct words of a CV text that the index lists it under, in their order: the matching
// normal form of the text ("Contenu modifié" aside), qualifying words only.
QStringList motsIndexables(const QString& texte);
QStringList motsIndexables(const TexteAnalyse& texte);

// The words of a text under which the index lists every CV whose text holds them, whatever
// words stand beside them there: the text's words with their endings folded, before the
// matching normal form's term table rewrites any of them with their neighbours, qualifying
// words only, without the joining words the table drops alone. A CV holding a phrase is listed
// under each of the phrase's.
QStringList motsToujoursIndexes(const QString& texte);

// Whether the base keeps its word index: the embedded base always; a server base once its index
// was built (an earlier version kept none there). False on a database error too.
bool LexiqueTenu(Database& db);

// Progress of a build: CVs indexed so far, out of how many.
using ConstructionProgress = std::function<void(qint64 faits, qint64 total)>;

// Builds the word index of a server base that has none yet, from every CV's content, in one
// transaction, and marks the base as keeping it: from then on every workstation's writes keep
// it. Nothing to do on the embedded base, on a server base that has it, or while another
// workstation builds it (false is then not returned: the base simply stays without it).
// CVs created meanwhile elsewhere are indexed after the build. False on a database error (the
// base is then as it was).
bool ConstruireLexiqueServeur(Database& db, const ConstructionProgress& progression = {});

// Readies a base for this version's reads and writes of the index, once: on the embedded base
// the list of the rows with room that the writes look up (made and filled from the rows), in
// place of the index on the lists' lengths an earlier version made (a write makes that list
// itself when it is missing, at the cost of a first CV that waits for it); on a server the
// rows kept together by word. The interactive start runs it. False on a database error (the
// base is then as it was). `avant` is called first when there is work to do.
bool prepareWordIndex(Database& db, const std::function<void()>& avant = {});

// Lists the CVs of an index an earlier version wrote under the words inside the terms the normal
// form keeps whole (motsIndexables), once per base: every CV's text read again in one
// transaction, the rows of its missing words added, and the base marked so that no later start
// does it again. Nothing to do on a server base whose index is still to be built (its build lists
// them) or while another workstation completes it. False on a database error (the base is then as
// it was).
bool CompleterLexique(Database& db, const ConstructionProgress& progression = {});

// Whether the word is indexed: 2 to 20 characters, not "POINT", not beginning with "-",
// not numeric (after an optional "+", a leading run of digits whose value is not zero).
bool MotIndexable(QStringView mot);

}

namespace orv {

// Indexes one word or expression typed by the user (the dictionary editor): its matching
// normal form without blanks, cut to 20 characters. A word already in the index is only
// offered for deletion ("Ce mot est déjà référencé, l'effacer ?"); otherwise every CV
// whose content holds the typed text as whole words is listed under it. Returns false on
// a database error.
bool IndexerMotLexique(Database& db, const QString& saisie);

}
