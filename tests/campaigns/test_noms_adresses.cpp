// Names with particles and elisions, streets with articles, through every route that writes a
// recipient's name and address: the e-mail and SMS runs, the HTML and word-processing letters
// (envelopes and labels are word-processing templates), a letter filled from its recipient
// line, the phoning script, a letter from the company card, and the campaign's own recipient
// lines. Each route writes them as a person does; on both engines.
#include "DbTestSupport.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/LettresCampagne.h"
#include "campaigns/PhoningCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "templates/MergeHooks.h"
#include "templates/ModelesManager.h"
#include "templates/RemplacerTout.h"
#include "templates/RemplacerToutMailingLoad.h"

#include <functional>

using namespace orv;
using namespace orv::campagnes;

namespace {

struct Adressee {
    qint32 soc = 0, contact = 0;
    QString attendu;  // "first name surname|street|complement" as a letter writes them
};

class NomsAdresses : public test::EngineTest {
protected:
    Adressee fontaine, diaye;

    qint32 societe(const QString& adresse1, const QString& adresse2)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, Adresse2, CP, "
                                              "Ville) values ('Cabinet', 'CLIENTS', ?, ?, '35000', 'RENNES')"),
                               {adresse1, adresse2}));
        return qint32(db.lastInsertId());
    }
    qint32 contact(qint32 soc, const QString& prenom, const QString& nom)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email, Telephone) "
                                              "values (?, ?, ?, 'Gérante', 'x@cabinet.fr', '0299000000')"),
                               {soc, prenom, nom}));
        return qint32(db.lastInsertId());
    }

    void SetUp() override
    {
        test::EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        setOpenRetryDelays(0, 0);
        BaseCommune() = db;
        Clock::setFixed(QDateTime(QDate(2027, 3, 10), QTime(15, 0)));
        fontaine.soc = societe(QStringLiteral("IMPASSE DES ÉCOLES"), QStringLiteral("place de l'hôtel-de-ville"));
        fontaine.contact = contact(fontaine.soc, QStringLiteral("Marie-Hélène"), QStringLiteral("de La Fontaine"));
        fontaine.attendu = QStringLiteral("Marie-Hélène de La Fontaine|Impasse des Écoles|Place de l'Hôtel-de-Ville");
        diaye.soc = societe(QStringLiteral("12 rue de l'Église"), QString());
        diaye.contact = contact(diaye.soc, QStringLiteral("Bob"), QStringLiteral("N'Diaye-Roué"));
        diaye.attendu = QStringLiteral("Bob N'Diaye-Roué|12 Rue de l'Église|");
    }
    void TearDown() override
    {
        mergeWindows().companyCardControls = nullptr;
        BaseCommune().close();
        Clock::useSystem();
        state().reset();
        test::EngineTest::TearDown();
    }

    // The letter campaign's recipient tree, every contact ticked.
    void arbreCourrier(MemoryTreeNodes& t)
    {
        ASSERT_TRUE(construireArbreSelection(db, t, TypeCourrier, QString(), false));
        for (int i = 1; i <= t.count(); ++i)
            t.setChecked(t.keyAt(i), true);
    }
    // The recipient's line: the tree of a campaign not saved yet shows it without its contact,
    // that of a saved one as its event holds it, "[contact]" after.
    QString ligne(const Adressee& d, bool avecContact)
    {
        MemoryTreeNodes arbre;
        arbreCourrier(arbre);
        const QString texte = arbre.text(cleDestinataire(d.soc, d.contact));
        return avecContact ? ligneDestinataire(texte, d.contact) : texte;
    }
    // The word-processing letter printed for `d` (an envelope or a label is such a template).
    QString lettreTraitementTexte(const Adressee& d, bool avecContact)
    {
        platform::TextControl modele, lettre, brouillon;
        for (const char* champ : {"prenom", "nom", "adresse1", "adresse2"}) {
            modele.setSelStart(-1);
            InsertFieldTo(modele, QString::fromLatin1(champ), false);
            modele.setSelStart(-1);
            modele.setSelText(QString::fromLatin1(champ == std::string_view("prenom") ? " " : "|"));
        }
        MemoryTreeNodes un;
        un.add(QString(), QStringLiteral("k"), ligne(d, avecContact));
        un.setChecked(QStringLiteral("k"), true);
        QString texte;
        imprimerLettresSurImprimante(un, modele, lettre, brouillon, {}, [&](platform::TextControl& tx) {
            texte = tx.text();
            return PrintOutcome::Printed;
        });
        texte.chop(1);
        return texte;
    }
    QString lettreHtmlDeLigne(const Adressee& d, const QString& corps, bool avecContact)
    {
        return lettreHtml(corps, lireLigneLettre(ligne(d, avecContact)), fusionProgramme());
    }
};

}  // namespace

