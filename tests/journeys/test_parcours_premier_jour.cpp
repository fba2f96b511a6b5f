// A recruiter's first day: the CVs of the first run, phone numbers that stay where they were
// typed across a restart, and a CV sent by mail through the settings' SMTP server.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QDir>
#include <memory>
#include <QTimer>
#include <QScreen>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <unistd.h>

#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "candidates/card/ui/FormModifCV.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "platform/MimeMessage.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

class Premier : public test::Parcours {
protected:
    // The candidates screen, through its navigation icon.
    FormCV* ecranCandidats()
    {
        if (FormCV* f = fenetreVisible<FormCV>())
            return f;
        cliquer(principale()->icone(5));
        return attendreFenetre<FormCV>();
    }
    static QStringList candidatsListes(FormCV* f) { return Parcours::candidatsListes(f->ListeCV()); }
    // "Nouveau(x) CV", the files source, the file dialog given the files by name, then the
    // import runs; true once `attendus` candidates are in the base.
    bool importer(const QStringList& fixtures, int attendus)
    {
        const QString dossier = test::freshFolder(QStringLiteral("cv_recus"));
        QStringList noms;
        for (const QString& fx : fixtures) {
            const QString nom = QFileInfo(fx).fileName();
            QFile::copy(QStringLiteral(ORV_TEST_DATA_DIR "/documents/entetes/") + nom, QDir(dossier).filePath(nom));
            noms << nom;
        }
        return importerDe(dossier, noms, attendus);
    }
    // The same with files of `dossier`.
    bool importerDe(const QString& dossier, const QStringList& fichiers, int attendus)
    {
        FormCV* f = ecranCandidats();
        EXPECT_TRUE(f);
        if (!f)
            return false;
        QStringList noms;
        for (const QString& nom : fichiers)
            noms << u'"' + nom + u'"';
        cliquer(widgetTexte(f, QStringLiteral("Nouveau(x) CV")));
        auto* assistant = attendreFenetre<FormAssistImport>(3000);
        if (!assistant)
            return false;
        capture(assistant, QStringLiteral("assistant_import"));
        pendantModal([&](QWidget* m) {
            auto* nomFichier = m->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(nomFichier) << "not the file dialog";
            remplir(nomFichier, dossier);
            touche(nomFichier, Qt::Key_Return);
            pomper(300);
            remplir(nomFichier, noms.join(u' '));
            touche(nomFichier, Qt::Key_Return);
        });
        cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
        return attendre([&] { return base().scalar(QStringLiteral("select count(*) from CV")).toInt() >= attendus; },
                        60000);
    }
    // The edit window of the candidate on the card, through the view's toolbar.
    FormModifCV* ouvrirEdition()
    {
        ActionsCarteCV* a = actionsCarteCV();
        EXPECT_TRUE(a);
        if (!a)
            return nullptr;
        cliquer(a->barre()->ToolCV(0));
        return attendreFenetre<FormModifCV>();
    }
    void cliquerBouton(BoutonOrv* b)
    {
        ASSERT_TRUE(b);
        cliquer(b->caption());
    }
    // A candidate's node in the list, clicked.
    void cliquerCandidat(FormCV* f, qint64 num)
    {
        KeyedTree* t = f->ListeCV();
        const QString cle = QStringLiteral("s%1").arg(num);
        ASSERT_TRUE(t->contains(cle)) << cle.toStdString();
        t->ensureVisible(cle);
        pomper(50);
        cliquer(t->viewport(), Qt::LeftButton, t->centreNoeud(cle));
        pomper(300);
    }
    // The entry of a context menu that the next gesture opens (menus block in exec()).
    static void pendantMenu(const QString& entree)
    {
        auto* minuteur = new QTimer(qApp);
        auto debut = std::make_shared<QElapsedTimer>();
        debut->start();
        minuteur->setInterval(20);
        QObject::connect(minuteur, &QTimer::timeout, [minuteur, debut, entree] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu && menu->isVisible()) {
                minuteur->stop();
                minuteur->deleteLater();
                for (QAction* a : menu->actions())
                    if (a->text() == entree) {
                        input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                        return;
                    }
                ADD_FAILURE() << "no entry " << entree.toStdString();
                menu->close();
            } else if (debut->elapsed() > 5000) {
                minuteur->stop();
                minuteur->deleteLater();
                ADD_FAILURE() << "no menu came up";
            }
        });
        minuteur->start();
    }
    // The mail settings through the system menu: SMTP mode, the test receiver's plain port,
    // the user's own address; the send test's report is returned, then the page is saved.
    QString reglerMessagerie(const QString& moi)
    {
        cliquer(principale()->icone(6));
        QWidget* entree = nullptr;
        attendre([&] { return (entree = widgetTexte(principale(), QStringLiteral("Paramètres et préférences"))) != nullptr; });
        if (!entree) {
            ADD_FAILURE() << "no settings entry in the system menu";
            return QString();
        }
        cliquer(entree);
        auto* p = attendreFenetre<FormParametres>();
        if (!p) {
            ADD_FAILURE() << "no settings window";
            return QString();
        }
        cliquer(p->entree(1));
        remplir(p->controle(QStringLiteral("MonEmail")), moi);
        cliquer(p->entree(9));
        QAbstractButton* smtp = bouton(p, QStringLiteral("Utilisation de votre compte POP3 - SMTP"));
        // On its round mark: a radio button answers clicks on its mark and caption only.
        cliquer(smtp, Qt::LeftButton, smtp ? QPoint(8, smtp->height() / 2) : QPoint());
        EXPECT_TRUE(smtp && smtp->isChecked());
        cliquer(widgetTexte(p, QStringLiteral("Paramètres du compte")));
        remplir(p->controle(QStringLiteral("SMTP")), qEnvironmentVariable("ORV_TEST_SMTP_HOST"));
        remplir(p->controle(QStringLiteral("PorSMTP")), qEnvironmentVariable("ORV_TEST_SMTP_PLAIN_PORT"));
        cliquer(widgetTexte(p, QStringLiteral("Tester les paramètres d'envoi")));
        auto* rapport = qobject_cast<QPlainTextEdit*>(p->controle(QStringLiteral("Text1")));
        QString texte;
        attendre([&] {
            texte = rapport ? rapport->toPlainText() : QString();
            return texte.contains(QStringLiteral("Message envoyé")) || texte.contains(QStringLiteral("Echec"))
                   || texte.contains(QStringLiteral("CR = 0"));
        }, 20000);
        capture(p, QStringLiteral("parametres_test_envoi"));
        cliquer(widgetTexte(p, QStringLiteral("Enregistrer")));
        cliquer(widgetTexte(p, QStringLiteral("Fermer")));
        pomper(200);
        return texte;
    }
    // "Envoyer son CV" from the candidate menu of the list; the template is missing and the
    // user does not create it: the compose window comes up.
    FormEnvoiMail2* envoyerSonCV(FormCV* f, qint64 num)
    {
        cliquerCandidat(f, num);
        reponses.push_back(test::reponse::Non);
        pendantMenu(QStringLiteral("Envoyer son CV"));
        KeyedTree* t = f->ListeCV();
        cliquer(t->viewport(), Qt::RightButton, t->centreNoeud(QStringLiteral("s%1").arg(num)));
        pomper(300);
        return attendreFenetre<FormEnvoiMail2>();
    }
    static QStringList piecesJointes(FormEnvoiMail2* w)
    {
        QStringList noms;
        for (int i = 0; i < w->WebBrowser1->count(); ++i)
            noms << w->WebBrowser1->item(i)->text();
        return noms;
    }
    QString telephones(qint64 num)
    {
        Database db = base();
        const QVariantList r{num};
        return db.scalar(QStringLiteral("select Telephone from Societes where Num = (select NumSoc from CV where Num = ?)"), r)
                   .toString()
               + u'|'
               + db.scalar(QStringLiteral("select Mobile from Contacts where Num = (select NumContact from CV where Num = ?)"), r)
                     .toString()
               + u'|'
               + db.scalar(QStringLiteral("select Telephone from Contacts where Num = (select NumContact from CV where Num = ?)"), r)
                     .toString();
    }
};

