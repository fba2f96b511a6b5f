/*
 * Brings a folder of contact items into the base: for each one it finds or creates the company,
 * turns the notes of a new company into dated events, and adds the person unless that name is
 * already known. Notes over 100 characters are also searched for further addresses, which become
 * contacts of the same company. The items are handled one by one, the company first, because
 * contacts and events carry its Num. A last pass over the whole Contacts table then removes bare
 * duplicates. Dialogs, progress and the list refresh go through one shared hooks object, whose
 * functions may be unset.
 */
#include "mail/ImporterOutlook.h"

#include "shared/CasseNoms.h"
#include "shared/Seams.h"

#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "events/EventText.h"
#include "mail/MailBase.h"
#include "platform/LocalContacts.h"
#include "platform/LocalMailStore.h"
#include "shared/Clock.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QSet>

namespace orv {

namespace {

namespace champs = fields::FormAssistImportSoc;
const QString kLabelOutlook = QStringLiteral("ImporterOutlook");

QString premiereAdresse(const platform::ContactItem& c)
{
    if (!c.email1Address.isEmpty())
        return c.email1Address;
    if (!c.email2Address.isEmpty())
        return c.email2Address;
    return c.email3Address;
}

// The company name of an item: its own when it has three letters or more, else the name of
// its first address's domain, else "Particulier" and the person's full name.
QString nomSociete(const platform::ContactItem& c)
{
    QString nom = c.companyName;
    if (nom.size() < 3 && !c.email1Address.isEmpty()) {
        const qsizetype at = c.email1Address.indexOf(u'@');
        QString domaine = at >= 0 ? c.email1Address.mid(at + 1) : c.email1Address;
        if (domaine.size() >= 3)
            domaine.chop(3);
        nom = domaine;
    }
    // The cut to 50 comes before the name is used, so the company search and the stored
    // RaisonSociale work on the same text and a second import finds the row again. An empty result
    // makes the import skip the item.
    nom = NormaliserMajuscules(nom).left(50);
    if (nom.isEmpty() && !c.fullName.isEmpty())
        nom = (QStringLiteral("Particulier ") + c.fullName).left(50);
    return nom;
}

QVariant maintenant() { return Clock::now(); }

// The event being put together while the note lines are read; `actif` stays false until a first
// dated line has been met.
struct EvenementEnCours {
    bool actif = false;
    QDateTime date;
    QString detail;
};

void stockerEvenement(Database& db, qint32 numSoc, const EvenementEnCours& e)
{
    // Lets historique call this before each new date, even the first, when there is nothing to
    // store yet.
    if (!e.actif)
        return;
    db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateCreationEvt, DateEvenement, Utilisateur, "
                              "Detail, DtMAJ) values (?, ?, ?, ?, ?, ?)"),
               {numSoc, maintenant(), e.date, QStringLiteral("Reprise"), e.detail, maintenant()});
}

// The notes of a company made for the item as its history: each line that begins with a
// date starts an event, the other lines go on the event before them.
void historique(Database& db, qint32 numSoc, QString notes)
{
    // CRLF is folded before the lone CR, otherwise one line end would count as two.
    notes.replace(kCrLf, QStringLiteral("\n"));
    notes.replace(u'\r', u'\n');
    QStringList lignes = notes.split(u'\n');
    // Gives undated opening lines an event to belong to, dated 01/01/1970. split returns at least
    // one element even for empty notes, so lignes[0] exists.
    if (!EstDate(notes.left(10)))
        lignes[0] = QStringLiteral("01/01/1970 ") + lignes[0];
    EvenementEnCours e;
    for (QString ligne : std::as_const(lignes)) {
        // Colons go first so that a lead-in does not hide the date: "Le : 12/03/2004 appel" loses
        // its colon, then "Le ", then the blanks, and its first ten characters are "12/03/2004".
        // The stored detail has no colons either.
        ligne.remove(u':');
        if (ligne.left(3).toUpper() == u"LE ")
            ligne = ligne.mid(3);
        ligne = ligne.trimmed();
        if (NormaliserMajuscules(ligne).isEmpty())
            continue;
        // Ten characters that pass EstDate but give no valid date leave `jour` invalid, and the
        // line is then a continuation of the current event.
        const QDate jour = EstDate(ligne.left(10)) ? readEventDate(ligne.left(10)) : QDate();
        if (jour.isValid()) {
            // The previous event must be stored before its fields are overwritten below.
            stockerEvenement(db, numSoc, e);
            const QString reste = ligne.mid(10);
            // The time is looked for just after the date; without a valid one the event is set at
            // midnight. The time text is not taken out of the detail.
            QTime heure = readEventTime(HeureDepuisTexte(reste).left(5));
            if (!heure.isValid())
                heure = QTime(0, 0);
            e.actif = true;
            e.date = QDateTime(jour, heure);
            e.detail = reste.trimmed();
        } else if (e.actif) {
            e.detail += kCrLf + ligne;
        }
    }
    // No dated line follows the last event, so it is stored here.
    stockerEvenement(db, numSoc, e);
}

