/*
 * Checks the decision rules of the mail module mostly as tables of input and expected answer: spam
 * and type verdicts, the application score, the choice of recipient address, the reading plan of a
 * mailbox, the tunnel lookup, the no-follow-up list and the Outlook date range. Most of these
 * functions work from their arguments alone. ClasserMessage also consults a database for known
 * senders, and adresseDestinataire depends on settings in the shared program state, so those tests
 * reset that state before and after.
 */
#include <QDir>
#include <gtest/gtest.h>

#include "DbTestSupport.h"
#include "TestEnv.h"
#include "mail/AnalyserDonnees.h"
#include "mail/ClasserMessage.h"
#include "mail/LireMails.h"
#include "mail/LireMailsOutlook.h"
#include "mail/MajBaseCourrier.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// An empty base of the program's schema, on a file of its own.
Database baseVide(const char* dossier)
{
    // Each caller gives a folder name of its own, so that bases open at the same time in one test
    // do not share a file. The file does not exist yet and is created on opening.
    SqliteTarget t;
    t.path = QDir(test::freshFolder(QString::fromLatin1(dossier))).filePath(QStringLiteral("Lumacontact.dat"));
    t.createIfMissing = true;
    Database base = Database::sqlite(t);
    EXPECT_TRUE(base.open()) << base.lastError().description.toStdString();
    return base;
}

}

TEST(ClasserMessage, ServerVerdictsThresholdsAndSubjectMarkers)
{
    state().reset();
    // This base is never opened. Passing it shows that a path needs no database.
    Database none;
    Database base = baseVide("classer");
    struct Case {
        const char* entetes;
        const char* sujet;
        const char* attendu;
    };
    // The threshold is inclusive: five stars reach 5 and four do not. A score without a threshold
    // gives no verdict, and a decimal comma is understood, since 6,5 passes 6. In a subject, the
    // word at the very start without a bracket does not count, while after a space it does, even
    // inside "spamalot".
    const Case cases[] = {
        {"X-SpamState: virus found", "Bonjour", "VIRUS"},
        {"X-SpamState: spam", "Bonjour", "SPAM"},
        {"X-SpamState: clean", "Bonjour", ""},
        {"X-Spam-State: spam", "Bonjour", ""},  // the hyphen stays: no match
        {"X-SpamFlag: YES-SPAM", "Bonjour", "SPAM"},
        {"X-SpamTag: yes", "Bonjour", "SPAM"},
        {"X-SpamScore: 7", "Bonjour", ""},
        {"X-SpamScore: 7\r\nX-Spam-Threshold: 5", "Bonjour", "SPAM"},
        {"X-SpamScore: 7\r\nX-Spam-Threshold: 9", "Bonjour", ""},
        {"X-SpamLevel: *****\r\nX-Spam-Threshold: 5", "Bonjour", "SPAM"},
        {"X-SpamLevel: ****\r\nX-Spam-Threshold: 5", "Bonjour", ""},
        {"X-SpamScore: 6,5\r\nX-Spam-Required: 6", "Bonjour", "SPAM"},
        {"", "[SPAM] offre", "SPAM"},
        {"", "Re: spamalot du jour", "SPAM"},
        {"", "Spamalot", ""},
        {"", "L'offre SPAM]", "SPAM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClasserMessage(QStringLiteral("x@exemple.fr"), QString::fromUtf8(c.entetes), QString::fromUtf8(c.sujet),
                                 QStringLiteral("corps"), base),
                  QString::fromUtf8(c.attendu))
            << c.entetes << " / " << c.sujet;

    // The user's own address is exempt from the header rules.
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("moi@cabinet.fr"));
    // The same header gives SPAM for another sender in the table above. Here the address is the
    // user's own, and the unopened base is not needed.
    EXPECT_EQ(ClasserMessage(QStringLiteral("moi@cabinet.fr"), QStringLiteral("X-SpamState: spam"), QStringLiteral("x"),
                             QStringLiteral("corps"), none),
              QString());
    // The number wanted is the 5 after "required=", not the score of 12.3 that comes before it.
    EXPECT_DOUBLE_EQ(LireSeuilSpam(preparerEntetes(QStringLiteral("X-Spam-Status: Yes, score=12.3 required=5 tests=BAYES"))), 5);
    state().reset();
}

