/*
 * Dials a number through each of four modes ticked in the personal settings, and turns what the
 * modem reports into a popup, database rows, a trigger and a notice. The store and the hooks sit
 * in slots that the setters swap and the operations read when they run. Dialing goes from
 * ComposerNumero through FormaterTelephone and digitsOnly to an address, a modem command or a
 * program. An incoming call goes from LireAppelEntrant to traiterAppelEntrant, which remembers
 * when it last showed one. IdentifierAppelant is a separate lookup: it narrows the contacts by a
 * four-character piece, then compares full forms.
 */
#include "shared/Dialing.h"

#include "shared/Seams.h"

#include "platform/Launcher.h"
#include "shared/AccueilFields.h"
#include "shared/Clock.h"
#include "shared/Footer.h"
#include "shared/FormPopupMailFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/Modem.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysTelephonie.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <limits>

namespace orv {

namespace {

const QString kSoftphoneFailed = QStringLiteral(
    "Impossible de lancer votre logiciel de téléphonie. Vérifiez qu'il est bien actif sur votre poste");
const QString kNotConfigured = QStringLiteral(
    "Vous n'avez pas configuré le numéroteur téléphonique. Souhaitez vous le faire maintenant ?");

// Function-local static, built on first use, so the slot can be used even while other files'
// static objects are still being initialised. It stays null until a store is installed, and
// readers must test for that.
std::shared_ptr<TelephonyStore>& storeSlot()
{
    static std::shared_ptr<TelephonyStore> s;
    return s;
}

TelephonyHooks& hooksSlot()
{
    static TelephonyHooks h;
    return h;
}

// Keeps ASCII digits only, so separators and a leading plus sign disappear: "+33 1.23" gives
// "33123". Text without digits gives an empty string.
QString digitsOnly(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

// A setting sent to the modem or put in an address: line ends and other control characters
// would end the command early or start another.
QString withoutControls(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // 0x20 is the space, which is kept; 0x7F is the delete character. A prefix read as "0"
    // followed by a carriage return comes out as "0".
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F)
            out.append(c);
    return out;
}

// Builds the address from its parts, so QUrl does the escaping: a "#" or "?" in the path stays in
// the path instead of starting a fragment or a query. An installed hook replaces the desktop's
// opener and receives the same encoded text.
bool openAddress(const QString& scheme, const QString& path)
{
    QUrl url;
    url.setScheme(scheme);
    url.setPath(path);
    if (!url.isValid())
        return false;
    const QString address = url.toString(QUrl::FullyEncoded);
    if (hooksSlot().openAddress)
        return hooksSlot().openAddress(address);
    return platform::openUrl(address);
}

// A user's command: its program looked up on the search path when given by name alone.
QString resolveProgram(const QString& program)
{
    if (QFileInfo(program).isAbsolute())
        return program;
    // A relative path with a slash is taken from the current directory and not looked up on the
    // search path.
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).absoluteFilePath();
    const QString found = QStandardPaths::findExecutable(program);
    // A name that is not found is returned unchanged, so the launch itself fails and supplies the
    // error shown to the user.
    return found.isEmpty() ? program : found;
}

// Last call shown: the date and time to the minute (invalid at the start of the run).
QDateTime& lastCallShown()
{
    static QDateTime at;
    return at;
}

// Seconds are ignored: 10:04:05 and 10:04:55 match, 10:04:59 and 10:05:00 do not. An invalid time
// matches nothing, which lets the first call of a run through.
bool sameMinute(const QDateTime& a, const QDateTime& b)
{
    return a.isValid() && b.isValid() && a.date() == b.date() && a.time().hour() == b.time().hour()
           && a.time().minute() == b.time().minute();
}

}

// The previous store is handed back with its ownership, so a caller can reinstall it later. If the
// result is dropped and nobody else holds that store, it is destroyed, and pointers obtained from
// telephonyStore() dangle.
std::shared_ptr<TelephonyStore> setTelephonyStore(std::shared_ptr<TelephonyStore> store)
{
    auto previous = std::move(storeSlot());
    storeSlot() = std::move(store);
    return previous;
}