// Free4: one line "name : value" per user property, as long as the column holds them.
QString lignesProprietes(const platform::ContactItem& c)
{
    QString texte;
    for (qsizetype i = 0; i < c.userProperties.size() && i < 6; ++i) {
        const QString ligne = c.userProperties[i].first + QStringLiteral(" : ") + c.userProperties[i].second + kCrLf;
        // A line that does not fit is left out whole, and a shorter one after it may still go in:
        // at 240 characters, a line of 20 is passed over and a next one of 10 fills the 250. The
        // count includes the CRLF.
        if (texte.size() + ligne.size() <= 250)
            texte += ligne;
    }
    return texte;
}

// A new company row for the item; its Num, or 0 when the base refused it. `telephoneLu` gets
// the company phone as read, for the contact.
qint32 creerSociete(Database& db, const platform::ContactItem& c, const QString& nom, QString* telephoneLu)
{
    // The condition is never true: the record set is opened empty, only to add a row through it.
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Societes where 1 = -1"));
    if (!rs.isOpen() || !rs.AddNew())
        return 0;
    rs.setValue(QStringLiteral("Free1"), QString());
    rs.setValue(QStringLiteral("Free2"), QString());
    rs.setValue(QStringLiteral("Free3"), QString());
    rs.setValue(QStringLiteral("Free4"), lignesProprietes(c));
    for (qsizetype i = 0; i < c.userProperties.size() && i < 6; ++i) {
        // Looks at the same six properties as Free4, ignoring case in the name. An unreadable date
        // leaves DateClient unset, and of several valid ones the last wins.
        if (c.userProperties[i].first.compare(QLatin1String("Date Renouvellement"), Qt::CaseInsensitive) == 0) {
            const QDate d = readEventDate(c.userProperties[i].second.trimmed());
            if (d.isValid())
                rs.setValue(QStringLiteral("DateClient"), QDateTime(d, QTime(0, 0)));
        }
    }
    // Only the start of the notes is kept here; the caller hands the full text to historique.
    rs.setValue(QStringLiteral("Remarques"), c.body.left(50));
    rs.setValue(QStringLiteral("RaisonSociale"), nom);
    // The business street alone decides: when it is empty, street, phone, postal code and city all
    // come from the home fields, even if other business fields are filled. Country and fax stay
    // the business ones in both cases.
    const bool domicile = c.businessAddressStreet.isEmpty();
    QString adresse1 = c.businessAddressStreet.left(60);
    if (!adresse1.isEmpty()) {
        QString adresse2;
        const qsizetype fin = adresse1.indexOf(kCrLf);
        if (fin >= 0) {
            // `fin + 2` steps over the CRLF. The cut to 60 was made before this split and covers
            // both lines, so a first line of 20 characters leaves at most 38 for Adresse2.
            adresse2 = adresse1.mid(fin + 2, 50);
            adresse1 = adresse1.left(fin);
        }
        rs.setValue(QStringLiteral("Adresse2"), adresse2);
    } else {
        adresse1 = c.homeAddressStreet.left(60);
    }
    rs.setValue(QStringLiteral("Adresse1"), adresse1);
    QString telephone = (domicile ? c.homeTelephoneNumber : c.businessTelephoneNumber).left(20);
    // The assistant's number stands in when the chosen phone is empty. The caller receives the
    // number as read, while the row gets the formatted one.
    if (telephone.isEmpty())
        telephone = c.assistantTelephoneNumber.left(25);
    *telephoneLu = telephone;
    rs.setValue(QStringLiteral("Telephone"), FormaterTelephone(telephone, 1));
    rs.setValue(QStringLiteral("CP"), domicile ? c.homeAddressPostalCode : c.businessAddressPostalCode);
    rs.setValue(QStringLiteral("Ville"), (domicile ? c.homeAddressCity : c.businessAddressCity).left(25));
    rs.setValue(QStringLiteral("Pays"), c.businessAddressCountry);
    rs.setValue(QStringLiteral("Email"), premiereAdresse(c).left(45));
    rs.setValue(QStringLiteral("Fax"), c.businessFaxNumber.left(20));
    rs.setValue(QStringLiteral("SiteWeb"), c.webPage);
    rs.setValue(QStringLiteral("APE"), QString());
    rs.setValue(QStringLiteral("Effectif"), 0);
    rs.setValue(QStringLiteral("CA"), 0);
    rs.setValue(QStringLiteral("Categorie"), NormaliserMajuscules(c.categories));
    rs.setValue(QStringLiteral("Siret"), QString());
    const ProgramState& st = state();
    // Stays empty unless ResppourCV is 1; then the owner is the service when ServicepourSoc is 1
    // and a service is known, otherwise the user.
    QString proprietaire;
    // Raw: both boxes read as numbers: only "1" is on here, "-1" and "Vrai" are not.
    if (st.settingInt(keys::ResppourCV) == 1)
        proprietaire = st.settingInt(keys::ServicepourSoc) == 1 && !st.MonService.isEmpty()
                           ? st.MonService
                           : st.Utilisateur;
    rs.setValue(QStringLiteral("Proprietaire"), proprietaire);
    rs.setValue(QStringLiteral("Alerte"), QString());
    rs.setValue(QStringLiteral("MaisonMere"), QString());
    rs.setValue(QStringLiteral("NomContact"), c.fullName);
    // An item without a valid creation date leaves the column untouched.
    if (c.creationTime.isValid())
        rs.setValue(QStringLiteral("DateCreation"), QDateTime(c.creationTime.date(), QTime(0, 0)));
    rs.setValue(QStringLiteral("DtMAJ"), maintenant());
    // 0 tells the import loop to drop the item, so no contact or event is stored without a
    // company.
    if (!rs.Update())
        return 0;
    // The key of the row this connection inserted, never the largest key of the table.
    return qint32(rs.lastInsertId());
}

