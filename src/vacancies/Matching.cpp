/*
 * Fills the CV search's criteria from a vacancy and runs it, and in the other direction turns the
 * shown candidate into a search text for the vacancy tree. Both kinds of vacancy, saved search and
 * ordinary one, write into the same shared criteria record, so it has to be reset before it is
 * filled and submitted after. The window work goes through replaceable hooks, which are tested
 * before each call. The helpers mostly add to the record: a field or choice they find no value for
 * keeps what the reset left.
 */
#include "vacancies/Matching.h"

#include "shared/Seams.h"

#include "candidates/card/OutilsCV.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/TermesCV.h"
#include "documents/Pays.h"
#include "shared/FormCVFields.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

namespace orv {

CrochetsMatching& crochetsMatching()
{
    // Built on the first call and shared from then on; the reference lets a caller replace a hook.
    // Attendre starts empty.
    static CrochetsMatching c{
        [] { rechercheCV().ReinitialiserValeurs(false); },
        [] { rechercheCV().Soumettre(); },
        {},
    };
    return c;
}

namespace {

// The number a text begins with (its leading digits); 0 without one.
qint64 chiffresEnTete(const QString& texte)
{
    qsizetype i = 0;
    while (i < texte.size() && texte[i].isDigit())
        ++i;
    // The cut at 12 digits keeps the conversion within 64 bits however long the run of digits is.
    // "75011 Paris" gives 75011.
    return i == 0 ? 0 : texte.left(std::min<qsizetype>(i, 12)).toLongLong();
}

void cocherNiveau(CriteresCV& c, qint64 n)
{
    // Levels outside 1 to 5 are dropped, which lets deriverCriteres ask for the level above
    // without checking it.
    if (n >= 1 && n <= 5)
        c.NiveauEtude[n] = true;
}

void choisirListe(const QStringList& items, QList<bool>& choisis, const std::function<bool(int)>& choisir)
{
    // The flags are first padded to the length of the list, so indexing by item is valid. Flags
    // are set and never cleared, so calls made line after line add up.
    while (choisis.size() < items.size())
        choisis << false;
    for (int i = 0; i < items.size(); ++i)
        if (choisir(i))
            choisis[i] = true;
}

}  // namespace

void matching::restaurerRecherche(const QString& texteOriginal, CriteresCV& c)
{
    // Sectors are chosen by their position in this list, so it must be filled before any line is
    // read.
    if (c.ListeSecteurs.isEmpty())
        c.ListeSecteurs = SecteursCarteCV();
    struct Cle {
        const char* cle;
        QString CriteresCV::*champ;
    };
    static const Cle textes[] = {
        {"Competences:", &CriteresCV::Competences}, {"Nom:", &CriteresCV::Nom},
        {"Departements:", &CriteresCV::Departements}, {"Pays:", &CriteresCV::Pays},
        {"Evenement:", &CriteresCV::Evenement}, {"DateDeb:", &CriteresCV::DateDeb},
        {"DateFin:", &CriteresCV::DateFin}, {"Champ:", &CriteresCV::Champ},
        {"Condition:", &CriteresCV::Condition}, {"Valeur:", &CriteresCV::Valeur},
        {"Champ2:", &CriteresCV::Champ2}, {"CP:", &CriteresCV::CP},
        {"Condition2:", &CriteresCV::Condition2}, {"Valeur2:", &CriteresCV::Valeur2},
    };
    static const Cle textes2[] = {
        {"AgeMin:", &CriteresCV::AgeMin}, {"AgeMax:", &CriteresCV::AgeMax},
        {"Categorie:", &CriteresCV::Categorie}, {"Societe:", &CriteresCV::Societe},
        {"NbExpMin:", &CriteresCV::NbExpMin}, {"NbExpMax:", &CriteresCV::NbExpMax},
    };
    bool estNestPas = false;
    bool condAvancee = false;
    const QStringList lignes = texteOriginal.split(QStringLiteral("\r\n"));
    for (const QString& ligne : lignes) {
        // The value is all that follows the first colon, so "Valeur:10:30" gives "10:30". The
        // colon inside the keys keeps "Champ:" from matching a "Champ2:" line.
        const qsizetype deuxPoints = ligne.indexOf(QLatin1Char(':'));
        const QString valeur = deuxPoints < 0 ? QString() : ligne.mid(deuxPoints + 1);
        for (const Cle& k : textes)
            if (ligne.contains(QLatin1String(k.cle)))
                c.*(k.champ) = valeur;
        // For this key and EstNestPas the presence of the line is what counts; its value is not
        // read.
        if (ligne.contains(QLatin1String("CondAvancee:")))
            condAvancee = true;
        if (ligne.contains(QLatin1String("Strict:")))
            c.Strict = valeur.startsWith(QLatin1Char('1'));
        for (const Cle& k : textes2)
            if (ligne.contains(QLatin1String(k.cle)))
                c.*(k.champ) = valeur;
        if (ligne.contains(QLatin1String("EstNestPas:")))
            estNestPas = true;
        for (int n = 1; n <= 5; ++n)
            if (ligne.contains(QStringLiteral("NiveauEtude:%1").arg(n)))
                c.NiveauEtude[n] = true;
        // The blank after the number ends it: without it, "Statuts:1" would also match the line of
        // item 12.
        choisirListe(c.ListeStatuts, c.StatutsChoisis,
                     [&](int i) { return ligne.contains(QStringLiteral("Statuts:%1 ").arg(i)); });
        choisirListe(c.ListeSecteurs, c.SecteursChoisis,
                     [&](int i) { return ligne.contains(QStringLiteral("ListeSecteurs:%1 ").arg(i)); });
    }
    // An empty text leaves both options as they were. Otherwise an absent line counts too, and
    // CondAvancee is inverted: 0 when its line is present, 1 when it is not.
    if (!texteOriginal.isEmpty()) {
        c.EstNestPas = estNestPas ? 1 : 0;
        c.CondAvancee = condAvancee ? 0 : 1;
    }
}

void matching::choisirRegions(const QString& lieu, CriteresCV& c)
{
    // An empty text is contained in every label, so without this return all the regions would
    // match.
    if (lieu.isEmpty())
        return;
    const qint64 n = chiffresEnTete(lieu);
    const bool liste = lieu.contains(QLatin1Char(','));
    // A single place beginning with a number is reduced to that number on at least two digits: "1
    // Bourg" searches "01", "75011 Paris" searches "75011". A list such as "75,92" is compared
    // whole.
    const QString texte = (!liste && n > 0) ? QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) : lieu;
    if (liste && n > 0)
        c.Departements = lieu;
    const QString cherche = texte.toUpper();
    const QList<RegionCV>& regions = RegionsCV();
    // There is no stop at the first match: each matching region replaces the departments, also
    // those set from a list above, and the last one stays. The country it returns is passed on to
    // the next match.
    for (int i = 0; i < regions.size(); ++i) {
        if (!regions[i].texte.toUpper().contains(cherche))
            continue;
        const ChoixRegion r = choisirRegion(i, c.Pays);
        c.Departements = r.Departements;
        c.Pays = r.Pays;
        c.Region = r.Region;
        state().setField(fields::FormFiltreCV::ChefLieu, r.ChefLieu);
    }
}