// (a) The first start on an empty base: "Nouveau(x) CV" is open at once, four CVs of four
// formats come in, and the list shows four candidates.
TEST_P(Premier, FirstStartImportsFourCvsOfFourFormats)
{
    demarrer();
    const QStringList fichiers{QStringLiteral("cv01.pdf"), QStringLiteral("cv02.docx"), QStringLiteral("cv03.odt"),
                               QStringLiteral("cv05.rtf")};
    ASSERT_TRUE(importer(fichiers, 4)) << messages.join(QStringLiteral(" | ")).toStdString();
    for (const QString& m : messages)
        EXPECT_FALSE(m.contains(QStringLiteral("pas le droit"))) << m.toStdString();
    Database db = base();
    for (const char* nom : {"BERNARD", "MARTIN", "LE GOFF", "ROBERT"})
        EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from CV where Nom = ?"), {QString::fromUtf8(nom)}).toInt(), 1)
            << nom;
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    attendre([&] { return candidatsListes(f).size() == 4; }, 10000);
    EXPECT_EQ(candidatsListes(f).size(), 4) << candidatsListes(f).join(u',').toStdString();
    EXPECT_TRUE(f->NbContacts()->text().startsWith(QStringLiteral("4 "))) << f->NbContacts()->text().toStdString();
    capture(principale(), QStringLiteral("candidats_apres_import"));
}

