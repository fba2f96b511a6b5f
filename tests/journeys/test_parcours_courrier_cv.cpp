// Applications received by mail, as an office lives them: CVs mailed to the recruiting
// address, picked up from the POP3 server by the mailbox's "Relever les messages", become
// candidates; every message leaves the queue with its reception event, and the next pick-up
// takes nothing again. Senders whose names are written outside Western European letters
// keep every letter in what the base stores.
#include "ParcoursSupport.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QListWidget>
#include <QUrl>

#include "PdfFixture.h"
#include "Pop3TestSupport.h"
#include "mail/ui/FormMessagerie.h"
#include "platform/ui/HtmlView.h"
#include "shared/Logs.h"
#include "shared/ProgramState.h"
#include "shell/ui/Principale.h"
#include "users/Settings.h"

using namespace orv;

namespace {

struct PieceCV {
    QString nom;
    QByteArray contenu;
};

// A mail with one attachment, as a mail client writes it (the sender's name and the
// attachment's name in UTF-8 encoded words).
QByteArray courrierCV(const QString& nomExpediteur, const QString& adresse, const QString& sujet, const QString& corps,
                      const PieceCV& piece, const QDateTime& date, int numero)
{
    const auto mot = [](const QString& t) { return "=?UTF-8?B?" + t.toUtf8().toBase64() + "?="; };
    QByteArray m = "From: " + mot(nomExpediteur) + " <" + adresse.toUtf8() + ">\r\n"
                 + "To: recrutement@cabinet.fr\r\nSubject: " + mot(sujet) + "\r\nDate: "
                 + date.toString(Qt::RFC2822Date).toLatin1() + "\r\nMessage-ID: <cv-" + QByteArray::number(numero)
                 + "@exemple.fr>\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n"
                   "--=_b\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                 + corps.toUtf8() + "\r\n--=_b\r\nContent-Type: application/octet-stream\r\n"
                 + "Content-Disposition: attachment; filename*=UTF-8''"
                 + QUrl::toPercentEncoding(piece.nom) + "\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray b64 = piece.contenu.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76)
        m += b64.mid(i, 76) + "\r\n";
    return m + "--=_b--\r\n";
}

// A CV as a one-page PDF of Western European letters.
QByteArray cvPdf(const QString& prenom, const QString& nom, const QString& email)
{
    return test::textPdf({prenom + QLatin1Char(' ') + nom, QStringLiteral("12 rue des Lilas"), QStringLiteral("69003 Lyon"),
                          QStringLiteral("Mobile : 06 12 34 56 78"), email, QString(), QStringLiteral("Comptable"),
                          QString(), QStringLiteral("EXPERIENCE PROFESSIONNELLE"),
                          QStringLiteral("2015 - 2024 : Comptable - Groupe Vernet, Paris"),
                          QStringLiteral("- Tenue de la comptabilite generale et des declarations fiscales"), QString(),
                          QStringLiteral("FORMATION"),
                          QStringLiteral("2014 : Master Comptabilite Controle Audit - Universite de Lyon"), QString(),
                          QStringLiteral("LANGUES"), QStringLiteral("Anglais : courant"), QString(),
                          QStringLiteral("COMPETENCES"), QStringLiteral("Sage, Excel, SAP, comptabilite analytique")});
}

// A CV as an RTF file: letters outside the code page as Unicode escapes, as a word processor
// writes them.
QByteArray cvRtf(const QStringList& lignes)
{
    QByteArray r = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs22\r\n";
    for (const QString& l : lignes) {
        for (const QChar c : l) {
            if (c.unicode() < 0x80)
                r += char(c.unicode());
            else
                r += "\\u" + QByteArray::number(qint16(c.unicode())) + '?';
        }
        r += "\\par\r\n";
    }
    return r + "}";
}

QStringList lignesCV(const QString& prenom, const QString& nom, const QString& email)
{
    return {prenom + QLatin1Char(' ') + nom, QStringLiteral("12 rue des Lilas"), QStringLiteral("69003 Lyon"),
            QStringLiteral("Mobile : 06 12 34 56 78"), email, QString(), QStringLiteral("Comptable"), QString(),
            QStringLiteral("EXPERIENCE PROFESSIONNELLE"), QStringLiteral("2015 - 2024 : Comptable - Groupe Vernet, Paris"),
            QStringLiteral("- Tenue de la comptabilite generale et des declarations fiscales"), QString(),
            QStringLiteral("FORMATION"), QStringLiteral("2014 : Master Comptabilite Controle Audit - Universite de Lyon"),
            QString(), QStringLiteral("LANGUES"), QStringLiteral("Anglais : courant"), QString(),
            QStringLiteral("COMPETENCES"), QStringLiteral("Sage, Excel, SAP, comptabilite analytique")};
}

class CourrierCV : public test::Parcours {
protected:
    // The account of the test server, as the settings window saves it.
    void regler(const test::Pop3Mailbox& boite)
    {
        ProgramState& st = state();
        for (const auto& [cle, valeur] : boite.reglages({{"MonEmail", QStringLiteral("recrutement@cabinet.fr")},
                                                         {"InterroPOP3", QStringLiteral("1")},
                                                         {"RecupPJ", QStringLiteral("1")},
                                                         {"MAJsuivi", QStringLiteral("1")},
                                                         {"CreactionProspect", QStringLiteral("1")}}))
            st.setSetting(cle, valeur);
        ASSERT_TRUE(EnregistrerParametres());
    }
    // The mailbox from the footer's button, then "Relever les messages".
    QWidget* relever()
    {
        QWidget* boiteMails = fenetreNommee(QStringLiteral("FormMessagerie"));
        if (!boiteMails) {
            QWidget* pied = principale()->findChild<QWidget*>(QStringLiteral("FormBasDePage"));
            QWidget* messagerie = nullptr;
            for (QWidget* w : pied ? pied->findChildren<QWidget*>() : QList<QWidget*>())
                if (w->isVisible() && w->toolTip() == QStringLiteral("Messagerie"))
                    messagerie = w;
            if (!messagerie)
                return nullptr;
            cliquer(messagerie);
            attendre([&] { return (boiteMails = fenetreNommee(QStringLiteral("FormMessagerie"))) != nullptr; });
        }
        if (boiteMails)
            cliquer(enfant(boiteMails, QStringLiteral("MenuM5")));
        return boiteMails;
    }
    int compter(const QString& sql) { return base().scalar(sql).toInt(); }
    void troisCandidatures(bool documentsEnBase);
    // What the program wrote to its error log today about the mail intake.
    static QString erreursIntake()
    {
        QFile f(errorLogPath(QDate::currentDate()));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QString erreurs;
        for (const QString& l : QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n")))
            if (l.contains(QStringLiteral("Integration")) || l.contains(QStringLiteral("LireMails")))
                erreurs += l + u'\n';
        return erreurs;
    }
};

}

void CourrierCV::troisCandidatures(bool documentsEnBase)
{
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    const struct {
        const char* prenom;
        const char* nom;
        const char* adresse;
    } candidats[] = {{"Claire", "Martin", "claire.martin@exemple.fr"},
                     {"Julien", "Perrin", "julien.perrin@exemple.fr"},
                     {"Sophie", "Lambert", "sophie.lambert@exemple.fr"}};
    int n = 0;
    for (const auto& c : candidats) {
        ++n;
        const QString prenom = QString::fromUtf8(c.prenom), nom = QString::fromUtf8(c.nom);
        boite.add(courrierCV(prenom + u' ' + nom, QString::fromUtf8(c.adresse), QStringLiteral("Candidature comptable"),
                             QStringLiteral("Bonjour, veuillez trouver ma candidature au poste de comptable."),
                             {QStringLiteral("CV_") + nom + QStringLiteral(".pdf"), cvPdf(prenom, nom, QString::fromUtf8(c.adresse))},
                             hier.addSecs(60 * n), n));
    }
    demarrer();
    regler(boite);
    if (documentsEnBase) {
        // The workstation's choice "Documents joints stockés dans la base MySQL".
        state().setSetting(QStringLiteral("ODBCcheminPJ"), donnees() + QStringLiteral("/PJ(MySQL)"));
        ASSERT_TRUE(EnregistrerParametres());
    }
    auto* boiteMails = qobject_cast<FormMessagerie*>(relever());
    ASSERT_TRUE(boiteMails);
    ASSERT_TRUE(attendre([&] { return compter(QStringLiteral("select count(*) from CV")) >= 3; }, 90000))
        << messages.join(u'|').toStdString() << erreursIntake().toStdString();
    pomper(500);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Messages")), 3);
    if (documentsEnBase) {
        EXPECT_EQ(compter(QStringLiteral("select count(*) from PjMails where NomDocument like 'CV*.pdf'")), 3);
    }
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Messages where Type = 'CAND'")), 0);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Messages where Contenu like '%CANDIDATURE TRAITEE%'")), 3);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail like 'Réception Email%'")), 3);
    EXPECT_EQ(compter(QStringLiteral("select count(distinct NumSoc) from Evenements where Detail like 'Réception Email%' "
                                     "and NumSoc in (select NumSoc from CV)")),
              3);
    EXPECT_TRUE(erreursIntake().isEmpty()) << erreursIntake().toStdString();
    // "Messages reçus" lists the three, under their senders' names.
    ASSERT_TRUE(boiteMails->listeMails()->waitForLoad(20000));
    const QString liste = boiteMails->listeMails()->waitForText();
    for (const char* nom : {"Claire Martin", "Julien Perrin", "Sophie Lambert"})
        EXPECT_TRUE(liste.contains(QString::fromUtf8(nom))) << nom << "\n" << liste.toStdString();
    // The mailbox's users: each row a name (the firm has none in a fresh base).
    for (int i = 0; i < boiteMails->listeUtilisateurs()->count(); ++i)
        EXPECT_FALSE(boiteMails->listeUtilisateurs()->item(i)->text().trimmed().isEmpty()) << "row " << i;

    // The next morning: nothing new on the server, nothing analysed again.
    redemarrer();
    ASSERT_TRUE(relever());
    pomper(3000);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Messages")), 3);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 3);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Evenements where Detail like 'Réception Email%'")), 3);
    EXPECT_TRUE(erreursIntake().isEmpty()) << erreursIntake().toStdString();
}

