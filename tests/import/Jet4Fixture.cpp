/*
 * Builds, in memory, the tables of an old recruitment base (companies, vacancies, contracts,
 * candidates) and writes them out as a Jet4 database with a few files beside it. Small helpers
 * turn literals into columns and cells, and one function per table lists its columns, its rows and
 * the indexes of the rows to store as deleted or moved. ancienneBaseJet4 gathers the tables, and
 * ecrireAncienneVersionJet4 creates the folders, passes the tables to writeJet4Database and adds
 * an attachment and a mail template. The tables refer to one another by text such as company names
 * and vacancy references, so a name changed in one has to be followed in the others.
 */
#include "Jet4Fixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace orv::test {

namespace {

const QString kCrLfJet4 = QStringLiteral("\r\n");

// Column names go through fromUtf8 because several carry accents, such as "Prénom" or "téléphone".
Jet4Column texteJet4(const char* nom) { return {QString::fromUtf8(nom), Jet4Type::Text}; }
Jet4Column memoJet4(const char* nom) { return {QString::fromUtf8(nom), Jet4Type::Memo}; }
Jet4Column entierJet4(const char* nom) { return {QString::fromUtf8(nom), Jet4Type::Long}; }
Jet4Column dateJet4(const char* nom) { return {QString::fromUtf8(nom), Jet4Type::Date}; }

// The result is a variant holding a string, whatever the text. A cell with no value is therefore
// written as QVariant(), and callers with a pointer that may be null test it before calling.
QVariant u8Jet4(const char* s) { return QString::fromUtf8(s); }

// Without a time the value falls at midnight: jourJet4(2004, 1, 1) is 1 January 2004 at 00:00.
QDateTime jourJet4(int a, int m, int j, int h = 0, int min = 0) { return QDateTime(QDate(a, m, j), QTime(h, min)); }

// An old company: name, address block, e-mail, history, then four contacts (surname, first
// name, phone, e-mail, function), absent ones left null.
struct ContactJet4 {
    // The surname decides whether the contact exists: societeJet4 leaves all five cells null when
    // it is null, even if the other fields are set.
    const char* nom = nullptr;
    const char* prenom = nullptr;
    const char* email = nullptr;
};

// Returns one row in the column order of societesJet4: ten company cells, then five cells for each
// of four contact slots, 30 in all. Cells are matched to columns by position alone, so a column
// added there needs its cell added here at the same place.
QVariantList societeJet4(const char* nom, const char* email, const QVariant& remarques, QList<ContactJet4> contacts)
{
    QVariantList l{u8Jet4(nom), u8Jet4("1 rue de la Paix"), u8Jet4("75002"), u8Jet4("Paris"), u8Jet4("01 42 00 00 00"),
                   u8Jet4("0142000001"), email ? u8Jet4(email) : QVariant(), u8Jet4("www.exemple.fr"), u8Jet4("741G"),
                   remarques};
    // Pads a short list with contacts whose pointers are null, so the loop can read four slots; a
    // fifth contact would be dropped.
    contacts.resize(4);
    for (int n = 0; n < 4; ++n) {
        const ContactJet4& c = contacts[n];
        // An absent contact still fills its five cells; skipping them would shift the following
        // contacts into the wrong columns.
        if (!c.nom) {
            l << QVariant() << QVariant() << QVariant() << QVariant() << QVariant();
            continue;
        }
        // Phone and function come from the slot, not the person: a contact in the third slot gets
        // "06 00 00 00 03" and "Fonction 3", even when the second slot is empty.
        l << u8Jet4(c.nom) << (c.prenom ? u8Jet4(c.prenom) : QVariant()) << QStringLiteral("06 00 00 00 0%1").arg(n + 1)
          << (c.email ? u8Jet4(c.email) : QVariant()) << QStringLiteral("Fonction %1").arg(n + 1);
    }
    return l;
}

// The rows vary spelling on purpose of comparison: "Société Générale" and "SOCIETE GENERALE"
// differ only by case and accents. Other tables name these companies by text, so the spellings
// matter beyond this table.
Jet4Table societesJet4()
{
    Jet4Table t{QStringLiteral("Societes"),
                {texteJet4("nomsociete"), texteJet4("Adresse"), texteJet4("CP"), texteJet4("Ville"), texteJet4("Telephone"),
                 texteJet4("Fax"), texteJet4("Email"), texteJet4("Siteinternet"), texteJet4("codeape"), memoJet4("Remarques")},
                {},
                {},
                {}};
    // Columns are grouped by contact, not by kind: contactnom1, contactprenom1, ContactTel1,
    // contactEmail1, ContactFonction1, then contactnom2 and so on. This is the order in which
    // societeJet4 lays out its cells.
    for (int n = 1; n <= 4; ++n) {
        const QByteArray k = QByteArray::number(n);
        for (const char* c : {"contactnom", "contactprenom", "ContactTel", "contactEmail", "ContactFonction"})
            t.columns << Jet4Column{QString::fromLatin1(QByteArray(c) + k), Jet4Type::Text};
    }
    const QString historique = QStringLiteral("Le 12/03/2005 : appel") + kCrLfJet4 + QStringLiteral("suite") + kCrLfJet4
                               + QString::fromUtf8("LE 15/04/2005 relance à 14H30");
    t.rows << societeJet4("L'Atelier", "contact@atelier.fr", historique,
                          {{"Dupont", "Jean", "jean.dupont@atelier.fr"}, {}, {"Martin", "Ève"}})
           << societeJet4("Société Générale", "", QVariant(),
                          {{"Roux", "Léa", "une.adresse.vraiment.tres.longue@exemple-de-societe.fr"}})
           << societeJet4("SOCIETE GENERALE", "autre@sg.fr", u8Jet4("Client fidèle"), {{"Petit", "Luc"}})
           << societeJet4("Déjà Là", nullptr, u8Jet4("Ancien suivi"), {})
           << societeJet4("Actifs", nullptr, QVariant(), {})
           << societeJet4("Œuvres & Cie", "oeuvres@cie.fr", u8Jet4("Budget 5 000 € pour 2005"), {{"Noël", "Zoé"}})
           << societeJet4("Ancienne Société", "partie@ex.fr", u8Jet4("Fermée en 2003"), {{"Blanc", "Paul"}});
    // A used base: a company deleted, and one whose row grew and was moved to a later page (it
    // still comes before its second spelling).
    t.deleted = {6};
    // Deleted and moved hold zero-based positions in rows: 6 is "Ancienne Société" and 1 is
    // "Société Générale". Inserting a row earlier means renumbering both.
    t.moved = {1};
    return t;
}

// Each row has 22 cells in column order. The deadlines and one start date are computed from the
// given day, so that a test gets the same past, present and future cases whenever it runs.
Jet4Table appelsOffresJet4(const QDate& aujourdhui)
{
    Jet4Table t{QStringLiteral("AppelOffres"),
                {texteJet4("ReferenceAO"), texteJet4("nomsociete"), texteJet4("intituleao"), dateJet4("dateEmission"),
                 texteJet4("NomContact"), texteJet4("telcontact"), texteJet4("Emailcontact"), texteJet4("TypeContrat"),
                 entierJet4("ModeAO"), texteJet4("EtatAO"), dateJet4("DateLimite"), texteJet4("Tarif"), texteJet4("Lieu"),
                 dateJet4("DateDebut"), texteJet4("Duree"), texteJet4("Horaires"), entierJet4("NiveauEtude"),
                 texteJet4("Diplome"), texteJet4("Domaine"), memoJet4("texteAO"), memoJet4("Remarques"),
                 texteJet4("Utilisateur")},
                {},
                {},
                {}};
    // Given 10 March, these three are 9, 10 and 15 March, at midnight.
    const QDateTime hier(aujourdhui.addDays(-1), QTime(0, 0));
    const QDateTime ce(aujourdhui, QTime(0, 0));
    const QDateTime bientot(aujourdhui.addDays(5), QTime(0, 0));
    const QVariant n;
    // The rows spread over the cases of ModeAO (-1, 0, 1, 2, 3 and 7) and of the deadline (the day
    // before, the day itself, none). AO-6 names "Inconnue", which no row of the company table
    // bears.
    t.rows << QVariantList{u8Jet4("AO-1"), u8Jet4("L'Atelier"), u8Jet4(" Soudeur "), jourJet4(2004, 5, 1, 10, 0),
                           u8Jet4("Jean Dupont"), u8Jet4("0102"), u8Jet4("jean.dupont@atelier.fr"), u8Jet4("CDI"), -1,
                           u8Jet4("Ouvert"), hier, u8Jet4("35 €/h"), u8Jet4("Lyon"), n, u8Jet4("12 mois"),
                           u8Jet4("8h-17h"), -1, u8Jet4("CAP"), u8Jet4("Métallurgie"),
                           u8Jet4("Soudeur <TIG> confirmé"), u8Jet4("Prénom à vérifier"), u8Jet4("Anne")}
           << QVariantList{u8Jet4("AO-2"), u8Jet4("L'Atelier"), u8Jet4("Tourneur"), jourJet4(2004, 6, 1, 10, 0),
                           u8Jet4("M. Blanc"), u8Jet4("0607"), u8Jet4("blanc@atelier.fr"), u8Jet4("CDD"), 0,
                           u8Jet4("Ouvert"), ce, n, n, bientot, n, n, 3, n, n, texteLongJet4(), n, u8Jet4("Anne")}
           << QVariantList{u8Jet4("AO-3"), u8Jet4("Actifs"), u8Jet4("Chef d'équipe"), jourJet4(2004, 1, 1), n, n, n, n,
                           2, n, n, n, n, n, u8Jet4("3,5 ans"), n, n, n, n, n, n, u8Jet4("Paul")}
           << QVariantList{u8Jet4("AO-4"), u8Jet4("Actifs"), u8Jet4("Chef"), jourJet4(2004, 1, 2), n, n, n, n, 7, n, n,
                           n, n, n, n, n, n, n, n, n, n, u8Jet4("Paul")}
           << QVariantList{u8Jet4("AO-5"), u8Jet4("Déjà Là"), u8Jet4("Chef"), jourJet4(2003, 1, 2), n, n, n, n, 1, n, n,
                           n, n, n, n, n, n, n, n, n, n, u8Jet4("Paul")}
           << QVariantList{u8Jet4("AO-6"), u8Jet4("Inconnue"), u8Jet4("Chef"), jourJet4(2004, 1, 2), n, n, n, n, 3, n, n,
                           n, n, n, n, n, n, n, n, n, n, u8Jet4("Paul")};
    // Two deleted vacancies of a company with a contract: read as live, they would make it a client.
    for (const char* ref : {"AO-7", "AO-8"})
        t.rows << QVariantList{u8Jet4(ref), u8Jet4("Société Générale"), u8Jet4("Comptable"), jourJet4(2004, 2, 2), n, n, n,
                               n, 1, n, ce, n, n, n, n, n, n, n, n, n, n, u8Jet4("Paul")};
    // Positions 6 and 7 are AO-7 and AO-8, appended by the loop above; it must stay after the six
    // other rows.
    t.deleted = {6, 7};
    t.moved = {2};
    return t;
}

// The client is given by name, here "l'atelier" where the company table has "L'Atelier", so
// joining the two takes a comparison that ignores case.
Jet4Table contratsJet4()
{
    Jet4Table t{QStringLiteral("Contrat"),
                {entierJet4("Num"), dateJet4("DateDeb"), dateJet4("DateFin"), texteJet4("Type"), texteJet4("Fonction"),
                 texteJet4("client"), texteJet4("Lieu"), texteJet4("ReferenceAO"), texteJet4("cout")},
                {},
                {},
                {}};
    t.rows << QVariantList{1, jourJet4(2005, 2, 1), jourJet4(2005, 8, 31), u8Jet4("Intérim"), u8Jet4("Soudeur"),
                           u8Jet4("l'atelier"), u8Jet4("Lyon"), u8Jet4("AO-1"), u8Jet4("35 €/h")}
           << QVariantList{3, jourJet4(2005, 9, 1), QVariant(), u8Jet4("CDD"), u8Jet4("Tourneur"),
                           u8Jet4("Société Générale"), u8Jet4("Paris"), QVariant(), QVariant()}
           << QVariantList{2, jourJet4(2004, 1, 5), QVariant(), u8Jet4("CDD"), u8Jet4("Chef"), u8Jet4("Actifs"),
                           u8Jet4("Paris"), QVariant(), QVariant()};
    // A position, not a contract number: the rows are numbered 1, 3, 2, so index 2 is the "Actifs"
    // contract. ancienneBaseJet4 also relies on that row being last.
    t.deleted = {2};
    return t;
}

// Each row has 41 cells matched to the columns by position. The first candidate fills nearly all
// of them, the second leaves most null, and the others are copies of these two with a few cells
// changed.
Jet4Table candidatsJet4()
{
    Jet4Table t{QStringLiteral("CV"),
                {entierJet4("Num"), texteJet4("Nom"), texteJet4("Prénom"), texteJet4("CP"), texteJet4("Adresse1"),
                 texteJet4("Adresse2"), texteJet4("Ville"), texteJet4("Pays"), texteJet4("téléphone"), texteJet4("Email"),
                 texteJet4("Sexe"), dateJet4("DateNaissance"), entierJet4("Age"), texteJet4("LieuNaissance"),
                 texteJet4("Situation"), texteJet4("Nationalité"), dateJet4("DateMAJ"), dateJet4("Date"),
                 entierJet4("NbExp"), texteJet4("Niveau"), texteJet4("Statut"), texteJet4("Fonction"),
                 texteJet4("Mobilite"), texteJet4("disponibilité"), entierJet4("Suivi"), memoJet4("Compétences"),
                 memoJet4("Expériences"), memoJet4("etudes"), memoJet4("Langues"), memoJet4("Objectifs"),
                 memoJet4("Divers"), memoJet4("Reste"), texteJet4("Free1"), texteJet4("Free2"), texteJet4("Free3"),
                 texteJet4("Free4"), memoJet4("Remarques"), texteJet4("Origine"), texteJet4("FicPhoto"),
                 {QStringLiteral("Actif"), Jet4Type::Boolean}, {QStringLiteral("Salaire"), Jet4Type::Double}},
                {},
                {},
                {}};
    const QVariant n;
    const QVariantList durand{1, u8Jet4("Durand"), u8Jet4("Élodie"), u8Jet4("69003"), u8Jet4("12 rue Garibaldi"), n,
                              u8Jet4("Lyon"), u8Jet4("fr"), u8Jet4("06 12 34 56 78"), u8Jet4("elodie.durand@exemple.fr"),
                              u8Jet4("F"), jourJet4(1980, 7, 14), 24, u8Jet4("Besançon"), u8Jet4("C"),
                              u8Jet4("Française"), jourJet4(2004, 9, 1, 11, 20), jourJet4(2004, 3, 2, 9, 5), 5,
                              u8Jet4("3.5"), u8Jet4("Salariée"), u8Jet4("Soudeuse TIG"), u8Jet4("Rhône-Alpes"),
                              u8Jet4("Immédiate"), 2, u8Jet4("Soudure TIG | MIG"), u8Jet4("2000-2004 : L'Atelier"),
                              u8Jet4("CAP soudure"), u8Jet4("Anglais"), u8Jet4("Chef d'équipe"),
                              QString::fromUtf8("Élodie Durand") + kCrLfJet4 + QStringLiteral("06 12 34 56 78"),
                              u8Jet4("Permis B"), u8Jet4("Libre 1"), u8Jet4("Libre 2"), u8Jet4(""), n,
                              u8Jet4("12/03/2005 Entretien (Marie)<N>15/04/2005 Relance sans auteur"),
                              u8Jet4("cv durand.doc|1;lettre.doc|0"), u8Jet4("durand.jpg"), true, 1850.5};
    QVariantList moreau{2, u8Jet4("Moreau"), u8Jet4("Loïc"), u8Jet4("75011"), n, n, u8Jet4("Paris"), n, n, n, u8Jet4("M"),
                        n, 30, n, n, n, jourJet4(2004, 2, 10), jourJet4(2004, 2, 10), n, n, n, u8Jet4("Cariste"), n, n,
                        9, n, n, n, n, n, n, n, n, n, n, n, n, n, n, false, n};
    QVariantList sansNom = moreau;
    sansNom[0] = 4;
    sansNom[1] = u8Jet4("");
    // The same person under another number: only Num differs, 3 instead of 1.
    QVariantList encore = durand;
    encore[0] = 3;
    QVariantList supprime = moreau;
    supprime[0] = 5;
    supprime[1] = u8Jet4("Supprimé");
    t.rows << durand << moreau << encore << sansNom << supprime;
    // Index 4 is the row numbered 5, and index 1 below is Moreau, numbered 2: positions run one
    // behind Num here.
    t.deleted = {4};
    t.moved = {1};
    return t;
}

}  // namespace