// "An error inside it (the database cannot be opened, a query fails) ends it without a
// result": the header and subject rules are not reached; an empty sender or the user's own
// address needs no base.
TEST(ClasserMessage, BaseThatCannotAnswerGivesNoResult)
{
    state().reset();
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("moi@cabinet.fr"));
    Database none;
    // This base opens normally but lacks a table, so the failure comes from the query and not from
    // the connection.
    Database sansContacts = baseVide("sanscontacts");
    ASSERT_TRUE(sansContacts.execute(QStringLiteral("DROP TABLE Contacts"), {}, StatementForm::Native));
    Database connu = baseVide("connu");
    ASSERT_TRUE(connu.execute(QStringLiteral("Insert into Societes (RaisonSociale, Email) values ('Acme', 'x@exemple.fr')")));
    struct Case {
        const char* nom;
        const char* expediteur;
        Database* base;
        const char* attendu;
    };
    // The header says virus in every case, so an empty answer means that the header rules were not
    // reached or not applied. For the company's address the cause is not an error: the sender is
    // known.
    const Case cases[] = {
        {"the database cannot be opened", "x@exemple.fr", &none, ""},
        {"a query fails", "x@exemple.fr", &sansContacts, ""},
        {"a company's address", "x@exemple.fr", &connu, ""},
        {"an empty sender skips the known-sender step", "", &none, "VIRUS"},
        {"the user's own address", "moi@cabinet.fr", &none, ""},
    };
    for (const Case& c : cases) {
        // The second subject would give SPAM by itself. It checks that no subject rule steps in
        // after a failed lookup, and that VIRUS from the header wins over it for the empty sender.
        for (const char* sujet : {"Bonjour", "[SPAM] offre"})
            EXPECT_EQ(ClasserMessage(QString::fromUtf8(c.expediteur), QStringLiteral("X-SpamState: virus found"),
                                     QString::fromUtf8(sujet), QStringLiteral("corps"), *c.base),
                      QString::fromUtf8(c.attendu))
                << c.nom << " / " << sujet;
    }
    state().reset();
}

