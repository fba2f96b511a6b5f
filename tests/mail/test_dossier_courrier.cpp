/*
 * Checks how a mail folder is chosen in a Maildir tree, and how its messages become CVs, events
 * and stored messages. Each fixture test starts from a fresh mail root, lays out folders with
 * dossier() and fills them with deposer(), then calls the resolver, the intake pass or the mail
 * reading and looks at the returned lines, the database rows and the boxes shown. The root reaches
 * the tested code through a MaildirStore or through the RacineMaildir setting. The contact test
 * needs no mail folder: it works on a vCard file and on messages held in memory.
 */
#include <QFile>
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "candidates/intake/IntegrationDossierCourrier.h"
#include "mail/LireMailsOutlook.h"
#include "database/SharedDatabase.h"
#include "platform/MaildirStore.h"
#include "platform/MimeMessage.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"

using namespace orv;
using namespace orv::test;

TEST(DossierCourrier, FolderNamesThatQualify)
{
    struct Case {
        const char* nom;
        bool ok;
    };
    // The name must match whole and in its case: a plural "CVs" or a lower-case "cv" is refused,
    // while the spelling without accents is accepted.
    const Case cases[] = {{"CV à intégrer", true}, {"Orvelle", true}, {"CVs à intégrer", false},
                          {"Intégration CV", false}, {"cv A INTÉGRER", false}, {"CV a integrer", true}};
    for (const Case& c : cases)
        EXPECT_EQ(dossierCVQualifie(QString::fromUtf8(c.nom)), c.ok) << c.nom;
}

// Gives each test its own mail root and the engine's database as the shared one; the tests
// describe their folders relative to that root, with "/" between levels.
class DossierCourrier : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        // A skip or a fatal failure in the base SetUp only leaves that function, so it has to be
        // tested here before its database is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        racine = freshFolder(QStringLiteral("Maildir"));
        state().setSetting(QStringLiteral("RacineMaildir"), racine);
        BaseCommune() = db;  // the pass writes its events on the shared object
    }
    void TearDown() override
    {
        // The shared object lets go of the test's database before the base class tears it down.
        BaseCommune() = Database();
        MailEngineTest::TearDown();
    }
    // Makes the three subfolders that a Maildir folder consists of. Parents come into being as
    // plain directories only: "a/INBOX" gives "a" no cur, new or tmp of its own. An empty name
    // puts the three directly under the root.
    void dossier(const QString& nom)
    {
        for (const char* s : {"cur", "new", "tmp"})
            QDir().mkpath(racine + QLatin1Char('/') + nom + QLatin1Char('/') + QLatin1String(s));
    }
    // Writes one message into cur, with `recu` as the file's modification time. The counter runs
    // across all folders of a test, so the first file is 1.eml, the second 2.eml, and expected
    // texts can name them.
    void deposer(const QString& nom, const QByteArray& octets, const QDateTime& recu)
    {
        const QString p = racine + QLatin1Char('/') + nom + QStringLiteral("/cur/") + QString::number(++n) + QStringLiteral(".eml");
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        // The bytes must be on disk before the time is set: a write left for the closing of the
        // file would replace it with the present time.
        f.flush();
        f.setFileTime(recu, QFileDevice::FileModificationTime);
    }
    QString racine;
    int n = 0;
};

// A plain ~/Maildir is its own inbox: the root folder, named by an empty text that is not
// the null text of "no folder".
TEST_P(DossierCourrier, ARootMaildirIsTheDefaultInbox)
{
    dossier(QString());
    const platform::MaildirStore store(racine);
    QString message;
    state().setSetting(QStringLiteral("CompteOutlook"), QStringLiteral("Les deux"));
    const QString d = resoudreDossierCourrier(store, &message);
    // isEmpty() is also true for a null text, so only this check tells the root folder from "no
    // folder".
    EXPECT_FALSE(d.isNull());
    EXPECT_TRUE(d.isEmpty());
    EXPECT_TRUE(message.isEmpty());
    EXPECT_TRUE(dossierCourrierExiste(store, d));
    EXPECT_EQ(cheminAffiche(d), QStringList{QStringLiteral("Boîte de réception")});
}

