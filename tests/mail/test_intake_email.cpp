#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "MailTestSupport.h"
#include "mail/AnalyserDonnees.h"
#include "mail/MailBase.h"
#include "mail/MajBaseCourrier.h"
#include "platform/MimeMessage.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Logs.h"

using namespace orv;
using namespace orv::test;

class IntakeEmail : public MailEngineTest {
protected:
    qint64 candidature(const QString& de, const QString& sujet, const QList<PieceJointe>& pieces,
                       const QString& corps = QStringLiteral("Bonjour, veuillez trouver ma candidature."))
    {
        platform::MimeMessage m;
        EXPECT_TRUE(m.loadBytes(messageMime(de, QStringLiteral("recrutement@cabinet.fr"), sujet,
                                            QDateTime(QDate(2026, 12, 14), QTime(9, ++minute)), corps, pieces)));
        m.setUidl(QStringLiteral("c%1").arg(minute));
        return AnalyserDonnees(m, QString());
    }
    int minute = 0;
};

TEST_P(IntakeEmail, ApplicationBecomesACandidateWithItsEventAndMarker)
{
    const QByteArray cv = cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr"));
    const qint64 num = candidature(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("Candidature spontanee"),
                                   {{QStringLiteral("CV Julie Morel.pdf"), cv, "application/pdf"},
                                    {QStringLiteral("photo.jpg"), "jpg", "image/jpeg"},
                                    {QStringLiteral("AUTRE.PDF"),
                                     cvPdf(QStringLiteral("Paul"), QStringLiteral("Durand"), QStringLiteral("paul.durand@mail.fr")),
                                     "application/pdf"}});
    ASSERT_GT(num, 0);
    ASSERT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));
    IntegrationCVparEmail();
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
    const QString contenu = texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num});
    // One line per CV attachment, whatever the case of its name; the photo is passed over.
    EXPECT_EQ(contenu.count(QStringLiteral("CANDIDATURE TRAITEE -  ")), 2) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral(" Créé CV Julie Morel.pdf (Alice Martin)\r\n"))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral(" Créé AUTRE.PDF (Alice Martin)\r\n"))) << contenu.toStdString();
    const qint64 soc = db.scalar(QStringLiteral("Select NumSoc from CV where Nom = 'MOREL' or Nom = 'Morel'")).toLongLong();
    ASSERT_GT(soc, 0);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ? and Detail like 'Réception Email : *'"), {soc}), 1);
    EXPECT_EQ(texte(QStringLiteral("Select StatutCV from CV where NumSoc = ?"), {soc}), QStringLiteral("Brouillon - Cand. spontanées"));
    EXPECT_EQ(QDir(platform::privateTempFolder() + QStringLiteral("/tempfic")).entryList(QDir::Files).size(), 0);

    // Put back into the queue: the marker keeps its attachments from a second analysis.
    db.execute(QStringLiteral("Update Messages set Type = 'CAND' where Num = ?"), {num});
    IntegrationCVparEmail();
    EXPECT_EQ(texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num}), contenu);
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
}

// An application as it arrives: "CV comptable", a short body, the CV an OpenDocument file whose
// name says nothing (or in capitals). It is scored an application and its CV becomes the
// candidate.
TEST_P(IntakeEmail, AnApplicationWithAnOdtCvIsTaken)
{
    const QByteArray odt = readAll(dataFile(QStringLiteral("documents/cv_garnier.odt")));
    ASSERT_FALSE(odt.isEmpty());
    for (const char* nom : {"Marie Garnier.odt", "GARNIER.ODT"}) {
        SCOPED_TRACE(nom);
        const qint64 num = candidature(QStringLiteral("Marie Garnier <marie.garnier@exemple.fr>"), QStringLiteral("CV comptable"),
                                       {{QString::fromUtf8(nom), odt, "application/vnd.oasis.opendocument.text"}},
                                       QStringLiteral("Bonjour,\r\n\r\nci-joint mon CV.\r\n\r\nMarie Garnier"));
        ASSERT_GT(num, 0);
        ASSERT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));
        IntegrationCVparEmail();
        EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV where Nom = 'GARNIER'")), 1);
        EXPECT_TRUE(texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num})
                        .contains(QStringLiteral("CANDIDATURE TRAITEE -  ")));
    }
}