TEST(ClasserTexteMessage, KeywordRules)
{
    struct Case {
        const char* texte;
        const char* attendu;
    };
    // A word that would set a type can be outweighed by another: "newsletter" gives NEWS, but not
    // beside "candidature". The same address in capitals is judged differently according to the
    // words around it.
    const Case cases[] = {
        {"", ""},
        {"Voir mon profil LinkedIn, cliquez ici pour vous desinscrire", ""},
        {"offre apec", ""},
        {"visitez http://promo.ru/x", "SPAM"},
        {"VISITEZ HTTP://PROMO.RU/X", ""},
        {"VISIT THE SITE HTTP://PROMO.RU/X", "SPAM"},
        {"Notre newsletter de décembre", "NEWS"},
        {"Newsletter : candidature reçue", ""},
        {"Delivery has failed to these recipients", "A/R"},
        {"Votre message a été remis", "A/R"},
        {"Je suis absent jusqu'au 3 janvier", "A/R"},
        {"Pour ne plus recevoir nos offres", "SPAM"},
        {"Cliquer ici pour voir", "SPAM"},
        {"Bonjour, voici ma candidature", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ClasserTexteMessage(QString::fromUtf8(c.texte)), QString::fromUtf8(c.attendu)) << c.texte;
    // The text is 16 + 18000 characters long. At that length it gets no type, although it opens
    // like a delivery failure.
    QString longue = QStringLiteral("delivery failed ");
    longue += QString(18000, QLatin1Char('x'));
    EXPECT_EQ(ClasserTexteMessage(longue), QString());
}

TEST(AnalyserDonnees, ApplicationScore)
{
    struct Case {
        QStringList pieces;
        const char* corps;
        const char* sujet;
        int score;
    };
    // Without an attachment the score is 0, whatever the words say. The x.pdf rows fit a simple
    // sum: 1 for the file, 5 for "Candidature" in the subject, 4 for "CV", hence 6, 5 and 10 for
    // both together. In the last row "CVthèque", "ACV" and "CVC" add nothing, which leaves 1.
    const Case cases[] = {
        {{}, "candidature CV", "Candidature spontanée", 0},
        {{QStringLiteral("mon_cv.pdf")}, "", "Candidature", 8},
        {{QStringLiteral("photo.jpg")}, "Suite a votre offre et annonce", "Sans objet", 3},
        {{QStringLiteral("CV.pdf"), QStringLiteral("cv2.doc")}, "", "Sans objet", 5},
        {{QStringLiteral("x.pdf")}, "", "Candidature spontanée", 6},  // SPONTANÉE keeps its É
        {{QStringLiteral("x.pdf")}, "mon parcours  professionnel", "Sans objet", 3},
        {{QStringLiteral("lettre.docx")}, "Lettre de motivation", "Sans objet", 5},
        // A CV is named as a word wherever it stands: first, last, beside a sign.
        {{QStringLiteral("Sarah Benali.odt")}, "Bonjour,\r\n\r\nci-joint mon CV.", "CV comptable", 7},
        {{QStringLiteral("x.pdf")}, "", "CV comptable", 5},
        {{QStringLiteral("x.pdf")}, "", "Candidature (CV)", 10},
        {{QStringLiteral("x.pdf")}, "", "Mon resume", 5},
        {{QStringLiteral("x.pdf")}, "Voir la CVthèque", "ACV et CVC", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(scoreCandidature(c.pieces, QString::fromUtf8(c.corps), QString::fromUtf8(c.sujet)), c.score)
            << c.corps << " / " << c.sujet;
    EXPECT_EQ(nettoyerSujet(QString()), QStringLiteral("Sans objet"));
    // Brackets and the percent sign disappear, the underscore becomes a hyphen and each asterisk
    // becomes a space. The four spaces after 50 are the original one plus three asterisks, and the
    // trailing spaces are not trimmed.
    EXPECT_EQ(nettoyerSujet(QStringLiteral("[Ref_12] 50% ***SPAM***")), QStringLiteral("Ref-12 50    SPAM   "));
    EXPECT_EQ(nettoyerSujet(QString(150, QLatin1Char('a'))).size(), 100);
    EXPECT_EQ(cleMessageId(QStringLiteral("<court@x.fr>")), QStringLiteral("<court@x.fr>"));
    // 1 + 80 + 6 characters make 87, which has to be reduced to 50. A short identifier is kept as
    // it is, brackets included.
    const QString longue = QStringLiteral("<") + QString(80, QLatin1Char('z')) + QStringLiteral("@x.fr>");
    EXPECT_EQ(cleMessageId(longue).size(), 50);
    // The key is used to compare messages, so the same identifier must give the same key on each
    // call.
    EXPECT_EQ(cleMessageId(longue), cleMessageId(longue));
}

TEST(AnalyserDonnees, OwnAddressRules)
{
    state().reset();
    // The settings build up through this test: each expectation depends on the values set before
    // it, so the order of the blocks matters.
    state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("moi@cabinet.fr"));
    state().setSetting(QStringLiteral("EmailSociete"), QStringLiteral("contact@cabinet.fr"));
    state().setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("pop.moi"));
    const QString a = QStringLiteral("a@x.fr"), b = QStringLiteral("b@x.fr");
    // With several foreign recipients on the file base the user's own address is taken; with a
    // single one, as in the fourth check, it is the login.
    EXPECT_EQ(adresseDestinataire({a, b, QStringLiteral("c@x.fr")}, false), QStringLiteral("moi@cabinet.fr"));
    EXPECT_EQ(adresseDestinataire({a, QStringLiteral("contact@cabinet.fr")}, false), QStringLiteral("contact@cabinet.fr"));
    EXPECT_EQ(adresseDestinataire({QStringLiteral("contact@cabinet.fr")}, false), QStringLiteral("contact@cabinet.fr"));
    EXPECT_EQ(adresseDestinataire({a}, false), QStringLiteral("pop.moi"));
    state().setField(QStringLiteral("AdresseCompteOutlook"), QStringLiteral("b@x.fr"));
    EXPECT_EQ(adresseDestinataire({a, b}, false), QStringLiteral("b@x.fr"));
    // Once the Outlook account address is filled in, it is the answer even when it is not among
    // the recipients.
    EXPECT_EQ(adresseDestinataire({a}, false), QStringLiteral("b@x.fr"));
    // MySQL: the To addresses play no part.
    EXPECT_EQ(adresseDestinataire({a}, true), QStringLiteral("moi@cabinet.fr"));
    // Mail to the firm's address is the firm's on either base, wherever that address stands
    // among the recipients and however it is written: every workstation lists it.
    for (const bool mySql : {false, true}) {
        const QString firme = QStringLiteral("contact@cabinet.fr");
        EXPECT_EQ(adresseDestinataire({firme}, mySql), firme) << mySql;
        EXPECT_EQ(adresseDestinataire({QStringLiteral("moi@cabinet.fr"), firme}, mySql), firme) << mySql;
        // Spaces and case are ignored in the comparison, and the address comes back as the setting
        // writes it.
        EXPECT_EQ(adresseDestinataire({a, QStringLiteral(" Contact@Cabinet.FR")}, mySql), firme) << mySql;
        // The third argument brings further recipients: the firm's address counts there too, while
        // b alone does not lead to it.
        EXPECT_EQ(adresseDestinataire({a}, mySql, {b, firme}), firme) << mySql;
        EXPECT_NE(adresseDestinataire({a}, mySql, {b}), firme) << mySql;
    }
    state().setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("contact@cabinet.fr"));
    EXPECT_EQ(adresseDestinataire({a}, true), QStringLiteral("contact@cabinet.fr"));
    // A login that is no address, and no company address: the user's own address, under
    // which the mailbox lists the mail.
    state().setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("pool1"));
    state().setSetting(QStringLiteral("EmailSociete"), QString());
    EXPECT_EQ(adresseDestinataire({a}, true), QStringLiteral("moi@cabinet.fr"));
    state().setSetting(QStringLiteral("MonEmail"), QString());
    EXPECT_EQ(adresseDestinataire({a}, true), QStringLiteral("pool1"));
    state().setSetting(QStringLiteral("MonEmail"), QString());
    state().setSetting(QStringLiteral("EmailSociete"), QString());
    state().setField(QStringLiteral("AdresseCompteOutlook"), QString());
    state().setSetting(QStringLiteral("CodeUtilisateur"), QStringLiteral("pop.moi"));
    // With the other addresses emptied, the login is what remains, even for the three recipients
    // that gave the user's own address at the start.
    EXPECT_EQ(adresseDestinataire({a, b, QStringLiteral("c@x.fr")}, false), QStringLiteral("pop.moi"));
    state().reset();
}