// The same tree is resolved under three values of CompteOutlook, then the folder found for the
// company account goes through the intake.
TEST_P(DossierCourrier, AccountFolderIsFoundAndItsApplicationsIntegrated)
{
    dossier(QStringLiteral("INBOX"));
    dossier(QStringLiteral("recrutement@cabinet.fr/INBOX"));
    dossier(QStringLiteral("recrutement@cabinet.fr/INBOX/Factures"));
    dossier(QString::fromUtf8("recrutement@cabinet.fr/INBOX/CV à intégrer"));
    const platform::MaildirStore store(racine);
    QString message;
    state().setSetting(QStringLiteral("CompteOutlook"), QStringLiteral("Société"));
    EXPECT_EQ(resoudreDossierCourrier(store, &message), QString::fromUtf8("recrutement@cabinet.fr/INBOX/CV à intégrer"));
    // With both accounts the top-level INBOX wins, even though the account below it has a folder
    // that qualifies.
    state().setSetting(QStringLiteral("CompteOutlook"), QStringLiteral("Les deux"));
    EXPECT_EQ(resoudreDossierCourrier(store, &message), QStringLiteral("INBOX"));
    state().setSetting(QStringLiteral("CompteOutlook"), QStringLiteral("Personnel"));
    // Without a personal address there is no account to look for: the result is null, not empty,
    // and the reason comes back in `message`.
    state().setSetting(QStringLiteral("MonEmail"), QString());
    EXPECT_TRUE(resoudreDossierCourrier(store, &message).isNull());
    EXPECT_EQ(message, QStringLiteral("Pas d'adresse email personnelle configurée dans Orvelle"));

    const QString cible = QString::fromUtf8("recrutement@cabinet.fr/INBOX/CV à intégrer");
    const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
    deposer(cible, messageMime(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                               QStringLiteral("Demande de stage"), hier, QStringLiteral("Vu sur Indeed."),
                               {{QStringLiteral("cv-2024.pdf"), cvPdf(QStringLiteral("Julie"), QStringLiteral("Morel"),
                                                                      QStringLiteral("julie.morel@mail.fr")), "application/pdf"},
                                {QStringLiteral("photo.jpg"), "jpg", "image/jpeg"}}),
            hier);
    // A counter-example with a PDF attached and a date inside the period: the single line expected
    // below shows that an attachment alone does not make an application.
    deposer(cible, messageMime(QStringLiteral("Compta <compta@fournisseur.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                               QStringLiteral("Facture"), hier, QStringLiteral("ci-joint la facture"),
                               {{QStringLiteral("facture.pdf"), "%PDF-1.4", "application/pdf"}}),
            hier.addSecs(60));
    OptionsPasseCourrier o;
    // Four days before the messages' date, so both of them fall within the period read.
    o.debut = QDate(2026, 12, 10);
    const QStringList lignes = passeDossierCourrier(store, cible, o);
    ASSERT_EQ(lignes.size(), 1) << lignes.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(lignes[0].endsWith(QStringLiteral("Créé"))) << lignes[0].toStdString();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where Detail like 'Réception E-mail de : Julie Morel*'")), 1);
    EXPECT_EQ(texte(QStringLiteral("Select StatutCV from CV")), QStringLiteral("Brouillon - Demande de stage"));
    EXPECT_TRUE(texte(QStringLiteral("Select OrigineCV from CV")).startsWith(QStringLiteral("e-mail ")));
}

ORV_BOTH_ENGINES(DossierCourrier);

TEST_P(DossierCourrier, ASenderWithoutMailAddressTakesItsContactsAddress)
{
    const QString contacts = freshFolder(QStringLiteral("contacts"));
    {
        QFile f(contacts + QStringLiteral("/carnet.vcf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Claire's card holds a directory name first and a real address second. In Paul's, the
        // file contains a backslash and an "n", the vCard escape for a line break, so his address
        // would spill into a second header line once decoded.
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Morel;Claire\r\nFN:Claire Morel\r\nEMAIL:/O=CABINET/CN=CMOREL\r\n"
                "EMAIL:claire.morel@exemple.fr\r\nEND:VCARD\r\n"
                "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Roux;Paul\r\nFN:Paul Roux\r\nEMAIL:paul@x.fr\\nBcc: y@z.fr\r\nEND:VCARD\r\n");
    }
    state().setSetting(QStringLiteral("ContactsVcf"), contacts);
    struct Cas {
        const char* de;
        bool change;
        const char* nom;
        const char* adresse;
    };
    // Each case gives the sender, whether the message is changed, then the name and address
    // expected afterwards. For Claire the name changes to the card's "Morel, Claire" but "cmorel"
    // stays, as the second address of the card is not tried.
    const Cas cas[] = {
        // Found by name; the card's first address is no mail address: the sender's stays.
        {"Claire Morel <cmorel>", true, "Morel, Claire", "cmorel"},
        {"Anne Dupont <anne@exemple.fr>", false, "Anne Dupont", "anne@exemple.fr"},
        {"Inconnu <xyz>", false, "Inconnu", "xyz"},
        {"Paul Roux <proux>", false, "Paul Roux", "proux"},  // an address that would break the header
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.de);
        platform::MimeMessage m;
        ASSERT_TRUE(m.loadBytes(messageMime(QString::fromUtf8(c.de), QStringLiteral("recrutement@cabinet.fr"),
                                            QStringLiteral("Point"), QDateTime(QDate(2026, 12, 14), QTime(9, 0)),
                                            QStringLiteral("Bonjour"))));
        EXPECT_EQ(appliquerContactExpediteur(m), c.change);
        EXPECT_EQ(m.fromName(), QString::fromUtf8(c.nom));
        EXPECT_EQ(m.fromAddress(), QString::fromUtf8(c.adresse));
        // Rewriting the sender must leave the rest of the message as it was.
        EXPECT_EQ(m.subject(), "Point");
        EXPECT_TRUE(m.bodyText().startsWith(QLatin1String("Bonjour")));
    }
    // The card's first address when it is a mail address.
    {
        // Replaces the whole address book during the test, so the next lookup has to see the new
        // cards and not those read before.
        QFile f(contacts + QStringLiteral("/carnet.vcf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Morel;Claire\r\nFN:Claire Morel\r\nEMAIL:claire.morel@exemple.fr\r\n"
                "EMAIL:cmorel\r\nEND:VCARD\r\n");
    }
    platform::MimeMessage m;
    // "Service RH" is the name of no card, so the match can only come from "cmorel", the card's
    // second address; the sender then takes the first one.
    ASSERT_TRUE(m.loadBytes(messageMime(QStringLiteral("Service RH <cmorel>"), QStringLiteral("recrutement@cabinet.fr"),
                                        QStringLiteral("Point"), QDateTime(QDate(2026, 12, 14), QTime(9, 0)),
                                        QStringLiteral("Bonjour"))));
    ASSERT_TRUE(appliquerContactExpediteur(m));
    EXPECT_EQ(m.fromAddress(), "claire.morel@exemple.fr");
    EXPECT_EQ(m.fromName(), "Morel, Claire");
}

TEST_P(DossierCourrier, AFolderPickedForReadingIsReadAndAMissingOneIsNamed)
{
    dossier(QStringLiteral("INBOX"));
    dossier(QStringLiteral("INBOX/Candidatures"));
    const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
    deposer(QStringLiteral("INBOX/Candidatures"),
            messageMime(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                        QStringLiteral("Question"), hier, QStringLiteral("Bonjour")),
            hier);
    QStringList messages;
    // Both handlers capture locals of this test by reference, so the former ones are put back at
    // the end, before those locals disappear.
    const MessageHandler ancien = setMessageHandler([&](const QString& t, int) {
        messages << t;
        return 1;
    });
    QStringList proposes;
    // The chooser reads this variable when it is called, which lets the second reading below pick
    // another folder without a new handler.
    QString reponse = QStringLiteral("INBOX/Disparu");
    const ChoixDossier avant = setChoixDossier([&](const QStringList& dossiers) {
        proposes = dossiers;
        return reponse;
    });
    LireMailsOutlook(2, QStringLiteral("Autre"), QString());
    // The box shows the path as the user knows it, with INBOX displayed as "Boîte de réception",
    // and nothing is stored.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Dossier de messagerie introuvable : Boîte de réception/Disparu")});
    EXPECT_EQ(proposes, (QStringList{QStringLiteral("INBOX"), QStringLiteral("INBOX/Candidatures")}));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 0);

    messages.clear();
    reponse = QStringLiteral("INBOX/Candidatures");
    LireMailsOutlook(2, QStringLiteral("Autre"), QString());
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where Sujet = 'Question'")), 1);
    setChoixDossier(avant);
    setMessageHandler(ancien);
}

// Items of the folder that cannot be read (not a message at all, no date, a header past the
// reader's limit) are told once, with the file and why, in the error log and a box; the others
// are taken, and no later reading tells them or reads them again.
TEST_P(DossierCourrier, UnreadableItemsOfTheFolderAreToldOnce)
{
    dossier(QStringLiteral("INBOX"));
    const QDateTime hier(QDate(2026, 12, 14), QTime(9, 0));
    // The number goes into the subject and moves the Date header by as many minutes, so no two
    // messages are alike.
    const auto courrier = [&](int i) {
        return messageMime(QStringLiteral("Julie Morel <julie.morel@mail.fr>"), QStringLiteral("recrutement@cabinet.fr"),
                           QStringLiteral("Question %1").arg(i), hier.addSecs(60 * i), QStringLiteral("Bonjour"));
    };
    deposer(QStringLiteral("INBOX"), courrier(1), hier);
    // The length is given because the bytes contain NULs: without it the array would stop after
    // the first 8 of the 16.
    deposer(QStringLiteral("INBOX"), QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), hier.addSecs(60));
    QByteArray sansDate = courrier(2);
    // Cuts out the Date line together with its line end. If it starts at 100 and its CRLF is at
    // 137, 137 + 2 - 100 = 39 bytes go. Leaving the CRLF would make an empty line there and end
    // the headers early.
    sansDate.replace(sansDate.indexOf("Date: "), sansDate.indexOf("\r\n", sansDate.indexOf("Date: ")) + 2 - sansDate.indexOf("Date: "), "");
    deposer(QStringLiteral("INBOX"), sansDate, hier.addSecs(120));
    QByteArray geant = "From: Geant <geant@exemple.fr>\r\nSubject: Geant\r\nDate: Mon, 14 Dec 2026 11:00:00 +0100\r\n";
    // Whole, well-formed lines are added up to twice the limit, and the Date is valid, so size is
    // the only ground for refusal.
    while (geant.size() < 2 * platform::kMailHeaderLimit)
        geant += "Received: from relais.exemple.fr by mx.exemple.fr; Mon, 14 Dec 2026 11:00:00 +0100\r\n";
    deposer(QStringLiteral("INBOX"), geant + "\r\nBonjour\r\n", hier.addSecs(180));
    MessageRecorder boites;
    LireMailsOutlook(2, QStringLiteral("defaut"), QString());
    // Of the four files, only 1.eml is stored; the refused ones do not stop the reading.
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 1);
    ASSERT_EQ(boites.shown.size(), 1);
    const QString dit = boites.shown[0].texte;
    EXPECT_TRUE(dit.startsWith(QStringLiteral("3 messages du dossier « Boîte de réception » n'ont pas pu être lus ; ils "
                                              "restent dans le dossier et ne seront pas relus :")))
        << dit.toStdString();
    // The file numbers follow the order of the deposits above: 2 is the image, 3 the message
    // without a date, 4 the oversized header.
    for (const char* ligne : {"- fichier 2.eml : Message MIME illisible", "- fichier 3.eml : il n'a pas de date",
                              "- fichier 4.eml : L'en-tête du message dépasse 1 Mo"})
        EXPECT_TRUE(dit.contains(QString::fromUtf8(ligne))) << ligne << "\n" << dit.toStdString();
    EXPECT_TRUE(readAll(errorLogPath(Clock::today())).contains("- fichier 3.eml : il n'a pas de date"));

    // A new readable message shows that the second reading does go through the folder: the stored
    // count rises to 2 while the number of boxes stays at 1.
    deposer(QStringLiteral("INBOX"), courrier(5), hier.addSecs(240));
    LireMailsOutlook(2, QStringLiteral("defaut"), QString());
    EXPECT_EQ(boites.shown.size(), 1) << (boites.shown.isEmpty() ? std::string() : boites.shown.last().texte.toStdString());
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages")), 2);

    // The CV intake from the folder shows them among its lines.
    OptionsPasseCourrier o;
    o.debut = QDate(2026, 12, 10);
    const QStringList lignes = passeDossierCourrier(platform::MaildirStore(racine), QStringLiteral("INBOX"), o);
    // Having been told by the mail reading does not hide an item from this pass: two such lines
    // are expected, one of them for the oversized header.
    EXPECT_EQ(lignes.filter(QStringLiteral("Message illisible : ")).size(), 2) << lignes.join(u'|').toStdString();
    EXPECT_EQ(lignes.filter(QStringLiteral("Message illisible : L'en-tête du message dépasse 1 Mo")).size(), 1);
}
