// One call and one SMS to one person: the rules without windows (numbers sorted into lines,
// outcome phrases, the call event's duration, the SMS counter, mobile and sender), then the
// phone-call and SMS windows driven with real clicks and keys on the embedded base, the mail
// engine's SMTP sender replaced by a recorder.
#include "DbTestSupport.h"
#include "WindowInput.h"

#include "campaigns/CommunicationContact.h"
#include "campaigns/ui/FormAppelTel.h"
#include "campaigns/ui/FormEnvoiSMS.h"
#include "campaigns/ui/FormMailing.h"
#include "database/SharedDatabase.h"
#include "mail/EnvoyerEmail.h"
#include "shared/Clock.h"
#include "shared/CommunicationWindows.h"
#include "shared/Dialing.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ui/Navigation.h"

#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

using namespace orv;
using namespace orv::campagnes;

// Tests the rules for one call or one SMS as plain functions, then drives the two windows with
// simulated clicks and keys. The fixture FenetresContact fills a SQLite base, fixes the clock and
// replaces the SMTP sender with one that notes each mail and answers with the flag accepte.
// Windows are opened through communicationWindows or ouvrirFenetre and found again through
// formAppelTel and formEnvoiSMS. What they show is read from their widgets and what they save from
// Evenements. A window must be gone before the next one is opened, so the tests delete it or wait
// for it to close.
TEST(AppelTelephonique, NumbersSortedIntoLines)
{
    struct Cas {
        const char* texte;
        const char* societe;
        const char* fixe;
        const char* mobile;
        const char* standard;
    };
    // A later number of the same kind replaces the earlier one: with 04 72 00 00 00 then 04 78 11
    // 11 11, the landline is the second. The company's number goes to its own line and does not
    // compete with them. Lines that are too short or hold letters are dropped.
    const Cas cas[] = {
        {"06 39 98 12 34\r\n04 72 00 00 00", "", "+33(0)4 72 00 00 00", "+33(0)6 39 98 12 34", ""},
        {"04 72 00 00 00\r\n07 11 22 33 44", "01 40 00 00 00", "+33(0)4 72 00 00 00", "+33(0)7 11 22 33 44",
         "+33(0)1 40 00 00 00"},
        {"04 72 00 00 00\r\n04 78 11 11 11", "", "+33(0)4 78 11 11 11", "", ""},
        {"12345\r\nabc 0472000000\r\n0000009", "", "", "", ""},
    };
    for (const Cas& c : cas) {
        const NumerosAppel n = repartirNumeros(QString::fromUtf8(c.texte), QString::fromUtf8(c.societe));
        EXPECT_EQ(n.fixe, QString::fromUtf8(c.fixe)) << c.texte;
        EXPECT_EQ(n.mobile, QString::fromUtf8(c.mobile)) << c.texte;
        EXPECT_EQ(n.standard, QString::fromUtf8(c.standard)) << c.texte;
    }
    EXPECT_TRUE(repartirNumeros(QStringLiteral("12345"), QString()).vide());
    // The test looks at the start of the number, so an unfinished one such as +33(0)7 39 is
    // already a mobile. The prefix 0033 followed by 06 is not recognised in this form.
    for (auto [forme, mobile] : {std::pair{"+33(0)6 39 98 12 34", true}, std::pair{"+33(0)7 39", true},
                                 std::pair{"06 39 98", true}, std::pair{"+3307 12", true},
                                 std::pair{"0033 06 12", false}, std::pair{"+33(0)4 72", false}})
        EXPECT_EQ(estMobile(QString::fromLatin1(forme)), mobile) << forme;
}