TEST_P(IntakeEmail, MissingRawMessageKeepsTheApplicationQueued)
{
    const qint64 num = candidature(QStringLiteral("a@b.fr"), QStringLiteral("Candidature"),
                                   {{QStringLiteral("cv.pdf"), "%PDF-1.4", "application/pdf"}});
    ASSERT_GT(num, 0);
    QFile::remove(mail::cheminEml(num));
    const qint64 avant = QFileInfo(errorLogPath(Clock::today())).size();
    IntegrationCVparEmail();
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));

    // Received by a workstation whose folder this one cannot reach: told once in French, not
    // logged again at every background run.
    IntegrationCVparEmail();
    IntegrationCVparEmail();
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));
    QFile log(errorLogPath(Clock::today()));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    log.seek(avant);
    const QString journal = QString::fromUtf8(log.readAll());
    EXPECT_EQ(journal.count(QStringLiteral("1 message reçu ne peut pas être intégré sur ce poste")), 1) << journal.toStdString();
    EXPECT_TRUE(journal.contains(QDir::toNativeSeparators(mail::dossierEmails())));
    EXPECT_FALSE(journal.contains(QStringLiteral("EML Introuvable")));
}

TEST_P(IntakeEmail, WalkEndsWithTheIntake)
{
    const qint64 num = candidature(QStringLiteral("Paul Durand <paul.durand@mail.fr>"), QStringLiteral("Candidature comptable"),
                                   {{QStringLiteral("cv-paul.pdf"), cvPdf(QStringLiteral("Paul"), QStringLiteral("Durand"),
                                                                          QStringLiteral("paul.durand@mail.fr")),
                                     "application/pdf"}});
    ASSERT_GT(num, 0);
    ASSERT_TRUE(MAJbaseCourrier());
    EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
}

// A copy of the program killed in the middle of the intake of an application (before its
// candidate is kept, or once it is and before the mail is marked): the next run gives the
// candidate one reception event for the mail, which carries its emoji, its kind of
// application as its status, and the mail one processing line.
TEST_P(IntakeEmail, AKillBetweenTheIntakesWritesLeavesOneReceptionEventPerMail)
{
    enum Moment { AvantLeCandidat, AvantLeMarquage };
    for (const Moment moment : {AvantLeCandidat, AvantLeMarquage}) {
        SCOPED_TRACE(moment == AvantLeCandidat ? "killed before its candidate is kept" : "killed before the mail is marked");
        db.execute(QStringLiteral("Delete from Messages"));
        db.execute(QStringLiteral("Delete from Evenements"));
        db.execute(QStringLiteral("Delete from CV"));
        db.execute(QStringLiteral("Delete from Contacts"));
        db.execute(QStringLiteral("Delete from Societes"));
        const qint64 num = candidature(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("Candidature spontanee"),
                                       {{QStringLiteral("CV Julie Morel.pdf"),
                                         cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"), QStringLiteral("julie.morel@mail.fr")),
                                         "application/pdf"}},
                                       QStringLiteral("Bonjour 👋, veuillez trouver ma candidature 🙂"));
        ASSERT_GT(num, 0);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Another copy of the program, on a connection of its own.
            Database propre;
            if (GetParam() == Engine::MySQL) {
                propre = Database::mysql(mysqlTarget(pooled->name()));
            } else {
                SqliteTarget t;
                t.path = sqlitePath;
                propre = Database::sqlite(t);
            }
            propre.open();
            setBaseIntegrationEmail(propre);
            assistImport().setDatabase(propre);
            if (moment == AvantLeCandidat)
                AssistImport::setAvantIndexation([] { ::_exit(9); });
            else
                setAvantMarquage([] { ::_exit(9); });
            IntegrationCVparEmail();
            ::_exit(0);
        }
        int fin = 0;
        ASSERT_EQ(::waitpid(pid, &fin, 0), pid);
        ASSERT_TRUE(WIFEXITED(fin));
        ASSERT_EQ(WEXITSTATUS(fin), 9) << "the copy never reached the moment";
        EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));

        IntegrationCVparEmail();
        EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QString());
        ASSERT_EQ(compter(QStringLiteral("Select count(*) from CV")), 1);
        const qint64 soc = db.scalar(QStringLiteral("Select NumSoc from CV")).toLongLong();
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ? and Detail like 'Réception Email : *'"), {soc}),
                  1);
        // The event carries the mail as its sender wrote it, emoji included.
        EXPECT_TRUE(texte(QStringLiteral("Select Detail from Evenements where NumSoc = ? and Detail like 'Réception Email : *'"), {soc})
                        .contains(QStringLiteral("Bonjour 👋, veuillez trouver ma candidature 🙂")));
        EXPECT_EQ(texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num}).count(QStringLiteral("CANDIDATURE TRAITEE")),
                  1);
        EXPECT_EQ(texte(QStringLiteral("Select StatutCV from CV")), QStringLiteral("Brouillon - Cand. spontanées"));
    }
}

