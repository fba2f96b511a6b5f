/*
 * Checks how received messages create or complete companies and contacts. Each test stores
 * messages through recu(), which parses and records them, then calls MAJbaseCourrier(), which
 * walks the stored messages and uses the installed creation function. Nothing is created before
 * that second step, so a test may store several messages and treat them in one call. The results
 * are read in Societes, Contacts, Evenements and in the NumSoc, MajBase and ResultatMAJ columns of
 * Messages.
 */
#include <gtest/gtest.h>

#include "MailTestSupport.h"
#include "mail/AnalyserDonnees.h"
#include "mail/CreationProspect.h"
#include "mail/MajBaseCourrier.h"
#include "platform/MimeMessage.h"

using namespace orv;
using namespace orv::test;

// Installs the real creation function for the time of a test and turns its setting on. A test that
// needs it off changes the setting itself.
class Prospects : public MailEngineTest {
protected:
    void SetUp() override
    {
        MailEngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The hook is shared by the whole program, so the former function is kept and put back by
        // TearDown.
        avant = setCreationProspect(creerContactOuProspect);
        state().setSetting(QStringLiteral("CreactionProspect"), QStringLiteral("1"));
        state().setSetting(QStringLiteral("RecupPJ"), QStringLiteral("0"));
    }
    void TearDown() override
    {
        setCreationProspect(avant);
        MailEngineTest::TearDown();
    }
    // Stores one message as a pick-up would and returns its Num. The message is built as raw MIME
    // and parsed again, so the sender goes through real header decoding. MAJbaseCourrier() is left
    // to the caller.
    qint64 recu(const QString& de, const QString& sujet, const QString& corps, const QString& type = QString())
    {
        platform::MimeMessage m;
        EXPECT_TRUE(m.loadBytes(messageMime(de, QStringLiteral("recrutement@cabinet.fr"), sujet,
                                            QDateTime(QDate(2026, 12, 14), QTime(16, 5)), corps)));
        // Gives p1, p2 and so on, so that two messages of one test are never taken for the same
        // one.
        m.setUidl(QStringLiteral("p%1").arg(++uid));
        const qint64 num = AnalyserDonnees(m, QString());
        // The type is set after the message is recorded but before MAJbaseCourrier() reads it,
        // which is how a test marks a message as an application (CAND).
        EXPECT_TRUE(db.execute(QStringLiteral("Update Messages set Type = ? where Num = ?"), {type, num}));
        return num;
    }
    QString resultat(qint64 num) { return texte(QStringLiteral("Select ResultatMAJ from Messages where Num = ?"), {num}); }
    // "Prenom|Nom|Email" of the first contact matching.
    QString personne(const QString& condition, const QVariant& valeur)
    {
        // The condition is pasted into the query and must hold exactly one placeholder, for the
        // value.
        Recordset rs = db.openRecordset(QStringLiteral("Select Prenom, Nom, Email from Contacts where ") + condition,
                                        {valeur}, ReadOnly);
        // A fixed text instead of an empty one, so a failed comparison shows plainly that no
        // contact was found.
        if (!rs.isOpen() || rs.Eof())
            return QStringLiteral("(aucun)");
        return rs.text(QStringLiteral("Prenom")) + QLatin1Char('|') + rs.text(QStringLiteral("Nom")) + QLatin1Char('|')
             + rs.text(QStringLiteral("Email"));
    }
    int societes() { return compter(QStringLiteral("Select count(*) from Societes")); }
    int contacts() { return compter(QStringLiteral("Select count(*) from Contacts")); }
    CreationProspect avant;
    int uid = 0;
};

TEST_P(Prospects, AWebmailSenderBecomesAProspectThenAnotherAddressJoinsIt)
{
    // A webmail domain names no company, so the company is named after the sender: "Jean Dupont"
    // gives PARTICULIER JEAN DUPONT, with a contact split into Jean and Dupont.
    const qint64 m1 = recu(QStringLiteral("Jean Dupont <jean.dupont@gmail.com>"), QStringLiteral("Votre offre"),
                           QStringLiteral("Bonjour, je souhaite un rendez-vous."));
    ASSERT_TRUE(MAJbaseCourrier());
    ASSERT_EQ(societes(), 1);
    // Read once the count is known to be 1, so the query without a condition can only return this
    // company.
    const qint64 soc = db.scalar(QStringLiteral("Select Num from Societes")).toLongLong();
    EXPECT_EQ(texte(QStringLiteral("Select RaisonSociale from Societes")), QStringLiteral("PARTICULIER JEAN DUPONT"));
    EXPECT_EQ(texte(QStringLiteral("Select Categorie from Societes")), QStringLiteral("PROSPECTS AUTO"));
    EXPECT_EQ(texte(QStringLiteral("Select Email from Societes")), QStringLiteral("jean.dupont@gmail.com"));
    EXPECT_EQ(texte(QStringLiteral("Select SiteWeb from Societes")), QString());  // a webmail has no site
    EXPECT_EQ(personne(QStringLiteral("NumSoc = ?"), soc), QStringLiteral("Jean|Dupont|jean.dupont@gmail.com"));
    EXPECT_EQ(resultat(m1), QStringLiteral("Creation PARTICULIER JEAN DUPONT"));
    // The message is linked to the company it has just created, so it shows among that company's
    // mails.
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where NumSoc = ?"), {soc}), 1);
    const QString detail = texte(QStringLiteral("Select Detail from Evenements where NumSoc = ?"), {soc});
    EXPECT_TRUE(detail.startsWith(QStringLiteral("Creation auto par E-mail de : Jean Dupont<jean.dupont@gmail.com>\r\n"
                                                 "Sujet : Votre offre\r\n ______________________________________\r\n")))
        << detail.toStdString();

    // Same display name, another address: a contact of that company, named from the address.
    const qint64 m2 = recu(QStringLiteral("Jean Dupont <jdupont@yahoo.fr>"), QStringLiteral("Relance"),
                           QStringLiteral("Avez-vous du nouveau ?"));
    // Goes over the base again with the first message already treated. Only the second may add
    // something: one contact and one event, and no company.
    ASSERT_TRUE(MAJbaseCourrier());
    EXPECT_EQ(societes(), 1);
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Contacts where NumSoc = ?"), {soc}), 2);
    EXPECT_EQ(personne(QStringLiteral("Email = ?"), QStringLiteral("jdupont@yahoo.fr")),
              QStringLiteral("J.|Dupont|jdupont@yahoo.fr"));
    // The contact takes its name from the address (jdupont gives J. Dupont), while the company was
    // found through the display name.
    EXPECT_EQ(resultat(m2), QStringLiteral("Ajout contact J. Dupont dans la société PARTICULIER JEAN DUPONT"));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ?"), {soc}), 2);
}