TEST_P(NomsAdresses, EveryRouteWritesParticlesArticlesAndElisionsAsAPersonDoes)
{
    const QString corps = QStringLiteral("#prenom# #nom#|#adresse1#|#adresse2#");
    const std::pair<const char*, std::function<QString(const Adressee&)>> routes[] = {
        {"e-mail", [&](const Adressee& d) {
             return RemplacerTout(RemplacerToutMailingLoad(corps, 0, 0, false), d.soc, d.contact, 0, 0, 0, false,
                                  MergeForm::Plain);
         }},
        {"SMS", [&](const Adressee& d) { return RemplacerTout(corps, -1, d.contact, 0, 0, 0, false, MergeForm::Plain); }},
        {"lettre HTML", [&](const Adressee& d) { return lettreHtmlDeLigne(d, corps, true); }},
        {"lettre HTML d'une campagne pas encore enregistrée", [&](const Adressee& d) { return lettreHtmlDeLigne(d, corps, false); }},
        {"lettre traitement de texte", [&](const Adressee& d) { return lettreTraitementTexte(d, true); }},
        {"étiquette d'une campagne pas encore enregistrée", [&](const Adressee& d) { return lettreTraitementTexte(d, false); }},
        {"phoning", [&](const Adressee& d) {
             PhoningCampagne ph;
             ph.NumSocDestinataire = d.soc;
             ph.NumContactDestinataire = d.contact;
             return ph.fusionnerScript(db, RemplacerToutMailingLoad(corps, 0, 0, false));
         }},
        {"courrier de la fiche société", [&](const Adressee& d) {
             // The company card shows the addressee's company: its fields as the card holds them.
             Recordset rs = db.openRecordset(QStringLiteral("select Adresse1, Adresse2 from Societes where Num = ?"), {d.soc});
             const QList<ControlText> champs{{QStringLiteral("Adresse1"), rs.text(QStringLiteral("Adresse1"))},
                                             {QStringLiteral("Adresse2"), rs.text(QStringLiteral("Adresse2"))}};
             rs.Close();
             mergeWindows().companyCardControls = [champs] { return champs; };
             state().setField(QStringLiteral("FormProspect.Num"), QString::number(d.soc));
             const QString r = RemplacerTout(corps, d.soc, d.contact, 0, 0, 0, false, MergeForm::Plain);
             mergeWindows().companyCardControls = nullptr;
             state().setField(QStringLiteral("FormProspect.Num"), QString());
             return r;
         }},
    };
    for (const auto& [route, fusion] : routes)
        for (const Adressee* d : {&fontaine, &diaye})
            EXPECT_EQ(fusion(*d), d->attendu) << route;
}

// The campaign's recipient lines, in its events and in the tree of the saved campaign, keep
// the apostrophes of the names and streets.
TEST_P(NomsAdresses, RecipientLinesKeepTheirApostrophes)
{
    MemoryTreeNodes t;
    arbreCourrier(t);
    DemandeCreation d{QString(), QStringLiteral("Lettre"), TypeCourrier, QStringLiteral("Courrier"), QString(),
                      QStringLiteral("Claire Martin")};
    d.nbDestinataires = QString::number(compterDestinataires(t));
    const ResultatCreation r = CreerCampagne(db, t, d);
    ASSERT_TRUE(r.numCampagne);
    const QString detail = db.scalar(QStringLiteral("select Detail from Evenements where NumSoc = ?"), {diaye.soc}).toString();
    EXPECT_TRUE(detail.contains(QStringLiteral("Bob N'Diaye-Roué, Gérante (12 rue de l'Église - ")))
        << detail.toStdString();
    MemoryTreeNodes campagne;
    ASSERT_TRUE(construireArbreCampagne(db, campagne, *r.numCampagne, QStringLiteral("Courrier"), Clock::today()));
    QStringList lignes;
    for (int i = 1; i <= campagne.count(); ++i)
        lignes << campagne.text(campagne.keyAt(i));
    EXPECT_TRUE(lignes.join(u'\n').contains(QStringLiteral("N'Diaye-Roué"))) << lignes.join(u'\n').toStdString();
    EXPECT_TRUE(lignes.join(u'\n').contains(QStringLiteral("place de l'hôtel-de-ville"))) << lignes.join(u'\n').toStdString();
}

ORV_BOTH_ENGINES(NomsAdresses);