TEST(AppelTelephonique, SummaryAndCallEvent)
{
    // A summary that does not yet name the person gets the name in front. One begun by
    // resumeDebutAppel already holds it, so the outcome is just added on a new line.
    EXPECT_EQ(resumeApresResultat(QString(), 7, QStringLiteral("Anne Roux")),
              QStringLiteral("Anne Roux : \r\nRéponse mais Anne Roux est absent"));
    const QString debut = resumeDebutAppel(QStringLiteral("mobile"), QStringLiteral("Anne"), QTime(14, 5, 30));
    EXPECT_EQ(debut, QStringLiteral("Appel vers le mobile (Anne)\r\nDébut : 14H05"));
    EXPECT_EQ(resumeApresResultat(debut, 3, QStringLiteral("Anne")), debut + QStringLiteral("\r\nLigne occupée"));
    EXPECT_EQ(resumeApresResultat(QStringLiteral("x"), 2, QStringLiteral("Anne")), QStringLiteral("Anne : x"))
        << "a label that adds no phrase still names the person";
    // The duration is written with the decimal sign of the machine's locale, so the expected texts
    // carry a # that is replaced by it.
    const QChar sep = QLocale().decimalPoint().at(0);
    // Seconds become minutes rounded to two decimals: 61 / 60 = 1.0166 gives 1.02, and 90 / 60
    // gives 1.50.
    for (auto [secondes, minutes] : {std::pair{0, "0#00"}, std::pair{61, "1#02"}, std::pair{90, "1#50"}})
        EXPECT_EQ(detailAppel(QStringLiteral("Rappel"), secondes),
                  QStringLiteral("Appel téléphonique\r\nRappel\r\nDurée :")
                      + QString::fromLatin1(minutes).replace(QLatin1Char('#'), sep) + QStringLiteral(" minute(s)"));
}

TEST(EnvoiSms, CounterMobileAndSender)
{
    // The counter is 160 minus the length and may fall below zero, as a longer text is not cut.
    // The minus sign takes the place of the space: 161 characters give ":-1" where 160 give ": 0".
    EXPECT_EQ(compteurSms(QString()), QStringLiteral("Caractères restants : 160"));
    EXPECT_EQ(compteurSms(QString(160, QLatin1Char('a'))), QStringLiteral("Caractères restants : 0"));
    EXPECT_EQ(compteurSms(QString(161, QLatin1Char('a'))), QStringLiteral("Caractères restants :-1"));
    EXPECT_EQ(compteurSms(QString(165, QLatin1Char('a'))), QStringLiteral("Caractères restants :-5"));
    // The mobile column is read first, then the telephone column if it holds a mobile number. The
    // result is in national form without spaces, and a landline gives an empty text.
    EXPECT_EQ(numeroMobileContact(QStringLiteral("06 39 98 12 34"), QString()), QStringLiteral("0639981234"));
    EXPECT_EQ(numeroMobileContact(QString(), QStringLiteral("+33639981234")), QStringLiteral("0639981234"));
    EXPECT_EQ(numeroMobileContact(QString(), QStringLiteral("0139981234")), QString());
    EXPECT_EQ(numeroMobileContact(QString(), QStringLiteral("0033639981234")), QStringLiteral("0639981234"))
        << "a telephone stored in the normal form is a mobile too";
    // The user's own address comes before the company's, and the name takes capitals: "jean
    // dupont" becomes "Jean Dupont". With neither address the sender is empty.
    EXPECT_EQ(expediteurSms(QStringLiteral("jean dupont"), QString(), QStringLiteral("info@acme.fr")),
              QStringLiteral("Jean Dupont<info@acme.fr>"));
    EXPECT_EQ(expediteurSms(QStringLiteral("Jean"), QStringLiteral("jean@x.fr"), QStringLiteral("info@acme.fr")),
              QStringLiteral("Jean<jean@x.fr>"));
    EXPECT_TRUE(expediteurSms(QStringLiteral("Jean"), QString(), QString()).isEmpty());
}

// Which number is a person's mobile: the SMS window sends to the one the call window lists as
// the mobile, whichever column holds it; a person without one has none in either.
TEST(EnvoiSms, TheSmsMobileIsTheOneTheCallWindowLists)
{
    // Each pair is the mobile column then the telephone column. The cases cover the spellings of a
    // mobile number in either column, a landline alone, two empty columns and a mobile beside a
    // landline.
    const std::pair<const char*, const char*> cas[] = {
        {"06 39 98 12 34", ""},          {"", "06 39 98 12 34"}, {"", "0033639981234"}, {"", "+33 6 39 98 12 34"},
        {"", "07 11 22 33 44"},          {"", "01 39 98 12 34"}, {"", ""},              {"06 39 98 12 34", "01 39 98 12 34"},
        {"+33(0)7 11 22 33 44", "0478112233"},
    };
    for (auto [mobile, telephone] : cas) {
        const QString m = QString::fromLatin1(mobile), t = QString::fromLatin1(telephone);
        // The candidate card gives the call window the telephone, then the mobile.
        const QString appel = repartirNumeros(t + QStringLiteral("\r\n") + m, QString()).mobile;
        const QString sms = numeroMobileContact(m, t);
        EXPECT_EQ(sms.isEmpty(), appel.isEmpty()) << mobile << " / " << telephone;
        // The call window holds the number as +33(0)6 39 98 12 34 and the SMS side as 0639981234,
        // so the first is put into national form and stripped of its spaces before they are
        // compared.
        EXPECT_EQ(sms, FormaterTelephone(appel, PhoneDisplayNational).remove(u' ')) << mobile << " / " << telephone;
        EXPECT_EQ(!mobileDuContact(m, t).isEmpty(), !appel.isEmpty()) << "the cards' SMS entries: " << mobile << " / " << telephone;
    }
}

