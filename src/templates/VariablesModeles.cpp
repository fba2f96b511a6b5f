/*
 * Builds two lists of template variables as display lines, filters such a list by a search text,
 * and takes the token back out of a line. The line format ties these together: a label, a
 * separator and the token for a variable, a leading tab for a group header, an empty string for
 * spacing. Both lists are made on first use and then shared as constant references. A change to
 * the format has to be made in the builders, in RechercherVariables and in jetonDeLigne together.
 */
#include "templates/VariablesModeles.h"

#include "templates/VariablesCandidat.h"

#include <initializer_list>
#include <utility>

namespace orv {

namespace {

using Variable = std::pair<const char*, const char*>;  // label, token

// An initializer_list only points at its array. That array lives as long as the table kGroupes
// that is initialised with it; a Groupe copied out of a temporary would be left with a dead
// pointer.
struct Groupe {
    const char* titre;
    std::initializer_list<Variable> variables;
};

// {"Date du jour", "#date#"} becomes "Date du jour", two tabs, "#date#". The literals hold
// accents, hence fromUtf8. A label must not begin with a tab, or the search would take the line
// for a group header and never filter it.
QString ligneVariable(const Variable& v)
{
    return QString::fromUtf8(v.first) + QStringLiteral("\t\t") + QString::fromUtf8(v.second);
}

// The groups of the master list, in order. The labels say what the variable holds; a label
// must not name candidates or vacancies when its variable is not theirs, since the search
// hides such lines without CV access.
const Groupe kGroupes[] = {
    {"MISE EN PAGE",
     {{"Saut de page (à l'édition)", "#-SautDePage-#"}, {"Date du jour", "#date#"},
      {"Date du jour longue", "#datelong#"}}},
    {"DESTINATAIRE ET CONTACT",
     {{"Société destinataire", "#raisonsociale#"}, {"Titre court (M., Mme)", "#titrecourt#"},
      {"Titre (Monsieur, Madame)", "#titre#"}, {"Titre long (Cher Monsieur)", "#titrelong#"},
      {"Nom du contact", "#nom#"}, {"Nom en MAJ", "#nommaj#"}, {"Prénom du contact", "#prenom#"},
      {"Fonction du contact", "#fonction#"}, {"Adresse ligne 1", "#adresse1#"},
      {"Adresse ligne 2", "#adresse2#"}, {"Code postal", "#cp#"}, {"Ville", "#ville#"},
      {"Pays", "#pays#"}, {"Email du contact", "#email#"}, {"Email en hypertexte", "#mailto#"},
      {"Téléphone du contact", "#telephone#"}, {"Mobile du contact", "#mobile#"}}},
    {"INFOS SOCIETE",
     {{"Site web", "#siteweb#"}, {"Siren", "#siren#"}, {"Siret", "#siret#"}, {"Code APE", "#ape#"},
      {"Chiffre d'affaires", "#ca#"}, {"Date client", "#dateclient#"}, {"Effectif", "#effectif#"},
      {"Fax", "#fax#"}, {"Maison mère", "#maisonmere#"}, {"Contact principal", "#nomcontact#"},
      {"Statut juridique", "#statutjuridique#"}, {"Champ personnalisable 1", "#free1#"},
      {"Champ personnalisable 2", "#free2#"}, {"Champ personnalisable 3", "#free3#"},
      {"Champ personnalisable 4", "#free4#"}, {"Champ personnalisable 5", "#free5#"},
      {"Champ personnalisable 6", "#free6#"}}},
    {"INFOS CONTACT", {{"Service du contact", "#servicecont#"}, {"Remarques sur le contact", "#remarquescont#"}}},
    {"MES COORDONNEES",
     {{"Mon nom", "#monnom#"}, {"Mon prénom", "#monprenom#"}, {"Ma société", "#masociete#"},
      {"Mon adresse ligne 1", "#monadresse1#"}, {"Mon adresse ligne 2", "#monadresse2#"},
      {"Mon code postal", "#moncp#"}, {"Ma ville", "#maville#"}, {"Mon email", "#monemail#"},
      {"Ma signature", "#masignature#"}, {"Mon Siret", "#monsiret#"}, {"Mon Siren", "#monsiren#"},
      {"Mon code NAF", "#monnaf#"}, {"Mon téléphone", "#montelephone#"}, {"Mon fax", "#monfax#"},
      {"Mon site web", "#monsiteweb#"}, {"Mon nom d'utilisateur", "#monnomutilisateur#"}}},
    {"CANDIDAT", {}},  // lines built below
    {"EVENEMENTS - RDV",
     {{"Date de l'évènement", "#JourJ#"}, {"Heure de l'évènement", "#Heure#"},
      {"Type d'action", "#TypedAction#"}, {"Texte de l'action", "#TexteAction#"}}},
    {"AFFECTATIONS CANDIDATS - MISSIONS",
     {{"Date de début de mission", "#DateDeb#"}, {"Date de fin de mission", "#DateFin#"},
      {"Durée de la mission", "#Duree#"}, {"Type de contrat", "#TypeContrat#"},
      {"Nature de la mission", "#Nature#"}, {"Lieu de la mission", "#Lieu#"},
      {"Conditions financières", "#Cout#"}}},
    {"POSTE A POURVOIR",
     {{"Référence du poste", "#ReferenceAO#"}, {"Société du poste", "#RaisonSocialeAO#"},
      {"Fonction du poste", "#FonctionAO#"}, {"Type de contrat du poste", "#TypeContratAO#"},
      {"Type du poste", "#TypeAO#"}, {"Etat du poste", "#EtatAO#"},
      {"Date de création du poste", "#DateCreationAO#"}, {"Date limite du poste", "#DateLimiteAO#"},
      {"Tarif du poste", "#tarifAO#"}, {"Lieu du poste", "#LieuAO#"},
      {"Date de début du poste", "#DatedebutAO#"}, {"Durée du poste", "#DureeAO#"},
      {"Horaires du poste", "#HorairesAO#"}, {"Niveau d'étude du poste", "#NiveauEtudeAO#"},
      {"Diplôme du poste", "#DiplomeAO#"}, {"Domaine du poste", "#DomaineAO#"},
      {"Compétences du poste", "#CompetencesAO#"}, {"Texte original du poste", "#TexteOriginalAO#"},
      {"Candidats du poste", "#CandidatsAO#"}, {"Remarques du poste", "#RemarquesAO#"},
      {"Utilisateur du poste", "#UtilisateurAO#"}, {"Raison sociale Soc AO", "#raisonsocialeAO#"},
      {"Site web Soc AO", "#sitewebAO#"}, {"Contract principal Soc AO", "#NomContactAO#"},
      {"Adresse 1 Soc AO", "#adresse1AO#"}, {"Adresse 2 Soc AO", "#adresse2AO#"},
      {"Code postal Soc AO", "#cpAO#"}, {"Ville Soc AO", "#villeAO#"}, {"Pays Soc AO", "#paysAO#"},
      {"Email Soc AO", "#emailAO#"}, {"Téléphone Soc AO", "#telephoneAO#"},
      {"Siret Soc AO", "#siretAO#"}, {"Siren Soc AO", "#sirenAO#"}, {"NAF Soc AO", "#nafAO#"},
      {"Nom contact AO", "#NomCAO#"}, {"Prénom contact AO", "#PrenomCAO#"},
      {"Titre contact AO", "#TitreCAO#"}, {"Téléphone contact AO", "#TelephoneCAO#"},
      {"Mobile contact AO", "#MobileCAO#"}, {"Email contact AO", "#EmailCAO#"},
      {"Fonction contact AO", "#FonctionCAO#"}, {"Service contact AO", "#ServiceCAO#"}}},
    {"ELEMENTS FINANCIERS", {}},  // lines built below
    {"DONNEES CROISEES",
     {{"Certifications", "#Certifications#"},
      {"Compétences bases de données", "#Compétencesbasesdedonnées#"},
      {"Compétences juridiques", "#Compétencesjuridiques#"},
      {"Compétences langages", "#Compétenceslangages#"},
      {"Compétences management", "#Compétencesmanagement#"},
      {"Compétences méthodes", "#Compétencesméthodes#"}, {"Compétences Outils", "#CompétencesOutils#"},
      {"Compétences réseau", "#Compétencesréseau#"}, {"Compétences système", "#Compétencessystème#"},
      {"Comptes divers", "#Comptesdivers#"}, {"Comptes Média", "#ComptesMédia#"},
      {"Comptes Publics", "#ComptesPublics#"}, {"Diplômes et brevets", "#Diplômesetbrevets#"},
      {"Dispositions diverses", "#Dispositionsdiverses#"},
      {"Domaines de compétences", "#Domainesdecompétences#"},
      {"Domaines fonctionnels", "#Domainesfonctionnels#"}, {"Domaines sectoriels", "#Domainessectoriels#"},
      {"Écoles et universités", "#Écolesetuniversités#"},
      {"Fiabilité d'intégration", "#Fiabilitéd'intégration#"}, {"Fonctions", "#Fonctions#"},
      {"Formations complémentaires", "#Formationscomplémentaires#"},
      {"Intégration des CV", "#IntégrationdesCV#"}, {"Langues", "#Langues#"}, {"Loisirs", "#Loisirs#"},
      {"Métiers", "#Métiers#"}, {"Niveau anglais", "#Niveauanglais#"}, {"Niveau langue", "#Niveaulangue#"},
      {"Obsolescence des CV", "#ObsolescencedesCV#"},
      {"Origine de la candidature", "#Originedelacandidature#"}, {"Outils", "#Outils#"},
      {"Qualités humaines", "#Qualitéshumaines#"}, {"Secteur", "#Secteur#"},
      {"Situation familiale", "#Situationfamiliale#"}, {"Sociétés", "#Sociétés#"},
      {"Sociétés assurances", "#Sociétésassurances#"}, {"Sociétés banque", "#Sociétésbanque#"},
      {"Sociétés de l'énergie", "#Sociétésdel'énergie#"},
      {"Sociétés de service informatique", "#Sociétésdeserviceinformatique#"},
      {"Sociétés de télécommunication", "#Sociétésdetélécommunication#"},
      {"Sociétés distribution", "#Sociétésdistribution#"},
      {"Sociétés et orgnismes publiques", "#Sociétésetorgnismespubliques#"},
      {"Sociétés immobilier, construction", "#Sociétésimmobilier,construction#"},
      {"Sociétés industrie alimentaire", "#Sociétésindustriealimentaire#"},
      {"Sociétés industrielles", "#Sociétésindustrielles#"}, {"Sociétés média", "#Sociétésmédia#"},
      {"Sociétés mutuelles", "#Sociétésmutuelles#"}, {"Sociétés transports", "#Sociétéstransports#"}}},
};

// Gives 13 lines to the initial list and 36 to the master list: `complet` adds the document type,
// the state, the currency and four lines for each of five articles (1 + 2 + 20 = 23). The group's
// header is left to the caller.
QStringList lignesFinancieres(bool complet)
{
    QStringList l;
    // The label of #Detail# is followed by spaces, as the original list wrote it.
    l << QStringLiteral("Autres informations     #Detail#");
    if (complet)
        l << QStringLiteral("Type de document\t\t#TypeDocument#");
    l << QStringLiteral("Total HT\t\t#TotalHT#") << QStringLiteral("Total TTC\t\t#TotalTTC#")
      << QStringLiteral("Pourcentage\t\t#Pourcentage#") << QStringLiteral("Conditions\t\t#Conditions#")
      << QStringLiteral("Montant réglé\t\t#MontantRegle#") << QStringLiteral("Mode de règlement\t\t#ModeReglement#")
      << QStringLiteral("Date de règlement\t\t#DateReglement#") << QStringLiteral("Date de création\t\t#DateCreation#")
      << QStringLiteral("Référence\t\t#Reference#") << QStringLiteral("Réf.\t\t#Ref#")
      << QStringLiteral("Numéro incrémentiel de facture\t\t#Numero#") << QStringLiteral("Objet\t\t#Objet#");
    if (complet) {
        l << QStringLiteral("Etat\t\t#Etat#") << QStringLiteral("Devise\t\t#Devise#");
        for (int n = 1; n <= 5; ++n) {
            // One arg() call replaces every %1 of its string, so n = 3 gives "Article 3" as label
            // and "#Article3#" as token.
            const QString i = QString::number(n);
            l << QStringLiteral("Article %1\t\t#Article%1#").arg(i) << QStringLiteral("Montant article %1\t\t#Montant%1#").arg(i)
              << QStringLiteral("Quantité article %1\t\t#Quantite%1#").arg(i)
              << QStringLiteral("TVA article %1\t\t#TVA%1#").arg(i);
        }
    }
    return l;
}

// The leading tab is what RechercherVariables recognises a header by; without it the title would
// be filtered like a variable.
QString entete(const char* titre) { return QLatin1Char('\t') + QString::fromUtf8(titre); }

}  // namespace

// Turns kGroupes into lines in table order. Two groups have no variables in the table: CANDIDAT
// takes them from variablesCandidat(), so a new CV column with a rank shows up here without a
// change, and ELEMENTS FINANCIERS takes them from lignesFinancieres().
const QStringList& listeMaitreVariables()
{
    static const QStringList liste = [] {
        QStringList l;
        for (const Groupe& g : kGroupes) {
            const QString titre = QString::fromUtf8(g.titre);
            // Groups are told apart by their title text, so a title changed in kGroupes has to be
            // changed here too. A renamed CANDIDAT would fall into the last branch and show a
            // header with nothing under it.
            if (titre == QLatin1String("MISE EN PAGE")) {
                // This title starts with spaces and not with a tab, so a search treats it as an
                // ordinary line: "page" keeps it and "siret" drops it.
                l << QStringLiteral("     MISE EN PAGE") << QString();
            } else if (titre == QLatin1String("CANDIDAT")) {
                l << entete(g.titre) << QString();
                for (const VariableCandidat& v : variablesCandidat())
                    l << v.libelle + QStringLiteral("\t\t") + v.jeton;
                continue;
            } else if (titre == QLatin1String("ELEMENTS FINANCIERS")) {
                l << QString() << entete(g.titre) << lignesFinancieres(true);
                continue;
            } else {
                // Once a group's lines are filtered out, the empty line after its header meets the
                // one before the next header; RechercherVariables looks for that pair.
                l << QString() << entete(g.titre) << QString();
            }
            for (const Variable& v : g.variables)
                l << ligneVariable(v);
        }
        return l;
    }();
    return liste;
}

// A shorter list written out apart from kGroupes, so a variable added to the table does not appear
// here by itself. It is no subset either: "#naf#" and the ORGANIGRAMME tokens are found here and
// not in the master list.
const QStringList& listeVariablesInitiale()
{
    static const QStringList liste = [] {
        QStringList l;
        l << entete("MISE EN PAGE") << QString() << QStringLiteral("Saut de page (à l'édition)\t\t#-SautDePage-#")
          << QStringLiteral("Date du jour\t\t#date#");
        l << QString() << entete("DESTINATAIRE ET CONTACT") << QString();
        const char* dest[][2] = {{"Titre (Monsieur, Madame)", "#titre#"}, {"Titre long (Cher Monsieur)", "#titrelong#"},
                                 {"Nom du contact", "#nom#"}, {"Nom en MAJ", "#nommaj#"}, {"Prénom du contact", "#prenom#"},
                                 {"Fonction du contact", "#fonction#"}, {"Adresse ligne 1", "#adresse1#"},
                                 {"Adresse ligne 2", "#adresse2#"}, {"Code postal", "#cp#"}, {"Ville", "#ville#"},
                                 {"Pays", "#pays#"}, {"Email du contact", "#email#"}, {"Email en hypertexte", "#mailto#"},
                                 {"Téléphone du contact", "#telephone#"}, {"Mobile du contact", "#mobile#"}};
        for (const auto& v : dest)
            l << ligneVariable({v[0], v[1]});
        // The empty string alone sets the company's lines apart from the contact's; they stay
        // under the same header.
        l << QString() << QStringLiteral("Société destinataire\t\t#raisonsociale#") << QStringLiteral("Siret\t\t#siret#")
          << QStringLiteral("Code NAF\t\t#naf#");
        for (int n = 1; n <= 6; ++n)
            l << QStringLiteral("Champ personnalisable %1\t\t#free%1#").arg(n);
        l << QString() << entete("MES COORDONNEES") << QString();
        // These are 13 of the master list's 16 sender variables; Siren, web site and user name are
        // left out.
        const char* moi[][2] = {{"Mon nom", "#monnom#"}, {"Mon prénom", "#monprenom#"}, {"Ma société", "#masociete#"},
                                {"Mon adresse ligne 1", "#monadresse1#"}, {"Mon adresse ligne 2", "#monadresse2#"},
                                {"Mon code postal", "#moncp#"}, {"Ma ville", "#maville#"}, {"Mon email", "#monemail#"},
                                {"Ma signature", "#masignature#"}, {"Mon Siret", "#monsiret#"}, {"Mon code NAF", "#monnaf#"},
                                {"Mon téléphone", "#montelephone#"}, {"Mon fax", "#monfax#"}};
        for (const auto& v : moi)
            l << ligneVariable({v[0], v[1]});
        l << QString() << entete("EVENEMENTS - RDV") << QString() << QStringLiteral("Date de l'évènement\t\t#JourJ#")
          << QStringLiteral("Heure de l'évènement\t\t#Heure#") << QStringLiteral("Type d'action\t\t#TypedAction#")
          << QStringLiteral("Texte de l'action\t\t#TexteAction#");
        l << QString() << entete("ELEMENTS FINANCIERS") << lignesFinancieres(false);
        l << QString() << entete("ORGANIGRAMME") << QString();
        const char* orga[][2] = {{"Direction", "#Direction#"}, {"Secrétariat", "#Secretariat#"},
                                 {"Comptabilité", "#Comptabilite#"}, {"Informatique", "#Informatique#"},
                                 {"Ressources humaines", "#Ressourceshumaines#"}, {"Commercial", "#Commercial#"},
                                 {"Juridique", "#Juridique#"}, {"Exploitation", "#Exploitation#"},
                                 {"Approvisionnement", "#Approvisionnement#"}};
        for (const auto& v : orga)
            l << ligneVariable({v[0], v[1]});
        return l;
    }();
    return liste;
}

// Works in two passes: the first keeps each line that matches `recherche` and, without `accesCV`,
// holds none of the words in motsCV; the second removes headers that ended up alone between empty
// lines. The match ignores case and covers label and token alike, so "siret" finds a line by
// either. An empty search matches every line, leaving only the access test.
QStringList RechercherVariables(const QStringList& maitre, const QString& recherche, bool accesCV)
{
    // These are compared with a line already in small letters, so they must be written that way.
    // They match anywhere in label or token: "Lieu du poste" is hidden because "#lieuao#" holds
    // "ao".
    static const QStringList motsCV = {QStringLiteral("cv"), QStringLiteral("candidat"), QStringLiteral("pourvoir"),
                                       QStringLiteral("croisees"), QStringLiteral("ao")};
    const QString cherche = recherche.toLower();
    QStringList liste;
    liste.reserve(maitre.size() + 1);
    auto ajouter = [&](const QString& ligne) {
        // Headers and empty lines pass whatever the search or the access, since whether a group
        // has lines left is known only once all of them were tested.
        if (ligne.isEmpty() || ligne.startsWith(QLatin1Char('\t'))) {
            liste << ligne;
            return;
        }
        const QString bas = ligne.toLower();
        if (!bas.contains(cherche))
            return;
        if (!accesCV) {
            for (const QString& mot : motsCV)
                if (bas.contains(mot))
                    return;
        }
        liste << ligne;
    };
    for (const QString& ligne : maitre)
        ajouter(ligne);
    // Stands in for the empty line before a next header, so the last group can form the same pair
    // as the others when it is emptied.
    ajouter(QString());

    // A group whose variables all went leaves its header between two empty lines.
    for (qsizetype i = liste.size() - 2; i >= 1; --i) {
        // The walk goes from the end back, so a removal does not shift the lines still to be
        // tested. It starts at size() - 2, which keeps i + 1 inside the list.
        if (liste.at(i).isEmpty() && liste.at(i + 1).isEmpty()) {
            // With "" at 4, a header at 5, "" at 6 and 7 and the next header at 8, i = 6 removes 5
            // to 7. The empty line at 4 then stands before the next header. The following test is
            // on 3 and 4, so that same line can also complete the pair of an emptied group just
            // before.
            liste.remove(i - 1, 3);
            i -= 2;  // the loop's own step makes it i - 3
        }
    }
    return liste;
}

// Takes all from the first "#" to the end of the line, so it works with tabs as well as with the
// spaces of the "#Detail#" line. A label must therefore hold no "#" itself. Headers and empty
// lines have none and give "".
QString jetonDeLigne(const QString& ligne)
{
    const qsizetype p = ligne.indexOf(QLatin1Char('#'));
    return p < 0 ? QString() : ligne.mid(p);
}

}
