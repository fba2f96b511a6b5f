// A candidate entering a selection group, through to the mailbox: the group's template is
// prepared for the compose window, which here is a test window that merges the template the
// way the compose window does (RemplacerTout on its company and contact) and sends it at once
// by EnvoyerEmail to the tests' SMTP receiver. A candidate-side and a contact-side template
// each reach their own address, with the candidate's and the vacancy's tokens filled.
#include "RecepteurSmtp.h"
#include "CarteAOTestSupport.h"
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "database/SharedDatabase.h"
#include "mail/Composition.h"
#include "mail/EnvoyerEmail.h"
#include "platform/MimeMessage.h"
#include "shared/Clock.h"
#include "shared/FormCVFields.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "templates/RemplacerTout.h"
#include "vacancies/MailsGroupeAO.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <QFile>
#include <algorithm>
#include <unistd.h>

using namespace orv;

namespace {

// Sends group mails end to end on a prepared database and reads them back from the receiver's mail
// folder. SetUp stores one candidate, one vacancy and two templates, then replaces the compose
// window's two hooks. The test calls PreparerMailCategorie or PreparerMailCategorieAO; the ouvrir
// hook keeps the company, contact and address in fenetre, and the AfficherModele hook merges the
// template for them, sends it and adds the result to envois. The test then compares what recus
// finds in the address's folder. Program state, the common database and the hooks are shared, so
// they must be set before the first call.
class MailsGroupeSmtp : public test::CarteAOEngineFixture {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip or a fatal failure inside the base SetUp only leaves that function, so it has to
        // be checked here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        if (qEnvironmentVariable("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
            GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
        preparerCarteAO(QStringLiteral("mailsgroupe"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        ProgramState& st = state();
        if (GetParam() == Engine::MySQL) {
            // With MariaDB the connection text goes into the settings and the connection file is
            // written too; TearDown removes that file.
            st.setSetting(QStringLiteral("ODBCconnexion"), test::mysqlConnectionText(pooled->name()));
            QFile f(connexionOdbcFilePath());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("x\r\n");
        } else {
            // Chemin receives the folder, not the file: for /tmp/t/base.db it becomes /tmp/t.
            st.Chemin = QFileInfo(sqlitePath).absolutePath();
        }
        BaseCommune() = db;
        test::reglerEnvoiVersRecepteur();
        // Entries are separated by a bar, each a group name, a semicolon and a template name.
        // Pressentis has no template, which the end of the test relies on. The entry for CV
        // Présentés ends with a line break, and its template must still be found.
        st.setSetting(QStringLiteral("ListeGroupes"),
                      QStringLiteral("Pressentis;|Rejetés;Cand - Rejet|CV Présentés;Prospect - Proposition de CV\r\n|;"));
        ecouterMessagesCarteAO();

        // Addresses of this run only: the receiver keeps what earlier runs sent.
        const QString suffixe = QStringLiteral("-%1-%2@exemple.test").arg(::getpid()).arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
        // Both addresses share the suffix and differ only in their first part, so the two sides
        // never land in the same mail folder.
        candidat = QStringLiteral("claire") + suffixe;
        client = QStringLiteral("lise") + suffixe;
        // Company 3 is the vacancy's client. Company 40 stands for the candidate as a private
        // person, and contact 41 under it holds the candidate's address.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (3, 'Boulangerie Martin'), "
                                              "(40, 'PARTICULIER Claire Dubois')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Email) values "
                                              "(8, 3, 'Lise', 'Roux', ?), (41, 40, 'Claire', 'DUBOIS', ?)"),
                               {client, candidat}));
        // Candidate 7 has no address in this row; it leads to contact 41 of company 40, where the
        // address is.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Num, NumSoc, NumContact, Nom, Prenom) values "
                                              "(7, 40, 41, 'DUBOIS', 'Claire')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "Utilisateur) values (12, 3, 8, 'AO-12', 'Comptable', 'Ouvert', 'Anne')")));
        // The names must match those in ListeGroupes exactly. Subjects carry tokens as well as
        // bodies, so both merges are tested.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values "
                                              "('Cand - Rejet', '0', 'Votre candidature : #FonctionAO#', ?), "
                                              "('Prospect - Proposition de CV', '0', 'Candidat pour #ReferenceAO#', ?)"),
                               {QStringLiteral("<p>Bonjour #PrenomCV# #NomCV#, le poste #FonctionAO# (#ReferenceAO#) chez "
                                               "#RaisonSocialeAO# est pourvu.</p>"),
                                QStringLiteral("<p>Nous vous proposons #PrenomCV# #NomCV# pour le poste #FonctionAO# "
                                               "(#ReferenceAO#).</p>")}));

        // The candidate screen is on screen; showing a candidate makes it the one shown.
        st.setField(fields::FormCV::Window + QStringLiteral(".Visible"), true);
        // The merge below is given only a company and a contact, with zeros for the other numbers,
        // so the candidate shown is recorded in the program state.
        crochetsClicsAO().AfficherItem = [](qint64 n) {
            state().setField(QStringLiteral("FormCV.Num"), QString::number(n));
        };
        // The test compose window: its three fields, then the template merged for them and sent.
        composeWindow().ouvrir = [this](const ComposeFields& c) {
            // Reset at each opening, so a field the caller leaves unset cannot keep the value of
            // the previous mail.
            fenetre = {QStringLiteral("-1"), QStringLiteral("-1"), QString()};
            if (c.NumSoc)
                fenetre.numSoc = *c.NumSoc;
            if (c.NumContact)
                fenetre.numContact = *c.NumContact;
            if (c.Destinataire)
                fenetre.destinataire = *c.Destinataire;
        };
        composeWindow().AfficherModele = [this](const QString& nom) {
            const std::optional<composition::Modele> m = composition::lireModele(nom);
            // An unknown template returns before any send, so envois stays empty and the test's
            // check on it fails.
            if (!m)
                return false;
            const qint32 soc = fenetre.numSoc.toInt();
            const qint32 contact = fenetre.numContact.toInt();
            // The subject is merged as plain text, while the body takes the default form because
            // it is HTML.
            const QString sujet = RemplacerTout(m->Sujet, soc, contact, 0, 0, 0, true, MergeForm::Plain);
            const QString corps = RemplacerTout(m->Contenu, soc, contact, 0, 0, 0, true);
            envois << EnvoyerEmail(QStringLiteral("Cabinet Orvelle<cabinet@exemple.test>"), fenetre.destinataire, QString(),
                                   QString(), sujet, QString(), corps, QString());
            return true;
        };
    }
    void TearDown() override
    {
        // TearDown also runs after SetUp has skipped, so the file is removed only if the card was
        // really prepared.
        if (carteAOPreparee())
            QFile::remove(connexionOdbcFilePath());
        EnregCommun().Close();
        Clock::useSystem();
        fermerCarteAO();
        // The base class goes last, the reverse of SetUp, once everything that was set on top of
        // it has been undone.
        test::EngineTest::TearDown();
    }
    // The messages the receiver filed for an address, oldest first.
    struct Recu {
        QString sujet, html;
    };
    static QList<Recu> recus(const QString& adresse)
    {
        QList<Recu> l;
        // One folder per address, named in lower case. If nothing was ever received the folder is
        // missing, the listing is empty and so is the result.
        const QDir d(QDir(qEnvironmentVariable("ORV_TEST_SMTP_MAILROOT")).filePath(adresse.toLower()));
        QStringList noms = d.entryList({QStringLiteral("*.eml")}, QDir::Files);
        std::sort(noms.begin(), noms.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
        for (const QString& n : noms) {
            platform::MimeMessage m;
            // A file that cannot be loaded is left out, so the count comes out short and the
            // test's size check fails.
            if (m.loadFile(d.filePath(n)))
                l.append({m.subject(), m.html()});
        }
        return l;
    }

    struct Fenetre {
        QString numSoc, numContact, destinataire;
    } fenetre;
    // One entry per send attempt, holding what EnvoyerEmail returned.
    QList<bool> envois;
    QString candidat, client;
};

}  // namespace