// One range of character codes, from "-" to "z", takes in digits, letters, "." and "_", but also
// "@", "<", ">" and "]". Blanks, commas and parentheses fall outside it and end an address.
bool caractereAdresse(QChar c) { return c.unicode() >= u'-' && c.unicode() <= u'z' && c != u':'; }

// "cmorel" reads "C. Morel": a name that cannot be a word is an initial and a name.
QString nomDepuisAdresse(const QString& partie)
{
    // The length test protects nom[1]. The first letter is compared with capitals and the second
    // with small letters, which relies on the case NomPropre gives. A second letter h, r or l can
    // follow a consonant in a real word, so "bruno" stays one name.
    QString nom = NomPropre(NormaliserMajuscules(partie));
    if (nom.size() >= 2 && !QStringLiteral("AEIOUY").contains(nom[0]) &&
        !QStringLiteral("aeiouyhrl").contains(nom[1]))
        nom = nom.left(1) + QStringLiteral(". ") + NomPropre(nom.mid(1));
    return nom;
}

void ajouterContact(Database& db, qint32 numSoc, const QString& prenom, const QString& nom, const QString& telephone,
                    const QString& mobile, const QString& email, const QString& fonction, const QString& remarques)
{
    // Through a record set: a value that its column cannot hold, or a column that this base
    // lacks, leaves that column as it is and the row is still stored.
    Recordset rs = db.openRecordset(QStringLiteral("Select * from Contacts where 1 = -1"));
    // When the table cannot be opened for adding, the contact is left out and the caller is not
    // told.
    if (!rs.isOpen() || !rs.AddNew())
        return;
    rs.setValue(QStringLiteral("NumSoc"), numSoc);
    rs.setValue(QStringLiteral("Prenom"), prenom);
    rs.setValue(QStringLiteral("Nom"), nom);
    rs.setValue(QStringLiteral("Telephone"), telephone);
    rs.setValue(QStringLiteral("Mobile"), mobile);
    rs.setValue(QStringLiteral("Email"), email.left(50));
    rs.setValue(QStringLiteral("Fonction"), fonction);
    rs.setValue(QStringLiteral("Remarques"), remarques);
    rs.setValue(QStringLiteral("DtMAJ"), maintenant());
    rs.Update();
}

