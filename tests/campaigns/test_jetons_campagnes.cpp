// The addressee's tokens of the master list, each alone in a template, merged the way each
// kind of campaign merges its text (the window's pick, then the run or the phoning panel for
// one recipient), with a candidate shown on the candidate card and a candidate token in the
// template, as when a recruiter presents a candidate: every token gives the recipient's own
// field, on both engines.
#include "DbTestSupport.h"

#include "campaigns/LettresCampagne.h"
#include "campaigns/PhoningCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/ProgramState.h"
#include "templates/ListeVariablesFusion.h"
#include "templates/RemplacerTout.h"
#include "templates/RemplacerToutMailingLoad.h"

#include <functional>
#include <string_view>

using namespace orv;
using namespace orv::campagnes;

namespace {

class JetonsCampagnes : public test::EngineTest {
protected:
    qint32 soc = 0, contact = 0;

    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        setOpenRetryDelays(0, 0);
        BaseCommune() = db;
        Clock::setFixed(QDateTime(QDate(2027, 3, 10), QTime(15, 0)));
        ASSERT_TRUE(db.execute(
            QStringLiteral("insert into Societes (RaisonSociale, StatutJuridique, Adresse1, Adresse2, CP, Ville, Pays, "
                           "Telephone, Fax, Email, SiteWeb, APE, Siret, CA, Effectif, MaisonMere, NomContact, DateClient, "
                           "Free1, Free2, Free3, Free4, Free5, Free6) values ('Acme et Fils', 'SAS', '12 RUE DE L''ÉGLISE', "
                           "'BÂTIMENT B', '69002', 'LYON', 'France', '0478000000', '0478000009', 'contact@acme.fr', "
                           "'www.acme.fr', '7022Z', '98765432100019', 1200000, 45, 'Groupe Acme', 'Accueil', ?, "
                           "'L1', 'L2', 'L3', 'L4', 5, 6)"),
            {QDateTime(QDate(2024, 5, 6), QTime(0, 0))}));
        soc = qint32(db.lastInsertId());
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Service, Telephone, "
                                              "Mobile, Email, Remarques) values (?, 'LEMAÎTRE-DUPRÉ', 'Hélène', "
                                              "'Directrice des achats', 'ACHATS GROUPE', '0478000001', '0611223344', "
                                              "'h.lemaitre@acme.fr', ';Rappeler en mai')"),
                               {soc}));
        contact = qint32(db.lastInsertId());
        // The candidate the recruiter presents, shown on the candidate card.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Telephone) values ('PARTICULIER Marc Petit', '0100000000')")));
        const qint64 socCand = db.lastInsertId();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, 'PETIT', 'Marc', 'marc@petit.fr')"),
                               {socCand}));
        const qint64 contCand = db.lastInsertId();
        // Its row has columns of the same names as the recipient's: Nom, Prenom, CP, Fonction…
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Sexe, Fonction, CP, "
                                              "StatutJuridique, Free1, Free4) values (?, ?, 'PETIT', 'Marc', 'M', "
                                              "'Comptable', '75011', 'CDI', 'C1', 'C4')"),
                               {socCand, contCand}));
        ProgramState& s = state();
        s.setField(fields::FormCV::Visible, true);
        s.setField(fields::FormCV::Num, QString::number(db.lastInsertId()));
        s.setField(fields::FormCV::NumSoc, QString::number(socCand));
        s.setField(fields::FormCV::NumContact, QString::number(contCand));
        s.setSetting(QStringLiteral("Telephone"), QStringLiteral("0145678900"));
    }
    void TearDown() override
    {
        BaseCommune().close();
        Clock::useSystem();
        state().reset();
        test::EngineTest::TearDown();
    }

    // The phoning panel on this recipient, as the campaign's event names it.
    QString phoning(const QString& corps)
    {
        PhoningCampagne ph;
        ph.NumSocDestinataire = soc;
        ph.NumContactDestinataire = contact;
        ph.PrenomDestinataire = QStringLiteral("Helene");  // the line's word, as the panel reads it
        return ph.fusionnerScript(db, corps);
    }
};

}  // namespace

