// A new user's mailbox, as she lives it: her POP3 account is set, her own address is not
// yet; the morning's start picks up an application, which the program files under her POP3
// login. She opens the mailbox from the footer, answers "Oui" to its question about her
// address, and types it where the settings window put the cursor; "Messages reçus" then
// lists the application, and still does the next morning.
#include "ParcoursSupport.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "PosteDistant.h"
#include "Pop3TestSupport.h"
#include "platform/Paths.h"
#include "users/Rights.h"
#include "mail/ui/FormMessagerie.h"
#include "platform/ui/HtmlView.h"
#include "shared/ProgramState.h"
#include "shell/ui/Principale.h"
#include "users/Settings.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

class NouvelleBoite : public test::Parcours {
protected:
    // The footer's picture of the mailbox, clicked.
    FormMessagerie* ouvrirMessagerie()
    {
        QWidget* pied = principale()->findChild<QWidget*>(QStringLiteral("FormBasDePage"));
        QWidget* image = nullptr;
        for (QWidget* w : pied ? pied->findChildren<QWidget*>() : QList<QWidget*>())
            if (w->isVisible() && w->toolTip() == QStringLiteral("Messagerie"))
                image = w;
        if (!image)
            return nullptr;
        cliquer(image);
        FormMessagerie* m = nullptr;
        attendre([&] { return (m = FormMessagerie::instance()) != nullptr && m->isVisible(); });
        return m;
    }
    // The list of the received messages as the browser shows it, once it has loaded.
    static QString recus(FormMessagerie* m)
    {
        if (!m->listeMails()->waitForLoad(20000))
            return QStringLiteral("(la liste ne s'est pas chargée)");
        return m->listeMails()->waitForText();
    }
    int compter(const QString& sql) { return base().scalar(sql).toInt(); }
    // Her account as the settings window saves it: the POP3 server, her login, mail picked up
    // at each start, with her own and the firm's addresses as given.
    void regler(const test::Pop3Mailbox& boite, const QString& monEmail, const QString& emailSociete)
    {
        ProgramState& st = state();
        for (const auto& [cle, valeur] : boite.reglages({{"MonEmail", monEmail},
                                                         {"EmailSociete", emailSociete},
                                                         {"InterroPOP3", QStringLiteral("1")},
                                                         {"MailCheckStart", QStringLiteral("1")},
                                                         {"RecupPJ", QStringLiteral("0")},
                                                         {"MAJsuivi", QStringLiteral("0")}}))
            st.setSetting(cle, valeur);
        ASSERT_TRUE(EnregistrerParametres());
    }
};

}

TEST_P(NouvelleBoite, MailPickedUpBeforeHerAddressIsSetStaysHers)
{
    ORV_REQUIRE_POP3();
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    const QString adresse = QStringLiteral("sophie.martin@cabinet.fr");
    boite.add("From: Paul Durand <paul.durand@exemple.fr>\r\nTo: " + adresse.toUtf8()
              + "\r\nSubject: Candidature assistant de direction\r\nDate: "
              + QDateTime::currentDateTime().addSecs(-3600).toString(Qt::RFC2822Date).toLatin1()
              + "\r\nMessage-ID: <nouvelle-boite-1@exemple.fr>\r\nMIME-Version: 1.0\r\n"
                "Content-Type: text/plain; charset=UTF-8\r\n\r\nBonjour Madame, je vous adresse ma candidature.\r\n");
    demarrer();
    // No address of her own, no firm's address.
    regler(boite, QString(), QString());

    // The next morning's start picks the application up, under her login.
    redemarrer();
    ASSERT_TRUE(attendre([&] { return compter(QStringLiteral("select count(*) from Messages")) == 1; }, 30000))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(base().scalar(QStringLiteral("select emaildestinataire from Messages")).toString(), boite.user());

    // The mailbox asks for her address once; "Oui" opens her identity page, the cursor in
    // the address field.
    messages.clear();
    reponses = {test::reponse::Oui};
    FormMessagerie* m = ouvrirMessagerie();
    ASSERT_TRUE(m);
    auto* p = attendreFenetre<FormParametres>();
    ASSERT_TRUE(p) << messages.join(u'|').toStdString();
    EXPECT_EQ(messages.count(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("renseigner votre adresse email"))) << messages.value(0).toStdString();
    EXPECT_EQ(p->titre()->text(), QStringLiteral("Identité personnelle"));
    auto* monEmail = qobject_cast<QLineEdit*>(p->controle(QStringLiteral("MonEmail")));
    ASSERT_TRUE(monEmail);
    EXPECT_EQ(p->focusWidget(), monEmail);
    capture(p, QStringLiteral("nouvelle_boite_adresse"));
    taper(p, adresse);
    EXPECT_EQ(monEmail->text(), adresse);
    cliquer(widgetTexte(p, QStringLiteral("Enregistrer")));
    pomper(200);
    EXPECT_TRUE(messages.contains(QStringLiteral("Enregistrement effectué"))) << messages.join(u'|').toStdString();
    cliquer(widgetTexte(p, QStringLiteral("Fermer")));
    pomper(200);

    // "Messages reçus" lists the application picked up before.
    ASSERT_EQ(FormMessagerie::instance(), m);
    cliquer(m->libDossier(1));
    const QString liste = recus(m);
    EXPECT_TRUE(liste.contains(QStringLiteral("Candidature assistant de direction"))) << liste.toStdString();
    EXPECT_FALSE(liste.contains(QStringLiteral("aucun élément")));
    capture(m, QStringLiteral("nouvelle_boite_messages_recus"));

    // The next morning, the mailbox opens on it without a question.
    redemarrer();
    messages.clear();
    m = ouvrirMessagerie();
    ASSERT_TRUE(m);
    const QString lendemain = recus(m);
    EXPECT_TRUE(lendemain.contains(QStringLiteral("Candidature assistant de direction"))) << lendemain.toStdString();
    EXPECT_TRUE(messages.filter(QStringLiteral("adresse email")).isEmpty()) << messages.join(u'|').toStdString();
}