TEST_P(Prospects, WhatCreatesNothing)
{
    // Each row has one single reason to create nothing. The field creation is the value given to
    // the setting, not the expected result, which is the same for all three.
    struct Cas {
        const char* nom;
        QString de;
        QString type;
        bool creation;
    } cas[] = {
        {"adresse REPLY", QStringLiteral("Boutique <No-RePlY@boutique-exemple.fr>"), QString(), true},
        {"candidature", QStringLiteral("Marie Curie <marie.curie@gmail.com>"), QStringLiteral("CAND"), true},
        {"réglage éteint", QStringLiteral("Luc Martin <luc.martin@gmail.com>"), QString(), false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        // Set anew for each row, so the order of the rows does not matter.
        state().setSetting(QStringLiteral("CreactionProspect"), c.creation ? QStringLiteral("1") : QStringLiteral("0"));
        const qint64 num = recu(c.de, QStringLiteral("Bonjour"), QStringLiteral("Texte du message"), c.type);
        ASSERT_TRUE(MAJbaseCourrier());
        // Nothing is deleted between rows, so these zeros cover the rows already treated as well.
        EXPECT_EQ(societes(), 0);
        EXPECT_EQ(contacts(), 0);
        // The message is still walked, and linked to no company.
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where Num = ? and MajBase <> 0"), {num}), 1);
        EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where Num = ? and NumSoc > 0"), {num}), 0);
    }
}

TEST_P(Prospects, AnApplicationOrACompanyWordJoinsTheCompanyOfThatName)
{
    // A candidate's own company, whatever the setting says and also for an application.
    state().setSetting(QStringLiteral("CreactionProspect"), QStringLiteral("0"));
    // Written in mixed case on purpose: the name built from a sender is in capitals elsewhere, so
    // joining this company shows that case does not count in the comparison.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('Particulier Marie Curie')")));
    // Read at once, before another insert changes the last identifier.
    const qint64 cand = db.lastInsertId();
    const qint64 m1 = recu(QStringLiteral("Marie Curie <mcurie@hotmail.com>"), QStringLiteral("Candidature"),
                           QStringLiteral("Veuillez trouver mon CV."), QStringLiteral("CAND"));
    // A company word of the address naming a company.
    ASSERT_TRUE(db.execute(QStringLiteral("Insert into Societes (RaisonSociale) values ('VERNET')")));
    const qint64 vernet = db.lastInsertId();
    // This sender has no display name, so the company can only be found through the address:
    // vernet in the domain matches VERNET, and m.durand gives M. Durand.
    const qint64 m2 = recu(QStringLiteral("m.durand@vernet.fr"), QStringLiteral("Besoin"), QStringLiteral("Un poste."));
    ASSERT_TRUE(MAJbaseCourrier());
    // Still the two companies inserted above: both messages joined one and none was created.
    EXPECT_EQ(societes(), 2);
    EXPECT_EQ(personne(QStringLiteral("NumSoc = ?"), cand), QStringLiteral("M.|Curie|mcurie@hotmail.com"));
    EXPECT_EQ(resultat(m1), QStringLiteral("Ajout contact M. Curie dans la société Particulier Marie Curie"));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Evenements where NumSoc = ?"), {cand}), 1);
    EXPECT_EQ(personne(QStringLiteral("NumSoc = ?"), vernet), QStringLiteral("M.|Durand|m.durand@vernet.fr"));
    EXPECT_EQ(compter(QStringLiteral("Select count(*) from Messages where Num = ? and NumSoc = ?"), {m2, vernet}), 1);
}

// A plain TEST, so it runs once and without the fixture: the function works on the text of the
// address alone and needs no base.
TEST(Prospects, ContactNameFromTheAddress)
{
    // A dot or an underscore separates first and last name. Without one, jdupont is read as an
    // initial and a name, while pierre stays a single first name. A text without @ gives an empty
    // name.
    struct Cas {
        QString adresse, nom;
    } cas[] = {
        {QStringLiteral("jdupont@x.fr"), QStringLiteral("J. Dupont")},
        {QStringLiteral("jean.dupont@x.fr"), QStringLiteral("Jean Dupont")},
        {QStringLiteral("anne_marie@x.fr"), QStringLiteral("Anne Marie")},
        {QStringLiteral("pierre@x.fr"), QStringLiteral("Pierre")},
        {QStringLiteral("sans-arobase"), QString()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(nomDepuisAdresse(c.adresse), c.nom) << c.adresse.toStdString();
}

ORV_BOTH_ENGINES(Prospects);