void matching::deriverCriteres(const ChampsAO& ao, CriteresCV& c)
{
    if (c.ListeSecteurs.isEmpty())
        c.ListeSecteurs = SecteursCarteCV();
    QString fonction = ao.Fonction;
    fonction.remove(QStringLiteral("H/f"));
    QString mots = fonction.trimmed() + QLatin1Char(' ') + ao.Competences;
    mots = (mots + QLatin1Char(' ') + ao.Langues).trimmed();
    mots.remove(QStringLiteral(",Français"));
    // Only the first "junior" is taken out, in any case; it becomes an experience range of 0 to 2
    // years instead of a search word.
    const qsizetype junior = mots.indexOf(QStringLiteral("junior"), 0, Qt::CaseInsensitive);
    if (junior >= 0) {
        mots.remove(junior, 6);
        c.NbExpMin = QStringLiteral("0");
        c.NbExpMax = QStringLiteral("2");
    }
    c.Competences = mots;
    choisirRegions(ao.Lieu, c);
    if (!ao.DomaineAO.isEmpty())
        choisirListe(c.ListeSecteurs, c.SecteursChoisis, [&](int i) { return c.ListeSecteurs[i] == ao.DomaineAO; });
    // The level must lead the text: "3" ticks levels 3 and 4, "5" ticks 5 alone since 6 is out of
    // range, and "Bac+3" ticks nothing.
    const qint64 niveau = chiffresEnTete(ao.NiveauEtude.trimmed());
    if (niveau > 0) {
        cocherNiveau(c, niveau);
        cocherNiveau(c, niveau + 1);
    }
}