// Mail sent to the firm's address ("recrutement@…") is the team's: picked up on this
// workstation, it is in "Messages reçus" here and on the other one (a second real program, its
// own settings folder, computer name and address). Before, it was filed under the address of
// the colleague whose pick-up took it, and the other workstation's list said « aucun élément ».
TEST_P(NouvelleBoite, MailToTheFirmsAddressIsInEveryWorkstationsReceivedMessages)
{
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "a team works on a server base";
    ORV_REQUIRE_POP3();
    if (const QString pourquoi = test::PosteDistant::indisponible(); !pourquoi.isEmpty())
        GTEST_SKIP() << pourquoi.toStdString();
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    const QString firme = QStringLiteral("recrutement@cabinet.fr");
    boite.add("From: Paul Durand <paul.durand@exemple.fr>\r\nTo: Cabinet Durand <" + firme.toUtf8()
              + ">\r\nSubject: Candidature comptable unique\r\nDate: "
              + QDateTime::currentDateTime().addSecs(-3600).toString(Qt::RFC2822Date).toLatin1()
              + "\r\nMessage-ID: <cabinet-1@exemple.fr>\r\nMIME-Version: 1.0\r\n"
                "Content-Type: text/plain; charset=UTF-8\r\n\r\nBonjour, je vous adresse ma candidature.\r\n");
    // The other workstation's user, with an address of his own.
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                              "values (?, 'poste-b', 'Bruno', ?, ?)"),
                               {platform::loginName(), kDroitsNouvelUtilisateur, QStringLiteral("MonEmail=bruno@cabinet.fr\r\n")}));
    demarrer();
    regler(boite, QStringLiteral("claire@cabinet.fr"), firme);
    redemarrer();
    ASSERT_TRUE(attendre([&] { return compter(QStringLiteral("select count(*) from Messages")) == 1; }, 30000))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(base().scalar(QStringLiteral("select emaildestinataire from Messages")).toString(), firme);

    FormMessagerie* m = ouvrirMessagerie();
    ASSERT_TRUE(m) << messages.join(u'|').toStdString();
    cliquer(m->libDossier(1));
    // The folder's list is made again after the click: on a busy machine its page may still be
    // the one before when first read.
    QString ici;
    attendre([&] { return (ici = recus(m)).contains(QStringLiteral("Candidature comptable unique")); }, 20000);
    EXPECT_TRUE(ici.contains(QStringLiteral("Candidature comptable unique"))) << ici.toStdString();

    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(texteConnexionMySql())) << b.erreur().toStdString();
    b.fermerAccueil();
    const auto icone = b.widget(QStringLiteral("Principale"), QStringLiteral("ImageBDP0"));
    ASSERT_TRUE(icone) << test::PosteDistant::enfants(b.journal().visible(QStringLiteral("Principale"))).toStdString();
    b.cliquer(*icone);
    ASSERT_TRUE(b.fenetre(QStringLiteral("FormMessagerie"), 20000)) << b.repondre(QStringLiteral("OK"), 500).toStdString();
    // What its "Messages reçus" shows: the page it writes for its browser view.
    const QString page = QDir(b.dossierTemporaire()).filePath(QStringLiteral("ListeMails.html"));
    QString la;
    attendre([&] { return (la = QString::fromLatin1(test::readAll(page))).contains(QStringLiteral("Candidature comptable unique")); },
             20000);
    b.capture(QStringLiteral("cabinet_messages_recus_poste_b"));
    EXPECT_TRUE(la.contains(QStringLiteral("Candidature comptable unique"))) << la.toStdString();
}

ORV_BOTH_ENGINES(NouvelleBoite);
