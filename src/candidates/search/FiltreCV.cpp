/*
 * Turns the criteria of the candidate search into an SQL condition and hands it to the candidate
 * list. Soumettre drives a search: clausesCriteres and criteresComplementaires build up
 * FiltreRecherche as a chain of " and …" pieces, phaseMotsCles decides whether run follows, and
 * fermer passes the result to the screen state. A name, phone number or e-mail address cuts this
 * short after the first step. The order of the steps counts, because some clauses assign the
 * shared filter where others append to it. strict_ decides whether a failure is passed over or
 * ends the search with an empty list.
 */
#include "candidates/search/FiltreCV.h"

#include "candidates/list/ListeCV.h"
#include "database/ColonnesCV.h"
#include "database/FilterLiteral.h"
#include "database/SqlDate.h"
#include "shared/Ages.h"
#include "shared/Clock.h"
#include "shared/Dialing.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shared/RegionsFrance.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysPoste.h"
#include "shared/TextForms.h"
#include "database/SharedDatabase.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace {

// The source name under which this search's debug traces and errors are written to the log.
const QString Label = QStringLiteral("FormFiltreCV.Soumettre");

QString lit(const QString& v) { return filterLiteral(v); }

// Items joined as SQL literals separated by ",", for an in (…) list.
QString listeLitteraux(const QStringList& items)
{
    // An empty list gives an empty text, which would make "in ()", so callers add their clause
    // only when they have at least one item.
    QStringList out;
    for (const QString& i : items)
        out << lit(i);
    return out.join(QLatin1Char(','));
}

}

// ---------------------------------------------------------------------------------------
// Fixed lists

const QStringList& ChampsAvances()
{
    // Built once from the columns flagged for search. clauseAvancee checks names against this list
    // because a column name goes into the SQL unquoted.
    static const QStringList l = cv::colonnesSelon(&cv::ColonneCV::recherche);
    return l;
}

const QStringList& ConditionsAvancees()
{
    // These texts go into the SQL as they stand and are compared exactly, case included: "Not
    // like" is accepted here, "Not Like" is not.
    static const QStringList l = {"=", ">", "<", ">=", "<=", "Like", "Not like"};
    return l;
}

const QStringList& SecteursCarteCV()
{
    static const QStringList l = {
        QStringLiteral("AGRICULTURE ET PECHE"), QStringLiteral("ART ET SPECTACLE"), QStringLiteral("ARTISANAT"),
        QStringLiteral("ASSURANCE ET MUTUELLE"), QStringLiteral("BANQUE ET FINANCE"),
        QStringLiteral("BÂTIMENT ET TRAVAUX PUBLICS"), QStringLiteral("COMMERCE ARTISANAL"), QStringLiteral("DROIT"),
        QStringLiteral("ENERGIE ET INDUSTRIE PETROLIERE"), QStringLiteral("ENSEIGNEMENT ET FORMATION"),
        QStringLiteral("ENVIRONNEMENT"), QStringLiteral("GESTION ENTREPRISE"), QStringLiteral("IMMOBILIER"),
        QStringLiteral("INDUSTRIE"), QStringLiteral("INDUSTRIE AGRO-ALIMENTAIRE"),
        QStringLiteral("INFORMATIQUE ET TELECOMMUNICATION"), QStringLiteral("INSTALLATION ET MAINTENANCE"),
        QStringLiteral("LANGUES ET ÉCRIT"), QStringLiteral("MARKETING ET COMMUNICATION"), QStringLiteral("SANTE"),
        QStringLiteral("SCIENTIFIQUES"), QStringLiteral("SOCIAL"), QStringLiteral("TRANSPORTS ET LOGISTIQUE"),
        QStringLiteral("VENTE ET COMMERCE")};
    return l;
}

const QStringList& TermesAction()
{
    // clauseEvenements compares a criterion with "Création candidat" and "Rendez-vous" letter for
    // letter to widen its search; a spelling changed here alone would fall back to the plain
    // search on Detail.
    static const QStringList l = {QStringLiteral("Création candidat"), QStringLiteral("Contact email"),
                                  QStringLiteral("Contact téléphonique"), QStringLiteral("Avis favorable"),
                                  QStringLiteral("Avis défavorable"), QStringLiteral("Affectation"),
                                  QStringLiteral("Rendez-vous"), QStringLiteral("CV Présentés"),
                                  QStringLiteral("Pressentis"), QStringLiteral("Candidats Présentés"),
                                  QStringLiteral("RDV"), QStringLiteral("Tel"), QStringLiteral("Email"),
                                  QStringLiteral("Avis positif"), QStringLiteral("Avis négatif")};
    return l;
}

const QList<RegionCV>& RegionsCV()
{
    // Built at the first call and kept. Each text is both what is shown and what choisirRegion
    // parses: the codes must come after the first tab, and no tab may stand in the name.
    static const QList<RegionCV> l = [] {
        QList<RegionCV> out;
        bool separe = false;
        for (const RegionFrance& r : regionsFrance()) {
            const QString nom = nomRegion(r);
            if (r.pays) {
                // A line of nothing before the countries, whose code follows the tabs at once.
                if (!separe)
                    out << RegionCV{QString(QChar(1)), QString()};
                separe = true;
                // The number of tabs follows the length of the name: "Luxembourg", ten letters,
                // takes four and "Suisse", six, takes five. A country has no chief town, so that
                // field stays empty.
                out << RegionCV{nom + QString(nom.size() >= 10 ? 4 : 5, u'\t') + codesTexte(r), QString()};
                continue;
            }
            // The name, a filler of spaces, then tabs before the values.
            const QString texte = nom + QString(qMax(1, 28 - int(nom.size())), u' ') + QStringLiteral("\t\t\t\t") + codesTexte(r);
            // The filler brings the name to 28 characters, so a name of 20 gets 8 spaces; one of
            // 28 or more still gets a single space before the tabs.
            out << RegionCV{texte, QString::fromUtf16(r.chefLieu)};
        }
        return out;
    }();
    return l;
}