TEST_P(JetonsCampagnes, EveryAddresseeTokenGivesTheRecipientsFieldOnEachKind)
{
    // Each kind: the pick's merge, then what the run, the letters or the phoning panel do.
    const std::pair<const char*, std::function<QString(const QString&)>> genres[] = {
        {"e-mail", [&](const QString& t) {
             return RemplacerTout(RemplacerToutMailingLoad(t, 0, 0, false), soc, contact, 0, 0, 0, false, MergeForm::Plain);
         }},
        // The SMS run merges the template itself, for the contact of the line.
        {"SMS", [&](const QString& t) { return RemplacerTout(t, -1, contact, 0, 0, 0, false, MergeForm::Plain); }},
        {"courrier", [&](const QString& t) { return fusionProgramme()(RemplacerToutMailingLoad(t, 0, 0, false), contact); }},
        {"phoning", [&](const QString& t) { return phoning(RemplacerToutMailingLoad(t, 0, 0, false)); }},
    };
    const std::pair<const char*, const char*> jetons[] = {
        {"#raisonsociale#", "Acme et Fils"},
        {"#titrecourt#", "Mme"},
        {"#titre#", "Madame"},
        {"#titrelong#", "Madame"},
        {"#nom#", "Lemaître-Dupré"},
        {"#nommaj#", "LEMAÎTRE-DUPRÉ"},
        {"#prenom#", "Hélène"},
        {"#Prenom#", "Hélène"},
        {"#Prénom#", "Hélène"},
        {"#fonction#", "Directrice des achats"},
        {"#adresse1#", "12 Rue de l'Église"},
        {"#adresse2#", "Bâtiment B"},
        {"#cp#", "69002"},
        {"#ville#", "LYON"},
        {"#pays#", "France"},
        {"#email#", "h.lemaitre@acme.fr"},
        {"#Email#", "h.lemaitre@acme.fr"},
        {"#telephone#", "0478000001"},
        {"#mobile#", "0611223344"},
        {"#siteweb#", "www.acme.fr"},
        {"#siren#", "987654321"},
        {"#siret#", "98765432100019"},
        {"#ape#", "7022Z"},
        {"#ca#", "1200000"},
        {"#dateclient#", "06/05/2024"},
        {"#effectif#", "45"},
        {"#fax#", "0478000009"},
        {"#maisonmere#", "Groupe Acme"},
        {"#nomcontact#", "Accueil"},
        {"#statutjuridique#", "SAS"},
        {"#free1#", "L1"},
        {"#free4#", "L4"},
        {"#free6#", "6"},
        {"#servicecont#", "Achats Groupe"},
        {"#remarquescont#", "Rappeler en mai"},
    };
    for (const auto& [genre, fusion] : genres) {
        for (auto [jeton, valeur] : jetons) {
            SCOPED_TRACE(std::string(genre) + " " + jeton);
            // "#NomCV#" opens the candidate part of the pick: the candidate shown must not take
            // the recipient's place.
            const QString t = QStringLiteral("[") + QString::fromUtf8(jeton) + QStringLiteral("] #NomCV#");
            // Said aloud, the phoning script's long civility is in small letters.
            const QString attendu = std::string_view(genre) == "phoning" && std::string_view(jeton) == "#titrelong#"
                                        ? QStringLiteral("madame")
                                        : QString::fromUtf8(valeur);
            EXPECT_EQ(fusion(t), QStringLiteral("[") + attendu + QStringLiteral("] PETIT"));
        }
        // The phoning script of the report: civility and surname of the one called.
        EXPECT_EQ(fusion(QStringLiteral("Bonjour #titrecourt# #nom#,")), QStringLiteral("Bonjour Mme Lemaître-Dupré,"))
            << genre;
    }
    // Every token of the list's addressee group is in the table above.
    int groupe = 0;
    for (const QString& t : mergeTokens())
        groupe += jetonDestinataire(t) ? 1 : 0;
    EXPECT_EQ(groupe, 36);
}

// A line whose contact is gone: the words of the line and the company's first contact, as
// before the contact rows were read.
TEST_P(JetonsCampagnes, APhoningLineWithoutItsContactUsesItsWords)
{
    PhoningCampagne ph;
    ph.NumSocDestinataire = soc;
    ph.NumContactDestinataire = 999999;
    ph.NomDestinataire = QStringLiteral("Roux");
    ph.PrenomDestinataire = QStringLiteral("Anne");
    EXPECT_EQ(ph.fusionnerScript(db, QStringLiteral("Bonjour #titrelong# #prenom# #nom# de #raisonsociale#")),
              QStringLiteral("Bonjour madame Anne Roux de Acme et Fils"));
}

ORV_BOTH_ENGINES(JetonsCampagnes);