QString texteLongJet4()
{
    // Past one page in either storage form, with texts that do not compress.
    QString t;
    // The size is tested before each line is added, so the text ends on a whole line. Lines take
    // 46 to 48 characters with their line end, which gives 190 lines and 9012 characters.
    for (int i = 1; t.size() < 9000; ++i)
        t += QStringLiteral("Ligne %1 : soudure à l'arc, coût 12 €, œuvre ").arg(i) + kCrLfJet4;
    return t;
}

// Gives the rows a reader should find, in their order in the table. Moved rows keep their place,
// and the dropped flag is not looked at: a dropped table still returns its rows.
QList<QVariantList> lignesVivantesJet4(const Jet4Table& table)
{
    QList<QVariantList> lignes;
    for (qsizetype i = 0; i < table.rows.size(); ++i)
        if (!table.deleted.contains(int(i)))
            lignes << table.rows[i];
    return lignes;
}

QList<Jet4Table> ancienneBaseJet4(const QDate& aujourdhui)
{
    // A former contracts table, dropped before the present one was made: its pages are still
    // there. Read in its place, it would make "Actifs" a client.
    Jet4Table abandonnee = contratsJet4();
    // Keeps the "Actifs" contract alone. Its index no longer applies to a list of one row, and the
    // row has to be live here for the dropped table to be a real trap, hence the cleared
    // deletions.
    abandonnee.rows = {abandonnee.rows.last()};
    abandonnee.deleted.clear();
    abandonnee.dropped = true;
    // The dropped table comes before the live one of the same name, so a reader that took the
    // first "Contrat" it met would get the wrong rows.
    return {societesJet4(), appelsOffresJet4(aujourdhui), abandonnee, contratsJet4(), candidatsJet4()};
}

