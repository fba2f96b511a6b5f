// Mails on entering a selection group, on both engines: the items of the group list (empty
// slots, case, line breaks, several items), the recipient side of each caller, the fields
// the compose window receives from the card and from the vacancy tree, and the requests
// handed in turn to a recording compose window.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "shared/ComposeWindow.h"
#include "shared/ProgramState.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/MailsGroupeAO.h"

using namespace orv;

namespace {

// Items are separated by "|", and within an item ";" separates the group from its template.
// "Pressentis;" therefore names a group with no template, and the bare ";" items at the end name
// neither.
const QString ListeGroupesDefaut = QStringLiteral(
    "Pressentis;|Rejetés;Cand - Rejet|Retenus;|Mise en réserve;Cand - Mise en réserve|Convoqués;Cand - Convocation|"
    "CV Présentés;Prospect - Proposition de CV|Candidats Présentés;|Candidats Placés;\r\n|;|;|;|;|;");

// Flattens one request into a line of text, so that a whole list of requests compares as a
// QStringList and a failure prints readably. Each expected string in the cases below follows this
// layout; a field added to the request stays unchecked until it is printed here.
QString texteDemande(const DemandeMailGroupe& d)
{
    // Keeps an unset optional apart from one holding an empty text: the first prints "(inchangé)",
    // the second prints nothing. The cases with a missing vacancy rest on this difference.
    auto o = [](const std::optional<QString>& v) { return v ? *v : QStringLiteral("(inchangé)"); };
    return QStringLiteral("%1 | soc %2 | contact %3 | %4 | principal %5%6")
        .arg(d.modele, o(d.numSoc), o(d.numContact), o(d.destinataire), o(d.numContactPrincipale),
             d.afficherCandidat ? QStringLiteral(" | candidat montré") : QString());
}

}

TEST(MailsGroupeListe, ItemsOfTheGroup)
{
    // An empty result has two causes here: the group exists but has no template, or, on the next
    // line, no item carries exactly that name.
    EXPECT_TRUE(modelesDuGroupe(ListeGroupesDefaut, QStringLiteral("Pressentis")).isEmpty());
    EXPECT_TRUE(modelesDuGroupe(ListeGroupesDefaut, QStringLiteral("rejetés")).isEmpty());  // case counts
    const auto r = modelesDuGroupe(ListeGroupesDefaut, QStringLiteral("Rejetés"));
    ASSERT_EQ(r.size(), 1);
    EXPECT_EQ(r[0].modele, QStringLiteral("Cand - Rejet"));
    // A three-character item is an empty slot even when it names a template.
    EXPECT_TRUE(modelesDuGroupe(QStringLiteral("A;B|Pressentis;"), QStringLiteral("A")).isEmpty());
    // Line breaks are taken out of the template name; two items of one group both count.
    const auto deux = modelesDuGroupe(QStringLiteral("Retenus;Cand -\r\n Retenu|Retenus;Prospect - Retenu\n"),
                                      QStringLiteral("Retenus"));
    ASSERT_EQ(deux.size(), 2);
    EXPECT_EQ(deux[0].modele, QStringLiteral("Cand - Retenu"));
    EXPECT_EQ(deux[1].modele, QStringLiteral("Prospect - Retenu"));
    // Each row gives a template and whether it goes to the contact from the card and from the
    // tree. The prefix "Prospect -" is matched with its case on the card but without it in the
    // tree, while "Suivi Entreprise" needs its exact case in both.
    struct { const char* modele; bool fiche; bool arbre; } cas[] = {
        {"Prospect - Proposition de CV", true, true},
        {"prospect - relance", false, true},
        {"Suivi Entreprise - bilan", true, true},
        {"Suivi entreprise - bilan", false, false},
        {"Cand - Rejet", false, false},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(modeleVersContact(QString::fromUtf8(c.modele), OrigineMailGroupe::Fiche), c.fiche) << c.modele;
        EXPECT_EQ(modeleVersContact(QString::fromUtf8(c.modele), OrigineMailGroupe::Arbre), c.arbre) << c.modele;
    }
}