// Three applications with a PDF CV each, one "Relever les messages": three candidates, every
// message marked with its processing line and out of the queue, one reception event each on
// the candidate's company, the three in "Messages reçus". The next morning's pick-up finds
// nothing new and analyses nothing again.
TEST_P(CourrierCV, ThreeCvMailsLeaveTheQueueWithTheirEventsAndAreNotTakenAgain)
{
    ORV_REQUIRE_POP3();
    troisCandidatures(false);
}

// The same with the attachments kept in the MySQL base rather than in the data folder.
TEST_P(CourrierCV, ThreeCvMailsWithTheDocumentsKeptInTheBase)
{
    ORV_REQUIRE_POP3();
    if (GetParam() != Engine::MySQL)
        GTEST_SKIP() << "documents live in the base on a MySQL server only";
    troisCandidatures(true);
}

// A Polish and a Greek applicant, each with a CV named after her: the message's sender and
// body, the candidate, her company, the stored CV file and the processing line keep every
// letter of her name.
TEST_P(CourrierCV, PolishAndGreekSendersKeepEveryLetter)
{
    ORV_REQUIRE_POP3();
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    // The analysis names a candidate from her CV's name line, in the letters she writes it
    // in: a Greek line gives the Greek name, not the Latin spelling of her address.
    const struct {
        QString prenom, nom, adresse, corps, nomCV, prenomCV, societe;
    } candidates[] = {
        {QStringLiteral("Agnieszka"), QStringLiteral("Wiśniewska"), QStringLiteral("agnieszka.wisniewska@exemple.pl"),
         QStringLiteral("Dzień dobry, przesyłam moją kandydaturę. Agnieszka Wiśniewska"), QStringLiteral("WIŚNIEWSKA"),
         QStringLiteral("Agnieszka"), QStringLiteral("PARTICULIER AGNIESZKA WISNIEWSKA")},
        {QStringLiteral("Μαρία"), QStringLiteral("Παπαδοπούλου"), QStringLiteral("maria.papadopoulou@exemple.gr"),
         QStringLiteral("Καλημέρα, σας στέλνω το βιογραφικό μου. Μαρία Παπαδοπούλου"), QStringLiteral("ΠΑΠΑΔΟΠΟΎΛΟΥ"),
         QStringLiteral("Μαρία"), QStringLiteral("PARTICULIER ΜΑΡΙΑ ΠΑΠΑΔΟΠΟΥΛΟΥ")},
    };
    int n = 0;
    for (const auto& c : candidates) {
        ++n;
        boite.add(courrierCV(c.prenom + u' ' + c.nom, c.adresse, QStringLiteral("Candidature comptable"), c.corps,
                             {QStringLiteral("CV_") + c.nom + QStringLiteral(".rtf"), cvRtf(lignesCV(c.prenom, c.nom, c.adresse))},
                             hier.addSecs(60 * n), 100 + n));
    }
    demarrer();
    regler(boite);
    ASSERT_TRUE(relever());
    ASSERT_TRUE(attendre([&] { return compter(QStringLiteral("select count(*) from CV")) >= 2; }, 90000))
        << messages.join(u'|').toStdString() << erreursIntake().toStdString();
    pomper(500);
    for (const auto& c : candidates) {
        SCOPED_TRACE(c.nom.toStdString());
        const QString complet = c.prenom + u' ' + c.nom;
        Recordset m = base().openRecordset(QStringLiteral("select nomExpediteur, Contenu from Messages where EmailExpediteur = ?"),
                                           {c.adresse});
        ASSERT_TRUE(m.isOpen() && !m.Eof());
        EXPECT_EQ(m.text(0), complet);
        EXPECT_TRUE(m.text(1).contains(c.corps)) << m.text(1).toStdString();
        EXPECT_TRUE(m.text(1).contains(QStringLiteral("CV_") + c.nom + QStringLiteral(".rtf"))) << m.text(1).toStdString();
        m.Close();
        Recordset cv = base().openRecordset(QStringLiteral("select Nom, Prenom, NumSoc from CV where NumSoc in (select NumSoc from Contacts where Email = ?)"), {c.adresse});
        ASSERT_TRUE(cv.isOpen() && !cv.Eof()) << "no candidate";
        EXPECT_EQ(cv.text(0), c.nomCV);
        EXPECT_EQ(cv.text(1), c.prenomCV);
        const qint64 numSoc = cv.toLong(QStringLiteral("NumSoc"));
        cv.Close();
        const QString raison = base().scalar(QStringLiteral("select RaisonSociale from Societes where Num = ?"), {numSoc}).toString();
        EXPECT_EQ(raison, c.societe);
        const QString dossier = QDir(donnees()).filePath(QStringLiteral("PJ/S%1").arg(numSoc));
        EXPECT_TRUE(QFileInfo::exists(QDir(dossier).filePath(QStringLiteral("CV_") + c.nom + QStringLiteral(".rtf"))))
            << QDir(dossier).entryList(QDir::Files).join(u',').toStdString();
    }
}