ChoixRegion choisirRegion(int index, const QString& paysActuel)
{
    // An index outside the list returns the current country and nothing else, so a cleared
    // selection leaves departments, region and chief town empty.
    ChoixRegion c;
    c.Pays = paysActuel;
    const auto& regions = RegionsCV();
    if (index < 0 || index >= regions.size())
        return c;
    const QString item = regions[index].texte;
    // The codes are everything from the first tab on, with the tabs taken out. A line without a
    // tab, such as the separator, yields no codes.
    const qsizetype tab = item.indexOf(QLatin1Char('\t'));
    QString valeurs = tab < 0 ? QString() : item.mid(tab);
    valeurs.remove(QLatin1Char('\t'));
    valeurs = valeurs.trimmed();
    // For these three countries the code replaces the current country and the departments stay
    // empty. Any other line fills Departements, which clausesCriteres splits at commas, and keeps
    // the country passed in.
    if (item.contains(QLatin1String("Suisse")) || item.contains(QLatin1String("Belgique"))
        || item.contains(QLatin1String("Luxembourg")))
        c.Pays = valeurs;
    else
        c.Departements = valeurs;
    // The region keeps the whole line, filler, tabs and codes included, not the bare name.
    c.Region = item;
    c.ChefLieu = regions[index].chefLieu;
    return c;
}

QStringList groupesSelection(const QString& listeGroupes)
{
    // Takes the name before the first ";" of each piece between "|". The name needs two characters
    // or more: "AB;1|C;2|DE" gives "AB" alone, since "C" is too short and "DE" has no ";".
    QStringList out;
    for (const QString& piece : listeGroupes.split(QLatin1Char('|'))) {
        const qsizetype pv = piece.indexOf(QLatin1Char(';'));
        if (pv >= 2)
            out << piece.left(pv);
    }
    return out;
}

QStringList libellesLibres()
{
    // Before the settings name them, the fields are told apart by their number.
    QStringList out = {QStringLiteral("Personnalisable 1"), QStringLiteral("Personnalisable 2"),
                       QStringLiteral("Personnalisable 3"), QStringLiteral("Personnalisable 4")};
    const QStringList parts = readSetting(keys::LibelleFree).split(QLatin1Char('|'));
    // A caption left empty in the settings is not named either, nor one the settings window
    // saved as it offers it ("Personnalisable", beside one the user named): the field keeps
    // its number, and a caption to click.
    if (parts.size() >= 2)
        for (int i = 0; i < 4 && i < parts.size(); ++i)
            if (const QString nom = parts[i].trimmed(); !nom.isEmpty() && nom != QLatin1String("Personnalisable"))
                out[i] = parts[i];
    // There are always four captions, and their position is the field's number, which
    // conditionLigne relies on. "A|Personnalisable||B" gives "A", "Personnalisable 2",
    // "Personnalisable 3", "B". A setting without any "|" names nothing. The trimming serves the
    // test alone; the caption is returned with its blanks.
    return out;
}

double valeurTexte(const QString& texte)
{
    // Reads the number a text begins with and ignores the rest: "5 ans" gives 5, "1,5" gives 1
    // because the comma stops the reading, and a text that begins with no number gives 0.
    QString chiffres;
    bool point = false;
    for (QChar c : texte) {
        // Blanks are skipped wherever they stand, so digits written in groups make one number: "06
        // 12 34" reads as 61234.
        if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n')
            continue;
        // A sign counts only before anything else has been kept; a second sign ends the reading.
        if ((c == u'-' || c == u'+') && chiffres.isEmpty()) {
            chiffres += c;
            continue;
        }
        // isDigit also accepts the digits of other scripts, hence the limit to ASCII.
        if (c.isDigit() && c.unicode() < 128) {
            chiffres += c;
            continue;
        }
        // A second point ends the number: "06.12.34" reads as 6.12.
        if (c == u'.' && !point) {
            point = true;
            chiffres += c;
            continue;
        }
        break;
    }
    bool ok = false;
    // A lone sign, a lone point or nothing at all fails to convert and becomes 0.
    const double v = chiffres.toDouble(&ok);
    return ok ? v : 0.0;
}