// Fills the tables with a small chain of rows: a candidate leads to its own contact, a vacancy to
// the contact of another company, so the company number alone shows which side a request was
// addressed to.
class MailsGroupe : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip or a failed ASSERT in SetUp keeps the test body from running, so the bodies can
        // count on an open base and on the rows below.
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        ASSERT_FALSE(db.isNull());
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Nom, Prenom, Email) values "
                                              "(60, 40, 'MOREAU', 'Lise', 'lise@exemple.fr'), "
                                              "(70, 50, 'DUPONT', 'Marc', 'marc@dupont.fr'), (61, 41, 'SANSMAIL', 'Léo', '')")));
        // Candidate 7 leads to contact 60, who has an address; candidate 8 leads to 61, whose
        // address is empty and gives "SANSMAIL<>".
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom) values (7, 40, 60, 'MOREAU'), "
                                              "(8, 41, 61, 'SANSMAIL')")));
        // Vacancy 12 has contact 70, vacancy 13 has contact 0. Number 99 is left out of both CV
        // and AO, to stand for a missing row.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, Fonction) values "
                                              "(12, 50, 70, 'Comptable'), (13, 50, 0, 'Vendeur')")));
    }
    // Runs the preparation only, without opening a window, and returns one line per request in the
    // order in which they were prepared.
    QStringList demandes(OrigineMailGroupe o, qint64 cv, const char* groupe, const char* ao,
                         const QString& liste = ListeGroupesDefaut)
    {
        QStringList out;
        for (const DemandeMailGroupe& d : preparerMailsGroupe(db, o, cv, QString::fromUtf8(groupe), QString::fromUtf8(ao), liste))
            out << texteDemande(d);
        return out;
    }
};

TEST_P(MailsGroupe, RecipientsFromTheCardAndTheTree)
{
    using O = OrigineMailGroupe;
    // Two items for one group, the second with a lower-case "prospect", so that the card and the
    // tree choose different recipients from the same list.
    const QString listeMixte = QStringLiteral("Suivis;Cand - Suivi|Suivis;prospect - suivi");
    // For vacancy 12 the card writes "Marc DUPONT" and leaves the main contact at -1, while the
    // tree writes "DUPONT" and sets it to 70. Mails to the candidate come out alike from both
    // origins.
    struct { O origine; qint64 cv; const char* groupe; const char* ao; QString liste; QStringList attendu; } cas[] = {
        {O::Fiche, 7, "Pressentis", "12", ListeGroupesDefaut, {}},
        {O::Fiche, 7, "Rejetés", "12", ListeGroupesDefaut,
         {"Cand - Rejet | soc 40 | contact 60 | MOREAU<lise@exemple.fr> | principal 60"}},
        {O::Arbre, 8, "Rejetés", "12", ListeGroupesDefaut,
         {"Cand - Rejet | soc 41 | contact 61 | SANSMAIL<> | principal 61"}},
        {O::Fiche, 7, "CV Présentés", "12", ListeGroupesDefaut,
         {"Prospect - Proposition de CV | soc 50 | contact 70 | Marc DUPONT<marc@dupont.fr> | principal -1 | candidat montré"}},
        {O::Arbre, 7, "CV Présentés", "12", ListeGroupesDefaut,
         {"Prospect - Proposition de CV | soc 50 | contact 70 | DUPONT<marc@dupont.fr> | principal 70 | candidat montré"}},
        // A vacancy without contact.
        {O::Fiche, 7, "CV Présentés", "13", ListeGroupesDefaut,
         {"Prospect - Proposition de CV | soc 50 | contact 0 |  | principal -1 | candidat montré"}},
        {O::Arbre, 7, "CV Présentés", "13", ListeGroupesDefaut,
         {"Prospect - Proposition de CV | soc 50 | contact -1 |  | principal -1 | candidat montré"}},
        // A missing vacancy.
        {O::Fiche, 7, "CV Présentés", "99", ListeGroupesDefaut,
         {"Prospect - Proposition de CV | soc (inchangé) | contact (inchangé) | (inchangé) | principal -1 | candidat montré"}},
        {O::Arbre, 7, "CV Présentés", "99", ListeGroupesDefaut,
         {"Prospect - Proposition de CV | soc -1 | contact -1 |  | principal (inchangé) | candidat montré"}},
        // Lower-case "prospect -": the candidate from the card, the contact from the tree; both items in turn.
        {O::Fiche, 7, "Suivis", "12", listeMixte,
         {"Cand - Suivi | soc 40 | contact 60 | MOREAU<lise@exemple.fr> | principal 60",
          "prospect - suivi | soc 40 | contact 60 | MOREAU<lise@exemple.fr> | principal 60"}},
        {O::Arbre, 7, "Suivis", "12", listeMixte,
         {"Cand - Suivi | soc 40 | contact 60 | MOREAU<lise@exemple.fr> | principal 60",
          "prospect - suivi | soc 50 | contact 70 | DUPONT<marc@dupont.fr> | principal 70 | candidat montré"}},
        // A candidate that does not exist: the template still shows, the fields stay.
        {O::Fiche, 99, "Rejetés", "12", ListeGroupesDefaut,
         {"Cand - Rejet | soc (inchangé) | contact (inchangé) | (inchangé) | principal (inchangé)"}},
    };
    for (const auto& c : cas)
        EXPECT_EQ(demandes(c.origine, c.cv, c.groupe, c.ao, c.liste), c.attendu)
            << c.groupe << " " << c.ao << (c.origine == O::Fiche ? " fiche" : " arbre");
}