// Further contacts of the company from the addresses written in long notes.
void contactsDesNotes(Database& db, qint32 numSoc, const QString& notes, QString retenue)
{
    QString reste = notes;
    for (;;) {
        const qsizetype at = reste.indexOf(u'@');
        if (at < 0)
            break;
        // Both ends are searched from the "@": backwards up to the first character that cannot
        // belong to an address or the start of the text, then forwards from the "@" itself, which
        // the range accepts.
        qsizetype debut = at;
        while (debut > 0 && caractereAdresse(reste[debut - 1]))
            --debut;
        qsizetype fin = at;
        while (fin < reste.size() && caractereAdresse(reste[fin]))
            ++fin;
        const QString partieNom = reste.mid(debut, at - debut);
        QString adresse = partieNom + reste.mid(at, fin - at);
        adresse.remove(u'<');
        adresse.remove(u'>');
        adresse.remove(u']');
        const QString nomComplet = nomDepuisAdresse(partieNom);
        // `retenue` starts as the address just stored for the item, or empty when no contact was
        // added, and then follows the last address added. Only a repeat of that one is skipped, by
        // exact comparison.
        if (adresse != retenue) {
            // A name of one word goes whole into Nom, with an empty first name.
            QString prenom, nom = nomComplet;
            const qsizetype blanc = nomComplet.indexOf(u' ');
            if (blanc >= 0) {
                const QString premier = nomComplet.left(blanc);
                const QString suite = nomComplet.mid(blanc + 1).trimmed();
                if (EstPrenom(premier)) {
                    prenom = premier;
                    nom = suite;
                } else {
                    prenom = suite;
                    nom = premier;
                }
            }
            ajouterContact(db, numSoc, prenom, nom, QString(), QString(), adresse, QString(), QString());
            retenue = adresse;
        }
        // Restarting just after the "@" guarantees progress, and the next backward walk cannot run
        // into the address already handled.
        reste = reste.mid(at + 1);
    }
}

// Of the rows sharing an address, the bare ones (no function, no phone, a first name of
// fewer than three letters) go; when every row of the address is bare the oldest stays, so
// that the address itself is not lost.
void nettoyerDoublons(Database& db)
{
    // The addresses are collected first and the deletions made afterwards, once this record set is
    // gone.
    QStringList adresses;
    {
        Recordset rs = db.openRecordset(QStringLiteral(
            "Select Email, Count(*) as Nb from Contacts group by Email order by Count(*) desc"));
        for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
            const QString email = rs.text(QStringLiteral("Email"));
            // Contacts without an address would otherwise form one large group and be cleaned as
            // if they were duplicates of each other.
            if (!email.isEmpty() && rs.toInt(QStringLiteral("Nb")) > 1)
                adresses << email;
        }
    }
    for (const QString& email : std::as_const(adresses)) {
        QList<qint32> nus;
        int total = 0;
        {
            Recordset rs = db.openRecordset(
                QStringLiteral("Select Num, Fonction, Telephone, Prenom from Contacts where Email = ? order by Num"),
                {email});
            for (; rs.isOpen() && !rs.error().isError() && !rs.Eof(); rs.MoveNext()) {
                ++total;
                const QVariant fonction = rs.value(QStringLiteral("Fonction"));
                const QVariant telephone = rs.value(QStringLiteral("Telephone"));
                const QVariant prenom = rs.value(QStringLiteral("Prenom"));
                // A NULL in one of the three columns does not count as empty: such a row is not
                // bare and stays.
                if (!fonction.isNull() && fonction.toString().isEmpty() && !telephone.isNull() &&
                    telephone.toString().isEmpty() && !prenom.isNull() && prenom.toString().size() < 3)
                    nus << rs.toInt(QStringLiteral("Num"));
            }
        }
        // The rows were read by Num, so the first is the oldest. If 4, 7 and 9 share an address
        // and all are bare, 4 stays and 7 and 9 go; if 7 has a phone, 4 and 9 go.
        if (nus.size() == total && !nus.isEmpty())
            nus.removeFirst();
        // Asking for the address as well spares a row whose address was changed since it was read.
        for (qint32 num : std::as_const(nus))
            db.execute(QStringLiteral("Delete from Contacts where Num = ? and Email = ?"), {num, email});
    }
}

}  // namespace