TEST(LireMails, PlanAndTunnel)
{
    struct Case {
        int p, n;
        PlanReleve::Issue issue;
        int depart, total;
    };
    // For 5/8 the reading starts at 5 + 1 = 6 and covers 8 - 5 - 1 = 2 messages; for 7/8 the same
    // sum leaves 0, so there is no new mail. With p at 0 or -1 the headers are read from 0 and the
    // total is n itself, except for 0/1 and -1/0.
    const Case cases[] = {
        {0, 1, PlanReleve::PasDeNouveauMail, 0, 0}, {0, 4, PlanReleve::Entetes, 0, 4},
        {-1, 0, PlanReleve::PasDeMail, 0, 0},       {-1, 3, PlanReleve::Entetes, 0, 3},
        {7, 8, PlanReleve::PasDeNouveauMail, 0, 0}, {5, 8, PlanReleve::Direct, 6, 2},
    };
    for (const Case& c : cases) {
        const PlanReleve r = planifierReleve(c.p, c.n);
        EXPECT_EQ(r.issue, c.issue) << c.p << "/" << c.n;
        // The start and the total are compared for the plans that read something, not for the two
        // that stop.
        if (c.issue == PlanReleve::Entetes || c.issue == PlanReleve::Direct) {
            EXPECT_EQ(r.depart, c.depart);
            EXPECT_EQ(r.total, c.total);
        }
    }
    // Both sections accept on the same host, so the port has to decide: 110 must lead to the pop3
    // target and not to the smtp one above it.
    const QStringList conf = {QStringLiteral("[smtp]"), QStringLiteral("accept = 127.0.0.1:25"),
                              QStringLiteral("connect = smtp.fai.fr:465"), QStringLiteral("[pop3]"),
                              QStringLiteral("accept = 127.0.0.1:110"), QStringLiteral("connect = pop.fai.fr:995")};
    const CibleTunnel c = lireTunnel(conf, QStringLiteral("127.0.0.1"), QStringLiteral("110"));
    ASSERT_TRUE(c.trouvee);
    EXPECT_EQ(c.hote, QStringLiteral("pop.fai.fr"));
    EXPECT_EQ(c.port, QStringLiteral("995"));
    // An accept line with no connect line after it names no target and counts as not found.
    EXPECT_FALSE(lireTunnel({QStringLiteral("accept = 127.0.0.1:110")}, QStringLiteral("127.0.0.1"), QStringLiteral("110")).trouvee);
}

