#pragma once
#include <QString>
#include <QStringView>
#include <QTime>
#include <optional>

// The texts a campaign writes and reads back: the kind words of each template type, the
// campaign marker "(CPG<n>)" its events carry, the three lines of a campaign event, the result
// lines the run appends, the recipient node keys (`CleDestinataire`) and the pieces read out of
// a recipient line (coordinate, contact number, e-mail address, mobile number).
// Every writer and reader of campaign events goes through here, so the formats stay one.
namespace orv::campagnes {

// Template type codes of a campaign (the `Modeles` codes).
inline const QString TypeEmail = QStringLiteral("0");
inline const QString TypeCourrier = QStringLiteral("1");
inline const QString TypePhoning = QStringLiteral("3");
inline const QString TypeSms = QStringLiteral("6");

// The campaign kind text of a type ("Mailing", "Courrier", "Phoning", "SMS"); empty for
// another code.
QString genreCampagne(const QString& typeModele);
// The kind word of the campaign list ("E-mails", "Courrier", "Phone", "SMS"); empty for
// another code.
QString motListeCampagne(const QString& typeModele);
// Whether a campaign kind text is an e-mail campaign ("E-mailing", "Emailing", "mailing" in
// any case).
bool estGenreEmail(const QString& typeCampagne);

// "(CPG12)": the closing bracket keeps campaign 12 apart from 112 and 123.
QString marqueurCampagne(qint64 numCampagne);

inline const QString EtatInitialise = QStringLiteral("Etat : Initialisé");
inline const QString EtatAppele = QStringLiteral("Etat : Appelé");
inline const QString EtatNonInitialise = QStringLiteral("Etat : Non envoyé, non initialisé");

// Result marks appended to a campaign event, each after a line break and the time. A send
// first leaves MarqueNonConfirme (committed before the message goes), then the answer replaces
// it by one of the other two; a mark left by an interrupted run stays.
inline const QString MarqueNonConfirme = QStringLiteral(" : Envoi non confirmé");
inline const QString MarqueReussi = QStringLiteral(" : Envoi réussi");
inline const QString MarqueEchec = QStringLiteral(" : Echec d envoi");
// A letter's marks: MarqueImpressionNonConfirmee committed before its print job starts (or,
// for letters merged into one PDF file, before the file is written), then replaced by one of
// the other two once the job is done or refused.
inline const QString MarqueImpressionNonConfirmee = QStringLiteral(" : Impression non confirmée");
inline const QString MarqueImprimee = QStringLiteral(" : Lettre imprimée");
inline const QString MarqueNonImprimee = QStringLiteral(" : Lettre non imprimée");

// Line 1 of a campaign event: "Campagne Phoning (CPG12)".
QString premiereLigneEvenement(const QString& typeCampagne, qint64 numCampagne);
// Line 2 (`LigneDestinataire`): the node text as the tree shows it, then "[345]".
QString ligneDestinataire(const QString& texteNoeud, qint64 numContact);
// The whole `Detail` of a new campaign event: the three lines joined by CR LF.
QString detailEvenementCampagne(const QString& typeCampagne, qint64 numCampagne,
                                const QString& texteNoeud, qint64 numContact);
// A result line to append: CR LF, the time as "14:05:09", the mark.
QString ligneResultat(const QTime& heure, const QString& marque);
// The detail with its last "<time> : Envoi non confirmé" line's mark (or the mark `doute`)
// replaced by `marque` (the time stays); the detail unchanged when it holds no such mark.
QString confirmerEnvoi(const QString& detail, const QString& marque, const QString& doute = MarqueNonConfirme);

// Recipient node keys: two whole numbers each written with one blank in front, joined by "n":
// company 12 and contact 345 give " 12n 345"; event 5678 of company 12 " 5678n 12".
QString cleDestinataire(qint64 premier, qint64 second);
struct Cle {
    qint64 premier = 0;
    qint64 second = 0;
};
// The two numbers of a key; nothing when it is not of that form.
std::optional<Cle> lireCle(QStringView cle);

// The whole number at the start of a text after blanks ("25Dest." gives 25; "" and "abc" 0).
qint64 nombreEnTete(QStringView texte);

// The text between the first "(" and the next ")" of a line, as written (empty when none).
QString coordonneeLigne(QStringView ligne);
// The number after the last "[" of a line; nothing when there is no "[" or no digit follows.
std::optional<qint64> numeroContactLigne(QStringView ligne);
// The line with the function's feminine endings ("(e)", "(rice)", "(se)"…) removed.
QString sansFinsFeminines(const QString& ligne);
// The e-mail address of a recipient line: the function's feminine endings such as "(rice)"
// removed first, then the part after the last "(" up to the next ")", trimmed.
QString adresseEmailLigne(const QString& ligne);
// The mobile number of an SMS line: after the last "(" up to the next ")", trimmed.
QString mobileLigne(const QString& ligne);

// The body as sent: when it holds "<HTML>" (any case), what comes before is dropped and two
// blanks go in front.
QString corpsAEnvoyer(const QString& corps);

}
