/*
 * Reads one company and its contacts from the database and prepares all that its card shows:
 * fields, summary, contact cards and map. lireAffichageSociete first passes a series of checks
 * (service, number, server, row, owner, candidate), and each can end the reading early with its
 * own outcome. Only after them are the company's values written, both into the returned
 * AffichageSociete and into the shared program state, so the two must be kept in step. Contacts
 * come from the joined read or, when it fails, from a second query; both fill the same list, from
 * which the cards are built.
 */
#include "AffichageSociete.h"

#include "database/ColonnesSociete.h"
#include "database/SharedDatabase.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shell/ShellServices.h"
#include "users/Rights.h"

#include <QVariantList>

namespace orv {

namespace {

// The contact columns a card shows, read beside the company's row under a prefix of their own.
const char* const kColonnesContact[] = {"Num", "Nom", "Prenom", "Service", "Fonction", "Telephone", "Mobile", "Email", "Remarques"};

QString colonnesContactsJointes()
{
    // Gives "Ct.Num as Contact_Num, Ct.Nom as Contact_Nom" and so on. contactDeLaLigne reads the
    // same names, so a column added to one must be added to the other.
    QStringList l;
    for (const char* c : kColonnesContact)
        l << QStringLiteral("Ct.%1 as Contact_%1").arg(QLatin1String(c));
    return l.join(QStringLiteral(", "));
}

bool estColonneContact(const QString& colonne)
{
    // Case is ignored because the engine may return column names in a case of its own.
    return colonne.startsWith(QLatin1String("Contact_"), Qt::CaseInsensitive);
}

ContactSociete contactDeLaLigne(const Recordset& rs, const QString& prefixe)
{
    // `prefixe` is "Contact_" on a joined row and empty on a row of Contacts; the recordset must
    // stand on a row.
    const auto t = [&](const char* c) { return rs.text(prefixe + QLatin1String(c)); };
    ContactSociete c;
    c.Num = rs.toInt(prefixe + QStringLiteral("Num"));
    c.Nom = t("Nom");
    c.Prenom = t("Prenom");
    c.Service = t("Service");
    c.Fonction = t("Fonction");
    c.Telephone = t("Telephone");
    c.Mobile = t("Mobile");
    c.Email = t("Email");
    c.Remarques = t("Remarques");
    return c;
}


namespace FP = fields::FormProspect;

// The identity field of the card a column of the row fills, named as the card spells it
// whatever case the engine gives the columns: the number and every column the card saves.
const societe::Colonne* champIdentite(const QString& colonne)
{
    const societe::Colonne* c = societe::colonne(colonne);
    return c && (c->kind == ColumnKind::Key || c->edition > 0) ? c : nullptr;
}

}

QString AffichageSociete::champ(const QString& nom) const
{
    // The name must match exactly. A missing field and an empty one both give an empty text, which
    // is why a null country is tracked separately.
    for (const auto& c : champs)
        if (c.first == nom)
            return c.second;
    return QString();
}

QString resumeAdresse(const QString& adresse1, const QString& adresse2, const QString& cp, const QString& ville,
                      const QString& telephone, const QString& fax, const QString& email)
{
    const QString crlf = QStringLiteral("\r\n");
    QString r = adresse1 + crlf + adresse2 + crlf + cp + QLatin1Char(' ') + ville + crlf + QStringLiteral("Téléphone : ")
                + FormaterTelephone(telephone, PhoneDisplay) + crlf;
    // Only the fax line disappears when empty; an empty second address line still leaves its blank
    // line.
    if (!fax.isEmpty())
        r += QStringLiteral("Fax : ") + FormaterTelephone(fax, PhoneDisplay) + crlf;
    return r + email + crlf;
}

bool proprietaireRefuse(const QString& proprietaire, bool proprietaireNul, const QString& utilisateur,
                        const QString& service, bool droitAutrui)
{
    if (proprietaireNul || proprietaire.isEmpty())
        return false;
    // Refused only when all three hold: the owner does not begin with the user's service, is not
    // the user, and the right over others' companies is missing. With service "PAR", an owner
    // "PAR2" is accepted.
    return proprietaire.left(service.size()) != service && proprietaire != utilisateur && !droitAutrui;
}

AffichageSociete lireAffichageSociete(Database db, qint32 n, const ContexteAffichage& ctx)
{
    AffichageSociete a;
    a.num = n;
    // Right 15 switches the restriction on; without it PeutVoir is not asked. A refusal here comes
    // before any query.
    if (ADroit(15) && !PeutVoir(QString::number(n))) {
        a.issue = AffichageSociete::RefusService;
        AfficherMessage(QStringLiteral("Vous ne pouvez consulter/créer ou modifier cette société car elle ne fait pas "
                                       "partie de votre direction/service"),
                        0);
        return a;
    }
    // Set before the test on the number, so that a card opened without a company also starts with
    // no contact chosen.
    state().setField(FP::NumContact, QStringLiteral("0"));
    if (n <= 0)
        return a;

    // Showing a company reads: a server that stopped answering is told as what could not be
    // read, never as typing that was not saved.
    const LectureServeur lecture(QStringLiteral("la fiche demandée n'a pas pu être lue ; la carte garde la société "
                                                "qu'elle montrait."));
    // The row and its contacts in one statement (a far server answers each statement after a
    // round trip): one row per contact, the company's columns on each, a row without contact
    // columns when it has none. Written for both engines alike.
    Recordset rs = db.openRecordset(QStringLiteral("select So.*, ") + colonnesContactsJointes()
                                        + QStringLiteral(" from Societes So left join Contacts Ct on Ct.NumSoc = So.Num "
                                                         "where So.Num = ? order by Ct.Nom desc, Ct.Prenom, Ct.Email, Ct.Telephone"),
                                    {n}, ReadOnly, StatementForm::Native);
    // Kept in a variable because `rs` may be replaced just below; it decides later where the
    // contacts are read from.
    const bool contactsJoints = rs.isOpen();
    if (!contactsJoints && !serveurInjoignable())
        rs = db.openRecordset(QStringLiteral("select * from Societes where Num = ?"), {n});
    // A base that does not answer is no deleted company: told once, and the card and the
    // company list stay as they are (issue Aucune).
    if (!rs.isOpen() && (serveurInjoignable() || notePerteServeur(db.isNull() ? DbError() : db.lastError()))) {
        signalerServeurInjoignable();
        return a;
    }
    if (!rs.isOpen() || rs.Eof()) {
        // Comes after the test for a lost server, so that an outage is not shown as a deleted
        // company. The cache is emptied before the list is refreshed.
        a.issue = AffichageSociete::Absente;
        ViderCacheSocietes();
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
        return a;
    }
    if (proprietaireRefuse(rs.text(QStringLiteral("Proprietaire")), rs.isNull(QStringLiteral("Proprietaire")),
                           state().Utilisateur, state().MonService, ADroit(12))) {
        a.issue = AffichageSociete::RefusProprietaire;
        // Closed before the message, so the recordset is not held open while the user reads it.
        rs.Close();
        AfficherMessage(QStringLiteral("Vous ne pouvez pas consulter cette société"), 0);
        return a;
    }
    if (rs.text(QStringLiteral("Categorie")) == QLatin1String("CANDIDATS")
        && state().fieldText(fields::Principale::EcranEnCours) == QLatin1String("0")) {
        // On screen "0" a candidate's company is not shown as a card; the caller gets the lowest
        // CV number instead, and only with right 13.
        a.issue = AffichageSociete::Candidat;
        const QVariant cv = db.scalar(QStringLiteral("Select Num from CV where Numsoc = ? order by Num"), {n});
        if (ADroit(13) && cv.isValid() && !cv.isNull())
            a.numCV = cv.toInt();
        return a;
    }
    a.issue = AffichageSociete::Affichee;
    // The shared company number changes only here, so the early returns above do not write it.
    state().setField(fields::Principale::NumSoc, QString::number(n));

    // Identity fields in the row's order; the country goes first into the state so that the
    // phones below take it.
    bool paysNul = true;
    // Keeps the raw value of every company column under its lower-case name, including those the
    // card has no field for.
    for (int i = 0; i < rs.fieldCount(); ++i)
        if (!estColonneContact(rs.fieldName(i)))
            a.ligneStockee.insert(rs.fieldName(i).toLower(), rs.value(i));
    for (int i = 0; i < rs.fieldCount(); ++i) {
        const QString colonne = rs.fieldName(i);
        if (estColonneContact(colonne))
            continue;
        const societe::Colonne* champ = champIdentite(colonne);
        if (!champ)
            continue;
        const QString nom = QString::fromLatin1(champ->nom);
        QString valeur = rs.text(colonne);
        // A time of midnight with no day stands for no date, so the field is left empty.
        if (nom == QLatin1String("DateClient") && valeur == QLatin1String("00:00:00"))
            valeur.clear();
        // The field list holds only text, where null and empty look alike; the choice of map needs
        // the difference. A row without this column counts as null.
        if (nom == QLatin1String("Pays"))
            paysNul = rs.isNull(colonne);
        a.champs.append({nom, valeur});
        state().setField(FP::champ(nom), valeur);
    }
    QList<ContactSociete> lus;
    // The left join gives a company without contacts one row whose Contact_Num is null, and the
    // test keeps it from becoming a blank contact. This loop moves off the first row, so the
    // company's fields have to be read before it.
    if (contactsJoints)
        for (; !rs.Eof() && !rs.isNull(QStringLiteral("Contact_Num")); rs.MoveNext())
            lus.append(contactDeLaLigne(rs, QStringLiteral("Contact_")));
    rs.Close();
    a.DateClientChargee = a.champ(QStringLiteral("DateClient"));
    a.RaisonSocialeChargee = a.champ(QStringLiteral("RaisonSociale"));
    a.MaisonMere = a.champ(QStringLiteral("MaisonMere"));
    state().setField(FP::DateClientChargee, a.DateClientChargee);
    state().setField(FP::RaisonSocialeChargee, a.RaisonSocialeChargee);
    state().setField(FP::CategorieModifiee, false);

    const QString cp = a.champ(QStringLiteral("CP"));
    a.carte = choisirFondCarte(a.champ(QStringLiteral("Pays")), paysNul, cp);
    a.Resume0 = a.RaisonSocialeChargee;
    a.Resume1 = a.champ(QStringLiteral("NomContact"));
    a.Resume2 = resumeAdresse(a.champ(QStringLiteral("Adresse1")), a.champ(QStringLiteral("Adresse2")), cp,
                              a.champ(QStringLiteral("Ville")), a.champ(QStringLiteral("Telephone")),
                              a.champ(QStringLiteral("Fax")), a.champ(QStringLiteral("Email")));
    a.Resume3 = a.champ(QStringLiteral("SiteWeb"));

    // Contacts read apart (the joined read failed): read again on a fresh connection once when
    // the first read fails.
    if (!contactsJoints) {
        // Sorted by descending surname like the joined read, since the loop that builds the cards
        // expects that order from either source.
        const QString sqlContacts =
            QStringLiteral("select * from Contacts where NumSoc = ? order by Nom desc,Prenom,Email,Telephone");
        Recordset rc = db.openRecordset(sqlContacts, {n});
        if (!rc.isOpen()) {
            db.close();
            db.open();
            rc = db.openRecordset(sqlContacts, {n});
            // A second failure does not stop the display: the loop below is skipped, the card has
            // no contacts and the error text is handed to the caller.
            if (!rc.isOpen())
                a.erreurContacts = db.lastError().description;
        }
        for (; rc.isOpen() && !rc.Eof() && !rc.isNull(QStringLiteral("Num")); rc.MoveNext())
            lus.append(contactDeLaLigne(rc, QString()));
        rc.Close();
    }

    // The rows are walked from the last: surnames ascending.
    const int nb = static_cast<int>(lus.size());
    a.espacement = espacementCartes(nb, ctx.hauteurFenetre);
    QVariantList nums;
    for (int i = 0; i < nb; ++i) {
        // With three contacts, i = 0 takes index 2. The reversal also applies within a surname,
        // where first names therefore run in descending order.
        const ContactSociete& c = lus[nb - 1 - i];
        a.contacts.append(c);
        a.listeUtilisateurs << ligneUtilisateur(c);
        // The limit applies to the cards alone; the contact lists take everyone.
        if (i < kMaxCartes) {
            AffichageSociete::Carte carte;
            carte.num = c.Num;
            carte.nom = nomCarte(c);
            carte.detail = detailCarte(c);
            carte.parti = contactParti(c.Remarques);
            carte.haut = 75 + a.espacement * i;
            // A card too low in the window raises the flag but is still added. With a window of
            // 9000 and a frame at 2000 the limit is 6000, so a card at 6075 raises it.
            if (carte.haut > ctx.hauteurFenetre - ctx.hautFrameCarte - 1000)
                a.plusDeCartes = true;
            a.cartes.append(carte);
        }
        // Filled in the same turn as the numbers, so that one index means the same contact in both
        // lists.
        a.listeContacts << ligneListeContacts(c);
        nums << c.Num;
    }
    a.organigramme = nb > 2;
    // Goes false as soon as the count reaches kMaxCartes, although the cards have been built.
    a.cartesVisibles = nb < kMaxCartes;
    state().setField(FP::NbCartes, QString::number(a.cartes.size()));
    state().setField(FP::ListeContacts, a.listeContacts);
    state().setField(FP::ListeContactsNums, nums);
    state().setField(FP::ListeUtilisateurs, a.listeUtilisateurs);
    // first() must not be called on an empty list, hence the test.
    state().setField(FP::DetailVCard0, a.cartes.isEmpty() ? QString() : a.cartes.first().detail);

    a.croix = PlacerCroixCarte({cp, a.champ(QStringLiteral("Telephone")), a.champ(QStringLiteral("Email")),
                                a.champ(QStringLiteral("SiteWeb")), a.champ(QStringLiteral("Ville"))});
    // Adjusts the cross to the map chosen above, so that choice has to come first; there may be no
    // cross at all.
    a.croix = croixSurFond(a.carte, a.croix, contoursCartes());
    // True when the cross was placed without a postcode, from the phone, e-mail, web site or town.
    a.anneauArrete = a.croix.has_value() && cp.isEmpty();
    const QString categorie = a.champ(QStringLiteral("Categorie"));
    // The category is put in capitals so that its spelling in the base does not change the node;
    // the space before "N.C." is part of the name.
    a.noeudCategorie = categorie.isEmpty() ? QStringLiteral(" N.C.") : categorie.toUpper();
    return a;
}

}