TEST(MAJbaseCourrier, NoFollowUpIsContainment)
{
    const QString liste = QStringLiteral("jean.dupont@x.fr\r\nnews@y.com");
    // Surrounding spaces and capitals do not matter.
    EXPECT_TRUE(estNoSuivi(QStringLiteral(" Jean.Dupont@X.fr "), liste));
    EXPECT_TRUE(estNoSuivi(QStringLiteral("dupont@x.fr"), liste));  // the tail of a listed address
    EXPECT_FALSE(estNoSuivi(QStringLiteral("autre@x.fr"), liste));
    // The sender is looked for inside the list as a whole: "@x.fr" is there, but with ".other"
    // after it the text is not.
    EXPECT_FALSE(estNoSuivi(QStringLiteral("@x.fr.other"), liste));
}

TEST(LireMailsOutlook, DateRange)
{
    const QDate debut(2026, 12, 13);
    // The start day itself is included. The older item at position 2 is skipped without ending the
    // search, so position 3 is still found.
    QList<QDate> jours = {QDate(2026, 12, 15), QDate(2026, 12, 14), QDate(2026, 12, 10), QDate(2026, 12, 13)};
    EXPECT_EQ(positionsALire(jours, debut), (QList<int>{0, 1, 3}));
    QList<QDate> vieux = {QDate(2026, 12, 14)};
    for (int i = 0; i < 30; ++i)
        vieux << QDate(2026, 11, 1);
    // It stands at position 31, behind 30 items dated more than 10 days before the start.
    vieux << QDate(2026, 12, 15);  // beyond the 26th old item: never reached
    EXPECT_EQ(positionsALire(vieux, debut), (QList<int>{0}));
    QList<QDate> proches = {QDate(2026, 12, 14)};
    for (int i = 0; i < 30; ++i)
        proches << QDate(2026, 12, 8);  // within 10 days before the start: no stop
    proches << QDate(2026, 12, 13);
    // Position 31 is reached this time, because 8 December is 5 days before the start and such
    // items do not count towards the stop.
    EXPECT_EQ(positionsALire(proches, debut), (QList<int>{0, 31}));
}