QString matching::rechercheMission(const QString& fonction, const QString& cp, const QString& cpays)
{
    QString texte = NormaliserMajuscules(fonction).toLower();
    QString region = LibelleRegion(cp, cpays);
    const qsizetype p = region.indexOf(QLatin1Char('('));
    if (p >= 0)
        region = region.left(p);
    if (!region.isEmpty())
        texte += QStringLiteral(", ") + region.toLower();
    // When the last five characters begin with a digit, they go together with the character before
    // them: "comptable, 75011" becomes "comptable,". The lower bound covers a text shorter than
    // six characters.
    if (chiffresEnTete(texte.right(5)) > 0)
        texte.chop(std::min<qsizetype>(6, texte.size()));
    return texte;
}

void MatchingAO::Matching(qint32 numAO)
{
    CrochetsMatching& h = crochetsMatching();
    if (h.Reinitialiser)
        h.Reinitialiser();
    CriteresCV& c = rechercheCV().criteres;
    // The vacancy becomes the main window's current one before it is looked up, so this holds for
    // an unknown number too.
    state().setField(fields::Principale::NumAO, QString::number(numAO));
    Database db = liste_.base();
    Recordset rs = db ? db.openRecordset(QStringLiteral("Select * from AO where Num = ?"), {numAO}) : Recordset();
    if (rs.isOpen() && !rs.Eof()) {
        const QString reference = rs.text(QStringLiteral("ReferenceAO"));
        liste_.etat().MenuMissionXLibelle = QStringLiteral("Affecter à la mission ")
                                            + AbregerIntitule(rs.text(QStringLiteral("Fonction")), 0) + QStringLiteral(" (")
                                            + reference + QStringLiteral(") en tant que ");
        if (reference.left(4) == matching::PrefixeRecherche) {
            matching::restaurerRecherche(rs.text(QStringLiteral("TexteOriginal")), c);
        } else {
            matching::ChampsAO ao;
            ao.Fonction = rs.text(QStringLiteral("Fonction"));
            ao.Competences = rs.text(QStringLiteral("Competences"));
            ao.Langues = rs.text(QStringLiteral("Langues"));
            ao.Lieu = rs.text(QStringLiteral("Lieu"));
            ao.DomaineAO = rs.text(QStringLiteral("DomaineAO"));
            ao.NiveauEtude = rs.text(QStringLiteral("NiveauEtude"));
            matching::deriverCriteres(ao, c);
        }
    }
    rs.Close();
    if (h.Attendre)
        h.Attendre();
    if (h.Soumettre)
        h.Soumettre();
    // The criteria are read again after the search was submitted, so the words to highlight come
    // from the record as the hook left it.
    state().setField(fields::FormCV::MotsEnGras, NormaliserTermes(rechercheCV().criteres.Competences, false));
}

void MatchingAO::MenuMatchMission_Click()
{
    // The search text is stored first because the rebuild takes it from the program state, not
    // from an argument.
    ListeAO::setRechercheAO(matching::rechercheMission(state().fieldText(outils_cv::champ::Fonction),
                                                       state().fieldText(QStringLiteral("FormCV.CP")),
                                                       state().fieldText(fields::FormCV::CPays)));
    liste_.InitListeAO();
}

void CrochetsMatching::seams(SeamList& l) const
{
    l.add("Reinitialiser", Reinitialiser);
    l.add("Soumettre", Soumettre);
    l.add("Attendre", Attendre);
}

namespace {
// Initialising this constant does the registration, so no start-up code has to call it.
const bool seamsCrochetsMatching = registerSeams("crochetsMatching", [](SeamList& l) { crochetsMatching().seams(l); });
}

}