// Returns the path of the base, or an empty string as soon as a folder, the base or a file cannot
// be written; what was already written stays on disk. Folders that exist are accepted.
QString ecrireAncienneVersionJet4(const QString& racine, const QDate& aujourdhui, const Jet4Options& options)
{
    const QString dossier = racine + QStringLiteral("/OrvelleV4");
    // The last folder is the reference of the first vacancy in appelsOffresJet4, which ties the
    // attachment to it.
    const QString pj = dossier + QStringLiteral("/Pieces Jointes/AppelsOffres/AO-1");
    const QString modeles = dossier + QString::fromUtf8("/ModèlesMails");
    if (!QDir().mkpath(pj) || !QDir().mkpath(modeles))
        return {};
    const QString base = dossier + QStringLiteral("/Orvelle.mde");
    // Copied because the caller's options are const; a password set by the caller is kept, and the
    // default applies only when there is none.
    Jet4Options o = options;
    if (o.password.isEmpty())
        o.password = QStringLiteral("505020206060");   // the previous version's base password
    if (!writeJet4Database(base, ancienneBaseJet4(aujourdhui), o))
        return {};
    const std::pair<QString, QByteArray> fichiers[] = {
        {pj + QStringLiteral("/fiche de poste.pdf"), QByteArray("%PDF-1.4 fiche")},
        {modeles + QStringLiteral("/Relance.mes"),
         QByteArray("Relance <Nom>#x#Bonjour <Prenom>,<br>Merci de votre retour.#fin\r\nligne ignoree\r\n")},
    };
    // A short write counts as a failure, like a file that cannot be opened. Each file is closed
    // when its turn of the loop ends.
    for (const auto& [chemin, contenu] : fichiers) {
        QFile f(chemin);
        if (!f.open(QIODevice::WriteOnly) || f.write(contenu) != contenu.size())
            return {};
    }
    return base;
}

}