TelephonyStore* telephonyStore() { return storeSlot().get(); }

TelephonyHooks setTelephonyHooks(TelephonyHooks hooks)
{
    TelephonyHooks previous = std::move(hooksSlot());
    hooksSlot() = std::move(hooks);
    return previous;
}

const TelephonyHooks& telephonyHooks() { return hooksSlot(); }

// Gives write access to the live slot: a member assigned here takes effect at the next call that
// reads it.
TelephonyHooks& telephonyHooksToInstall() { return hooksSlot(); }

// Reads an optional sign, then digits until the first character that is neither a digit nor a
// blank: " 06 12x9" gives 612, "-5" gives -5, "jean" gives 0. A leading zero is lost, so the
// result serves to tell numbers from other text, not to dial.
qint64 valeurNumeroTelephone(QStringView texte)
{
    qsizetype i = 0;
    const qsizetype n = texte.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (i < n && blank(texte[i]))
        ++i;
    bool negative = false;
    if (i < n && (texte[i] == QLatin1Char('-') || texte[i] == QLatin1Char('+'))) {
        negative = texte[i] == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < n; ++i) {
        const QChar c = texte[i];
        if (blank(c))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Once another digit could overflow 64 bits, the remaining digits are passed over and the
        // value stays as it is. A very long number therefore remains positive and never wraps
        // round to zero or below.
        if (value < (std::numeric_limits<qint64>::max() - 9) / 10)
            value = value * 10 + (c.unicode() - '0');
    }
    return negative ? -value : value;
}

bool softphoneRunning()
{
    if (hooksSlot().softphoneRunning)
        return hooksSlot().softphoneRunning();
    return softphoneParProcessus();
}

bool softphoneParProcessus()
{
    // The softphone's own window cannot be seen from here; its process can.
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& pid : pids) {
        // Processes are the entries of /proc named by a number; the others describe the system.
        if (pid.isEmpty() || !pid.at(0).isDigit())
            continue;
        QFile comm(QStringLiteral("/proc/") + pid + QStringLiteral("/comm"));
        // A process may end between the listing and this read, so a file that cannot be opened is
        // skipped and is no error.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        // The kernel ends the name with a line feed and cuts it to 15 characters, so only short
        // fragments can be searched for. Lower case makes the match independent of how the program
        // writes its name.
        const QString name = QString::fromLocal8Bit(comm.readAll()).trimmed().toLower();
        if (name.contains(QLatin1String("skype")) || name.contains(QLatin1String("expresstalk")))
            return true;
    }
    return false;
}