namespace {

struct Mail {
    QString de, a, sujet, corps;
};

// The windows live outside the test and are reached through global functions, so the fixture must
// destroy them as well as restore the program state they use.
class FenetresContact : public test::EngineTest {
protected:
    void SetUp() override
    {
        test::EngineTest::SetUp();
        // A skip or a failure in the base class ends only its own SetUp, so it must be checked
        // here before db is used.
        if (IsSkipped() || HasFatalFailure())
            return;
        state().reset();
        // The fixed time of 14:05 makes the "Début : 14H05" of a call summary predictable.
        Clock::setFixed(QDateTime(QDate(2027, 3, 10), QTime(14, 5)));
        setOpenRetryDelays(0, 0);
        state().Utilisateur = QStringLiteral("Jean Dupont");
        state().Chemin = QFileInfo(sqlitePath).absolutePath();
        state().setSetting(QStringLiteral("TypeEnvoi"), QStringLiteral("2"));
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("jean@orvelle.test"));
        state().setSetting(QStringLiteral("EmailSMS"), QStringLiteral("#mobileint#@sms.passerelle.test"));
        state().setSetting(QStringLiteral("ObjetSMS"), QStringLiteral("cle #mobile#"));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale) values (7, 'Acme')")));
        // The three contacts give the three outcomes for an SMS: Anne has a mobile, Bob has just a
        // landline, and Léa has a mobile number in the telephone column.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom, Mobile, Telephone) values "
                                              "(11, 7, 'Anne', 'Roux', '06 39 98 12 34', ''), "
                                              "(12, 7, 'Bob', 'Lenoir', '', '01 39 98 12 34'), "
                                              "(13, 7, 'Léa', 'Marin', '', '0033611223344')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                              "values ('Rappel', '6', '', 'Bonjour, rappel de notre rendez-vous', 'Jean')")));
        ExpediteursEmail e;
        // The recorder reads accepte at each send, so a test can have one message refused and the
        // next accepted without installing another sender.
        e.smtp = [this](const QString& de, const QString& a, const QString& sujet, const QString& html, const QString&,
                        const QString&, const QString&, bool, qint16, qint16, bool, bool) {
            mails.push_back({de, a, sujet, html});
            return accepte;
        };
        precedents = setExpediteursEmail(e);
        campagnes::installFormMailing();
    }
    void TearDown() override
    {
        // The windows are destroyed first, while the mail senders, the telephone hooks and the
        // shared base they may use are still in place. Deleting a window that does not exist has
        // no effect.
        delete formAppelTel();
        delete formEnvoiSMS();
        setExpediteursEmail(precedents);
        setTelephonyHooks({});
        Clock::useSystem();
        BaseCommune().close();
        state().reset();
        test::EngineTest::TearDown();
    }
    // Qt gives a mouse press to the innermost widget under the pointer, so the click goes to the
    // child at the centre, with the point converted to its coordinates. A widget without a child
    // there receives it directly.
    static void clic(QWidget* w)
    {
        const QPoint centre = w->rect().center();
        QWidget* cible = w->childAt(centre);
        if (!cible)
            cible = w;
        input::mouseClick(cible, Qt::LeftButton, {}, cible->mapFrom(w, centre));
    }
    // Pictures are taken only when ORV_SCREENSHOT_DIR is set. Otherwise the function returns
    // before the wait, which gives the window time to be painted.
    void photo(QWidget* w, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (dossier.isEmpty())
            return;
        QTest::qWait(200);
        w->grab().save(dossier + QLatin1Char('/') + nom + QStringLiteral(".png"));
    }
    int evenements(const QString& motif)
    {
        return db.scalar(QStringLiteral("select count(*) from Evenements where Detail like ?"), {motif}).toInt();
    }
    std::vector<Mail> mails;
    bool accepte = true;
    ExpediteursEmail precedents;
};

}  // namespace