// Thirty-two PDF CVs written by LibreOffice, taken in at once: each becomes one candidate
// under the name and address its CV gives, read one after the other by the extractor that
// stays running between them.
TEST_P(Premier, ThirtyTwoPdfCvsComeInTogetherEachUnderItsName)
{
    demarrer();
    QFile tsv(QStringLiteral(ORV_TEST_DATA_DIR "/documents/entetes/attendu.tsv"));
    ASSERT_TRUE(tsv.open(QIODevice::ReadOnly));
    QStringList fichiers, attendus;
    for (const QString& ligne : QString::fromUtf8(tsv.readAll()).split(u'\n', Qt::SkipEmptyParts).mid(1)) {
        const QStringList champs = ligne.split(u'\t');
        ASSERT_GE(champs.size(), 8) << ligne.toStdString();
        fichiers << champs[0] + QStringLiteral(".pdf");
        attendus << champs[1] + u'|' + champs[2] + u'|' + champs[7];
    }
    ASSERT_EQ(fichiers.size(), 32);
    ASSERT_TRUE(importer(fichiers, 32)) << messages.join(QStringLiteral(" | ")).toStdString();

    Database db = base();
    QStringList lus;
    for (Recordset rs = db.openRecordset(QStringLiteral("select CV.Nom, CV.Prenom, Contacts.Email from CV "
                                                       "join Contacts on Contacts.Num = CV.NumContact"));
         rs.isOpen() && !rs.Eof(); rs.MoveNext())
        lus << rs.text(QStringLiteral("Nom")) + u'|' + rs.text(QStringLiteral("Prenom")) + u'|' + rs.text(QStringLiteral("Email"));
    lus.sort();
    attendus.sort();
    EXPECT_EQ(lus, attendus);
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    EXPECT_TRUE(attendre([&] { return candidatsListes(f).size() == 32; }, 10000)) << candidatsListes(f).size();
}