// Modes are not exclusive: each ticked one is tried in turn, in the order of the blocks below. The
// identifier case comes first and returns before the mode settings are read, so it works with none
// ticked.
bool ComposerNumero(const QString& numero)
{
    const TelephonyHooks& hooks = hooksSlot();

    // A softphone contact's identifier rather than a number.
    if (valeurNumeroTelephone(numero) == 0 && numero.size() > 5) {
        QString identifiant = numero;
        identifiant.replace(QLatin1Char(' '), QLatin1Char('_'));
        if (!softphoneRunning())
            return false;
        if (openAddress(QStringLiteral("callto"), withoutControls(identifiant.trimmed())))
            return true;
        AfficherMessage(kSoftphoneFailed, 0);
        return false;
    }

    const bool dialer = readSetting(keys::Numeroteur);
    const bool fixe = readSetting(keys::UtiliserFixe);
    const bool skype = readSetting(keys::UtiliserSkype);
    const bool xlite = readSetting(keys::UtiliserXLite);
    if (!dialer && !fixe && !skype && !xlite) {
        // Nothing is dialed on this path, even when the user goes on to the settings page; the
        // call has to be asked for again.
        if (AfficherMessage(kNotConfigured, 4) == ReponseOui && hooks.openSettingsPage)
            hooks.openSettingsPage(5);
        return false;
    }

    bool result = false;
    const QString pourSortir = withoutControls(readSetting(keys::PourSortir));

    if (dialer) {
        // The desktop's dialer takes the line from the modem, so caller identification stops
        // until the next dialing through the modem or the next start.
        modem().close();
        QThread::msleep(100);
        // The prefix is put in front as typed, less controls and outer spaces, while the number is
        // reduced to digits: prefix "0" and digits 0123456789 give "00123456789".
        const QString number =
            pourSortir.trimmed() + digitsOnly(FormaterTelephone(numero, PhoneDial));
        if (openAddress(QStringLiteral("tel"), number))
            result = true;
    }

    if (fixe) {
        openModemPort();
        if (!pourSortir.isEmpty()) {
            // The final semicolon keeps the modem in command mode after dialing, so it still
            // accepts the second ATDT that carries the number. The pause gives the outside line
            // time to open before that.
            CommandeModem(QStringLiteral("ATDT ") + pourSortir + QLatin1Char(';'));
            QThread::msleep(500);
        }
        CommandeModem(QStringLiteral("ATDT ") + digitsOnly(FormaterTelephone(numero, PhoneDial))
                      + QLatin1Char(';'));
        // True here means that the commands were issued; the modem's answer is not read.
        result = true;
    }

    if (skype) {
        const QString normal = FormaterTelephone(numero, PhoneNormal2);
        // When no softphone runs, this mode is passed over without a message and leaves the result
        // of the earlier modes as it was.
        if (softphoneRunning()) {
            if (openAddress(QStringLiteral("skype"), digitsOnly(normal)))
                result = true;
            else
                AfficherMessage(kSoftphoneFailed, 0);
        }
    }

    if (xlite) {
        // The command is split into its program and arguments first; the number then fills
        // "#numero#" inside them, so it can never add an argument or reach a shell.
        QStringList arguments = QProcess::splitCommand(readSetting(keys::LDCommande));
        const QString digits = digitsOnly(FormaterTelephone(numero, PhoneNormal2));
        for (QString& a : arguments)
            a.replace(QLatin1String("#numero#"), digits);
        QString error;
        if (arguments.isEmpty()) {
            error = QStringLiteral("(aucune commande indiquée)");
        } else {
            // takeFirst removes the program from the list, so what remains is exactly its
            // arguments.
            const QString program = resolveProgram(arguments.takeFirst());
            const platform::LaunchResult r = platform::startProgram(program, arguments);
            if (!r.started)
                error = r.error;
        }
        if (!error.isEmpty()) {
            AfficherMessage(QStringLiteral("Erreur lors du lancement de la commande ") + error, 0);
            result = false;
        } else {
            result = true;
        }
    }
    return result;
}

CallerSearchPieces callerSearchPieces(QStringView normal)
{
    CallerSearchPieces p;
    if (normal.size() < 6)
        return p;
    // Skips the last two characters and takes the four before them: "0123456789" gives "4567",
    // then "45 67" for numbers stored in spaced pairs. Leaving out the last two lets the search
    // also return neighbouring extensions of the same switchboard.
    p.piece = normal.mid(normal.size() - 6, 4).toString();
    p.spacedPiece = p.piece.left(2) + QLatin1Char(' ') + p.piece.right(2);
    return p;
}

// Two passes, because a contact's own number must win over a shared switchboard wherever each
// stands in the list. Within a pass the loop does not stop, so the last matching contact gives the
// answer.
QString identifyCallerAmong(const QString& normal, const QList<ContactPhone>& contacts)
{
    QString result = QStringLiteral("Inconnu ") + normal;
    bool exact = false;
    for (const ContactPhone& c : contacts) {
        if (normal == FormaterTelephone(c.mobile, PhoneCallerId)
            || normal == FormaterTelephone(c.telephone, PhoneCallerId)) {
            result = c.numSoc + QLatin1Char(' ') + c.nom + QLatin1Char(' ') + c.prenom;
            exact = true;
        }
    }
    if (exact)
        return result;
    // Only the landline is compared here, since a mobile says nothing about a company's
    // switchboard.
    const QStringView switchboard = QStringView(normal).left(11);
    for (const ContactPhone& c : contacts) {
        if (QStringView(FormaterTelephone(c.telephone, PhoneCallerId)).left(11) == switchboard)
            result = c.numSoc + QStringLiteral(" No intra-entreprise");
    }
    return result;
}

