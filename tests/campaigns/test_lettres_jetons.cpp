// A word-processing letter whose template holds the merge's tokens typed as text ("#Prenom#
// #Nom#", "#nommaj#" read from the editor's list of variables): every route that makes a
// letter fills them as the e-mail of the same template does, for a candidate and for a
// client's contact: the editor's letter from the candidate card and from the company card
// (what the screen, the preview and the printer show), its PDF, the letter and document
// window, and a letter campaign on the printer. On both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"
#include "../templates/VueMemoire.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/DocumentCourrier.h"
#include "campaigns/LettresCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "database/SharedDatabase.h"
#include "platform/TextControl.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/TreeNodes.h"
#include "templates/GestionModeles.h"
#include "templates/MergeHooks.h"
#include "templates/RemplacerTout.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <functional>

using namespace orv;
using namespace orv::campagnes;

namespace {

// The tokens of the table, in the template as a person types them.
const char* const kJetons[] = {"#Prenom#",  "#Nom#",   "#nommaj#", "#titrelong#", "#titrecourt#", "#ville#",
                               "#cp#",      "#adresse1#", "#email#", "#fonction#",  "#date#",       "#monnom#",
                               // No token of the merge: it stays as typed on every route.
                               "#vendredi#"};

struct Personne {
    const char* qui;
    qint32 soc = 0, contact = 0, cv = 0;
    QString attendu;  // the e-mail route's values, one a token, joined by "|"
};

class LettresJetons : public test::EngineTest {
protected:
    Personne candidat{"candidat", 0, 0, 0, {}}, client{"contact d'un client", 0, 0, 0, {}};
    platform::TextControl modele;

    qint32 inserer(const QString& sql, const QVariantList& valeurs)
    {
        EXPECT_TRUE(db.execute(sql, valeurs)) << db.lastError().description.toStdString();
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
        state().Chemin = test::freshFolder(QStringLiteral("donnees"));
        state().Utilisateur = QStringLiteral("Claire Martin");
        state().setSetting(QStringLiteral("MonNom"), QStringLiteral("Martin"));

        candidat.soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville) values "
                                              "('PARTICULIER Océane GIRARD', 'CANDIDATS', '7 allée des Pins', '35000', 'Rennes')"),
                               {});
        candidat.contact = inserer(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Fonction) values "
                                                  "(?, 'GIRARD', 'Océane', 'oceane.girard@exemple.fr', 'Comptable')"),
                                   {candidat.soc});
        candidat.cv = inserer(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Sexe, Fonction, CP, ContenuCV) "
                                             "values (?, ?, 'GIRARD', 'Océane', 'F', 'Comptable', '35000', ?)"),
                              {candidat.soc, candidat.contact, QStringLiteral("Comptable|||||||Océane GIRARD|Océane GIRARD")});
        client.soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville) values "
                                            "('Cabinet Roy', 'CLIENTS', '12 rue de l''Église', '69002', 'Lyon')"),
                             {});
        client.contact = inserer(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Fonction, Remarques) values "
                                                "(?, 'ROY', 'Marc', 'marc.roy@cabinet-roy.fr', 'Gérant', 'M.;')"),
                                 {client.soc});

        // The candidate card shows the candidate, as when its letter button is clicked.
        state().setField(QStringLiteral("FormCV.Num"), QString::number(candidat.cv));
        state().setField(QStringLiteral("FormCV.NumSoc"), QString::number(candidat.soc));
        state().setField(QStringLiteral("FormCV.NumContact"), QString::number(candidat.contact));

        QStringList jetons;
        for (const char* j : kJetons)
            jetons << QString::fromLatin1(j);
        const QString corps = jetons.join(u'|');
        modele.setSelText(corps);
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values "
                                              "('Convocation entretien', '4', 'Convocation', ?)"),
                               {QString::fromUtf8(modele.saveToMemory(platform::TextControl::Rtf))}));
        // What the compose window sends for the same text and the same person.
        for (Personne* d : {&candidat, &client})
            d->attendu = RemplacerTout(corps, d->soc, d->contact, 0, 0, 0, true, MergeForm::Plain);
    }
    void TearDown() override
    {
        BaseCommune().close();
        Clock::useSystem();
        state().reset();
        test::EngineTest::TearDown();
    }

    // The editor's letter as a person opens it from a card: a blank letter for the person,
    // the template picked in the list.
    QString lettreEditeur(const Personne& d, QString* pdf = nullptr)
    {
        test::VueMemoire vue;
        MemoryTreeNodes arbre;
        GestionModeles g(vue, arbre);
        g.GenerateNewEmptyDoc(d.soc, d.contact, d.cv, QString(), 0, QStringLiteral("Courrier ") + QString::fromUtf8(d.qui));
        g.clicListeGen(QStringLiteral("Convocation entretien"));
        if (pdf)
            *pdf = g.ImgSavePdf();
        return g.tx().text();
    }
};