// (b) Phones typed in the "wrong" boxes stay as typed; after a restart the edit window shows
// exactly what the base holds and "Valider" on the untouched record changes nothing.
TEST_P(Premier, PhonesStayInTheirBoxesAcrossARestart)
{
    demarrer();
    ASSERT_TRUE(importer({QStringLiteral("cv05.rtf")}, 1)) << messages.join(QStringLiteral(" | ")).toStdString();
    const qint64 num = base().scalar(QStringLiteral("select Num from CV")).toLongLong();
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    attendre([&] { return f->ListeCV()->contains(QStringLiteral("s%1").arg(num)); }, 10000);
    cliquerCandidat(f, num);
    FormModifCV* w = ouvrirEdition();
    ASSERT_TRUE(w);
    // A mobile in "Téléphone", a landline in "Mobile", as the user types them.
    remplir(w->champ(QStringLiteral("Telephone")), QStringLiteral("0611223344"));
    remplir(w->champ(QStringLiteral("Mobile")), QStringLiteral("0145678910"));
    QPointer<FormModifCV> fenetre(w);  // the window may go once saved
    cliquerBouton(w->boutonValider());
    attendre([&] { return !fenetre || !fenetre->isVisible(); }, 5000);
    const QString saisis = telephones(num);
    EXPECT_EQ(saisis, QStringLiteral("0611223344|0145678910|0611223344"));

    redemarrer();
    f = ecranCandidats();
    ASSERT_TRUE(f);
    attendre([&] { return f->ListeCV()->contains(QStringLiteral("s%1").arg(num)); }, 10000);
    cliquerCandidat(f, num);
    w = ouvrirEdition();
    ASSERT_TRUE(w);
    // Each box shows its own column.
    EXPECT_EQ(w->champ(QStringLiteral("Telephone"))->text().remove(QRegularExpression(QStringLiteral("\\D"))).right(9),
              QStringLiteral("611223344"));
    EXPECT_EQ(w->champ(QStringLiteral("Mobile"))->text().remove(QRegularExpression(QStringLiteral("\\D"))).right(9),
              QStringLiteral("145678910"));
    capture(w, QStringLiteral("edition_telephones"));
    fenetre = w;
    cliquerBouton(w->boutonValider());
    attendre([&] { return !fenetre || !fenetre->isVisible(); }, 5000);
    EXPECT_EQ(telephones(num), saisis) << "Valider on the untouched record changed the numbers";
}


// (c) The mail settings to the local SMTP receiver, tested from the settings window; then
// "Envoyer son CV" without its template: the compose window carries the CV, "Envoyer" hands
// it to the server, the window closes and the receiver holds the message with the file.
TEST_P(Premier, TheCvGoesByMailThroughTheSettingsSmtpServer)
{
    if (qEnvironmentVariable("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
        GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
    demarrer();
    const QString moi = QStringLiteral("recruteur-%1-%2@exemple.test").arg(::getpid()).arg(int(GetParam()));
    const QString rapport = reglerMessagerie(moi);
    EXPECT_TRUE(rapport.endsWith(QStringLiteral("Message envoyé"))) << rapport.toStdString();
    EXPECT_FALSE(rapport.contains(QStringLiteral("CR = 0"))) << rapport.toStdString();
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from Utilisateurs where Parametres like ?"),
                            {QStringLiteral("%TypeEnvoi=2%")}).toInt(),
              1);

    ASSERT_TRUE(importer({QStringLiteral("cv01.pdf")}, 1)) << messages.join(QStringLiteral(" | ")).toStdString();
    const qint64 num = base().scalar(QStringLiteral("select Num from CV")).toLongLong();
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    attendre([&] { return f->ListeCV()->contains(QStringLiteral("s%1").arg(num)); }, 10000);
    FormEnvoiMail2* w = envoyerSonCV(f, num);
    ASSERT_TRUE(w) << messages.join(QStringLiteral(" | ")).toStdString();
    attendre([&] { return !piecesJointes(w).isEmpty(); }, 3000);
    EXPECT_EQ(piecesJointes(w), QStringList{QStringLiteral("cv01.pdf")});
    EXPECT_TRUE(w->Destinataire->hasFocus()) << "the recipient is the box to fill";
    const QString client = QStringLiteral("client-%1-%2@exemple.test").arg(::getpid()).arg(int(GetParam()));
    remplir(w->Destinataire, client);
    remplir(w->Sujet, QStringLiteral("Proposition de candidature"));
    capture(w, QStringLiteral("composition_cv_1600x1000"));
    messages.clear();
    QPointer<FormEnvoiMail2> fenetre(w);  // the window goes once the message left
    cliquer(w->ImageBouton[0]);
    const QString recu = QDir(qEnvironmentVariable("ORV_TEST_SMTP_MAILROOT")).filePath(client + QStringLiteral("/1.eml"));
    EXPECT_TRUE(attendre([&] { return QFile::exists(recu); }, 20000)) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(attendre([&] { return !fenetre || !fenetre->isVisible(); }, 5000)) << "the window stayed after the send";
    platform::MimeMessage m;
    ASSERT_TRUE(m.loadFile(recu));
    EXPECT_EQ(m.subject(), QStringLiteral("Proposition de candidature"));
    ASSERT_EQ(m.attachmentCount(), 1);
    EXPECT_EQ(m.attachmentName(0), QStringLiteral("cv01.pdf"));
    QFile original(QStringLiteral(ORV_TEST_DATA_DIR "/documents/entetes/cv01.pdf"));
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    EXPECT_EQ(m.attachmentBytes(0), original.readAll());
    EXPECT_EQ(QDir(QFileInfo(recu).absolutePath()).entryList({QStringLiteral("*.eml")}).size(), 1);
}