QString IdentifierAppelant(const QString& numero, bool* ok)
{
    if (ok)
        *ok = true;
    const QString normal = FormaterTelephone(numero, PhoneCallerId);
    // The number is too short to search for: the answer is empty but `ok` stays true, which tells
    // this case from a failed read.
    if (normal.size() < 7)
        return QString();
    const CallerSearchPieces pieces = callerSearchPieces(normal);
    QList<ContactPhone> contacts;
    TelephonyStore* store = telephonyStore();
    if (!store || !store->contactsContaining(pieces.piece, pieces.spacedPiece, contacts)) {
        if (ok)
            *ok = false;
        return QString();
    }
    return identifyCallerAmong(normal, contacts);
}

void oublierDernierAppel() { lastCallShown() = QDateTime(); }

// The time is read once, so the repeat test, the event and the message row all carry the same
// moment.
bool traiterAppelEntrant(const QString& donnees)
{
    const TelephonyHooks& hooks = hooksSlot();
    const QDateTime now = Clock::now();
    const QString searchForm = NormaliserMajuscules(donnees);
    const bool popupShown = hooks.popupVisible ? hooks.popupVisible()
                                               : FormVisible(fields::FormPopupMail::Window);
    // One call is shown once: the lines that follow within the same minute belong to it. The
    // whole date and time is compared, so a call an hour later is a new call.
    if (sameMinute(now, lastCallShown()) || searchForm == QLatin1String("OK")
        || searchForm == QLatin1String("ATZ") || popupShown)
        return false;
    // Set only after the tests above, so data that was dropped does not start a new quiet minute.
    lastCallShown() = now;

    const QString de = QStringLiteral("Téléphone : Appel externe");
    QString contenu;
    auto showPopup = [&] {
        if (hooks.showPopup)
            hooks.showPopup(de, contenu);
    };
    if (searchForm == QLatin1String("RING"))
        contenu = QStringLiteral("Appel externe ") + kCrLf + QStringLiteral("Numéro masqué");

    const bool majTel = readSetting(keys::MajTel);
    TelephonyStore* store = telephonyStore();
    const QStringList lines = donnees.split(kCrLf);
    // The piece after the last line end is left out: it is empty, or a line that has not fully
    // arrived. "NMBR=0612345678" counts only when a line end follows it.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QString line = lines.at(i);
        if (!line.startsWith(QLatin1String("NMBR")))
            continue;
        line.remove(QStringLiteral("OUT OF AREA"));
        contenu += QString(line).remove(QStringLiteral("NMBR=")) + kCrLf;
        // Skips the five characters of "NMBR=". For a caller out of area nothing is left, the
        // value is 0, and the database is not consulted.
        const QString received = line.mid(5);
        if (valeurNumeroTelephone(received) <= 0 || !majTel)
            continue;

        QString sujet = QStringLiteral("Appel du ") + FormaterTelephone(received, PhoneDisplay);
        std::optional<Caller> caller;
        // Nine characters leave out the national zero or the country code: "0612345678" is
        // searched as "612345678", which also ends "+33612345678". With no store, or when the read
        // fails, the popup still shows the number received.
        if (!store || !store->callerEndingWith(received.right(9), caller)) {
            showPopup();
            return false;
        }
        if (caller) {
            const Caller& c = *caller;
            // Replaces the bare number gathered so far, so the popup and the event carry the
            // contact's details instead.
            contenu = QStringLiteral("De ") + c.nom + QLatin1Char(' ') + c.prenom + kCrLf + kCrLf
                      + QStringLiteral("Téléphone : ") + received + kCrLf
                      + QStringLiteral("Société   : ") + c.raisonSociale + kCrLf
                      + QStringLiteral("Fonction  : ") + c.fonction + kCrLf + kCrLf;
            sujet = QStringLiteral("Appel de ") + c.nom + QLatin1Char(' ') + c.prenom;
            bool already = false;
            if (!store->hasCallEventOn(c.numSoc, now.date(), already)) {
                showPopup();
                return false;
            }
            // One event per company and day. The text written here must keep beginning with
            // "Réception appel", because hasCallEventOn recognises earlier calls by those words.
            // The trigger and the message row follow even when the event already exists.
            if (!already
                && !store->addCallEvent(c.numSoc, now,
                                        QStringLiteral("Réception appel téléphonique ") + kCrLf + contenu)) {
                showPopup();
                return false;
            }
            ContexteDeclencheur& contexte = contexteDeclencheur();
            // The context must be filled before DeclencherProcessus, which is given only the
            // trigger's number.
            contexte.NumSocDeclencheur = c.numSoc;
            contexte.NumContactDeclencheur = qint32(c.num);
            contexte.ValeurDeclencheur.clear();
            DeclencherProcessus(2);
        } else {
            contenu = QStringLiteral("Appel du : ") + FormaterTelephone(received, PhoneDisplay) + kCrLf
                      + QStringLiteral("Numéro non répertorié dans la base") + kCrLf + kCrLf + donnees;
        }
        CallMessage message;
        message.dateHeure = now;
        message.nomExpediteur = QStringLiteral("Appel téléphonique");
        message.nomDestinataire = state().Utilisateur;
        message.sujet = sujet;
        message.contenu = QStringLiteral("Appel téléphonique ") + kCrLf + kCrLf + donnees;
        if (!store->addCallMessage(message)) {
            showPopup();
            return false;
        }
    }
    // Reached when no database step failed; the failing branches show the popup themselves before
    // leaving, so the user sees the call either way.
    showPopup();

    // The other workstations hear of the call when the user asked for it.
    if (donnees.contains(QLatin1String("NMBR")) && readSetting(keys::InformerTel) && hooks.announce) {
        QString notice = contenu;
        // Line ends become spaces so that the notice stays on a single line.
        notice.replace(kCrLf, QStringLiteral(" "));
        hooks.announce(QStringLiteral("! Appel téléphonique : ") + notice);
    }
    return true;
}