QString texteDuPdf(const QString& pdf)
{
    const QString outil = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (outil.isEmpty() || pdf.isEmpty())
        return QStringLiteral("(pas de PDF lisible : %1)").arg(pdf);
    QProcess p;
    p.start(outil, {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    // The text as the PDF draws it: the reader sets a blank where a glyph stands apart.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified().replace(QStringLiteral("| "), QStringLiteral("|"));
}

}  // namespace

TEST_P(LettresJetons, EveryLetterRouteFillsTheTypedTokensAsTheEmailDoes)
{
    // The e-mail's values are a person's, not tokens: the table is worth comparing with.
    EXPECT_EQ(candidat.attendu, QStringLiteral("Océane|Girard|GIRARD|Madame|Mme|Rennes|35000|7 Allée des Pins|"
                                               "oceane.girard@exemple.fr|Comptable|10/03/2027|Martin|#vendredi#"));
    EXPECT_EQ(client.attendu, QStringLiteral("Marc|Roy|ROY|Monsieur|M.|Lyon|69002|12 Rue de l'Église|"
                                             "marc.roy@cabinet-roy.fr|Gérant|10/03/2027|Martin|#vendredi#"));

    const std::pair<const char*, std::function<QString(const Personne&)>> routes[] = {
        {"lettre de l'éditeur (écran, aperçu, impression)", [&](const Personne& d) { return lettreEditeur(d); }},
        {"PDF de la lettre", [&](const Personne& d) {
             QString pdf;
             lettreEditeur(d, &pdf);
             return texteDuPdf(pdf);
         }},
        {"fenêtre de lettre et document", [&](const Personne& d) {
             platform::TextControl tx, brouillon, scratch;
             SourceDocument s;
             s.nomModele = QStringLiteral("Convocation entretien");
             s.numSoc = d.soc;
             s.numContact = d.contact;
             s.numCV = d.cv;
             EXPECT_EQ(chargerModeleDocument(db, s, tx, brouillon, scratch), 4);
             return tx.text();
         }},
        {"campagne de lettres", [&](const Personne& d) {
             MemoryTreeNodes arbre;
             EXPECT_TRUE(construireArbreSelection(db, arbre, TypeCourrier, QString(), false));
             MemoryTreeNodes un;
             un.add(QString(), QStringLiteral("k"), ligneDestinataire(arbre.text(cleDestinataire(d.soc, d.contact)), d.contact));
             un.setChecked(QStringLiteral("k"), true);
             platform::TextControl lettre, brouillon;
             QString texte;
             imprimerLettresSurImprimante(un, modele, lettre, brouillon, {}, [&](platform::TextControl& tx) {
                 texte = tx.text();
                 return PrintOutcome::Printed;
             });
             return texte.trimmed();
         }},
    };
    for (const auto& [route, lettre] : routes)
        for (const Personne* d : {&candidat, &client})
            EXPECT_EQ(lettre(*d).trimmed(), d->attendu) << route << ", " << d->qui;
}

// A blank letter from the card is the person's own: neither the template nor the file name of
// the document made before (another candidate's) stays on it.
TEST_P(LettresJetons, ABlankLetterTakesNothingOfTheDocumentMadeBefore)
{
    test::VueMemoire vue;
    MemoryTreeNodes arbre;
    GestionModeles g(vue, arbre);
    g.ViewMode = 1;
    g.GenerateDoc(client.soc, client.contact, 0, QString(), 0, QStringLiteral("GAUTHIER Nicolas"),
                  QStringLiteral("<html><body>CV</body></html>"));
    ASSERT_EQ(vue.nomFichier, QStringLiteral("Brut GAUTHIER Nicolas 20270310"));
    g.GenerateNewEmptyDoc(candidat.soc, candidat.contact, candidat.cv, QString(), 0, QStringLiteral("Courrier GIRARD Océane"));
    EXPECT_EQ(vue.nomAffiche, QString());
    EXPECT_EQ(vue.nomFichier, QStringLiteral("Courrier GIRARD Océane 20270310"));
    EXPECT_TRUE(g.fNomModele.isEmpty());
    const QString pdf = g.ImgSavePdf();
    EXPECT_TRUE(pdf.endsWith(QStringLiteral("/Courrier GIRARD Océane 20270310.pdf"))) << pdf.toStdString();
    g.clicListeGen(QStringLiteral("Convocation entretien"));
    EXPECT_EQ(vue.nomAffiche, QStringLiteral("Convocation entretien"));
    EXPECT_EQ(vue.nomFichier, QStringLiteral("Convocation entretien Courrier GIRARD Océane 20270310"));
}

ORV_BOTH_ENGINES(LettresJetons);
