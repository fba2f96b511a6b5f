/*
 * Rebuilds the vacancy tree from the database, together with the count, the reset label and the
 * mission menu that go with it. A rebuild takes the filter and search texts from the program state
 * and the ticks and grouping from e_, runs one query, then hands the rows one by one to a step
 * that rejects them or adds their nodes. A working structure carries what that step needs from row
 * to row. Storing a new filter or search text does not refresh the tree: InitListeAO has to be
 * called afterwards. If the server is lost when the query is opened, the former tree and e_ are
 * put back.
 */
#include "vacancies/ListeAO.h"

#include "cvanalysis/TermesCV.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <memory>

namespace orv {

namespace liste_ao {

// Vacancy 1234 gets the key "s1234". Its selection groups build their own keys on this one.
QString clePoste(qint64 numAO)
{
    return QLatin1Char('s') + QString::number(numAO);
}

// The vacancy's key comes first because the same group names recur under each vacancy:
// "s12Entretien Cat" and "s13Entretien Cat" stay distinct.
QString cleGroupe(qint64 numAO, const QString& groupe)
{
    return clePoste(numAO) + groupe + QStringLiteral(" Cat");
}

// Reads a list of items separated by "|", where an item's name ends at its first ";". For
// "Placés;1|RDV client|x" the last slot is dropped, "Placés" gets the placement image and colour,
// and "RDV client" gets the client interview colour in bold.
QList<GroupeSelection> groupesSelection(const QString& listeGroupes)
{
    QList<GroupeSelection> out;
    // Splitting an empty text still yields one item, so removeLast always has something to remove
    // and an emptied setting gives no group.
    QStringList items = listeGroupes.split(QLatin1Char('|'));
    // The list's final slot is never shown under a vacancy.
    items.removeLast();
    for (QString item : items) {
        if (item == QLatin1String(";"))
            continue;
        // The pair goes first, so that a Windows line end becomes one blank and not two.
        item.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        item.replace(QLatin1Char('\r'), QLatin1Char(' '));
        item.replace(QLatin1Char('\n'), QLatin1Char(' '));
        GroupeSelection g;
        const qsizetype pv = item.indexOf(QLatin1Char(';'));
        g.nom = (pv < 0 ? item : item.left(pv)).trimmed();
        // A name-less item (an empty slot between two "|") would give a node no one can use.
        if (g.nom.isEmpty())
            continue;
        // The tests look at the whole item, including what follows the ";", not just at the name
        // shown.
        if (item.contains(QString::fromUtf8("Placés")) || item.toLower().contains(QStringLiteral("embauch"))) {
            g.image = ImagePlacement;
            g.couleur = CouleurPlacement;
        }
        // Runs after the placement test and overwrites its image and colour, so an item matching
        // both is shown as a client interview.
        const QString haut = item.toUpper();
        if (haut.contains(QStringLiteral("ENTRETIEN CLIENT")) || haut.contains(QStringLiteral("RDV CLIENT"))
            || haut.contains(QStringLiteral("RENDEZ VOUS CLIENT"))) {
            g.image = ImageGroupe;
            g.couleur = CouleurEntretienClient;
            g.gras = true;
        }
        out << g;
    }
    return out;
}

// The order here is the order of display. The number is independent of it and forms the node keys
// in ajouterRacinesWeb, so two platforms must not share one.
const QList<Plateforme>& plateformes()
{
    static const QList<Plateforme> liste{
        {6, QString::fromUtf8("Tous réseaux via InDeed")}, {3, QStringLiteral("Réseau Apec")},
        {2, QString::fromUtf8("Réseau Monster")},           {4, QString::fromUtf8("Réseau RegionsJob IDF")},
        {5, QString::fromUtf8("Réseau Cadre Emploi")},      {1, QString::fromUtf8("Réseau LeBonCoin")},
        {7, QString::fromUtf8("Réseau LesJeudis")},         {8, QString::fromUtf8("Réseau CadresOnLine")},
        {9, QString::fromUtf8("Réseau MeteoJob")},
    };
    return liste;
}

}  // namespace liste_ao

using namespace liste_ao;

// base_ holds a function, not an open base, so each rebuild asks for the base again.
ListeAO::ListeAO(TreeNodes& arbre) : arbre_(arbre), base_([] { return OuvrirBase(); }) {}

QString ListeAO::FiltreAO()
{
    return state().fieldText(fields::FormCV::FiltreAO);
}

// Stored in the program state rather than in this object. It must be empty or start with " and",
// as it is appended to a where clause.
void ListeAO::setFiltreAO(const QString& filtre)
{
    state().setField(fields::FormCV::FiltreAO, filtre);
}

QString ListeAO::RechercheAO()
{
    return state().fieldText(fields::FormCV::RechercheAO);
}

void ListeAO::setRechercheAO(const QString& texte)
{
    state().setField(fields::FormCV::RechercheAO, texte);
}

// Lives for a single rebuild. ajouterPoste receives it by reference and updates the previous
// group, the web mark and the mission index as rows go by.
struct ListeAO::Construction {
    QStringList mots;          // search words in the search normal form
    QString recherche;         // the search text, lower case (exact reference test)
    bool marqueWeb = false;    // no vacancy reference equals the search text (yet)
    bool restreint = false;    // right 17: only the owners the user may see
    QString groupePrecedent;
    QList<GroupeSelection> groupes;
    QDate aujourdhui;
    QString utilisateur;
    int k = 0;                 // mission index: every titled vacancy takes one
};

namespace {
const QString kPostesNonLus = QStringLiteral(
    "la liste des postes n'a pas pu être lue.\r\nElle montre ce qu'elle montrait ; actualisez-la quand le serveur "
    "répondra.");
}

void ListeAO::InitListeAO()
{
    yieldNow(yield_);
    // The base is reached before anything is taken off the screen: a base that cannot be
    // opened has told why (a server that stopped answering, a base file replaced), and the
    // tree keeps what it showed rather than look like a base without vacancies. A server
    // that stops answering during the reading gives the tree back as it was.
    const LectureServeur lecture(kPostesNonLus);
    Database db = base_();
    if (!db)
        return;
    // Taken before the busy flag and the counters change, so restoring it also puts the flag back.
    // The tree is copied for MySQL, and this must come before the clear below.
    const EtatListeAO avant = e_;
    std::unique_ptr<MemoryTreeNodes> montre;
    if (db.isMySql()) {
        montre = std::make_unique<MemoryTreeNodes>();
        arbre_.copyTo(*montre);
    }
    e_.ListeAOOccupee = true;

    arbre_.setVisible(false);
    arbre_.clear();
    arbre_.setVisible(true);
    const QString recherche = RechercheAO();
    Construction c;
    // Starts true for any search; ajouterPoste turns it off when a listed vacancy's reference
    // equals the search text.
    c.marqueWeb = !recherche.isEmpty();
    yieldNow(yield_);
    arbre_.setVisible(false);

    // Showing closed vacancies or changing the grouping does not count as a departure from the
    // default here.
    const bool reinitialiser = !recherche.isEmpty() || !e_.MenuAOouverts || !e_.MenuAONonRepondus
                               || !e_.MenuAOAttenteReponse || !FiltreAO().isEmpty();
    e_.ToutAfficherAO = reinitialiser ? QStringLiteral("Réinitialiser") : QStringLiteral("Postes");
    e_.ToutAfficherAOSouligne = reinitialiser;
    e_.NbAO = QStringLiteral("0");
    e_.nbPostes = 0;
    // ajouterPoste appends to this menu, so without the clearing a rebuild would repeat the former
    // entries.
    e_.MenuMission.clear();

    QString ordre;
    // The first sort column follows the grouping chosen in ajouterPoste's own switch on TriAO.
    // Keep the two in step, so that the vacancies of a group arrive together and the groups appear
    // in order.
    switch (e_.TriAO) {
    case 1:
        ordre = QStringLiteral(" order by EtatAO,AO.Fonction,AO.DateCreation");
        break;
    case 2:
        ordre = QStringLiteral(" order by Utilisateur,AO.Fonction,AO.DateCreation");
        break;
    default:
        ordre = QStringLiteral(" order by RaisonSociale,AO.Fonction,AO.DateCreation");
        break;
    }
    QString sql;
    // A search ignores the stored filter and so reaches all owners and dates; the state switches
    // and right 17 still apply in ajouterPoste. The words are not tested in SQL either: this
    // second query fetches TexteOriginal so that ajouterPoste can look for them there.
    if (recherche.isEmpty())
        sql = QStringLiteral("select ReferenceAO,DomaineAO,Lieu,NumSoc,AO.Num,EtatAO,RaisonSociale,Fonction,Utilisateur,"
                             "DateLimite,AO.DateCreation from AO,Societes where Societes.Num = NumSoc ")
              + FiltreAO() + ordre;
    else
        sql = QStringLiteral("select ReferenceAO,DomaineAO,lieu,NumSoc,AO.Num,EtatAO,RaisonSociale,Fonction,Utilisateur,"
                             "AO.DateCreation,DateLimite,TexteOriginal from AO,Societes where Societes.Num = NumSoc")
              + ordre;

    c.recherche = recherche.toLower();
    // Words are cut at single blanks; an empty word (two blanks in a row) would match every
    // vacancy, so it is not a word.
    for (const QString& mot : NormaliserMajuscules(recherche).split(QLatin1Char(' ')))
        if (!mot.isEmpty())
            c.mots << mot;
    c.restreint = ADroit(17);
    // Raw: an emptied list has no group, where the key's default would bring the built-in ones back.
    c.groupes = groupesSelection(state().setting(keys::ListeGroupes));
    c.aujourdhui = Clock::today();
    c.utilisateur = state().Utilisateur;

    Recordset rs = db.openRecordset(sql, {}, ReadOnly);
    if (!rs.isOpen()) {
        const DbError err = rs.error().isError() ? rs.error() : db.lastError();
        // A lost server is handled apart from other errors: the partly reset panel is undone
        // completely and the method ends here, without the count or the web nodes.
        if (estPerteServeur(err)) {
            arbre_.clear();
            if (montre)
                montre->copyTo(arbre_);
            e_ = avant;
            arbre_.setVisible(true);
            notePerteServeur(err);
            return;
        }
        // The tree shows again before the message, so the panel keeps its layout under it.
        arbre_.setVisible(true);
        // After this message the method carries on with no rows, so the busy flag is still cleared
        // and a search still gets its web nodes.
        AfficherMessage(QStringLiteral("La liste des postes n'a pas pu être lue : ") + err.description, 0);
    } else {
        for (; !rs.Eof(); rs.MoveNext())
            ajouterPoste(rs, c);
        rs.Close();
    }

    arbre_.setVisible(true);
    e_.NbAO = nombreAccorde(e_.nbPostes, QStringLiteral("poste"), QStringLiteral("postes"));
    e_.ListeAOOccupee = false;

    // Still true when no listed vacancy has exactly the searched reference, even if some matched
    // by words. The web platforms are then offered below those results, or below a "no match" line
    // when the tree is empty.
    if (c.marqueWeb) {
        if (arbre_.count() == 0) {
            if (arbre_.add(QString(), RacineBase, QString::fromUtf8("Offres base proprétaire"), ImageGroupe)) {
                arbre_.setForeColor(RacineBase, CouleurGroupe);
                arbre_.setExpanded(RacineBase, true);
            }
            arbre_.add(RacineBase, LigneBase, QStringLiteral("Pas de correspondance"), ImagePoste);
        }
        ajouterRacinesWeb();
    }
}

// Applies the right, the search words and the state in turn, and returns before touching the tree
// or the counters if one of them rejects the row.
void ListeAO::ajouterPoste(const Recordset& rs, Construction& c)
{
    const QString proprietaire = rs.text(QStringLiteral("Utilisateur"));
    // A vacancy with a null owner passes even under the restriction; further down it is treated as
    // the current user's.
    if (c.restreint && !rs.isNull(QStringLiteral("Utilisateur")) && !PeutVoir(proprietaire))
        return;

    const QString reference = rs.text(QStringLiteral("ReferenceAO"));
    const QString fonction = rs.text(QStringLiteral("Fonction"));
    const QString societe = rs.text(QStringLiteral("RaisonSociale"));
    // The score is the number of search words found, each counted once however often it occurs in
    // the text. One is enough to keep the vacancy, and a word also matches inside a longer one.
    int score = 0;
    if (!c.mots.isEmpty()) {
        // The fields are joined by blanks so that a word cannot match across the end of one and
        // the start of the next. TexteOriginal is read only here, where there are search words,
        // because the query without a search does not select it.
        const QString texte = NormaliserMajuscules(reference + QLatin1Char(' ') + fonction + QLatin1Char(' ') + societe
                                                   + QLatin1Char(' ') + rs.text(QStringLiteral("TexteOriginal"))
                                                   + QLatin1Char(' ') + rs.text(QStringLiteral("Lieu")));
        for (const QString& mot : c.mots)
            if (texte.contains(mot))
                ++score;
        if (score == 0)
            return;
    }

    const QString etatStocke = rs.text(QStringLiteral("EtatAO"));
    // A null state counts as open. Any state without "Clos" is likewise governed by the open
    // switch.
    const QString etat = rs.isNull(QStringLiteral("EtatAO")) ? QStringLiteral("Ouvert") : NomPropre(etatStocke);
    const bool clos = etat.contains(QStringLiteral("Clos"));
    if (clos ? !e_.MenuAOClos : !e_.MenuAOouverts)
        return;

    const QString utilisateur = rs.isNull(QStringLiteral("Utilisateur")) ? c.utilisateur : proprietaire;
    QString groupe;
    switch (e_.TriAO) {
    case 1:
        // Grouping uses the stored state, not the "Ouvert" assumed above for a null one.
        groupe = etatStocke;
        break;
    case 2:
        groupe = utilisateur;
        break;
    default:
        groupe = societe;
        break;
    }
    // The group's name is also its node key, so it cannot stay empty.
    if (groupe.isEmpty())
        groupe = SansGroupe;
    // Comparing with the previous group spares a lookup for consecutive rows. The lookup is still
    // needed because a group can come back later: by owner, null owners are sorted apart from the
    // current user's rows yet share the same group.
    if (groupe != c.groupePrecedent && !arbre_.contains(groupe)) {
        if (arbre_.add(QString(), groupe, groupe, ImageGroupe)) {
            arbre_.setForeColor(groupe, CouleurGroupe);
            arbre_.setExpanded(groupe, true);
        }
    }
    c.groupePrecedent = groupe;

    // Compares the whole search text, not its words, and runs after the filters, so a vacancy
    // hidden by its state does not suppress the web nodes.
    if (!c.recherche.isEmpty() && reference.toLower() == c.recherche)
        c.marqueWeb = false;

    const qint64 num = rs.toLong(QStringLiteral("Num"));
    const QString cle = clePoste(num);
    const bool intitule = !fonction.isEmpty();
    const QString abrege = intitule ? AbregerIntitule(fonction, 0) : QString();
    const QString texte = (intitule ? abrege : QStringLiteral("Fonction trop longue")) + QStringLiteral(" (") + reference
                          + QLatin1Char(')');
    // Scores 0 and 1 give the plain image, 2 and 3 the two-word image, 4 and above the four-word
    // one.
    const int image = score > 3 ? ImagePoste4Mots : score > 1 ? ImagePoste2Mots : ImagePoste;
    // If the tree refuses the node, the colours and child groups below are skipped, but the
    // mission entry and the count are still made.
    const bool ajoute = arbre_.add(groupe, cle, texte, image);

    if (intitule) {
        if (!clos) {
            EntreeMission m;
            m.libelle = generalDateText(rs.toDateTime(QStringLiteral("DateCreation"))) + QLatin1Char(' ') + abrege
                        + QStringLiteral(" (") + reference + QLatin1Char(')');
            m.numAO = static_cast<qint32>(num);
            e_.MenuMission << m;
            if (ajoute && !rs.isNull(QStringLiteral("DateLimite"))) {
                const QDate limite = rs.toDateTime(QStringLiteral("DateLimite")).date();
                // On 10 June, a deadline before 15 June gets the first colour and one before 11
                // May the second. Old deadlines satisfy both tests, so the second must come last
                // to win.
                if (limite < c.aujourdhui.addDays(5))
                    arbre_.setForeColor(cle, CouleurEcheance);
                if (limite < c.aujourdhui.addDays(-30))
                    arbre_.setForeColor(cle, CouleurEchue);
            }
        }
        ++c.k;
    }
    // Comes after the deadline colours so that the closed colour prevails.
    if (ajoute && etat.toLower().contains(QStringLiteral("clos")))
        arbre_.setForeColor(cle, CouleurClos);

    if (ajoute) {
        for (const GroupeSelection& g : c.groupes) {
            const QString cg = cleGroupe(num, g.nom);
            if (!arbre_.add(cle, cg, g.nom, g.image))
                continue;
            arbre_.setForeColor(cg, g.couleur);
            if (g.gras)
                arbre_.setBold(cg, true);
            arbre_.setExpanded(cg, true);
        }
    }
    // Counts the vacancies that passed the filters, with or without a title; InitListeAO turns the
    // total into the caption.
    ++e_.nbPostes;
}

void ListeAO::ajouterRacinesWeb()
{
    if (!arbre_.add(QString(), RacineWeb, QStringLiteral("Offres sur Internet (BETA)"), ImageWeb))
        return;
    arbre_.setForeColor(RacineWeb, CouleurWeb);
    for (const Plateforme& p : plateformes()) {
        // Platform 6 gets the nodes "AOroot6" and "AOdet6", so the key alone tells which platform
        // a line belongs to.
        const QString racine = QStringLiteral("AOroot") + QString::number(p.chiffre);
        if (!arbre_.add(RacineWeb, racine, p.libelle, ImageWeb))
            continue;
        arbre_.setForeColor(racine, CouleurWeb);
        // The platforms are expanded but the web root is not, so opening the root shows the search
        // lines at once.
        arbre_.setExpanded(racine, true);
        arbre_.add(racine, QStringLiteral("AOdet") + QString::number(p.chiffre), QStringLiteral("Lancer la recherche..."),
                   ImagePoste);
    }
}

}