// Applications as mail programs and agencies send them (tests/data/monde/mails): forwarded
// once or twice (the CV a message or two down, or the forwarded message its PDF alone), forwarded
// as an attachment by Thunderbird, a body of Latin-1 bytes naming no character set, names with a
// dash and a comma. Each is an application, its CV a candidate kept under the name the candidate
// gave it, its body stored with its accents.
TEST_P(IntakeEmail, ForwardedApplicationsAndApplicationsAsMailProgramsWriteThemAreTaken)
{
    const struct {
        const char* fichier;
        const char* nom;    // the candidate
        const char* piece;  // the CV's name in the processing line and the candidate's folder
        const char* corps;  // a line of the stored body
    } cas[] = {
        {"python-transfert-double.eml", "PERROT", "CV Anne-Sophie Perrot – juriste, 2026.docx",
         "je vous transfère cette candidature reçue par un collègue."},
        {"client-thunderbird-transfert.eml", "VASSEUR", "CV_Nathalie_Vasseur.pdf", "une candidature pour votre offre, en pièce jointe."},
        {"python-transfert-seul.eml", "VASSEUR", "CV Nathalie Vasseur.pdf", "reçu à l'accueil ce matin."},
        {"python-noms-tiret-virgule.eml", "VASSEUR", "CV Hélène Marchand-Vidal – assistante de direction.docx",
         "veuillez trouver mon CV et ma lettre."},
        {"client-8bit-sans-charset.eml", "PERROT", "CV Hélène Marchand-Vidal.docx", "Diplômée d'un BTS, j'ai travaillé huit ans à Reims."},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fichier);
        db.execute(QStringLiteral("Delete from CV"));
        platform::MimeMessage m;
        ASSERT_TRUE(m.loadFile(dataFile(QStringLiteral("monde/mails/") + QLatin1String(c.fichier))));
        m.setUidl(QString::fromLatin1(c.fichier));
        const qint64 num = AnalyserDonnees(m, QString());
        ASSERT_GT(num, 0);
        EXPECT_EQ(texte(QStringLiteral("Select Type from Messages where Num = ?"), {num}), QStringLiteral("CAND"));
        EXPECT_TRUE(texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num}).contains(QString::fromUtf8(c.corps)))
            << texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num}).toStdString();
        IntegrationCVparEmail();
        const QString contenu = texte(QStringLiteral("Select Contenu from Messages where Num = ?"), {num});
        EXPECT_TRUE(contenu.contains(QStringLiteral(" Créé ") + QString::fromUtf8(c.piece) + QStringLiteral(" (Alice Martin)\r\n")))
            << contenu.toStdString();
        const qint64 soc = db.scalar(QStringLiteral("Select NumSoc from CV where Nom = ?"), {QString::fromLatin1(c.nom)}).toLongLong();
        ASSERT_GT(soc, 0) << contenu.toStdString();
        if (!mail::fichiersEnBase(db)) {
            const QDir dossier(QDir(state().Chemin).filePath(QStringLiteral("PJ/S%1").arg(soc)));
            EXPECT_TRUE(dossier.exists(QString::fromUtf8(c.piece))) << dossier.entryList().join(u'|').toStdString();
        }
    }
}

ORV_BOTH_ENGINES(IntakeEmail);

TEST(TypeCandidature, Table)
{
    struct Case {
        const char* texte;
        const char* attendu;
    };
    const Case cases[] = {
        {"Bonjour", "Brouillon"},
        {"Candidature spontanée", "Brouillon - Cand. spontanées"},
        {"Demande de stage, candidature spontanée", "Brouillon - Demande de stage"},
        {"Réponse à votre annonce", "Brouillon - réponse annonce"},
        {"Stage", "Brouillon"},
        {"Je vous transmets sa candidature", "Brouillon - Cand. indirecte"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TypeCandidature(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
}