// The compose window with the CV on a 1366x768 screen, and a send the server refuses: the
// window stays and says the server's own words.
TEST_P(Premier, ARefusedSendIsToldAndTheComposeWindowFitsA1366Screen)
{
    if (qEnvironmentVariable("ORV_TEST_SMTP_PLAIN_PORT").isEmpty())
        GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
    demarrer();
    const QString moi = QStringLiteral("recruteur-1366-%1-%2@exemple.test").arg(::getpid()).arg(int(GetParam()));
    EXPECT_TRUE(reglerMessagerie(moi).endsWith(QStringLiteral("Message envoyé")));
    ASSERT_TRUE(importer({QStringLiteral("cv02.docx")}, 1)) << messages.join(QStringLiteral(" | ")).toStdString();
    const qint64 num = base().scalar(QStringLiteral("select Num from CV")).toLongLong();
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    attendre([&] { return f->ListeCV()->contains(QStringLiteral("s%1").arg(num)); }, 10000);
    FormEnvoiMail2* w = envoyerSonCV(f, num);
    ASSERT_TRUE(w);
    attendre([&] { return !piecesJointes(w).isEmpty(); }, 3000);
    EXPECT_EQ(piecesJointes(w), QStringList{QStringLiteral("cv02.docx")});
    const QRect ecran = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(ecran.contains(w->frameGeometry())) << "the compose window overflows the screen";
    remplir(w->Destinataire, QStringLiteral("refuse@exemple.test"));
    remplir(w->Sujet, QStringLiteral("Proposition"));
    capture(w, QStringLiteral("composition_cv_1366x768"));
    messages.clear();
    QPointer<FormEnvoiMail2> fenetre(w);
    cliquer(w->ImageBouton[0]);
    attendre([&] { return !messages.isEmpty(); }, 20000);
    ASSERT_FALSE(messages.isEmpty()) << "a refused send said nothing";
    EXPECT_TRUE(messages.last().startsWith(QStringLiteral("L'envoi du message a échoué"))) << messages.last().toStdString();
    EXPECT_TRUE(messages.last().contains(QStringLiteral("550"))) << messages.last().toStdString();
    EXPECT_TRUE(fenetre && fenetre->isVisible()) << "the message as written stays on screen";
}

namespace {

// A CV of Anne Morvan, comptable, living at `rue` (none when empty) and `cpVille`.
QString cvMorvan(const QString& rue, const QString& cpVille)
{
    QString t = QStringLiteral("Anne MORVAN\n");
    if (!rue.isEmpty())
        t += rue + u'\n';
    t += cpVille + QStringLiteral("\nMobile : 06 12 34 56 78\nanne.morvan@orange.fr\n\nComptable\n\n"
                                  "EXPÉRIENCE PROFESSIONNELLE\n2015 - 2024 : Comptable - Groupe Vernet, Paris\n"
                                  "- Tenue de la comptabilité générale et des déclarations fiscales\n"
                                  "- Gestion des fournisseurs, suivi de trésorerie et rapprochements\n\nFORMATION\n"
                                  "2014 : Master Comptabilité Contrôle Audit - Université de Lyon\n\nLANGUES\n"
                                  "Anglais : courant\n");
    return t;
}

}

