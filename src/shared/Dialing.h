#pragma once
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

// The program's telephone: dialing a number by the modes of the personal telephony settings,
// caller identification from the modem's lines, and finding the contact that owns a number.
//
// Settings read (personal, by key): "Numeroteur" (the desktop's dialer, a "tel:" address),
// "UtiliserFixe" (the modem), "UtiliserSkype" (a "skype:" address to a running softphone),
// "UtiliserXLite" (the command "LDCommande", "#numero#" standing for the number), "PourSortir"
// (outside-line prefix), "PortCOM", "PresentationNumero", "MajTel", "InformerTel".
//
// The database and the windows of other modules come in through TelephonyStore and
// TelephonyHooks, which the modules above install at start-up; the footer and the process
// triggers through their own seams (Footer.h, Triggers.h).
namespace orv {

class SeamList;

// ---- What the database gives ---------------------------------------------------------

// A contact's numbers, for IdentifierAppelant.
struct ContactPhone {
    QString numSoc;
    QString nom;
    QString prenom;
    QString telephone;
    QString mobile;
};

// The contact found for an incoming call.
struct Caller {
    qint64 num = 0;
    qint64 numSoc = 0;
    QString nom;
    QString prenom;
    QString fonction;
    QString raisonSociale;
};

// The row of "Messages" that records a call. The store gives every other column of the row
// an empty text (a column that cannot take one keeps its default).
struct CallMessage {
    QDateTime dateHeure;
    QString nomExpediteur;    // "Appel téléphonique"
    QString nomDestinataire;  // the current user's display name
    QString sujet;
    QString contenu;
    // Utilisateur "Systeme", Longueur 0.
};

// The rows that telephony reads and writes. Every value that came from the modem or from a
// user is bound, never pasted into a statement. Each method returns false when the database
// failed.
class TelephonyStore {
public:
    virtual ~TelephonyStore() = default;

    // Contacts whose Mobile or Telephone, as stored, contains `piece` or `spacedPiece` (plain
    // text, no wildcards), in the base's order.
    virtual bool contactsContaining(const QString& piece, const QString& spacedPiece,
                                    QList<ContactPhone>& contacts) = 0;
    // The first contact, with its company (Contacts.NumSoc = Societes.Num), whose Telephone
    // or Mobile, as stored, ends with `suffix`; left empty when there is none.
    virtual bool callerEndingWith(const QString& suffix, std::optional<Caller>& caller) = 0;
    // Whether the company has an event on that day (any time) whose Detail begins with
    // "Réception appel".
    virtual bool hasCallEventOn(qint64 numSoc, const QDate& day, bool& found) = 0;
    // Adds an event of the company: DateEvenement `at`, Utilisateur "Systeme", Detail `detail`.
    virtual bool addCallEvent(qint64 numSoc, const QDateTime& at, const QString& detail) = 0;
    // Adds the call's row to "Messages" (Utilisateur "Systeme", Longueur 0).
    virtual bool addCallMessage(const CallMessage& message) = 0;
};

// Installs the store (the database layer does it at start-up); returns the previous one.
std::shared_ptr<TelephonyStore> setTelephonyStore(std::shared_ptr<TelephonyStore> store);
TelephonyStore* telephonyStore();

// Statements for a store over the program's database, in the program's dialect. Values:
// the piece twice then the spaced piece twice; the suffix's length, the suffix,
// its length, the suffix; the company number, the day, the next day.
namespace telephony_sql {
inline constexpr const char ContactsContaining[] =
    "Select NumSoc, Nom, Prenom, Telephone, Mobile from Contacts where InStr(Mobile, ?) > 0 "
    "or InStr(Telephone, ?) > 0 or InStr(Mobile, ?) > 0 or InStr(Telephone, ?) > 0";
inline constexpr const char CallerEndingWith[] =
    "Select Contacts.Num, Contacts.NumSoc, Contacts.Nom, Contacts.Prenom, Contacts.Fonction, "
    "Societes.RaisonSociale from Contacts inner join Societes on Contacts.NumSoc = Societes.Num "
    "where Right(Contacts.Telephone, ?) = ? or Right(Contacts.Mobile, ?) = ?";
inline constexpr const char CallEventsOfDay[] =
    "Select Num from Evenements where NumSoc = ? and DateEvenement >= ? and DateEvenement < ? "
    "and Left(Detail, 15) = 'Réception appel'";
}

// ---- What the windows of other modules do ---------------------------------------------

struct TelephonyHooks {
    // The settings window on a page (AfficherParam); page 5 is "Téléphonie".
    std::function<void(int page)> openSettingsPage;
    // The alert popup (FormPopupMail): whether it is on screen, and showing a call in it.
    std::function<bool()> popupVisible;  // empty: FormVisible("FormPopupMail")
    std::function<void(const QString& de, const QString& contenu)> showPopup;
    // Appends a notice to the shared notice file (FormBasDePage.EcrireLog).
    std::function<void(const QString& texte)> announce;
    // The splash window's progress caption (Accueil.Info).
    std::function<void(const QString& texte)> splashInfo;
    // Whether a softphone runs; empty: softphoneParProcessus().
    std::function<bool()> softphoneRunning;
    // Hands an address ("tel:", "callto:", "skype:") to the desktop; empty: platform::openUrl.
    std::function<bool(const QString& address)> openAddress;