TEST_P(FenetresContact, CallDialledSummarisedAndValidated)
{
    QStringList composes;
    // The hook notes the address that would be dialled and reports success, so no telephone
    // program is started.
    TelephonyHooks h;
    h.openAddress = [&](const QString& a) {
        composes << a;
        return true;
    };
    setTelephonyHooks(h);
    state().setSetting(QStringLiteral("Numeroteur"), QStringLiteral("1"));
    // "123" is too short to be a number, so the company's telephone is the one thing that lets the
    // window open without a message. Once that field is emptied, the same call must be refused.
    state().setField(fields::FormProspect::Telephone, QStringLiteral("04 72 00 00 00"));

    {
        MessageRecorder m;
        communicationWindows().appelTel(QStringLiteral("Bob"), QStringLiteral("123"), 0);
        ASSERT_EQ(m.shown.size(), 0) << "the company switchboard is a number";
    }
    delete formAppelTel();
    state().setField(fields::FormProspect::Telephone, QString());
    {
        MessageRecorder m;
        communicationWindows().appelTel(QStringLiteral("Bob"), QStringLiteral("123"), 0);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageSansTelephone);
    }
    // The refused window may close a little later through the event loop, so the test waits for
    // it. Opening the next one too early could find the old window.
    QTRY_VERIFY(formAppelTel() == nullptr);

    communicationWindows().appelTel(QStringLiteral("Anne Roux"), QStringLiteral("06 39 98 12 34\r\n04 78 11 11 11"), 0);
    FormAppelTel* f = formAppelTel();
    ASSERT_NE(f, nullptr);
    // Index 0 is the landline, 1 the mobile and 2 the switchboard, whatever the order in which the
    // numbers were given.
    EXPECT_EQ(f->NumTel(1)->text(), u"+33(0)6 39 98 12 34");
    EXPECT_EQ(f->NumTel(0)->text(), u"+33(0)4 78 11 11 11");
    EXPECT_TRUE(f->Label1(1)->styleSheet().contains(u"rgb(51,85,204)"));
    EXPECT_TRUE(f->NumTel(2)->text().isEmpty());

    clic(f->NumTel(1));
    ASSERT_EQ(composes.size(), 1);
    EXPECT_TRUE(f->TexteSaisi()->toPlainText().startsWith(u"Appel vers le téléphone mobile +33(0)6 39 98 12 34 (Anne Roux)\nDébut : 14H05"));
    EXPECT_TRUE(f->Timer1()->isActive());
    // The count follows a real timer and not the fixed clock, so the test must wait for its first
    // second.
    QTRY_COMPARE_WITH_TIMEOUT(f->Duree()->text(), QStringLiteral("1"), 5000);  // the count's first second
    clic(f->Label5(7));
    EXPECT_FALSE(f->Timer1()->isActive()) << "an outcome pauses the count";
    EXPECT_TRUE(f->TexteSaisi()->toPlainText().endsWith(u"\nRéponse mais Anne Roux est absent"));
    // A click on the duration switches the count on or off. The second click pauses it again,
    // which keeps the duration to a few seconds when the call is saved.
    clic(f->Duree());
    EXPECT_TRUE(f->Timer1()->isActive()) << "a click on the duration resumes it";
    clic(f->Duree());
    photo(f, QStringLiteral("formappeltel"));

    // Without a company on the company screen the call is not lost: the window stays.
    {
        MessageRecorder m;
        clic(f->Ok());
        EXPECT_EQ(m.shown.size(), 1);
    }
    ASSERT_NE(formAppelTel(), nullptr);
    state().setField(fields::FormProspect::Num, QStringLiteral("7"));
    // The pointer becomes null if the window is destroyed, so the wait accepts either a destroyed
    // or a hidden window without touching freed memory.
    QPointer<FormAppelTel> garde(f);
    clic(f->Ok());
    QTRY_VERIFY(garde.isNull() || !garde->isVisible());
    // In a LIKE pattern an underscore stands for one character. Here it covers the decimal sign
    // and the last digit: one second gives 0.02 minute, and up to five seconds stay below 0.1.
    EXPECT_EQ(evenements(QStringLiteral("Appel téléphonique%Réponse mais Anne Roux est absent%Durée :0_0_ minute(s)")), 1);
}