// Runs both groups by both routes. The receiver keeps every message, so the expected counts grow
// over the cases: candidate 1, client 1, candidate 2, client 2.
TEST_P(MailsGroupeSmtp, EachSideReachesItsAddressWithTheTokensFilled)
{
    struct Cas {
        const char* groupe;
        bool arbre;           // the candidate screen's vacancy tree, else the card and the group menus
        bool versClient;      // the vacancy's contact, else the candidate
        const char* sujet;
        const char* corps;
    };
    const Cas cas[] = {
        {"Rejetés", false, false, "Votre candidature : Comptable", "Bonjour Claire DUBOIS, le poste Comptable (AO-12) chez Boulangerie Martin est pourvu."},
        {"CV Présentés", false, true, "Candidat pour AO-12",
         "Nous vous proposons Claire DUBOIS pour le poste Comptable (AO-12)."},
        {"Rejetés", true, false, "Votre candidature : Comptable", "Bonjour Claire DUBOIS, le poste Comptable (AO-12) chez Boulangerie Martin est pourvu."},
        {"CV Présentés", true, true, "Candidat pour AO-12",
         "Nous vous proposons Claire DUBOIS pour le poste Comptable (AO-12)."},
    };
    int attenduCandidat = 0, attenduClient = 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.groupe) + (c.arbre ? " (arbre)" : " (fiche)"));
        // The main window's current vacancy; the candidate screen shows nobody yet.
        state().setField(fields::Principale::NumAO, QStringLiteral("12"));
        // Emptied before each case, so a candidate left by the previous one cannot fill the
        // tokens.
        state().setField(QStringLiteral("FormCV.Num"), QString());
        envois.clear();
        // The tree route passes vacancy 12 itself; the other passes only the candidate and the
        // group, and depends on the current vacancy set above.
        if (c.arbre)
            PreparerMailCategorieAO(7, QString::fromUtf8(c.groupe), 12);
        else
            PreparerMailCategorie(7, QString::fromUtf8(c.groupe));
        // Exactly one send, and a successful one: no send, two sends or a refused one all stop the
        // test before the folder is read.
        ASSERT_EQ(envois, QList<bool>{true});
        (c.versClient ? attenduClient : attenduCandidat) += 1;
        const QList<Recu> recu = recus(c.versClient ? client : candidat);
        ASSERT_EQ(recu.size(), c.versClient ? attenduClient : attenduCandidat);
        EXPECT_EQ(recu.last().sujet, QString::fromUtf8(c.sujet));
        EXPECT_TRUE(recu.last().html.contains(QString::fromUtf8(c.corps))) << recu.last().html.toStdString();
        // Every token in the two templates ends in CV# or AO#, so either ending left in the body
        // means one was not replaced.
        EXPECT_FALSE(recu.last().html.contains(QStringLiteral("CV#")) || recu.last().html.contains(QStringLiteral("AO#")))
            << recu.last().html.toStdString();
    }
    // A group without a template sends nothing.
    envois.clear();
    // envois was just cleared, so an empty list speaks for this call alone, and both folders must
    // still hold the two messages from the loop.
    PreparerMailCategorie(7, QStringLiteral("Pressentis"));
    EXPECT_TRUE(envois.isEmpty());
    EXPECT_EQ(recus(candidat).size(), 2);
    EXPECT_EQ(recus(client).size(), 2);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A TEST_P body runs only for the parameters it is instantiated with; GetParam() in SetUp then
// picks the matching database settings.
ORV_BOTH_ENGINES(MailsGroupeSmtp);
