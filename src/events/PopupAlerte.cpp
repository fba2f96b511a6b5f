/*
 * Decides what the alert popup shows and does, apart from drawing it. A header determines the
 * buttons, and each step through the queue takes one line apart and updates the text and the
 * message and company keys. The answer to a process confirmation travels through the program state
 * field ReponseProcess. The window itself, and the windows its buttons open, are reached through
 * functions installed from outside.
 */
#include "events/PopupAlerte.h"

#include "shared/PrincipaleFields.h"
#include "shared/Seams.h"

#include "database/SharedDatabase.h"
#include "shared/FormPopupMailFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/TextForms.h"

namespace orv {

// The first six characters give the kind of alert, compared with case and accents as written. The
// bare process header gets the close button alone; with "soumis" in it, confirm and refuse appear
// too, even in an "Auto" run.
BoutonsPopup boutonsPopup(const QString& de, bool autoRun)
{
    BoutonsPopup b;
    const QStringView head = QStringView(de).left(6);
    b.valider = b.annuler = head == u"Proces" && de.contains(u"soumis");
    b.repondre = !autoRun && head == u"E-mail" && !NormaliserMajuscules(de).contains(u"TELEPHON");
    // Détail follows Répondre for mail, so a header that mentions the telephone gets neither.
    b.detail = !autoRun && (b.repondre || head == u"Rappel");
    b.fermer = true;
    return b;
}

void PopupAlerteEtat::definirDe(const QString& de)
{
    de_ = de;
    boutons = boutonsPopup(de, state().isAuto());
}

bool PopupAlerteEtat::suivant()
{
    if (liste.isEmpty())
        return true;
    // Taken from the end: the line queued last is shown first.
    const QString line = liste.takeLast();
    const qsizetype first = line.indexOf(u';');
    const QString f1 = first < 0 ? line : line.left(first);
    const QString rest = first < 0 ? QString() : line.mid(first + 1);
    const auto asReminder = [&] {
        if (first >= 0)
            contenu = rest;
        // Going through a number turns a first field that is not numeric into "0".
        cleSoc = QString::number(f1.trimmed().toInt());
    };
    // A queued reminder is told apart by its own first words, so that a ";" in its text
    // or a reminder queued behind a mail alert (and the reverse) is read in its own shape.
    if (first >= 0 && rest.startsWith(kEvenementProgramme)) {
        asReminder();
        return false;
    }
    // Example: "57;12;Ventes;Devis;suite" gives message 57, company 12, sender "Ventes" and the
    // text "Devis;suite", since only the first three separators count.
    const qsizetype second = first < 0 ? -1 : line.indexOf(u';', first + 1);
    const qsizetype third = second < 0 ? -1 : line.indexOf(u';', second + 1);
    if (second >= 0) {
        // A mail line: number; company; sender; subject and text (which may hold ";").
        const QString sender = third < 0 ? line.mid(second + 1) : line.mid(second + 1, third - second - 1);
        definirDe(kEnteteMail.toString() + sender);
        if (third >= 0)
            contenu = line.mid(third + 1);
        cleSoc = line.mid(first + 1, second - first - 1);
        cleMail = f1;
        return false;
    }
    // One or two fields: read by the kind of alert shown so far.
    if (cleMail.trimmed().toInt() > 0) {
        if (first >= 0)
            cleSoc = rest;
        cleMail = f1;
    } else {
        asReminder();
    }
    return false;
}

bool PopupAlerteEtat::valider()
{
    // Stored before the queue moves on: if the window then closes, fermeture() finds an answer and
    // leaves it alone.
    state().setField(fields::Principale::ReponseProcess, QStringLiteral("O"));
    return suivant();
}

bool PopupAlerteEtat::annuler()
{
    state().setField(fields::Principale::ReponseProcess, QStringLiteral("N"));
    return suivant();
}

void PopupAlerteEtat::clicContenu()
{
    legendeFermer = liste.size() < 2
                        ? QStringLiteral("Fermer")
                        : QStringLiteral("Suivant (%1)").arg(liste.size());
}

void PopupAlerteEtat::fermeture()
{
    // Any text already in the field counts as the answer, so the field must be empty when a
    // confirmation is put on screen.
    if (boutons.valider &&
        state().fieldText(fields::Principale::ReponseProcess).isEmpty())
        state().setField(fields::Principale::ReponseProcess, QStringLiteral("N"));
}

PopupAlerte::~PopupAlerte() = default;

namespace {
PopupProvider& provider()
{
    // Built on first use, so a provider can be installed even while other static objects are being
    // initialised.
    static PopupProvider p;
    return p;
}
}

PopupAlerte* FormPopupMail() { return provider() ? provider()() : nullptr; }

// Returns the provider it replaces, so that the caller can put it back later.
PopupProvider setPopupProvider(PopupProvider p)
{
    PopupProvider previous = std::move(provider());
    provider() = std::move(p);
    return previous;
}

void fermerPopupAlerte()
{
    // Checked before FormPopupMail() is called, because that call may create the window.
    if (!FormVisible(fields::FormPopupMail::Window))
        return;
    if (PopupAlerte* popup = FormPopupMail())
        popup->fermer();
}

PopupActions& popupActions()
{
    static PopupActions actions;
    return actions;
}

// A key that is not a number ends here, before the base is touched; a failed query, a missing row
// or an exception gives the same empty result.
std::optional<ReponsePopup> reponsePourMessage(const QString& cleMail)
{
    bool ok = false;
    const qint32 num = cleMail.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    try {
        // Uses the shared base when it is open; otherwise opens it and leaves it there for later
        // callers.
        Database db = BaseCommune().isOpen() ? BaseCommune() : (BaseCommune() = OuvrirBase());
        if (db.isNull())
            return std::nullopt;
        Recordset rs = db.openRecordset(
            QStringLiteral("Select EmailExpediteur, Sujet from Messages where Num = ?"), {num},
            ReadOnly);
        if (!rs.isOpen() || rs.error().isError() || rs.Eof())
            return std::nullopt;
        ReponsePopup r;
        r.emetteur = state().Utilisateur + QLatin1Char('<') + readSetting(keys::MonEmail) +
                     QLatin1Char('>');
        r.destinataire = rs.text(QStringLiteral("EmailExpediteur"));
        r.sujet = rs.text(QStringLiteral("Sujet"));
        return r;
    } catch (...) {
        return std::nullopt;
    }
}

void PopupActions::seams(SeamList& l) const
{
    // A hook added to PopupActions needs its own line here to appear in the list.
    l.add("ouvrirReponse", ouvrirReponse);
    l.add("ouvrirFicheSociete", ouvrirFicheSociete);
    l.add("fermerAccueil", fermerAccueil);
    l.add("masquerPrincipale", masquerPrincipale);
}

namespace {
const bool seamsPopupActions = registerSeams("popupActions", [](SeamList& l) { popupActions().seams(l); });
}

}