// "Mettre à jour à partir d'un CV" with the CV of a candidate who moved: the old program
// stored the newer CV's postcode and town with the street it had ("12 Rue Des Lilas, 69007
// LYON"). The candidate menu, the file chosen in the dialog, the edit window analysing it and
// "Valider": the stored address is the newer CV's, whole.
TEST_P(Premier, UpdatingACandidateFromANewerCvTakesItsAddressWhole)
{
    demarrer();
    const QString dossier = test::freshFolder(QStringLiteral("cv_morvan"));
    QFile ancien(QDir(dossier).filePath(QStringLiteral("morvan.txt")));
    ASSERT_TRUE(ancien.open(QIODevice::WriteOnly));
    ancien.write(cvMorvan(QStringLiteral("12 rue des Lilas"), QStringLiteral("35000 Rennes")).toUtf8());
    ancien.close();
    ASSERT_TRUE(importerDe(dossier, {QStringLiteral("morvan.txt")}, 1)) << messages.join(QStringLiteral(" | ")).toStdString();
    const qint64 num = base().scalar(QStringLiteral("select Num from CV")).toLongLong();
    const auto adresseStockee = [&] {
        Database b = base();
        Recordset rs = b.openRecordset(QStringLiteral("select Adresse1, Adresse2, CP, Ville from Societes where Num = "
                                                      "(select NumSoc from CV where Num = ?)"),
                                       {num});
        QStringList l;
        for (const char* c : {"Adresse1", "Adresse2", "CP", "Ville"})
            l << rs.text(QString::fromLatin1(c));
        return l.join(u'|');
    };
    ASSERT_TRUE(adresseStockee().startsWith(QStringLiteral("12 "))) << adresseStockee().toStdString();

    // The newer CV: another street, another town.
    const QString nouveau = QDir(test::freshFolder(QStringLiteral("cv_morvan_lyon"))).filePath(QStringLiteral("morvan_2025.txt"));
    QFile f2(nouveau);
    ASSERT_TRUE(f2.open(QIODevice::WriteOnly));
    f2.write(cvMorvan(QStringLiteral("8 avenue Jean Moulin"), QStringLiteral("69007 Lyon")).toUtf8());
    f2.close();

    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    attendre([&] { return f->ListeCV()->contains(QStringLiteral("s%1").arg(num)); }, 10000);
    cliquerCandidat(f, num);
    pendantMenu(QStringLiteral("Mettre à jour à partir d'un CV"));
    pendantModal([&](QWidget* m) {
        auto* nomFichier = m->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(nomFichier) << "not the file dialog";
        remplir(nomFichier, nouveau);
        touche(nomFichier, Qt::Key_Return);
    });
    cliquer(f->ListeCV()->viewport(), Qt::RightButton, f->ListeCV()->centreNoeud(QStringLiteral("s%1").arg(num)));
    FormModifCV* w = attendreFenetre<FormModifCV>(10000);
    ASSERT_TRUE(w) << messages.join(QStringLiteral(" | ")).toStdString();
    // The window analyses the newer text within a second and a half.
    ASSERT_TRUE(attendre([&] { return w->champ(QStringLiteral("CP"))->text() == u"69007"; }, 10000))
        << w->champ(QStringLiteral("CP"))->text().toStdString();
    EXPECT_EQ(w->champ(QStringLiteral("Adresse1"))->text(), QStringLiteral("8 avenue Jean Moulin"));  // as the CV writes it
    EXPECT_EQ(w->champ(QStringLiteral("Ville"))->text(), QStringLiteral("LYON"));
    capture(w, QStringLiteral("mise_a_jour_cv_adresse"));
    QPointer<FormModifCV> fenetre(w);
    cliquerBouton(w->boutonValider());
    attendre([&] { return !fenetre || !fenetre->isVisible(); }, 10000);
    EXPECT_EQ(adresseStockee(), QStringLiteral("8 avenue Jean Moulin||69007|LYON"));
    EXPECT_EQ(base().scalar(QStringLiteral("select CP from CV where Num = ?"), {num}).toString(), QStringLiteral("69007"));
}

ORV_BOTH_ENGINES(Premier);

}