TEST_P(FenetresContact, SmsWrittenFromATemplateAndSent)
{
    {
        MessageRecorder m;
        communicationWindows().envoiSms(12);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageSansMobile);
    }
    QTRY_VERIFY(formEnvoiSMS() == nullptr);
    {
        MessageRecorder m;
        communicationWindows().envoiSms(99);
        ASSERT_EQ(m.shown.size(), 1);
        EXPECT_EQ(m.shown[0].texte, MessageContactIntrouvable);
    }
    QTRY_VERIFY(formEnvoiSMS() == nullptr);
    // A mobile number kept in the telephone column, as a CV's intake stores it.
    {
        MessageRecorder m;
        communicationWindows().envoiSms(13);
        EXPECT_TRUE(m.shown.isEmpty());
        ASSERT_TRUE(formEnvoiSMS());
        EXPECT_EQ(formEnvoiSMS()->windowTitle(), u"Envoi SMS à Léa Marin (0611223344)");
        delete formEnvoiSMS();
    }

    // This is the other way in: the contact's number is placed in a field of the program state,
    // and the window is then opened by its name.
    state().setField(QStringLiteral("FormEnvoiSMS.NumContact"), QStringLiteral("11"));
    ASSERT_TRUE(ouvrirFenetre(QStringLiteral("FormEnvoiSMS")));
    FormEnvoiSMS* f = formEnvoiSMS();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->windowTitle(), u"Envoi SMS à Anne Roux (0639981234)");
    EXPECT_TRUE(f->Label1()->text().isEmpty());
    f->Text1()->setFocus();
    input::keyClicks(f->Text1(), QStringLiteral("Bonjour l'agence"));
    // The text typed has 16 characters, and 160 - 16 = 144. The counter was empty until the first
    // key.
    EXPECT_EQ(f->Label1()->text(), u"Caractères restants : 144");
    QListWidgetItem* it = f->ListeModeles()->item(0);
    ASSERT_NE(it, nullptr);
    // A list receives its mouse events on its viewport, so the click is aimed there, at the
    // position of the template's row. Choosing a template replaces the text already typed.
    input::mouseClick(f->ListeModeles()->viewport(), Qt::LeftButton, {},
                      input::pointDeLigne(f->ListeModeles()->viewport(), f->ListeModeles()->visualItemRect(it)));
    EXPECT_EQ(f->Text1()->toPlainText(), u"Bonjour, rappel de notre rendez-vous");
    // The cursor is moved to the end so that the next words follow the template's text. They
    // contain apostrophes, which must reach the base unchanged.
    input::keyClick(f->Text1(), Qt::Key_End, Qt::ControlModifier);
    input::keyClicks(f->Text1(), QStringLiteral(" d'aujourd'hui"));
    photo(f, QStringLiteral("formenvoisms"));

    // A refused send keeps the window and its text.
    accepte = false;
    clic(f->Envoyer());
    ASSERT_EQ(mails.size(), 1u);
    // The same number appears in two forms: #mobileint# gives 0033639981234 for the gateway, and
    // #mobile# gives 0639981234 in the subject.
    EXPECT_EQ(mails[0].a, u"0033639981234@sms.passerelle.test");
    EXPECT_EQ(mails[0].sujet, u"cle 0639981234");
    EXPECT_EQ(mails[0].de, u"Jean Dupont<jean@orvelle.test>");
    ASSERT_NE(formEnvoiSMS(), nullptr);
    EXPECT_TRUE(f->Text1()->toPlainText().endsWith(u"d'aujourd'hui"));
    EXPECT_EQ(evenements(QStringLiteral("Envoi SMS%")), 0);

    // The same window sends again after the refusal. The single saved event must hold the text as
    // finally edited, and none was written for the refused attempt.
    accepte = true;
    QPointer<FormEnvoiSMS> garde(f);
    {
        MessageRecorder m;
        clic(f->Envoyer());
        ASSERT_FALSE(m.shown.isEmpty());
        EXPECT_EQ(m.shown.last().texte, MessageSmsEnvoye);
    }
    QTRY_VERIFY(garde.isNull() || !garde->isVisible());
    EXPECT_EQ(db.scalar(QStringLiteral("select Detail from Evenements where NumSoc = 7")).toString(),
              QStringLiteral("Envoi SMS \r\nBonjour, rappel de notre rendez-vous d'aujourd'hui"));
}

// The window tests run on SQLite alone, unlike the campaign runs, because the fixture points the
// program at the folder of the base file.
INSTANTIATE_TEST_SUITE_P(Sqlite, FenetresContact, ::testing::Values(Engine::SQLite), test::engineParamName);