TEST_P(MailsGroupe, RequestsReachTheComposeWindowInTurn)
{
    // The compose window and the hook are global, and the lambdas below capture the local list by
    // reference. The old values must be back before this function returns, or later calls would
    // write to a list that is gone.
    const ComposeWindow ancien = composeWindow();
    const auto ancienAfficher = crochetsClicsAO().AfficherItem;
    QStringList appels;
    // An unset field is recorded as "?", so a request that leaves a field alone can't pass for one
    // that clears it.
    composeWindow().ouvrir = [&](const ComposeFields& f) {
        appels << QStringLiteral("ouvrir %1 %2 %3").arg(f.NumSoc.value_or(QStringLiteral("?")),
                                                      f.NumContact.value_or(QStringLiteral("?")),
                                                      f.Destinataire.value_or(QStringLiteral("?")));
    };
    composeWindow().AfficherModele = [&](const QString& m) {
        appels << QStringLiteral("modèle ") + m;
        return true;
    };
    crochetsClicsAO().AfficherItem = [&](qint64 n) { appels << QStringLiteral("cv %1").arg(n); };
    ouvrirMailsGroupe(preparerMailsGroupe(db, OrigineMailGroupe::Arbre, 7, QStringLiteral("Suivis"), QStringLiteral("12"),
                                          QStringLiteral("Suivis;Cand - Suivi|Suivis;Prospect - Suivi")),
                      7);
    // The order matters as much as the content: the first request is finished before the second
    // begins. "cv 7" belongs to the second, the mail to the contact, and comes before its window
    // opens; the mail to the candidate shows no card.
    EXPECT_EQ(appels, (QStringList{"ouvrir 40 60 MOREAU<lise@exemple.fr>", "modèle Cand - Suivi", "cv 7",
                                   "ouvrir 50 70 DUPONT<marc@dupont.fr>", "modèle Prospect - Suivi"}));
    // Each request writes its main contact in turn, so the 60 of the first has been replaced by
    // the 70 of the last.
    EXPECT_EQ(state().field(QStringLiteral("Principale.NumContact")).toString(), QStringLiteral("70"));
    composeWindow() = ancien;
    crochetsClicsAO().AfficherItem = ancienAfficher;
}

// The TEST_P bodies run only for a suite that is instantiated; the fixture reads the engine
// through GetParam().
ORV_BOTH_ENGINES(MailsGroupe);