void LireAppelEntrant()
{
    if (!readSetting(keys::PresentationNumero))
        return;
    ModemPort& port = modem();
    if (port.bytesWaiting() < 1)
        return;
    traiterAppelEntrant(port.readAll());
}

void EffacerInfo()
{
    const TelephonyHooks& hooks = hooksSlot();
    // While the splash window is visible the footer is left alone, even if no splash hook is
    // installed.
    if (FormVisible(fields::Accueil::Window)) {
        if (hooks.splashInfo)
            hooks.splashInfo(QString());
    } else {
        AfficherInfo(QString());
    }
}

// Each hook is listed under its member's name; a hook added to the struct has to be added here to
// be reported.
void TelephonyHooks::seams(SeamList& l) const
{
    l.add("openSettingsPage", openSettingsPage);
    l.add("popupVisible", popupVisible);
    l.add("showPopup", showPopup);
    l.add("announce", announce);
    l.add("splashInfo", splashInfo);
    l.add("softphoneRunning", softphoneRunning);
    l.add("openAddress", openAddress);
}

namespace {
// Registered during static initialisation. The lambda asks for the hooks when it is called, so it
// reports those installed at that time and not the empty ones of start-up.
const bool seamsTelephonyHooks = registerSeams("telephonyHooks", [](SeamList& l) { telephonyHooks().seams(l); });
}

}