    void seams(SeamList& l) const;
};

// Installs the hooks; returns the previous ones.
TelephonyHooks setTelephonyHooks(TelephonyHooks hooks);
const TelephonyHooks& telephonyHooks();
// The installed hooks themselves, for installSeam(telephonyHooksToInstall().announce, ...): the
// installer of each member is then known.
TelephonyHooks& telephonyHooksToInstall();

// ---- Operations ------------------------------------------------------------------------

// The numeric value of a text: its leading digits (spaces between them ignored, an optional
// sign in front), 0 when it does not begin with a digit.
qint64 valeurNumeroTelephone(QStringView texte);

// Whether a softphone (Skype, Express Talk) is running on this desktop.
bool softphoneRunning();
// The same seen from the processes of this machine: one whose name holds "skype" or
// "expresstalk".
bool softphoneParProcessus();

// Dials the number, or calls the softphone identifier (a text of more than 5 characters
// whose numeric value is 0), by every dialing mode that is ticked. True when a dialing was
// started. With no mode ticked it offers to open the telephony settings.
bool ComposerNumero(const QString& numero);

// The contact that owns the number: "<NumSoc> <Nom> <Prenom>" for a contact whose mobile or
// landline is that number, "<NumSoc> No intra-entreprise" for a contact whose landline has the
// same switchboard (first 11 characters of the normal form), "Inconnu <normal form>"
// otherwise, and "" for a number whose normal form is shorter than 7 characters. `ok` is set
// false (and "" returned) when the contacts cannot be read.
QString IdentifierAppelant(const QString& numero, bool* ok = nullptr);

// The two search pieces of a normal form of at least 7 characters: the four characters
// before its last two, and the same written "98 12".
struct CallerSearchPieces {
    QString piece;
    QString spacedPiece;
};
CallerSearchPieces callerSearchPieces(QStringView normal);
// The answer of IdentifierAppelant for a normal form and the contacts read for it.
QString identifyCallerAmong(const QString& normal, const QList<ContactPhone>& contacts);

// One poll of caller identification (the main window's one-second timer, while
// "PresentationNumero" is ticked): reads what the modem reported and handles it.
void LireAppelEntrant();
// Handles data read from the modem: the popup, the caller's lookup, the call's event and
// message rows, the trigger and the notice to the other workstations. Returns false when
// the data was dropped (same minute as the previous call shown, a bare "OK" or "ATZ", or
// the popup already on screen) or when the database failed part-way.
bool traiterAppelEntrant(const QString& donnees);
// Forgets the time of the last call shown (a new run; tests).
void oublierDernierAppel();

// Clears the progress caption: the splash window's when it is on screen, else the footer's.
void EffacerInfo();

}