QString nombreSql(double v)
{
    // Whole values are written as plain integers, since the general format below would turn 1e15
    // into an exponent. The bound keeps the value within what a double holds exactly and a 64-bit
    // integer can take. 2.5 goes on to the last line and stays "2.5".
    if (v == std::floor(v) && std::fabs(v) < 9e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

// ---------------------------------------------------------------------------------------
// Custom-field rows

void majLigneLibre(CriteresCV& c, int i)
{
    if (i < 0 || i > 3)
        return;
    // A row is complete when its field, operator and value are all filled. Emptying any of them
    // runs the same assignments with false, so what the row had enabled is disabled again.
    const bool complete = !c.Text2[i].isEmpty() && !c.Text3[i].isEmpty() && !c.Text4[i].isEmpty();
    // A complete row opens the next one. The last row has none after it, and row 0 is not enabled
    // or disabled here.
    if (i <= 2)
        c.LigneActive[i + 1] = complete;
    // Connector k sits between rows k-1 and k; the brackets around rows k-1 and k open
    // together with it.
    static const int ouvrante[] = {-1, 0, 1, 3};
    static const int fermante[] = {-1, 2, 4, 5};
    // Completing row 2, for example, enables connector 1 with brackets 1 and 4, which open before
    // row 1 and close after row 2 in the group written by criteresComplementaires. The -1 entries
    // belong to row 0, which has no connector before it and never gets here.
    if (i >= 1) {
        c.BooActif[i - 1] = complete;
        c.ParActif[ouvrante[i]] = complete;
        c.ParActif[fermante[i]] = complete;
    }
}

void criteresDeDepart(CriteresCV& c)
{
    c.Competences.clear();
    c.AgeMin.clear();
    c.AgeMax.clear();
    c.NbExpMin.clear();
    c.NbExpMax.clear();
    for (bool& b : c.NiveauEtude)
        b = false;
    for (QString* s : {&c.Departements, &c.Pays, &c.Nom, &c.Evenement, &c.DateDeb, &c.DateFin, &c.Condition,
                       &c.Valeur, &c.Champ, &c.Region, &c.Condition2, &c.Valeur2, &c.Categorie, &c.Societe, &c.CP,
                       &c.Champ2, &c.Utilisateur})
        s->clear();
    c.Strict = true;
    c.DateDisponibilite = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    c.AvecDispo = false;
    // All three statuses ticked means no restriction: clauseJuridique adds a condition for each
    // one that is unticked.
    for (bool& b : c.Juridique)
        b = true;
    c.EstNestPas = 0;
    c.CVinact.clear();
    for (int i = 0; i < 4; ++i) {
        c.Text2[i].clear();
        c.Text3[i].clear();
        c.Text4[i].clear();
    }
    // Must follow the emptying of the rows: it recomputes from them which rows, connectors and
    // brackets are enabled, and so disables rows 1 to 3 and everything that depends on them.
    for (int i = 0; i < 4; ++i)
        majLigneLibre(c, i);
    for (bool& b : c.Par)
        b = false;
    // Each connector starts as "and", with "or" unticked.
    for (int k = 0; k < 3; ++k) {
        c.Boo[k] = true;
        c.BooA[k] = false;
    }
    // The ticks are cleared in place, so the lists keep their length and stay aligned with the
    // names they go with.
    for (int i = 0; i < c.SecteursChoisis.size(); ++i)
        c.SecteursChoisis[i] = false;
    for (int i = 0; i < c.StatutsChoisis.size(); ++i)
        c.StatutsChoisis[i] = false;
}

// ---------------------------------------------------------------------------------------
// The search

RechercheCV& rechercheCV()
{
    // One search for the whole program, made at the first call; its criteria last from one search
    // to the next.
    static RechercheCV r;
    return r;
}

// base_ holds a function rather than a connection: the database is asked for when a search needs
// it, not when this object is made.
RechercheCV::RechercheCV() : base_([] { return OuvrirBase(); })
{
    criteres.DateDisponibilite = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
}

QString RechercheCV::ValDepart()
{
    // ValDepart, Dernier and PrecTexte live in the program state, not in this object. The first
    // two read as "0" until something sets them, while ReinitialiserValeurs sets them to "-1".
    const QVariant v = state().field(fields::FormFiltreCV::ValDepart);
    return v.isValid() ? v.toString() : QStringLiteral("0");
}
void RechercheCV::setValDepart(const QString& v) { state().setField(fields::FormFiltreCV::ValDepart, v); }
QString RechercheCV::Dernier()
{
    const QVariant v = state().field(fields::FormFiltreCV::Dernier);
    return v.isValid() ? v.toString() : QStringLiteral("0");
}
void RechercheCV::setDernier(const QString& v) { state().setField(fields::FormFiltreCV::Dernier, v); }
QString RechercheCV::PrecTexte() { return state().fieldText(fields::FormFiltreCV::PrecTexte); }
void RechercheCV::setPrecTexte(const QString& v) { state().setField(fields::FormFiltreCV::PrecTexte, v); }

void RechercheCV::debug(const QString& cle, const QString& valeur) const
{
    if (state().DebugMode == 1)
        JournaliserDebug(Label, cle, valeur);
}

void RechercheCV::echouer(const QString& raison)
{
    // Outside strict mode this returns normally, so a caller must be ready to go on after it. In
    // strict mode the exception goes up to Soumettre, which empties the list.
    if (strict_)
        throw Echec{raison};
}

QString RechercheCV::dateSql(const QString& date) const
{
    // The SQL date of the base in use: year-month-day on the embedded base, month/day/year
    // on a server; today for a text that is not a date.
    QDate d;
    // Takes text, so callers holding a QDate first write it as dd/MM/yyyy. The validity test below
    // also covers a text that passes EstDate but yields no usable day.
    if (EstDate(date))
        d = readRegionalDateTime(date).date();
    if (!d.isValid())
        return Clock::today().toString(QStringLiteral("MM/dd/yyyy"));
    return d.toString(mysql_ ? QStringLiteral("MM/dd/yyyy") : QStringLiteral("yyyy-MM-dd"));
}

void RechercheCV::ReinitialiserValeurs(bool fenetreVisible)
{
    criteresDeDepart(criteres);
    Secteur.clear();
    Statut.clear();
    FiltreRecherche.clear();
    setPrecTexte(QString());
    Exclusions.clear();
    Phrase.clear();
    // The screen state may be absent: the criteria are then reset all the same, and the display
    // fields are skipped.
    EtatListeCV* e = ecran_.etat;
    if (e) {
        e->MotsEnGras.clear();
        e->Filtre.clear();
    }
    setDernier(QStringLiteral("-1"));
    setValDepart(QStringLiteral("-1"));
    if (e) {
        e->PageCourante = QStringLiteral("Page 1");
        e->CouleurPageSuivante = couleurRGB(64, 64, 64);
        e->NbContactsFiltre = QStringLiteral("Pages");
        // The text of the search box is cleared and the list rebuilt only when the window is
        // shown; otherwise both stay as they are.
        if (fenetreVisible) {
            e->RechercheCV.clear();
            if (ecran_.InitListeCV)
                ecran_.InitListeCV();
        }
    }
    if (ecran_.redessiner)
        ecran_.redessiner();
}

void RechercheCV::Soumettre()
{
    // Without a screen, a blank state kept for the life of the program takes its place, so that
    // fermer can write to the state without testing it.
    static EtatListeCV sansEcran;
    if (!ecran_.etat)
        ecran_.etat = &sansEcran;
    // Each search starts tolerant. clauseEvenements turns strict mode on before it reads the
    // database, and criteresComplementaires does so at its end.
    strict_ = false;
    compteEcrit_ = false;
    derniereErreur = false;
    FiltreRecherche.clear();
    FiltrePhase1.clear();
    Database db = base_();
    // Must be known before any clause is built, because dateSql and valeurAvancee write dates
    // according to the engine. No connection counts as the embedded base.
    mysql_ = db && db.isMySql();
    try {
        // False means that a name, phone number or e-mail address made the whole filter: the other
        // criteria and the keyword phase are skipped, and the filter goes straight to fermer.
        if (clausesCriteres()) {
            criteresComplementaires();
            if (phaseMotsCles(db) == Suite::Run)
                run(db);
        }
    } catch (const Echec& e) {
        // A failure after the criteria began to narrow the search must not hand over a
        // partial clause (often none: every candidate); the list comes out empty instead.
        FiltreRecherche = QStringLiteral(" where Num in (-1) ");
        // Lets a caller tell a list emptied by a failure from a search that found nobody; the next
        // search resets it.
        derniereErreur = true;
        JournaliserErreur(Label, 0, e.raison);
    }
    // Runs after success and failure alike, so the screen always receives the filter, even the one
    // that matches nobody.
    fermer();
}

// Identity, follow-up, places, statuses, experience and the advanced conditions.
bool RechercheCV::clausesCriteres()
{
    CriteresCV& c = criteres;
    QString& f = FiltreRecherche;
    f.clear();
    debug(QStringLiteral("Filtre-dep"), f);

    // Has to come first: when it applies, no other criterion may be added to the filter.
    if (rechercheCourte())
        return false;

    // Has to stay ahead of the clauses below: clauseEvenements assigns the filter instead of
    // appending to it, and would wipe out whatever had been added before.
    if (!c.Evenement.isEmpty() || !c.Utilisateur.isEmpty())
        clauseEvenements();

    // Sectors.
    QStringList secteurs;
    // value(i) gives false past the end, so a list of ticks shorter than the list of names counts
    // as unticked.
    for (int i = 0; i < c.ListeSecteurs.size(); ++i)
        if (c.SecteursChoisis.value(i))
            secteurs << c.ListeSecteurs[i];
    // Secteur keeps the plain names joined by commas; the SQL gets them as literals.
    Secteur = secteurs.join(QLatin1Char(','));
    if (!secteurs.isEmpty())
        f += QStringLiteral(" and Secteur1 in (") + listeLitteraux(secteurs) + QLatin1Char(')');
    debug(QStringLiteral("Filtre-Secteur"), f);

    // Departments.
    if (!c.Departements.isEmpty()) {
        // "75,92" keeps the postcodes whose first two characters are 75 or 92. When the search is
        // not strict, candidates without a postcode are kept too.
        const QString d = listeLitteraux(c.Departements.split(QLatin1Char(',')));
        f += c.Strict ? QStringLiteral(" and left(cp,2) in (") + d + QLatin1Char(')')
                      : QStringLiteral(" and (cp='' or left(cp,2) in (") + d + QStringLiteral("))");
    }
    debug(QStringLiteral("Filtre-Depart"), f);

    QStringList statuts;
    for (int i = 0; i < c.ListeStatuts.size(); ++i)
        if (c.StatutsChoisis.value(i))
            statuts << c.ListeStatuts[i];
    Statut = statuts.join(QLatin1Char(','));
    debug(QStringLiteral("Statut"), Statut);

    if (c.AvecDispo && !c.DateDisponibilite.isEmpty())
        f += QStringLiteral(" and disponibilite <> '' ");
    debug(QStringLiteral("Filtre-Dispo"), f);

    clauseAffectations();

    if (!statuts.isEmpty())
        f += QStringLiteral(" and statutCV in (") + listeLitteraux(statuts) + QLatin1Char(')');
    debug(QStringLiteral("Filtre-Statut"), f);

    clauseJuridique();

    if (!c.Pays.isEmpty())
        f += QStringLiteral(" and CPays = ") + lit(c.Pays);
    debug(QStringLiteral("Filtre-Pays"), f);
    // The postcode is matched as a beginning: "750" becomes the pattern "750*". As for
    // departments, a search that is not strict also keeps empty postcodes.
    if (!c.CP.isEmpty())
        f += c.Strict ? QStringLiteral(" and CP like ") + lit(c.CP + QLatin1Char('*'))
                      : QStringLiteral(" and (CP like ") + lit(c.CP + QLatin1Char('*')) + QStringLiteral(" or CP = '')");
    debug(QStringLiteral("Filtre-CP"), f);

    // Both experience bounds are inclusive and read by valeurTexte, so "5 ans" means 5 and a text
    // without a number means 0.
    if (!c.NbExpMin.isEmpty()) {
        f += QStringLiteral(" and NbExp >= ") + nombreSql(valeurTexte(c.NbExpMin));
        debug(QStringLiteral("Filtre-ExpMin"), f);
    }
    if (!c.NbExpMax.isEmpty()) {
        f += QStringLiteral(" and NbExp <= ") + nombreSql(valeurTexte(c.NbExpMax));
        debug(QStringLiteral("Filtre-ExpMax"), f);
    }

    clauseAvancee();
    return true;
}

// A name, a phone number or an e-mail address is the whole search.
bool RechercheCV::rechercheCourte()
{
    CriteresCV& c = criteres;
    QString& f = FiltreRecherche;
    // The order of the three tests sets the priority: a name wins over anything typed as keywords,
    // then a phone number, then an e-mail address.
    if (!c.Nom.isEmpty()) {
        c.Nom = c.Nom.trimmed();
        // In a Like pattern "?" stands for any one character, so "D'A" becomes "D?A" and still
        // finds the apostrophe without putting a quote in the SQL. The changed name stays in the
        // criteria.
        c.Nom.replace(QLatin1Char('\''), QLatin1Char('?'));
        const QString& n = c.Nom;
        debug(QStringLiteral("Nom"), n);
        // Quick mode looks at the beginning of the last name alone, never at the first name.
        if (readSetting(keys::ModeRapide)) {
            f = QStringLiteral(" and CV.Nom like ") + lit(n + QLatin1Char('*'));
        } else if (n.contains(QLatin1Char(' '))) {
            // "A B" finds last names beginning with "A B", then last name A with first name B,
            // then the reverse. A third word counts only in the first of these.
            const QStringList w = n.split(QLatin1Char(' '));
            const QString w1 = w.value(0), w2 = w.value(1);
            f = QStringLiteral(" and (CV.Nom like ") + lit(n + QLatin1Char('*')) + QStringLiteral(" or (CV.Nom = ")
                + lit(w1) + QStringLiteral(" and CV.Prenom = ") + lit(w2) + QStringLiteral(")  or (CV.Nom = ") + lit(w2)
                + QStringLiteral(" and CV.Prenom = ") + lit(w1) + QStringLiteral("))");
        } else {
            f = QStringLiteral(" and (CV.Nom like ") + lit(n + QLatin1Char('*')) + QStringLiteral(" or CV.Prenom = ")
                + lit(n) + QLatin1Char(')');
        }
        debug(QStringLiteral("Filtre-Nom"), f);
        return true;
    }
    // A phone number: the company of the contact that has it.
    if (valeurTexte(c.Competences) > 100000) {
        // Blanks and the leading zero drop out of the value: "06 12 34 56 78" reads as 612345678
        // and passes the threshold, while a keyword such as "2000" does not.
        bool ok = true;
        // The answer is expected to begin with the company's number, which valeurTexte extracts
        // below.
        const QString qui = IdentifierAppelant(c.Competences, &ok);
        if (ok)
            f = QStringLiteral(" and NumSoc in (") + nombreSql(std::floor(valeurTexte(qui))) + QLatin1Char(')');
        debug(QStringLiteral("Filtre-Tel"), f);
        return true;
    }
    // An e-mail address.
    if (c.Competences.indexOf(QLatin1Char('@')) >= 2) {
        // At least two characters must come before the "@"; a shorter beginning, as in "a@b",
        // stays an ordinary keyword.
        f += QStringLiteral(" and NumSoc in (select NumSoc from Contacts wHere Email = ") + lit(c.Competences)
             + QLatin1Char(')');
        debug(QStringLiteral("Filtre-Email"), f);
        return true;
    }

    return false;
}

// The companies with follow-up events of the chosen kind, user and dates.
void RechercheCV::clauseEvenements()
{
    CriteresCV& c = criteres;
    QString& f = FiltreRecherche;
    Database base = base_();
    QString e;
    debug(QStringLiteral("Filtre-Evt-0"), e);
    if (!c.Utilisateur.isEmpty())
        e = QStringLiteral(" and Utilisateur = ") + lit(c.Utilisateur) + QLatin1Char(' ');
    if (!c.DateDeb.isEmpty())
        e += QStringLiteral(" and DateEvenement >= #") + dateSql(c.DateDeb) + QStringLiteral("# ");
    if (!c.DateFin.isEmpty() && EstDate(c.DateFin)) {
        // The end day is included: the bound is the following day with "<", so for 31/01 an event
        // at any hour of the 31st still counts.
        const QDate fin = readRegionalDateTime(c.DateFin).date();
        if (fin.isValid())
            e += QStringLiteral(" and DateEvenement < #")
                 + dateSql(fin.addDays(1).toString(QStringLiteral("dd/MM/yyyy"))) + QStringLiteral("# ");
    }
    // The kind of event is searched as text within Detail, and two kinds also accept other
    // wordings. Meetings leave out events whose date equals their creation date. When a user is
    // chosen without a kind, the pattern is "**", which any text matches.
    if (c.Evenement == QStringLiteral("Création candidat"))
        e += QStringLiteral(" and (Detail like ") + lit(QLatin1Char('*') + c.Evenement + QLatin1Char('*'))
             + QStringLiteral(" or Detail like '*Intégration du profil*') ");
    else if (c.Evenement == QLatin1String("Rendez-vous"))
        e += QStringLiteral(" and (Detail like '*Rendez-vous*' or Detail like '*rdv*' or Detail like "
                            "'*entretien*') and DateCreationEvt <> DateEvenement ");
    else
        e += QStringLiteral(" and (Detail like ") + lit(QLatin1Char('*') + c.Evenement + QLatin1Char('*'))
             + QStringLiteral(") ");
    debug(QStringLiteral("Filtre-Evt-1"), e);
    // Drops the leading " and", four characters, since the conditions now follow "where". There is
    // always one to drop, because each branch above adds a condition on Detail.
    e = e.mid(4);
    debug(QStringLiteral("Filtre-Evt-2"), e);
    // From here on a failure must stop the search, as going on without the events would widen the
    // result. The mode stays on for the later steps too, so an age that is not a number then also
    // ends the search.
    strict_ = true;
    if (!base)
        echouer(QStringLiteral("Base de données inaccessible"));
    Recordset rs = base.openRecordset(QStringLiteral("Select distinct(NumSoc) from Evenements where ") + e, {},
                                      ReadOnly);
    if (!rs.isOpen())
        echouer(base.lastError().description);
    QStringList societes;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext())
        societes << QString::number(rs.toLong(QStringLiteral("NumSoc")));
    rs.Close();
    // The companies found are written into the filter as numbers. With none found, "in ()" would
    // not be valid SQL: a search for those having the event gets a condition meant to match
    // nobody, and one for those without it needs no condition.
    if (!societes.isEmpty()) {
        f = (c.Contient == 0 ? QStringLiteral(" and NumSoc in (") : QStringLiteral(" and NumSoc not in ("))
            + societes.join(QLatin1Char(',')) + QLatin1Char(')');
        NbCorrespondances = qint32(societes.size());
    } else if (c.Contient == 0) {
        f = QStringLiteral(" and NumSoc = -1 ");
    }
    debug(QStringLiteral("Tot"), QString::number(societes.size()));
    debug(QStringLiteral("Filtre-Evt"), f);
}

// Vacancy assignments at this moment.
void RechercheCV::clauseAffectations()
{
    const CriteresCV& c = criteres;
    QString& f = FiltreRecherche;
    const QString C = c.Categorie, Sc = c.Societe;
    // The negation applies to the whole subquery. With a category and a company both given, it
    // leaves out candidates having one assignment that meets both, not those who meet each through
    // different assignments.
    const QString num = c.EstNestPas == 0 ? QStringLiteral(" and Num in (") : QStringLiteral(" and Num not in (");
    const QString soc = QStringLiteral("NumAO in (select Num from AO wheRe NumSoc = (select Num from Societes "
                                       "wheRe RaisonSociale = ")
                        + lit(Sc) + QStringLiteral("))");
    if (!C.isEmpty() && !Sc.isEmpty())
        f += num + QStringLiteral("select NumCV from CVAO wheRe Categorie = ") + lit(C) + QStringLiteral(" and ")
             + soc + QStringLiteral(") ");
    else if (!C.isEmpty())
        f += num + QStringLiteral("select NumCV from CVAO wheRe Categorie = ") + lit(C) + QStringLiteral(") ");
    else if (!Sc.isEmpty())
        f += num + QStringLiteral("select NumCV from CVAO wheRe ") + soc + QStringLiteral(") ");
    if (c.EstNestPas != 0)
        debug(QStringLiteral("Filtre-instantT"), f);
}

void RechercheCV::clauseJuridique()
{
    const CriteresCV& c = criteres;
    QString& f = FiltreRecherche;
    // Candidates with an empty status go with the employees: unticking this box removes both,
    // whereas the two tests below leave the empty status in.
    if (!c.Juridique[0]) {
        f += QStringLiteral(" and (StatutJuridique <> 'Salarié' and StatutJuridique <> '') ");
        debug(QStringLiteral("Filtre-Juri-0"), f);
    }
    if (!c.Juridique[1]) {
        f += QStringLiteral(" and StatutJuridique <> 'Indépendant' ");
        debug(QStringLiteral("Filtre-Juri-1"), f);
    }
    if (!c.Juridique[2]) {
        f += QStringLiteral(" and StatutJuridique <> 'Stagiaire' ");
        debug(QStringLiteral("Filtre-Juri-2"), f);
    }
}

// Advanced conditions: only the listed columns and operators.
void RechercheCV::clauseAvancee()
{
    const CriteresCV& c = criteres;
    QString& f = FiltreRecherche;
    // Column and operator enter the SQL as they are, so both must come from the fixed lists; a
    // condition that fails this check is left out without an error.
    const auto valide = [](const QString& champ, const QString& op) {
        return !champ.isEmpty() && !op.isEmpty() && ChampsAvances().contains(champ)
               && ConditionsAvancees().contains(op);
    };
    if (valide(c.Champ, c.Condition)) {
        const QString v = valeurAvancee(c.Champ, c.Condition, c.Valeur);
        // The second condition counts only beside a valid first one. The brackets around the pair
        // keep an "or" between them from loosening the clauses before it.
        if (valide(c.Champ2, c.Condition2)) {
            const QString v2 = valeurAvancee(c.Champ2, c.Condition2, c.Valeur2);
            f += QStringLiteral(" and (") + c.Champ + QLatin1Char(' ') + c.Condition + QLatin1Char(' ') + v
                 + (c.CondAvancee == 1 ? QStringLiteral(" or ") : QStringLiteral(" and ")) + c.Champ2
                 + QLatin1Char(' ') + c.Condition2 + QLatin1Char(' ') + v2 + QLatin1Char(')');
        } else {
            f += QStringLiteral(" and ") + c.Champ + QLatin1Char(' ') + c.Condition + QLatin1Char(' ') + v;
        }
    }
    debug(QStringLiteral("Filtre-ChampCond"), f);
}

QString RechercheCV::valeurAvancee(const QString& champ, const QString& op, const QString& valeur) const
{
    QString v = valeur;
    v.replace(QLatin1Char('\''), QLatin1Char('?'));
    bool texte = true;
    bool litteral = false;  // v is already an SQL literal
    // The column's kind says how its value is written; the caller took the column from the list.
    const cv::ColonneCV* col = cv::colonneCV(champ);
    // A column missing from the table, or flagged to be searched as text, is treated as text
    // whatever its own kind.
    const ColumnKind kind = !col || col->rechercheEnTexte ? ColumnKind::Text : col->kind;
    if (kind == ColumnKind::Key || kind == ColumnKind::Integer) {
        // Starts again from the value as typed and keeps its leading number, so "12 ans" gives 12,
        // written without quotes.
        v = nombreSql(valeurTexte(valeur));
        texte = false;
    } else if (kind == ColumnKind::DateTime) {
        texte = false;
        if (EstDate(valeur)) {
            if (!mysql_) {
                v = QLatin1Char('#') + dateSql(valeur) + QLatin1Char('#');
            } else {
                // The server gets the day/month/year text turned round into a quoted
                // year-month-day. It is quoted here, so litteral keeps the Like stars from being
                // put outside the quotes.
                const QStringList p = valeur.split(QLatin1Char('/'));
                v = lit(p.value(2) + QLatin1Char('-') + p.value(1) + QLatin1Char('-') + p.value(0));
                litteral = true;
            }
        } else {
            v = nombreSql(valeurTexte(valeur));
        }
    }
    if ((op == QLatin1String("Like") || op == QLatin1String("Not like")) && !litteral)
        v = QLatin1Char('*') + v + QLatin1Char('*');
    // Quoting comes last so that, for a text, the stars added above end up inside the literal.
    if (texte)
        v = lit(v) + QLatin1Char(' ');
    return v;
}

QString RechercheCV::conditionLigne(int i, const QStringList& libelles) const
{
    const CriteresCV& c = criteres;
    QString out;
    QString op;
    // An operator text other than these two gives an empty condition, and the row then adds
    // nothing to the group.
    if (c.Text3[i] == QLatin1String("Contient"))
        op = QStringLiteral("Like");
    else if (c.Text3[i] == QLatin1String("Ne Contient Pas"))
        op = QStringLiteral("Not Like");
    else
        return out;
    // The caption is matched with its position to find the column: the second caption leads to
    // Free2. A caption that is no longer among the four gives an empty condition.
    for (int k = 0; k < 4; ++k)
        if (c.Text2[i] == libelles.value(k))
            out += QStringLiteral("Free%1 ").arg(k + 1) + op + QLatin1Char(' ')
                   + lit(QLatin1Char('*') + c.Text4[i] + QLatin1Char('*'));
    return out;
}

// Age, custom fields, inactivity and education levels; then the phase-one filter.
void RechercheCV::criteresComplementaires()
{
    CriteresCV& c = criteres;
    QString& f = FiltreRecherche;
    const QDate aujourdhui = Clock::today();
    // An age range holds both its bounds in years completed today, on either engine: the
    // birth dates of those ages, written as dates the rewriting gives each engine.
    const auto ans = [&](const QString& texte) -> std::optional<int> {
        if (texte.isEmpty())
            return std::nullopt;
        // "25 ans" counts as 25; a text that begins with no number names no age.
        const QString t = QString(texte).remove(QLatin1Char(' '));
        // Skips one sign, then requires a digit: "-5" passes, while "-" or "abc" does not.
        const qsizetype k = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
        if (k >= t.size() || !t[k].isDigit()) {
            // Throws in strict mode; otherwise the next line drops this bound and the search goes
            // on without it.
            echouer(QStringLiteral("Age non numérique : ") + texte);
            return std::nullopt;
        }
        // Limiting the value before the conversion keeps a huge number within an int and within
        // dates that can be computed.
        return int(std::clamp(std::floor(valeurTexte(texte)), -200.0, 200.0));
    };
    const std::optional<int> ageMin = ans(c.AgeMin), ageMax = ans(c.AgeMax);
    // The bounds cross over: the lowest age gives the latest birth date, which is excluded, and
    // the highest age the earliest one, which is included.
    const BornesNaissance b = bornesNaissance(ageMin, ageMax, aujourdhui);
    const auto date = [&](const QDate& d) { return dateSql(d.toString(QStringLiteral("dd/MM/yyyy"))); };
    if (!c.AgeMin.isEmpty()) {
        if (b.avant)
            f += QStringLiteral(" and datenaissance < #") + date(*b.avant) + QLatin1Char('#');
        debug(QStringLiteral("Filtre-agemin"), f);
    }
    if (!c.AgeMax.isEmpty()) {
        if (b.depuis)
            f += QStringLiteral(" and datenaissance >= #") + date(*b.depuis) + QLatin1Char('#');
        debug(QStringLiteral("Filtre-agemax"), f);
    }

    // Custom-field group: connectors and brackets count when ticked and enabled.
    const QStringList libelles = libellesLibres();
    // A bracket can stay ticked while its rows are incomplete, so the tick alone is not enough to
    // write it.
    const auto compte = [&](int p) { return c.Par[p] && c.ParActif[p]; };
    const auto connecteur = [&](int k) {
        QString s;
        if (c.Boo[k] && c.BooActif[k])
            s += QStringLiteral(" and ");
        if (c.BooA[k] && c.BooActif[k])
            s += QStringLiteral(" or ");
        return s;
    };
    const auto ligne = [&](int i) {
        const bool rempli = !c.Text2[i].isEmpty() && !c.Text3[i].isEmpty() && !c.Text4[i].isEmpty();
        return rempli && c.LigneActive[i] ? conditionLigne(i, libelles) : QString();
    };
    // The group is written in the fixed order ( row0 c0 ( row1 ) c1 ( row2 ) c2 row3 ), the
    // brackets being numbered 0 to 5 from left to right. With rows 0 and 1 filled, "or" between
    // them and brackets 0 and 2 ticked, it reads "(Free1 Like … or Free2 Like …)".
    QString g;
    if (compte(0))
        g += QLatin1Char('(');
    g += ligne(0);
    g += connecteur(0);
    if (compte(1))
        g += QLatin1Char('(');
    g += ligne(1);
    if (compte(2))
        g += QLatin1Char(')');
    g += connecteur(1);
    if (compte(3))
        g += QLatin1Char('(');
    g += ligne(2);
    if (compte(4))
        g += QLatin1Char(')');
    g += connecteur(2);
    g += ligne(3);
    if (compte(5))
        g += QLatin1Char(')');
    // The outer brackets keep an "or" of the group from reaching the other criteria. With no
    // earlier criterion the filter starts at the bracket, without " and ".
    if (!g.isEmpty())
        f = f.isEmpty() ? QLatin1Char('(') + g + QLatin1Char(')') : f + QStringLiteral(" and (") + g + QLatin1Char(')');

    // Inactivity: the candidate's latest event on or before the date.
    if (!c.CVinact.isEmpty()) {
        // The inner query finds the date of the candidate's last event, and the outer test
        // requires it to be no later than the given day. A candidate without any event has no row
        // in Evenements and is therefore not found.
        const QString frag = QStringLiteral(
                                 " cv.NumSoc in (select E.NumSoc from Evenements E where E.Num in (select EE.Num from "
                                 "Evenements EE where EE.NumSoc = E.NumSoc and EE.DateEvenement = (select "
                                 "Max(DateEvenement) from Evenements where Evenements.NumSoc = EE.NumSoc) and "
                                 "E.DateEvenement <= #")
                             + dateSql(c.CVinact) + QStringLiteral("#)) ");
        f = f.isEmpty() ? QLatin1Char('(') + frag + QLatin1Char(')') : f + QStringLiteral(" and (") + frag + QLatin1Char(')');
    }

    QString niveaux;
    // Box 1 stands for level 0, the others for their own number. Boxes 2 and 4 give "or NiveauBac
    // = 2 or NiveauBac = 4" once trimmed; dropping the first three characters leaves " and
    // (NiveauBac = 2 or NiveauBac = 4)".
    for (int i = 1; i <= 5; ++i)
        if (c.NiveauEtude[i])
            niveaux += QStringLiteral(" or NiveauBac = ") + QString::number(i == 1 ? 0 : i);
    niveaux = niveaux.trimmed();
    if (niveaux.startsWith(QLatin1String("or")))
        niveaux = QStringLiteral(" and (") + niveaux.mid(3) + QLatin1Char(')');
    // The levels are kept apart in Niveaux and join FiltrePhase1 alone; FiltreRecherche does not
    // receive them here.
    Niveaux = niveaux;
    // The criteria are complete: from now on any call to echouer ends the search instead of
    // letting it continue with a partial filter.
    strict_ = true;
    FiltrePhase1 = (f + niveaux).trimmed();
    debug(QStringLiteral("Filtre1"), FiltrePhase1);
}

void RechercheCV::fermer()
{
    // Soumettre has made sure that there is a state, so it is used here without a test.
    EtatListeCV& e = *ecran_.etat;
    debug(QStringLiteral("Filtre-fin"), FiltreRecherche);
    // The list's rebuild writes its own row count; a first page keeps the search's count.
    const QString compte = e.NbContacts;
    // The filter is stored before the rebuild is asked for, so the list is not rebuilt with the
    // previous search's filter in the state.
    e.Filtre = FiltreRecherche;
    if (ecran_.InitListeCV)
        ecran_.InitListeCV();
    if (compteEcrit_)
        e.NbContacts = compte;
    // "Pages" holds no number and reads as 0 in the comparison below, so the next-page colour
    // turns to the lighter grey; this has to be set first.
    if (criteres.PageUnique)
        e.NbContactsFiltre = QStringLiteral("Pages");
    if (ecran_.clignoter)
        ecran_.clignoter();
    // mid(5) drops "Page " and leaves the number. With "5" in NbContactsFiltre and "Page 2"
    // current, 5 exceeds 2 and the darker grey is used; on "Page 5" it is the lighter one.
    e.CouleurPageSuivante = valeurTexte(e.NbContactsFiltre) > valeurTexte(e.PageCourante.mid(5))
                                ? couleurRGB(64, 64, 64)
                                : couleurRGB(128, 128, 128);
    // The flag is raised just for the time the search text is written back, so these three lines
    // must keep their order.
    e.affListeTerme = 1;
    e.RechercheCV = criteres.Competences;
    e.affListeTerme = 0;
    if (ecran_.redessiner)
        ecran_.redessiner();
}

}