ImporterOutlookHooks& importerOutlookHooks()
{
    // Built on the first call and shared from then on; callers set the hooks through the returned
    // reference.
    static ImporterOutlookHooks hooks;
    return hooks;
}

void ImporterOutlook()
{
    ProgramState& st = state();
    ImporterOutlookHooks& hooks = importerOutlookHooks();

    // 1. The folder: the store's default contacts folder, or one the user picks.
    QString dossier;
    // The field serves only as a switch here: when it holds text, the folder is taken from the
    // ContactsVcf setting and not from that text.
    if (st.fieldText(champs::DossierContacts).isEmpty()) {
        // Without a hook, the folder stays empty and the check below ends the import with its
        // message.
        dossier = hooks.choisirDossier ? hooks.choisirDossier() : QString();
        st.setField(champs::DossierContacts, QDir::toNativeSeparators(dossier));
    } else {
        dossier = readSetting(keys::ContactsVcf);
        if (dossier.isEmpty() || !QDir(dossier).exists()) {
            JournaliserErreur(kLabelOutlook, 0,
                              dossier.isEmpty() ? QStringLiteral("Aucun dossier de contacts n'est choisi pour ce poste")
                                                : QStringLiteral("Dossier de contacts introuvable : %1").arg(dossier));
            return;
        }
    }
    const platform::LocalContacts contacts(dossier);
    if (dossier.isEmpty() || !contacts.isContactsFolder()) {
        AfficherMessage(QStringLiteral("Le dossier que vous avez sélectionné n'est pas un dossier de Contacts"), 0);
        // Emptying the field makes the next run ask for a folder again.
        st.setField(champs::DossierContacts, QString());
        return;
    }

    // 2. Import.
    Database db = mail::baseCourrier();
    const QList<platform::ContactItem> items = contacts.items();
    // The names of the existing contacts, read once (the base compares them without case).
    auto cle = [](const QString& nom, const QString& prenom) {
        // The separator keeps pairs apart that would join into the same text, such as "ab" + "c"
        // and "a" + "bc". Folding the case imitates the base's own comparison.
        return nom.toCaseFolded() + QChar(0x1f) + prenom.toCaseFolded();
    };
    QSet<QString> noms;
    // Stays false when the names could not be read; each item is then checked by its own query
    // instead of against an empty set.
    bool nomsLus = false;
    {
        Recordset rs = db.openRecordset(QStringLiteral("Select Nom, Prenom from Contacts"), {}, ForwardOnly);
        if (rs.isOpen() && !rs.error().isError()) {
            nomsLus = true;
            for (; !rs.Eof(); rs.MoveNext()) {
                const QVariant n = rs.value(QStringLiteral("Nom"));
                const QVariant p = rs.value(QStringLiteral("Prenom"));
                // A row with a NULL name is left out, just as the SQL equality of the fallback
                // query would not match it.
                if (!n.isNull() && !p.isNull())
                    noms.insert(cle(n.toString(), p.toString()));
            }
        }
    }
    int position = 0;
    for (const platform::ContactItem& c : items) {
        // Skipped items count too, since the percentage is taken over the whole list: the 30th of
        // 120 shows 25.
        ++position;
        if (!c.isContact)
            continue;
        const QString nom = nomSociete(c);
        if (nom.isEmpty())
            continue;
        if (FormVisible(champs::Window)) {
            const int valeur = int(100.0f * float(position) / float(items.size()));
            st.setField(champs::ProgressBar1, valeur);
            if (hooks.progression)
                hooks.progression(valeur);
        }
        qint32 numSoc = 0;
        QString telephoneSociete;
        {
            // Of several companies with the same name, the lowest Num is used.
            Recordset rs = db.openRecordset(QStringLiteral("Select Num from Societes where RaisonSociale = ? order by Num"),
                                            {nom}, ReadOnly);
            if (rs.isOpen() && !rs.error().isError() && !rs.Eof())
                numSoc = rs.toInt(QStringLiteral("Num"));
        }
        // A company found in the base is not modified and gets no events, so importing again does
        // not repeat its history. `telephoneSociete` then stays empty.
        if (numSoc == 0) {
            numSoc = creerSociete(db, c, nom, &telephoneSociete);
            if (numSoc == 0)
                continue;
            historique(db, numSoc, c.body);
        }

        QString prenoms = (c.firstName + u' ' + c.middleName).trimmed();
        QString prenom, nomContact;
        // Handles items with the two names swapped: with "Claire" as last name and "Morel" as
        // first, EstPrenom accepting "Claire" makes it the first name and "Morel" the name.
        if (EstPrenom(c.lastName)) {
            prenom = properName(c.lastName);
            nomContact = properName(prenoms);
        } else {
            prenom = properName(prenoms);
            nomContact = properName(c.lastName);
        }
        // An item without a person's name is stored under its notes or, failing those, its
        // subject.
        if (prenom.isEmpty() && nomContact.isEmpty())
            nomContact = c.body.isEmpty() ? c.subject : c.body;

        QString retenue;
        bool existe = false;
        if (nomsLus) {
            // The match is on name and first name only, whatever the company.
            existe = noms.contains(cle(nomContact, prenom));
        } else {
            Recordset rs = db.openRecordset(QStringLiteral("Select Num from Contacts where Nom = ? and Prenom = ?"),
                                            {nomContact, prenom}, ReadOnly);
            existe = rs.isOpen() && !rs.error().isError() && !rs.Eof();
        }
        if (!existe) {
            QString telephone = FormaterTelephone(c.businessTelephoneNumber, 1);
            if (telephone.isEmpty())
                telephone = telephoneSociete;
            retenue = premiereAdresse(c).left(50);
            ajouterContact(db, numSoc, prenom, nomContact, telephone, FormaterTelephone(c.mobileTelephoneNumber, 1),
                           retenue, c.jobTitle, c.title.isEmpty() ? QString() : c.title + u';');
            // Keeps a second item of the same name in this run from adding the contact again.
            noms.insert(cle(nomContact, prenom));
        }
        // Done for known companies and contacts as well, not only for new ones.
        if (c.body.size() > 100)
            contactsDesNotes(db, numSoc, c.body, retenue);
    }

    // 3. Clean-up, 4. end.
    nettoyerDoublons(db);
    EnregCommun().Close();
    // Comes after the clean-up, once the import has finished changing the base.
    if (hooks.initListeSocietes)
        hooks.initListeSocietes();
    AfficherMessage(QStringLiteral("Traitement terminé"), 0);
}

void ImporterOutlookHooks::seams(SeamList& l) const
{
    l.add("choisirDossier", choisirDossier);
    l.add("initListeSocietes", initListeSocietes);
    l.add("progression", progression);
}

namespace {
// The constant exists for its initializer, which registers the hooks during static initialisation.
// Going through importerOutlookHooks() means the object is built when first needed, whatever the
// order of initialisation.
const bool seamsImporterOutlookHooks = registerSeams("importerOutlookHooks", [](SeamList& l) { importerOutlookHooks().seams(l); });
}

}
