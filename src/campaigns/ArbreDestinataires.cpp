/*
 * Builds the recipient tree from the database and reads it back. For a campaign being set up, the
 * selection statement's rows pass one by one through a builder that remembers the current
 * category, company and last coordinate, so it relies on rows sorted by category then company. For
 * a created campaign, the state of a node is worked out from the words in its event's detail text.
 * The remaining functions spread ticks, count recipients and find sends in doubt by walking the
 * nodes by index, with no state kept outside the tree.
 */
#include "campaigns/ArbreDestinataires.h"

#include "campaigns/TextesCampagne.h"
#include "database/SqlDialect.h"
#include "shared/Phone.h"
#include "shared/TreeNodes.h"

#include <QSet>

namespace orv::campagnes {

namespace {
const QString kPasDeCategorie = QStringLiteral(" N.C.");
const QString kTiret = QStringLiteral(" - ");

bool presente(const QString& coordonnee) { return coordonnee.trimmed().size() >= 8; }
}

QString coordonneeContact(const QString& typeModele, const LigneSelection& l)
{
    QString c;
    if (typeModele == TypeEmail) {
        c = l.Email;
    } else if (typeModele == TypePhoning) {
        c = l.Telephone.isEmpty() ? l.Mobile : l.Telephone;
    } else if (typeModele == TypeSms) {
        c = l.Mobile.isEmpty() ? QString() : FormaterTelephone(l.Mobile, PhoneNormal2);
    } else if (typeModele == TypeCourrier) {
        // With all four address fields empty the separators alone trim to "-  -  -", 7 characters,
        // which falls under the minimum of 8 and so counts as no address.
        c = l.Adresse1 + kTiret + l.Adresse2 + kTiret + l.CP + kTiret + l.Ville;
        // Company and name make the coordinate differ between contacts sharing one address;
        // without them ajouter would take the second of two neighbouring rows for a repeat and
        // skip it.
        if (c.trimmed().size() > 8)
            c += kTiret + l.RaisonSociale + kTiret + l.Nom;
    }
    return presente(c) ? c : QString();
}

int couleurCategorie(const QString& nomCategorie)
{
    int c = CouleurCategorie;
    if (nomCategorie.contains(QLatin1String("CLIENT")))
        c = CouleurClient;
    // Tested last, so a name holding both words gets the private colour. Both tests are
    // case-sensitive and need the upper-cased name.
    if (nomCategorie.contains(QLatin1String("PRIVE")))
        c = CouleurPrive;
    return c;
}

ConstructeurSelection::ConstructeurSelection(TreeNodes& arbre, const QString& typeModele)
    : arbre_(arbre), type_(typeModele)
{
}

bool ConstructeurSelection::ajouter(const LigneSelection& l)
{
    const QString coord = coordonneeContact(type_, l);
    // Rows are refused before any node is added, so a category or company whose rows are all
    // refused gets no node. Repeats are caught only against the last row listed, even across
    // companies: coordinates A, A, B, A list A, B, A. The private category is compared as stored,
    // before upper-casing.
    if (coord.isEmpty() || coord == derniereCoordonnee_ || l.Categorie == QLatin1String("Contacts PRIVES"))
        return false;
    const QString categorie = l.categorieNulle || l.Categorie.isEmpty() ? kPasDeCategorie : l.Categorie.toUpper();
    if (!aCategorie_ || categorie != categorie_) {
        if (arbre_.add(QString(), categorie, categorie)) {
            arbre_.setForeColor(categorie, couleurCategorie(categorie));
            arbre_.setChecked(categorie, false);
        }
        categorie_ = categorie;
        aCategorie_ = true;
        // Forces a new company node under the new category, even when the company name is the same
        // as in the previous one.
        aSociete_ = false;
    }
    // Companies are told apart by name, not by NumSoc: two neighbouring companies with the same
    // name in one category share a node. The flag is needed because an empty name would otherwise
    // equal the initial societe_.
    if (!aSociete_ || l.RaisonSociale != societe_) {
        societe_ = l.RaisonSociale;
        aSociete_ = true;
        const QString cleSoc = categorie_ + societe_;
        if (arbre_.add(categorie_, cleSoc, societe_)) {
            arbre_.setForeColor(cleSoc, couleurCategorie(categorie_));
            arbre_.setChecked(cleSoc, false);
        }
    }
    const QString texte = l.Prenom + QLatin1Char(' ') + l.Nom + QStringLiteral(", ") + l.Fonction
                        + QStringLiteral(" (") + coord + QLatin1Char(')');
    // Every node shows its (empty) tick box: the user chooses the recipients.
    const QString cle = cleDestinataire(l.NumSoc, l.Num);
    if (arbre_.add(categorie_ + societe_, cle, texte))
        arbre_.setChecked(cle, false);
    derniereCoordonnee_ = coord;
    return true;
}

QString requeteSelection(const QString& typeModele, const QString& filtre, bool fenetreFiltreVisible)
{
    QString sql = QStringLiteral(
        "select Categorie, RaisonSociale, Nom, Prenom, Fonction, Service, Contacts.Email as Email, "
        "Contacts.Telephone as Telephone, Contacts.Mobile as Mobile, Adresse1, Adresse2, CP, Ville, "
        "Contacts.NumSoc as NumSoc, Contacts.Num as Num from Societes, Contacts where NumSoc = Societes.Num");
    // An open filter window with an empty filter lists the contacts without narrowing by
    // coordinate; ajouter still drops those lacking one.
    if (fenetreFiltreVisible || !filtre.trimmed().isEmpty()) {
        // The parentheses keep an "or" inside the filter from bypassing the join between contacts
        // and companies.
        if (!filtre.trimmed().isEmpty())
            sql += QStringLiteral(" and (") + filtre + QLatin1Char(')');
    } else if (typeModele == TypeEmail) {
        sql += QStringLiteral(" and Contacts.Email <> ''");
    } else if (typeModele == TypePhoning || typeModele == TypeSms) {
        // An SMS campaign also receives rows with only a landline here; coordonneeContact then
        // returns nothing for them and they are dropped.
        sql += QStringLiteral(" and (Contacts.Telephone <> '' or Contacts.Mobile <> '')");
    }
    // The contact number last, so that contacts of one company come in one order on both engines.
    return sql + QStringLiteral(" order by Categorie, RaisonSociale, Contacts.Num");
}

bool construireArbreSelection(Database& db, TreeNodes& arbre, const QString& typeModele,
                              const QString& filtre, bool fenetreFiltreVisible)
{
    arbre.setVisible(false);
    arbre.clear();
    bool ok = false;
    if (!db.isNull()) {
        Recordset rs = db.openRecordset(requeteSelection(typeModele, filtre, fenetreFiltreVisible), {},
                                        ReadOnly | ForwardOnly);
        // An opened statement without rows still returns true, with an empty tree; a null database
        // or a failed opening returns false.
        ok = rs.isOpen();
        ConstructeurSelection c(arbre, typeModele);
        while (ok && !rs.Eof()) {
            LigneSelection l;
            l.categorieNulle = rs.isNull(QStringLiteral("Categorie"));
            l.Categorie = rs.text(QStringLiteral("Categorie"));
            l.RaisonSociale = rs.text(QStringLiteral("RaisonSociale"));
            l.Nom = rs.text(QStringLiteral("Nom"));
            l.Prenom = rs.text(QStringLiteral("Prenom"));
            l.Fonction = rs.text(QStringLiteral("Fonction"));
            l.Email = rs.text(QStringLiteral("Email"));
            l.Telephone = rs.text(QStringLiteral("Telephone"));
            l.Mobile = rs.text(QStringLiteral("Mobile"));
            l.Adresse1 = rs.text(QStringLiteral("Adresse1"));
            l.Adresse2 = rs.text(QStringLiteral("Adresse2"));
            l.CP = rs.text(QStringLiteral("CP"));
            l.Ville = rs.text(QStringLiteral("Ville"));
            l.NumSoc = rs.toLong(QStringLiteral("NumSoc"));
            l.Num = rs.toLong(QStringLiteral("Num"));
            c.ajouter(l);
            rs.MoveNext();
        }
    }
    arbre.setVisible(true);
    return ok;
}

EtatNoeud etatNoeudEvenement(const QString& detail, const QString& typeCampagne)
{
    EtatNoeud e;
    // The marks are searched in lower case, so the words tested below must be written in lower
    // case too.
    const QString d = detail.toLower();
    auto a = [&](const char* mot) { return d.contains(QString::fromUtf8(mot)); };
    const auto fait = [&e](int couleur) {
        e.traite = true;
        e.coche = false;
        e.couleur = couleur;
    };
    // The run stopped between the mark and the answer: whether it left is unknown, so it is not
    // done again unless the user says so.
    const auto enDoute = [&] {
        fait(CouleurNonConfirme);
        e.nonConfirme = true;
    };
    if (typeCampagne == genreCampagne(TypeCourrier)) {
        // A letter made is not made again; one whose job may have started is in doubt.
        if (a("lettre imprimée"))
            fait(CouleurReussi);
        else if (a("impression non confirmée"))
            enDoute();
    }
    if (estGenreEmail(typeCampagne) || typeCampagne == QLatin1String("SMS")) {
        // The order of these tests decides the result. Success comes first, so a doubt mark
        // followed by a success is done; "envoi non confirmé" must precede the plain "envoi",
        // which it contains.
        if (a("réussi")) {
            fait(CouleurReussi);
        } else if (a("envoi non confirmé")) {
            enDoute();
        } else if (a("echec") || a("occupé")) {
            // A failed or busy send keeps its tick and is not counted, so a later run can take it
            // again.
            e.couleur = CouleurNoir;
        } else if (a("envoi") || a("appel")) {
            e.traite = true;
            e.coche = false;
        }
    }
    // Applied over the result above: the colour turns silver and the node counts, but the tick and
    // nonConfirme keep their values. An interested contact with no other mark therefore stays
    // ticked.
    if (a("intéressé") || (typeCampagne == QLatin1String("Phoning") && a("messagerie"))) {
        e.couleur = CouleurArgent;
        e.traite = true;
    }
    return e;
}

std::optional<int> construireArbreCampagne(Database& db, TreeNodes& arbre, qint64 numCampagne,
                                           const QString& typeCampagne, const QDate& jourCampagne)
{
    arbre.setVisible(false);
    arbre.clear();
    std::optional<int> realise;
    if (!db.isNull() && jourCampagne.isValid()) {
        // The day runs from its midnight up to, but not including, the next one, so events at any
        // hour are found. The marker is escaped so that its own characters are not read as
        // wildcards.
        Recordset rs = db.openRecordset(
            QStringLiteral("select Num, NumSoc, Detail from Evenements where DateEvenement >= ? and DateEvenement < ? "
                           "and Detail like ? order by Num"),
            {QDateTime(jourCampagne, QTime(0, 0)), QDateTime(jourCampagne.addDays(1), QTime(0, 0)),
             QStringLiteral("*") + escapeLikeText(marqueurCampagne(numCampagne)) + QStringLiteral("*")},
            ReadOnly | ForwardOnly);
        while (rs.isOpen() && !rs.Eof()) {
            // Set at the first row, even if that row gives no node: 0 means events were found but
            // none handled, an empty result that no row came back.
            if (!realise)
                realise = 0;
            const QString detail = rs.text(QStringLiteral("Detail"));
            const QStringList lignes = detail.split(QStringLiteral("\r\n"));
            // The first line of the detail must name the campaign; the second is the node's label,
            // empty when the detail has only one line.
            if (lignes.first().contains(QLatin1String("Campagne"))) {
                const QString cle = cleDestinataire(rs.toLong(QStringLiteral("Num")), rs.toLong(QStringLiteral("NumSoc")));
                if (arbre.add(QString(), cle, lignes.value(1))) {
                    const EtatNoeud e = etatNoeudEvenement(detail, typeCampagne);
                    arbre.setChecked(cle, e.coche);
                    if (e.couleur != CouleurArbre)
                        arbre.setForeColor(cle, e.couleur);
                    if (e.traite)
                        ++*realise;
                }
            }
            rs.MoveNext();
        }
    }
    arbre.setVisible(true);
    return realise;
}

// Reads the marks again from the events rather than from node colours, and without limiting them
// to the campaign day. The first number of a key must be the event's, so this only suits a created
// campaign's tree.
QStringList noeudsNonConfirmes(Database& db, const TreeNodes& arbre, qint64 numCampagne, const QString& typeCampagne)
{
    QSet<qint64> douteux;
    Recordset rs = db.openRecordset(QStringLiteral("select Num, Detail from Evenements where Detail like ?"),
                                    {QStringLiteral("*") + escapeLikeText(marqueurCampagne(numCampagne)) + QStringLiteral("*")},
                                    ReadOnly | ForwardOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        if (etatNoeudEvenement(rs.text(QStringLiteral("Detail")), typeCampagne).nonConfirme)
            douteux.insert(rs.toLong(QStringLiteral("Num")));
    QStringList cles;
    for (int i = 1; i <= arbre.count(); ++i) {
        const QString cle = arbre.keyAt(i);
        const std::optional<Cle> k = lireCle(cle);
        if (k && douteux.contains(k->premier) && !arbre.checked(cle) && arbre.childCount(cle) == 0)
            cles << cle;
    }
    return cles;
}

void propagerCoche(TreeNodes& arbre, const QString& cle, bool coche)
{
    arbre.setChecked(cle, coche);
    if (arbre.childCount(cle) == 0)
        return;
    const int n = arbre.count();
    // Starts after the node, so descendants must have a higher index than it, which holds when
    // parents are added first. Each later node climbs its parents until it meets the ticked key or
    // passes the root.
    for (int i = arbre.indexOf(cle) + 1; i <= n; ++i) {
        const QString k = arbre.keyAt(i);
        for (QString p = arbre.parentKey(k); !p.isEmpty(); p = arbre.parentKey(p)) {
            if (p == cle) {
                arbre.setChecked(k, coche);
                break;
            }
        }
    }
}

int compterDestinataires(const TreeNodes& arbre)
{
    int n = 0;
    for (int i = 1; i <= arbre.count(); ++i) {
        const QString k = arbre.keyAt(i);
        // Ticking a category with one company and three contacts counts 3, not 5. In a created
        // campaign's tree the nodes are all roots, so each ticked one counts.
        if (arbre.checked(k) && arbre.childCount(k) == 0)
            ++n;
    }
    return n;
}

QString texteEtatEvenement(const QString& detail)
{
    // Case-sensitive, and the first match wins, wherever it stands in the detail.
    const qsizetype i = detail.indexOf(QLatin1String("Etat"));
    return i < 0 ? EtatNonInitialise : detail.mid(i);
}

}