// An application as a web form sends it: the subject "CV comptable", an HTML body of short
// words and links, the CV an OpenDocument file whose name is in capitals. The pick-up takes it
// as an application, the candidate comes from the ODT, and the stored message keeps every
// word of its HTML body.
TEST_P(CourrierCV, AFormsApplicationWithAnOdtCvAndAnHtmlBodyIsTakenWhole)
{
    ORV_REQUIRE_POP3();
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    const QByteArray odt = test::readAll(test::dataFile(QStringLiteral("documents/cv_garnier.odt")));
    ASSERT_FALSE(odt.isEmpty());
    const QByteArray html =
        "<html><body><div>Bonjour,</div><div>je suis <b>à</b> votre <a href=\"https://x.fr\">disposition</a> "
        "au <a href=\"tel:0612345678\">06 12 34 56 78</a>.</div><div>Marie&nbsp;Garnier</div></body></html>";
    QByteArray m = "From: Marie Garnier <marie.garnier@exemple.fr>\r\nTo: recrutement@cabinet.fr\r\n"
                   "Subject: CV comptable\r\nDate: "
                 + QDateTime::currentDateTime().addDays(-1).toString(Qt::RFC2822Date).toLatin1()
                 + "\r\nMessage-ID: <odt-1@exemple.fr>\r\nMIME-Version: 1.0\r\n"
                   "Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n--=_b\r\n"
                   "Content-Type: text/html; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                 + html + "\r\n--=_b\r\nContent-Type: application/vnd.oasis.opendocument.text\r\n"
                   "Content-Disposition: attachment; filename=\"GARNIER.ODT\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray b64 = odt.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76)
        m += b64.mid(i, 76) + "\r\n";
    boite.add(m + "--=_b--\r\n");
    demarrer();
    regler(boite);
    ASSERT_TRUE(relever());
    ASSERT_TRUE(attendre([&] { return compter(QStringLiteral("select count(*) from CV where Nom = 'GARNIER'")) >= 1; }, 90000))
        << messages.join(u'|').toStdString() << erreursIntake().toStdString();
    pomper(500);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Messages where Type = 'CAND'")), 0);
    const QString contenu = base().scalar(QStringLiteral("select Contenu from Messages")).toString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("je suis à votre disposition au 06 12 34 56 78."))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("Marie Garnier"))) << contenu.toStdString();
    EXPECT_TRUE(contenu.contains(QStringLiteral("CANDIDATURE TRAITEE"))) << contenu.toStdString();
    EXPECT_TRUE(erreursIntake().isEmpty()) << erreursIntake().toStdString();
}

ORV_BOTH_ENGINES(CourrierCV);
