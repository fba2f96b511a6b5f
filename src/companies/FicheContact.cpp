/*
 * Moves a contact between its Contacts row and the text fields of a card, and holds the rules
 * applied on the way. Column declarations drive both directions: the load builds its select from
 * them and the save its column list, with kChamps joining a column's name to its field. The title
 * has a special path, as it is stored at the head of Remarques and split off again on load. A save
 * first sets the case of the names, then settles conflicts with the user, and only then opens the
 * transaction that covers the contact, the candidate's company and the CV row. The remaining
 * functions handle photos, web links and corrections while typing, and keep no state between calls
 * beyond fixed lists.
 */
#include "companies/FicheContact.h"

#include "companies/LiensWeb.h"

#include "database/ColonnesContact.h"
#include "database/ColonnesTable.h"
#include "database/JournalSynchro.h"
#include "database/SharedDatabase.h"
#include "platform/SafeName.h"
#include "shared/CasseNoms.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QVariant>

#include <vector>

namespace orv {

namespace {

// Searched in the remarks by chargerContact, case included, to set emailRouge.
const QString kEmailIncorrect = QStringLiteral("Email incorrect");

QString numero(qint64 n) { return QString::number(n); }

// The company and CV updates that keep a candidate's rows in step with the contact's name.
bool estParticulier(const QString& raison) { return raison.startsWith(QLatin1String("PARTICULIER")); }

// Each column's field on the card: the one list beside the columns' declaration.
struct ChampDeColonne {
    // Must equal the declared column name exactly, case included, since champContact compares the
    // two as they stand.
    const char* colonne;
    // A pointer to member, so that the one table serves whichever card is passed in.
    QString ChampsContact::*champ;
};
// A declared column without an entry here is passed over by both load and save, with no error
// raised, so a new column needs its line here as well.
const ChampDeColonne kChamps[] = {
    {"Num", &ChampsContact::Num},           {"NumSoc", &ChampsContact::NumSoc}, {"Titre", &ChampsContact::Titre},
    {"Nom", &ChampsContact::Nom},           {"Prenom", &ChampsContact::Prenom}, {"Fonction", &ChampsContact::Fonction},
    {"Service", &ChampsContact::Service},   {"Telephone", &ChampsContact::Telephone},
    {"Mobile", &ChampsContact::Mobile},     {"Email", &ChampsContact::Email},   {"Remarques", &ChampsContact::Remarques},
};

// The column that holds the title at its head, written by its own rule.
constexpr QLatin1StringView kRemarques("Remarques");

// Gives nullptr for an undeclared name. Callers that take a name from outside test for it;
// chargerContact need not, as its names come from the same declarations.
const contact::Colonne* colonne(QStringView nom)
{
    for (const contact::Colonne& c : contact::colonnes())
        if (nom == QLatin1StringView(c.nom))
            return &c;
    return nullptr;
}

// The columns the card's save writes, in its order: the order of the insert, of the
// comparison with what was shown and of the questions about another workstation's change.
const std::vector<const contact::Colonne*>& colonnesEcritesContact()
{
    // Built once and holding pointers into contact::colonnes(), so those declarations must stay in
    // place for the life of the program.
    static const std::vector<const contact::Colonne*> l = colonnes::placees(contact::colonnes(), &contact::Colonne::edition);
    return l;
}

// The value a stored field gives its column, by the column's kind.
QVariant valeurColonne(const contact::Colonne& c, const QString& stockee)
{
    // Text that is empty or not a number becomes 0 here, not a null.
    if (c.kind == ColumnKind::Integer)
        return stockee.trimmed().toLongLong();
    return stockee;
}

// The columns written for fields whose case rules are already applied.
ValeursColonnes colonnesStockees(const ChampsContact& champs)
{
    // Cutting to width happens here, so callers pass uncut fields. A column without a field on the
    // card is left out of the list.
    ChampsContact v = valeursStockees(champs);
    ValeursColonnes l;
    for (const contact::Colonne* c : colonnesEcritesContact())
        if (const QString* f = champContact(v, QString::fromLatin1(c->nom)))
            l.append({QString::fromLatin1(c->nom), valeurColonne(*c, *f), {}});
    return l;
}

}

// The pointer leads into `c` itself: writing through it changes the card, and it is valid no
// longer than that card.
QString* champContact(ChampsContact& c, QStringView colonne)
{
    for (const ChampDeColonne& m : kChamps)
        if (colonne == QLatin1StringView(m.colonne))
            return &(c.*m.champ);
    return nullptr;
}

const QStringList& boitesContact()
{
    static const QStringList l = [] {
        // Put in by hand, because the title reaches the row through Remarques and not through a
        // box column of its own.
        QStringList n{QStringLiteral("Titre")};
        for (const contact::Colonne* c : colonnesEcritesContact())
            if (c->boite == cv::Boite::Saisie)
                n << QString::fromLatin1(c->nom);
        return n;
    }();
    return l;
}

TeteTitre lireTeteTitre(const QString& colonne)
{
    TeteTitre t;
    const int pos = colonne.indexOf(QLatin1Char(';'));
    // The limit of 5 matches the five characters ecrireTeteTitre leaves a title. "Dr;rappeler" has
    // its ";" at 2 and gives "Dr" and "rappeler"; "Absent;voir" has it at 6 and stays whole as
    // remarks. A ";" at 0 counts as a head with an empty title.
    if (pos >= 0 && pos <= 5) {
        t.trouvee = true;
        t.titre = NomPropre(colonne.left(pos));
        t.remarques = colonne.mid(pos + 1);
    } else {
        t.remarques = colonne;
    }
    return t;
}

QString ecrireTeteTitre(const QString& titre, const QString& remarques)
{
    const QString r = couperTexte(remarques, 50);
    if (titre.isEmpty())
        return r;
    // The head is kept whole and the end of the remarks pays for it: with "Mme" the head takes 4
    // of the 50 characters and 46 remain, the same count regleRemarques allows while typing.
    return couperTexte(couperTexte(titre, 5) + QLatin1Char(';') + r, 50);
}

bool deplacerMobile(QString& telephone, QString& mobile)
{
    // A mobile already present is never overwritten; the fixed line then stays as it is, even if
    // it looks like a mobile.
    if (!mobile.isEmpty())
        return false;
    // The national forms must open the text, while the international ones may stand anywhere in
    // it: "+33 (0)6 12" is caught by "0)6". The text is compared as typed, so blanks inside
    // "00336" prevent a match.
    const bool estMobile = telephone.startsWith(QLatin1String("06")) || telephone.contains(QLatin1String("0)6"))
                           || telephone.contains(QLatin1String("00336")) || telephone.startsWith(QLatin1String("07"))
                           || telephone.contains(QLatin1String("0)7")) || telephone.contains(QLatin1String("00337"));
    if (!estMobile)
        return false;
    mobile = telephone;
    telephone.clear();
    return true;
}

QString devinerTitre(const QString& prenom)
{
    // The three names are compared in their normalised capital form, so the case typed does not
    // matter. "M." is also the answer for a name that EstPrenomFeminin does not recognise.
    const QString forme = NormaliserMajuscules(prenom);
    if (forme == QLatin1String("CLAUDE") || forme == QLatin1String("DOMINIQUE") || forme == QLatin1String("CYRILLE"))
        return {};
    return EstPrenomFeminin(prenom) ? QStringLiteral("Mme") : QStringLiteral("M.");
}

bool contactAssezNomme(const QString& nom, const QString& prenom)
{
    // Either both names have at least 3 characters, or the surname field alone seems to hold a
    // full name: "Jean Petit" passes without a first name (a blank, 10 characters), "Le Roy" does
    // not (6).
    return (nom.size() > 2 && prenom.size() > 2) || (nom.contains(QLatin1Char(' ')) && nom.size() > 7);
}

QStringList liensContact(Database& db)
{
    QStringList items;
    // A missing base or a failed query gives an empty list and no message, so the card can still
    // be shown.
    if (!db)
        return items;
    Recordset rs = db.openRecordset(QStringLiteral("Select TitreLien, Lien from Liens order by TitreLien asc"), {},
                                    ReadOnly | ForwardOnly);
    if (!rs.isOpen())
        return items;
    QList<ModeleLien> lignes;
    for (; !rs.Eof(); rs.MoveNext())
        lignes << ModeleLien{rs.text(QStringLiteral("TitreLien")), rs.text(QStringLiteral("Lien"))};
    // The "#nom#" test comes after the join, because the placeholder may lie in another piece than
    // the first.
    for (const ModeleLien& m : assemblerModeles(lignes))
        if (m.lien.contains(QLatin1String("#nom#")))
            items << itemLien(m);
    return items;
}

QString cheminPhotoPropre(const QString& chemin, qint32 numContact)
{
    // Reading, storing and deleting the own photo go through this one path, e.g. PJ/Photos/P12.bmp
    // for contact 12; a change here leaves photos already stored out of reach.
    return chemin + QStringLiteral("/PJ/Photos/P") + numero(numContact) + QStringLiteral(".bmp");
}

QString photoContact(const QString& chemin, qint32 numContact, qint32 numSoc)
{
    const QString dossier = chemin + QStringLiteral("/PJ/S") + numero(numSoc);
    // The order is the priority: the contact's own photo hides those of the company's folder,
    // which show again once it is deleted.
    const QStringList candidats{cheminPhotoPropre(chemin, numContact), dossier + QStringLiteral("/PhotoIdentite.bmp"),
                                dossier + QStringLiteral("/image1.jpg"), dossier + QStringLiteral("/image1.jpeg")};
    for (const QString& f : candidats)
        if (QFileInfo(f).isFile())
            return f;
    return {};
}

bool enregistrerPhotoContact(const QString& chemin, qint32 numContact, const QString& fichier, const QImage& image,
                             QString* erreur)
{
    QImage photo;
    // A named file takes precedence, and when it cannot be read the call fails without falling
    // back on `image`.
    if (!fichier.isEmpty()) {
        QImageReader lecteur(fichier);
        // Makes the reader go by the file's bytes, so a wrong or absent extension does not stop
        // it.
        lecteur.setDecideFormatFromContent(true);
        photo = lecteur.read();
        if (photo.isNull()) {
            if (erreur)
                *erreur = lecteur.errorString();
            return false;
        }
    } else {
        photo = image;
    }
    if (photo.isNull()) {
        if (erreur)
            *erreur = QStringLiteral("aucune image");
        return false;
    }
    // The picture is converted entirely in memory first, so a failed conversion never touches the
    // photo on disk.
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (!photo.save(&tampon, "BMP")) {
        if (erreur)
            *erreur = QStringLiteral("image non convertible");
        return false;
    }
    // The result is not tested here: a folder that could not be created shows up as a failed write
    // just below.
    QDir().mkpath(chemin + QStringLiteral("/PJ/Photos"));
    return platform::writeFileAtomically(cheminPhotoPropre(chemin, numContact), octets, erreur);
}

bool supprimerPhotoContact(const QString& chemin, qint32 numContact)
{
    const QString f = cheminPhotoPropre(chemin, numContact);
    // The existence test comes first because QFile::remove returns false for a missing file, which
    // here counts as success.
    return !QFileInfo::exists(f) || QFile::remove(f);
}

QSize ajusterPhoto(QSize image)
{
    // Keeps a null or empty picture away from the division by its width.
    if (image.width() <= 0 || image.height() <= 0)
        return image;
    const double ratio = double(image.height()) / double(image.width());
    double l = image.width(), h = image.height();
    // Height first, then width: the second step can only lower the height further, so both limits
    // hold at the end. 3000 x 2000 becomes 2550 x 1700, then 1460 x 973. A smaller picture is not
    // enlarged.
    if (h > 1700) {
        h = 1700;
        l = 1700 / ratio;
    }
    if (l > 1460) {
        l = 1460;
        h = 1460 * ratio;
    }
    // Adding 0.5 before the conversion rounds to the nearest whole number instead of cutting down.
    return QSize(int(l + 0.5), int(h + 0.5));
}

ChargementContact chargerContact(Database& db, const QString& num, const QString& numSoc, const ContexteChargement& ctx)
{
    ChargementContact r;
    ChampsContact& c = r.champs;
    // A number without a row shows an empty card, not the contact shown before.
    c.Num = num;
    // Holds unless the row found has a company number of its own, which then replaces it.
    c.NumSoc = numSoc;
    QString colonneRemarques;
    bool ok = false;
    // A Num that is empty or not a number runs no query, and `trouve` stays false.
    const qint64 n = num.trimmed().toLongLong(&ok);
    if (ok && db) {
        // Every column but the key.
        static const QStringList lues = [] {
            QStringList l;
            for (const contact::Colonne& col : contact::colonnes())
                if (col.kind != ColumnKind::Key)
                    l << QString::fromLatin1(col.nom);
            return l;
        }();
        // Select and reading loop share the list `lues`, so a column asked for is also the one
        // read back. The number is bound as a parameter.
        static const QString select =
            QStringLiteral("Select ") + lues.join(QStringLiteral(", ")) + QStringLiteral(" from Contacts where Num = ?");
        Recordset rs = db.openRecordset(select, {n}, ReadOnly);
        if (rs.isOpen() && !rs.Eof()) {
            r.trouve = true;
            for (const QString& nom : lues) {
                QString* f = champContact(c, nom);
                if (!f)
                    continue;
                // A number column without a value leaves the number the card was opened with.
                if (colonne(nom)->kind == ColumnKind::Integer) {
                    if (!rs.isNull(nom))
                        *f = numero(rs.value(nom).toLongLong());
                } else {
                    *f = rs.text(nom);
                }
            }
            // At this point the field still holds the raw column, title included; the head is
            // split off further down.
            colonneRemarques = c.Remarques;
        }
    }
    // The move must precede the formatting, as its patterns are meant for the number as stored,
    // and precede the icon flags, which then show a mobile and no fixed line.
    deplacerMobile(c.Telephone, c.Mobile);
    c.Telephone = regleTelephone(c.Telephone);
    c.Mobile = regleTelephone(c.Mobile);
    if (contactAssezNomme(c.Nom, c.Prenom))
        r.liens = liensContact(db);
    c.Fonction.replace(QLatin1Char('\t'), QLatin1Char(' '));
    c.Fonction = c.Fonction.trimmed();
    // A guess for the time being: a head found in the remarks replaces it below, even with an
    // empty title.
    if (c.Titre.isEmpty() && !c.Prenom.isEmpty())
        c.Titre = devinerTitre(c.Prenom);
    // Uses the company number as it stands after the row was read. Text that is not a number
    // counts as 0.
    r.photo = photoContact(ctx.chemin, qint32(c.Num.toLongLong()), qint32(c.NumSoc.toLongLong()));
    const TeteTitre tete = lireTeteTitre(colonneRemarques);
    if (tete.trouvee) {
        c.Titre = tete.titre;
        c.Remarques = tete.remarques;
    }
    // The starting point for regleRemarques, which returns to this text when an edit is too long;
    // hence taken after the head is removed.
    r.remarquesAcceptees = c.Remarques;
    r.legendeLiens = properName(c.Prenom) + QLatin1Char(' ') + properName(c.Nom) + QLatin1Char(' ')
                     + QStringLiteral("sur le net");
    // `estLocal` is tested before it is called, since calling an empty std::function throws.
    r.suiviImmediat = !ctx.modeRapide && !ctx.chemin.isEmpty() && ctx.estLocal && ctx.estLocal(ctx.chemin);
    r.emailRouge = c.Remarques.contains(kEmailIncorrect);
    r.iconeEmail = !c.Email.isEmpty();
    r.iconeMobile = !c.Mobile.isEmpty();
    r.iconeTelephone = !c.Telephone.isEmpty();
    return r;
}

int largeurChampContact(QStringView champ)
{
    const contact::Colonne* c = colonne(champ);
    return c && c->kind == ColumnKind::Text ? c->coupe : 0;
}

ChampsContact valeursStockees(const ChampsContact& c)
{
    ChampsContact v = c;
    for (const contact::Colonne* col : colonnesEcritesContact())
        if (col->kind == ColumnKind::Text)
            if (QString* f = champContact(v, QString::fromLatin1(col->nom)))
                *f = couperTexte(*f, col->coupe);
    // Must follow the loop and start from `c`, not `v`: the title and remarks go in uncut, and
    // ecrireTeteTitre shares out the 50 characters itself.
    v.Remarques = ecrireTeteTitre(c.Titre, c.Remarques);
    return v;
}

QString libelleChampContact(const QString& nom)
{
    const contact::Colonne* c = colonne(nom);
    // Falls back on the column's own name when it is undeclared or has no label.
    return c && c->libelleConflit ? QString::fromUtf8(c->libelleConflit) : nom;
}

void reprendreChampContact(ChampsContact& c, const ValeurColonne& v)
{
    const contact::Colonne* col = colonne(v.colonne);
    // Columns the save does not write are ignored, so a value from the base cannot alter them on
    // the card.
    QString* f = col && col->edition > 0 ? champContact(c, v.colonne) : nullptr;
    if (!f)
        return;
    const QString t = v.valeur.isNull() ? QString() : v.valeur.toString();
    if (v.colonne == kRemarques) {
        // The column holds the title ahead of the remarks.
        const TeteTitre tete = lireTeteTitre(t);
        // When the base's text has no head, the title on the card stays.
        if (tete.trouvee)
            c.Titre = tete.titre;
        c.Remarques = tete.remarques;
    } else if (col->kind == ColumnKind::Integer) {
        *f = QString::number(v.valeur.toLongLong());
    } else {
        *f = t;
    }
}

ValeursColonnes colonnesContact(const ChampsContact& champs)
{
    // Works on a copy, leaving the card as typed. Since both the values held and those about to be
    // saved pass through these case rules, a name differing only by the case they set is not taken
    // for a change.
    ChampsContact c = champs;
    c.Prenom = properName(c.Prenom);
    c.Nom = nomEnCapitales(c.Nom);
    return colonnesStockees(c);
}

ResultatEnregistrement enregistrerContact(Database& db, ChampsContact& c, const ContexteEnregistrement& ctx)
{
    ResultatEnregistrement r;
    // Checked before the card is altered, so a refusal leaves the fields exactly as typed.
    if (!ADroit(0)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les autorisations de modifier les informations"), 0);
        return r;
    }
    // Changes the caller's card in place, and the new case remains even if the save then fails.
    // The company name and the stored values below rely on it.
    c.Prenom = properName(c.Prenom);
    c.Nom = nomEnCapitales(c.Nom);
    // The common way out for failures after the rights check: undo, tell the user once, return.
    // The result may already carry `num`, `cree` or `valeurs` from steps that were rolled back, so
    // a caller must look at `ok` first.
    const auto echec = [&](const QString& raison, const DbError& e = {}) {
        if (db)
            db.rollback();
        // A server that went away is told once, as such.
        if ((e.isError() && notePerteServeur(e)) || (!e.isError() && serveurInjoignable())) {
            signalerServeurInjoignable();
            r.basePerdue = true;
            return r;
        }
        AfficherMessage(QStringLiteral("L'enregistrement du contact a échoué : ") + raison, 0);
        return r;
    };
    if (!db || !db.isOpen())
        return echec(QStringLiteral("la base de données n'est pas ouverte."));
    const qint64 numSoc = c.NumSoc.trimmed().toLongLong();
    ValeursColonnes modifiees;
    PreparationEnregistrement preparation;
    qint64 n = 0;
    // An empty Num is what marks a new contact; it skips the comparison and the questions, having
    // no row to compare with.
    const bool nouveau = c.Num.trimmed().isEmpty();
    if (!nouveau) {
        bool ok = false;
        n = c.Num.trimmed().toLongLong(&ok);
        if (!ok)
            return echec(QStringLiteral("ce contact n'existe plus."));
        // Only the columns changed on this card: another workstation's change of the others
        // stays; one it made to a field changed here too is asked about, before anything is
        // written (the question never holds the base).
        const ValeursColonnes toutes = colonnesContact(c);
        // Stands in when the caller holds no earlier values.
        ValeursChargees sans;
        preparation = (ctx.chargees ? *ctx.chargees : sans)
                          .preparer(db, QStringLiteral("Contacts"), n, toutes, QStringLiteral("Num = ?"), {n}, libelleChampContact);
        // A failed read and a vanished row are told apart: the first carries the database error,
        // which may reveal a lost server, the second does not.
        if (!preparation.lu)
            return echec(preparation.erreur.description, preparation.erreur);
        if (preparation.ligneAbsente)
            return echec(QStringLiteral("ce contact n'existe plus."));
        // The answers must be handed over before `reprises` and `aEcrire` are read, since they
        // decide which side of a conflict is kept.
        preparation.choisir(garderMesValeurs(preparation.conflits, QStringLiteral("depuis l'ouverture de la fiche"),
                                             QStringLiteral("Le champ"),
                                             sujetFiche(QStringLiteral("Contact"), c.Prenom + u' ' + c.Nom)));
        // The fields whose other workstation's value the user took show what the base holds.
        for (const ValeurColonne& v : std::as_const(preparation.reprises))
            reprendreChampContact(c, v);
        modifiees = preparation.aEcrire;
    }
    // Taken after the values from the base are back on the card, so the company and CV updates
    // below use them too.
    const ChampsContact v = valeursStockees(c);
    r.valeurs = v;
    if (!db.beginTransaction())
        return echec(db.lastError().description, db.lastError());
    if (nouveau) {
        QStringList noms, marques;
        QVariantList valeurs;
        // colonnesStockees is enough, the case rules having been applied above. Names, marks and
        // values grow together, which keeps each "?" on its column.
        for (const ValeurColonne& col : colonnesStockees(c)) {
            noms << col.colonne;
            marques << QStringLiteral("?");
            valeurs << col.valeur;
        }
        if (!db.execute(QStringLiteral("Insert into Contacts (") + noms.join(QStringLiteral(", "))
                            + QStringLiteral(") values (") + marques.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        valeurs))
            return echec(db.lastError().description, db.lastError());
        // Read straight after the insert, before another statement can run on this connection.
        r.num = qint32(db.lastInsertId());
        r.cree = true;
    } else {
        if (!ecrireColonnes(db, QStringLiteral("Contacts"), modifiees, QStringLiteral("Num = ?"), {n}))
            return echec(db.lastError().description, db.lastError());
        r.num = qint32(n);
    }
    // False for a new contact whatever the column, because `modifiees` is filled for an existing
    // row alone.
    const auto change = [&](const char* colonne) {
        for (const ValeurColonne& m : modifiees)
            if (m.colonne == QLatin1String(colonne))
                return true;
        return false;
    };

    // A candidate's own company bears the candidate's name.
    const QString attendu = QStringLiteral("PARTICULIER ") + c.Prenom.toUpper() + QLatin1Char(' ') + c.Nom.toUpper();
    // Applies when the company on the card is the contact's own, its name begins with PARTICULIER
    // and no longer fits the contact: "PARTICULIER JEAN DUPONT" becomes "PARTICULIER JEAN MARTIN"
    // after a change of surname. With the name unchanged nothing is written here, so a new e-mail
    // alone does not reach Societes.
    if (!ctx.numSocCarte.isEmpty() && ctx.numSocCarte == c.NumSoc.trimmed() && estParticulier(ctx.raisonSocialeCarte)
        && ctx.raisonSocialeCarte != attendu) {
        r.raisonSocialeCarte = attendu;
        // Built from the values as stored, whereas the text returned for the card uses the uncut
        // names.
        const QString raison = (QStringLiteral("PARTICULIER ") + v.Prenom.toUpper() + QLatin1Char(' ') + v.Nom.toUpper());
        const QString nomContact = properName(v.Prenom) + QLatin1Char(' ') + v.Nom;
        // Within the widths of the company's columns (name 50, e-mail 40).
        if (!db.execute(QStringLiteral("Update Societes set RaisonSociale = ?, NomContact = ?, Email = ? where Num = ?"),
                        {couperTexte(raison, 50), couperTexte(nomContact, 50), couperTexte(v.Email, 40), numSoc}))
            return echec(db.lastError().description, db.lastError());
        r.societeMiseAJour = true;
    }
    // Needs the candidate shown to be this very contact, and one that existed before. The row is
    // then found by the CV's own number, not the contact's.
    if (ctx.cvVisible && !ctx.cvNumContact.isEmpty() && ctx.cvNumContact == numero(r.num) && !r.cree) {
        // The candidate's row follows the name and job title changed here, and only those.
        ValeursColonnes cv;
        if (change("Nom"))
            cv.append({QStringLiteral("Nom"), v.Nom, {}});
        if (change("Prenom"))
            cv.append({QStringLiteral("Prenom"), v.Prenom, {}});
        if (change("Fonction"))
            cv.append({QStringLiteral("Fonction"), v.Fonction, {}});
        if (!ecrireColonnes(db, QStringLiteral("CV"), cv, QStringLiteral("Num = ?"), {ctx.cvNum.toLongLong()}))
            return echec(db.lastError().description, db.lastError());
        r.cvMisAJour = true;
    }
    if (!db.commit())
        return echec(db.lastError().description, db.lastError());
    // Set after the commit and nowhere else, so it means that contact, company and CV were saved
    // together.
    r.ok = true;
    // Held anew only once committed; otherwise a failed save would make unsaved edits look stored.
    // A new contact is left out, as `n` is still 0 for it.
    if (ctx.chargees && !r.cree)
        ctx.chargees->enregistre(n, colonnesContact(c), preparation);
    // Comes after the commit so that a save rolled back leaves no journal entry.
    NoterModificationSynchro(QStringLiteral("Contacts"), r.num, r.cree ? QStringLiteral("C") : QStringLiteral("M"));
    return r;
}

// Only a name typed wholly in lower case is changed: "dupont" gives "DUPONT", while "McDonald"
// stays until the save puts it in capitals.
QString regleNom(const QString& nom) { return nom == nom.toLower() ? nom.toUpper() : nom; }

bool reglePrenom(QString& prenom, const QString& titre, QString& nouveauTitre)
{
    // On false neither `prenom` nor `nouveauTitre` has been touched. True may still come with an
    // empty title, as for "Claude".
    if (!titre.isEmpty() || prenom.size() <= 2)
        return false;
    if (prenom == prenom.toLower())
        prenom = NomPropre(prenom);
    nouveauTitre = devinerTitre(prenom);
    return true;
}

QString regleFonction(const QString& fonction)
{
    static const QList<QPair<QString, QString>> abreviations{
        {QStringLiteral("DG"), QStringLiteral("Directeur Général")},
        {QStringLiteral("DA"), QStringLiteral("Directeur Administratif")},
        {QStringLiteral("PDG"), QStringLiteral("Président Directeur Général")},
        {QStringLiteral("RH"), QStringLiteral("Ressources Humaines")},
        {QStringLiteral("HR"), QStringLiteral("Ressources Humaines")},
        {QStringLiteral("RRH"), QStringLiteral("Responsable Ressources Humaines")},
        {QStringLiteral("DRH"), QStringLiteral("Directeur des Ressources Humaines")},
        {QStringLiteral("BDM"), QStringLiteral("Business Developpement Manager")},
        {QStringLiteral("DAF"), QStringLiteral("Directeur Administratif et Financier")},
    };
    // The whole text must match, in whatever case: "drh" is expanded, "DRH France" is left alone.
    const QString haut = fonction.toUpper();
    for (const auto& [abr, titre] : abreviations)
        if (haut == abr)
            return titre;
    return fonction;
}

QString regleTelephone(const QString& numero)
{
    // An empty number stays empty, which the icon flags in chargerContact depend on.
    return numero.isEmpty() ? numero : FormaterTelephone(numero, PhoneDisplay);
}

RegleRemarques regleRemarques(const QString& texte, const QString& titre, QString& acceptees)
{
    RegleRemarques r;
    // Leaves room for the title and its ";": 46 characters with "Mme", and 49 without a title, the
    // place of the ";" being counted all the same.
    if (texte.size() > 50 - (titre.size() + 1)) {
        // A text that is too long is refused whole, not shortened. `acceptees` belongs to the
        // caller and must be passed again at the next change.
        r.texte = acceptees;
        r.bip = true;
    } else {
        acceptees = texte;
        r.texte = texte;
    }
    return r;
}

QString FormaterValeurLien(const QString& texte) { return NormaliserMajuscules(texte).toLower(); }

QString lienContact(const QString& item, const QString& nom, const QString& prenom, const QString& raisonSociale)
{
    QString lien = modeleDepuisItem(item);
    lien.replace(QStringLiteral("#nom#"), FormaterValeurLien(nom));
    lien.replace(QStringLiteral("#raisonsociale#"), FormaterValeurLien(raisonSociale));
    lien.replace(QStringLiteral("#prenom#"), FormaterValeurLien(prenom));
    // Must follow the replacements, as an empty value leaves its separators behind:
    // "#prenom#+#raisonsociale#+#nom#" without a company gives "jean++dupont", then "jean+dupont".
    // An empty value at the end leaves the final "+" dropped next.
    lien.replace(QStringLiteral("++"), QStringLiteral("+"));
    if (lien.endsWith(QLatin1Char('+')))
        lien.chop(1);
    return lien;
}

QStringList listeServices()
{
    return {QStringLiteral("Direction"),         QStringLiteral("Secretariat"), QStringLiteral("Comptabilité"),
            QStringLiteral("Informatique"),      QStringLiteral("Ressources humaines"),
            QStringLiteral("Commercial"),        QStringLiteral("Juridique"),   QStringLiteral("Exploitation"),
            QStringLiteral("Approvisionnement")};
}

}
