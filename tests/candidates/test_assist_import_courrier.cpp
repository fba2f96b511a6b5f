// The import assistant's mail-folder source, clicked through: the options page, the folder
// picker, the pass with its stop, and right 13 on every source that creates CVs.
#include "IntakeTestSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include "candidates/intake/IntegrationDossierCourrier.h"
#include "candidates/intake/ui/ChoixDossierCourrier.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "shared/MessageBox.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ShellServices.h"

using namespace orv;
using test::IntakeTest;
using test::texteCV;

namespace {

// Runs the import form against a Maildir tree built on disk, using simulated clicks and keys, and
// checks the outcome in the database and in the form's result list. The fixture points the
// RacineMaildir setting at a fresh folder, grants the rights and diverts message boxes into a
// list. A typical test deposits mails, opens the options, clicks "Suivant" once to settle the
// folder and again to run the pass. Passes are awaited by pumping events until the closing message
// is recorded, so that message list is what synchronises test and form. A separate table test
// covers how folder paths are displayed.
void attendreCourrier(int ms)
{
    QElapsedTimer t;
    t.start();
    // The body runs before the time is checked, so even a wait of 0 ms handles pending events
    // once. The short sleep keeps the loop from spinning while the form works through its own
    // timers and events.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    } while (t.elapsed() < ms);
}

// One attachment of a test mail. The name goes unescaped between quotes in the header, so it must
// hold no double quote; the content is raw bytes, encoded only when the mail is built.
struct PieceCourrier {
    QString nom;
    QByteArray contenu;
};

// Builds a complete mail as bytes with CRLF line ends. The subject is sent as a base64 encoded
// word so accents survive, while the sender is written as plain UTF-8.
QByteArray messageCourrier(const QString& de, const QString& sujet, const QDateTime& date, const QString& corps,
                   const QList<PieceCourrier>& pieces)
{
    QByteArray m = "From: " + de.toUtf8() + "\r\nTo: recrutement@cabinet.fr\r\nSubject: =?UTF-8?B?"
                 + sujet.toUtf8().toBase64() + "?=\r\nDate: " + date.toString(Qt::RFC2822Date).toLatin1()
                 + "\r\nMIME-Version: 1.0\r\n";
    // This block begins with its own headers, so it serves twice: appended directly to the mail's
    // headers it makes a single-part message, and after a boundary line it makes the first part of
    // a multipart one.
    const QByteArray texte = "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: 8bit\r\n\r\n"
                           + corps.toUtf8() + "\r\n";
    if (pieces.isEmpty())
        return m + texte;
    // The underscore in the boundary is not in the base64 alphabet, so no encoded attachment can
    // contain the delimiter by accident.
    m += "Content-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n--=_b\r\n" + texte;
    for (const PieceCourrier& p : pieces) {
        m += "--=_b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\""
           + p.nom.toUtf8() + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
        const QByteArray b64 = p.contenu.toBase64();
        // Base64 is cut into lines of 76 characters, the MIME limit. An attachment of 100 bytes
        // encodes to 136 characters and gives one line of 76 and one of 60; an empty one gives no
        // line.
        for (qsizetype i = 0; i < b64.size(); i += 76)
            m += b64.mid(i, 76) + "\r\n";
    }
    // The delimiter with two trailing dashes closes the multipart body; it must come after the
    // last attachment.
    return m + "--=_b--\r\n";
}

class AssistCourrier : public IntakeTest {
protected:
    void SetUp() override
    {
        IntakeTest::SetUp();
        racine = test::freshFolder(QStringLiteral("Maildir"));
        state().setSetting(QStringLiteral("RacineMaildir"), racine);
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
        BaseCommune() = db;  // the pass writes its reception events on the shared object
        // Message boxes would block a test that nobody answers. The handler records the text and
        // returns 1 at once; it captures the fixture, so TearDown has to put the previous handler
        // back before the fixture goes away.
        ancien = setMessageHandler([this](const QString& t, int) {
            messages << t;
            return 1;
        });
    }
    void TearDown() override
    {
        setMessageHandler(ancien);
        BaseCommune() = Database();
    }
    // Gives a folder the three subdirectories of a Maildir. Missing parents are created on the way
    // and existing directories are left alone, so calling it again for the same folder does no
    // harm.
    void dossier(const QString& nom)
    {
        for (const char* s : {"cur", "new", "tmp"})
            QDir().mkpath(racine + u'/' + nom + u'/' + QLatin1String(s));
    }
    // Stores one mail in the folder's cur directory, creating the folder if needed. The file's
    // modification time stands for the reception time and is set apart from the Date header inside
    // the mail.
    void deposer(const QString& nom, const QByteArray& octets, const QDateTime& recu)
    {
        dossier(nom);
        QFile f(racine + u'/' + nom + QStringLiteral("/cur/") + QString::number(++n) + QStringLiteral(".eml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(octets);
        // Flushing comes before the time stamp: bytes still buffered would otherwise be written on
        // close and replace the chosen modification time with the current one.
        f.flush();
        f.setFileTime(recu, QFileDevice::FileModificationTime);
    }
    QByteArray fixture(const QString& chemin) { return test::readAll(test::dataFile(chemin)); }
    // Six applications of 10 to 14 March: four CVs in PDF, DOCX, ODT and RTF, a mail without
    // attachment and a spreadsheet that is no CV.
    void sixMessages(const QString& nom = QStringLiteral("INBOX"))
    {
        const QDate d(2026, 3, 10);
        // Day offsets from 10 March at 09:00: le(0) is the 10th and le(4) the 14th. The start-day
        // test depends on this spread.
        auto le = [&](int j) { return QDateTime(d.addDays(j), QTime(9, 0)); };
        deposer(nom, messageCourrier(QStringLiteral("Julien Leroux <julien.leroux@free.fr>"), QStringLiteral("Candidature comptable"),
                             le(0), QStringLiteral("Bonjour, voici mon CV."),
                             {{QStringLiteral("cv_leroux.pdf"),
                               test::textPdf(texteCV(QStringLiteral("Julien"), QStringLiteral("LEROUX"),
                                                     QStringLiteral("julien.leroux@free.fr"), QStringLiteral("59000 Lille"))
                                                 .remove(QStringLiteral("É"))
                                                 .split(QStringLiteral("\r\n")))}}),
                le(0));
        deposer(nom, messageCourrier(QStringLiteral("Elodie <elodie@exemple.fr>"), QStringLiteral("Candidature"), le(1),
                             QStringLiteral("Ci-joint mon CV"),
                             {{QStringLiteral("cv_elodie.docx"), fixture(QStringLiteral("documents/cv_elodie.docx"))}}),
                le(1));
        deposer(nom, messageCourrier(QStringLiteral("Etienne <etienne@exemple.fr>"), QStringLiteral("Candidature"), le(2),
                             QStringLiteral("Ci-joint mon CV"),
                             {{QStringLiteral("cv_etienne.odt"), fixture(QStringLiteral("documents/cv_etienne.odt"))}}),
                le(2));
        // This mail and the next carry the same Date header, 13 March at 09:00, but are received
        // one and two minutes later, so their files keep distinct times.
        deposer(nom, messageCourrier(QStringLiteral("Marie <marie.garnier@exemple.fr>"), QStringLiteral("Candidature"), le(3),
                             QStringLiteral("Ci-joint mon CV"),
                             {{QStringLiteral("cv_garnier.rtf"), fixture(QStringLiteral("documents/cv_garnier.rtf"))}}),
                le(3).addSecs(60));
        deposer(nom, messageCourrier(QStringLiteral("Paul <paul@exemple.fr>"), QStringLiteral("Question"), le(3),
                             QStringLiteral("Recrutez-vous ?"), {}),
                le(3).addSecs(120));
        // The subject mentions a CV but the attachment is three bytes under a spreadsheet name.
        // The tests expect no CV from it, so the wording of a subject alone must not create one.
        deposer(nom, messageCourrier(QStringLiteral("Compta <compta@fournisseur.fr>"), QStringLiteral("Planning CV"), le(4),
                             QStringLiteral("Le planning"), {{QStringLiteral("planning.xls"), "xls"}}),
                le(4));
    }

    void cliquer(QWidget* w) { input::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
    // The image button answers on its caption.
    void cliquer(BoutonOrv* b) { input::mouseClick(b->caption(), Qt::LeftButton); }
    // Finds a source's radio button by its object name, built from the source number. An unknown
    // number gives null, which cliquer would dereference, so callers pass sources that the page
    // really has.
    QRadioButton* source(FormAssistImport& w, int i)
    {
        return w.findChild<QRadioButton*>(QStringLiteral("SourceCV%1").arg(i));
    }
    // Replaces the field's content through key events, as a user would. Selecting and deleting
    // first matters because the field arrives prefilled, and the new text would otherwise be mixed
    // with the old.
    void taper(QLineEdit* e, const QString& t)
    {
        e->selectAll();
        input::keyClick(e, Qt::Key_Delete);
        input::keyClicks(e, t);
    }
    // Source 1 from the source page: options shown, start day typed, folder found or taken.
    void ouvrirOptions(FormAssistImport& w, const QString& depuis)
    {
        cliquer(source(w, SourceOutlook));
        cliquer(w.boutonSuivant());
        // An assertion that fails in a helper leaves only the helper; the calling test carries on
        // with its next line.
        ASSERT_TRUE(w.Frame2()->isVisible());
        EXPECT_EQ(w.DateDebOutlook()->text(), QStringLiteral("10/03/2026"));  // today minus 5 days
        taper(w.DateDebOutlook(), depuis);
    }
    // Runs the pass the next "Suivant" starts and waits for its closing message.
    void passe(FormAssistImport& w, const std::function<void()>& pendant = {})
    {
        // Without this, the closing message of an earlier pass would satisfy the wait below
        // immediately.
        messages.clear();
        // Watching before the click: the pass may run within the click's own events.
        QTimer t;
        if (pendant) {
            QObject::connect(&t, &QTimer::timeout, pendant);
            // An interval of zero fires at each turn of the event loop, so the callback runs many
            // times, possibly before the list has a line, and must cope with both. The timer is
            // local and stops when this method returns.
            t.start(0);
        }
        cliquer(w.boutonSuivant());
        // At most 3000 waits of 10 ms, so roughly 30 seconds before the pass is declared stuck;
        // the failure then prints the messages received so far.
        for (int i = 0; i < 3000 && !messages.contains(QStringLiteral("Intégration terminée")); ++i)
            attendreCourrier(10);
        ASSERT_TRUE(messages.contains(QStringLiteral("Intégration terminée"))) << messages.join(u'|').toStdString();
    }
    QStringList lignes(FormAssistImport& w)
    {
        QStringList l;
        for (int i = 0; i < w.Resultat()->count(); ++i)
            l << w.Resultat()->item(i)->text();
        return l;
    }
    // Counts reception events by the fixed start of their text. Comparing it across passes shows
    // whether a rerun logged the same mail a second time.
    int receptions() { return compter(QStringLiteral("select count(*) from Evenements where Detail like 'Réception E-mail de : %'")); }

    // Root of the Maildir tree; folder names given to the helpers are relative to it.
    QString racine;
    // Numbers the mail files across all folders of a test, so two deposits never share a file
    // name.
    int n = 0;
    // Texts of the message boxes since the last clear. Tests that compare the whole list must
    // clear it first.
    QStringList messages;
    // Handler in place before SetUp, kept so that TearDown can restore it.
    MessageHandler ancien;
};

}

TEST_F(AssistCourrier, EveryMailOfTheFolderIsAnApplicationAndARerunTakesNothingTwice)
{
    sixMessages();
    FormAssistImport w;
    w.show();
    ouvrirOptions(w, QStringLiteral("01/03/2026"));
    cliquer(w.QueDesCV());
    ASSERT_TRUE(w.QueDesCV()->isChecked());
    cliquer(w.boutonSuivant());  // the folder is found
    EXPECT_EQ(w.dossierSelectionne(), QStringLiteral("INBOX"));
    EXPECT_EQ(w.DossierOutlook()->text(), QStringLiteral("Boîte de réception"));
    // The first "Suivant" only settles the folder; nothing may be created until the second.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);
    passe(w);
    const QStringList l = lignes(w);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 4) << l.join(u'\n').toStdString();
    // One line per document attachment, none for the mail without one nor the spreadsheet.
    EXPECT_EQ(l.size(), 4) << l.join(u'\n').toStdString();
    for (const QString& x : l)
        EXPECT_TRUE(x.endsWith(statut::Cree)) << x.toStdString();
    // Receptions follow the mails that brought a CV: six mails, four events.
    EXPECT_EQ(receptions(), 4);
    EXPECT_FALSE(w.boutonSuivant()->isVisible());
    EXPECT_TRUE(w.dossierSelectionne().isNull()) << "the next pass finds its folder again";

    // Again from the source page: the same mails are met again, nothing is added.
    cliquer(w.boutonPrecedent());
    ASSERT_TRUE(w.boutonSuivant()->isVisible());
    // The helper checks the prefilled day again, so the 1 March typed for the first pass is not
    // kept, whereas the checkbox tested next keeps its state.
    ouvrirOptions(w, QStringLiteral("01/03/2026"));
    EXPECT_TRUE(w.QueDesCV()->isChecked());
    cliquer(w.boutonSuivant());
    passe(w);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 4);
    EXPECT_EQ(compter(QStringLiteral("select count(*) from Societes where Categorie = 'CANDIDATS'")), 4);
    EXPECT_EQ(receptions(), 4);
    for (const QString& x : lignes(w))
        EXPECT_FALSE(x.endsWith(statut::Cree)) << x.toStdString();
}

// With 12 March as start day, the mails of the 10th and 11th fall out. Four remain, of which the
// question and the spreadsheet yield nothing, leaving two CVs.
TEST_F(AssistCourrier, TheStartDayHoldsWithEveryDateCheckedAndTheMailFilter)
{
    sixMessages();
    FormAssistImport w;
    w.show();
    ouvrirOptions(w, QStringLiteral("12/03/2026"));
    cliquer(w.ToutScanner());
    ASSERT_TRUE(w.ToutScanner()->isChecked());
    ASSERT_FALSE(w.QueDesCV()->isChecked());
    cliquer(w.boutonSuivant());
    passe(w);
    // The ODT of the 12th and the RTF of the 13th; the PDF and DOCX are older than the day.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 2) << lignes(w).join(u'\n').toStdString();
    EXPECT_EQ(lignes(w).size(), 2);
    EXPECT_TRUE(lignes(w).join(u'\n').contains(QStringLiteral("cv_etienne.odt")));
    EXPECT_TRUE(lignes(w).join(u'\n').contains(QStringLiteral("cv_garnier.rtf")));
}

TEST_F(AssistCourrier, InterrompreStopsBetweenTwoMailsAndTheRerunCompletesWithoutDuplicates)
{
    sixMessages();
    FormAssistImport w;
    w.show();
    ouvrirOptions(w, QStringLiteral("01/03/2026"));
    cliquer(w.QueDesCV());
    cliquer(w.boutonSuivant());
    bool clique = false;
    QString titre;
    // Called at each timer tick during the pass. The title is captured once, at the first result
    // line, because it changes as the pass advances.
    passe(w, [&] {
        if (titre.isEmpty() && w.Resultat()->count() > 0)
            titre = w.windowTitle();
        // As soon as the first attachment's line is final, the user stops the pass.
        if (clique || w.Resultat()->count() == 0
            || w.Resultat()->item(0)->text().endsWith(QStringLiteral("Analyse en cours")))
            return;
        // Set before the click, so that a tick delivered while the click is being handled cannot
        // press the button again.
        clique = true;
        EXPECT_TRUE(w.boutonInterrompre()->isEnabled());
        cliquer(w.boutonInterrompre());
    });
    ASSERT_TRUE(clique);
    EXPECT_EQ(titre, QStringLiteral("Intégration 1/6")) << "six mails in range, the first one being read";
    const QStringList l = lignes(w);
    // The mail being read when the stop is asked for is finished, not dropped, which is why
    // exactly one CV exists.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1) << l.join(u'\n').toStdString();
    // Two separate lines are expected: one when the stop is requested, the other when the pass
    // actually halts.
    EXPECT_TRUE(l.contains(QStringLiteral(" ------- Interruption demandée ---------")));
    EXPECT_TRUE(l.contains(QStringLiteral(" ------- Interruption manuelle ---------")));
    for (const QString& x : l)
        EXPECT_FALSE(x.endsWith(QStringLiteral("Analyse en cours"))) << x.toStdString();

    cliquer(w.boutonPrecedent());
    ouvrirOptions(w, QStringLiteral("01/03/2026"));
    // The checkbox is not clicked again here: it kept its state, and a second click would clear
    // it.
    cliquer(w.boutonSuivant());
    passe(w);
    // One CV from the stopped pass plus three from this one make four; a duplicate of the first
    // mail would make five.
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 4) << lignes(w).join(u'\n').toStdString();
    EXPECT_EQ(receptions(), 4);
}

TEST_F(AssistCourrier, ThePickerShowsNestedFoldersAndTheChosenSubFolderIsRead)
{
    dossier(QStringLiteral("INBOX"));
    dossier(QStringLiteral("INBOX/Candidatures"));
    // In this flat naming the dots separate levels, so the picker must show it as 2025 inside
    // Archives, although no such nesting exists on disk.
    dossier(QStringLiteral(".Archives.2025"));
    deposer(QStringLiteral("INBOX/Candidatures/2026"),
            messageCourrier(QStringLiteral("Marie <marie.garnier@exemple.fr>"), QStringLiteral("Candidature"),
                    QDateTime(QDate(2026, 3, 13), QTime(9, 0)), QStringLiteral("Mon CV"),
                    {{QStringLiteral("cv_garnier.rtf"), fixture(QStringLiteral("documents/cv_garnier.rtf"))}}),
            QDateTime(QDate(2026, 3, 13), QTime(9, 0)));
    FormAssistImport w;
    w.show();
    ouvrirOptions(w, QStringLiteral("01/03/2026"));

    QStringList vus;
    bool choisi = false;
    // Armed before the click on boutonAutre because the picker has to be answered while that click
    // is still in progress; the choice is checked as soon as it returns.
    QTimer::singleShot(0, [&] {
        for (QWidget* t : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<ChoixDossierCourrier*>(t);
            if (!d || !d->isVisible())
                continue;
            QTreeWidget* arbre = d->arbre();
            QTreeWidgetItem* cible = nullptr;
            for (QTreeWidgetItemIterator it(arbre); *it; ++it) {
                QStringList chemin;
                // Walking from the item up to the root and prepending each caption rebuilds the
                // displayed path. The full path is compared because a caption such as 2026 could
                // occur in several branches.
                for (QTreeWidgetItem* p = *it; p; p = p->parent())
                    chemin.prepend(p->text(0));
                vus << chemin.join(u'/');
                if (chemin.join(u'/') == QStringLiteral("Boîte de réception/Candidatures/2026"))
                    cible = *it;
            }
            if (cible) {
                // The item must be scrolled into view first: its rectangle is expressed in
                // viewport coordinates, and a click at its centre would miss if it lay outside.
                arbre->scrollToItem(cible);
                const QRect r = arbre->visualItemRect(cible);
                input::mouseClick(arbre->viewport(), Qt::LeftButton, {}, r.center());
                input::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
                choisi = true;
            }
            return;
        }
    });
    cliquer(w.boutonAutre());
    ASSERT_TRUE(choisi) << vus.join(u'|').toStdString();
    EXPECT_TRUE(vus.contains(QStringLiteral("Boîte de réception/Archives/2025"))) << vus.join(u'|').toStdString();
    // The form keeps the path relative to the mail root but displays only the last level's name.
    EXPECT_EQ(w.dossierSelectionne(), QStringLiteral("INBOX/Candidatures/2026"));
    EXPECT_EQ(w.DossierOutlook()->text(), QStringLiteral("2026"));
    passe(w);  // a folder already chosen: the next "Suivant" reads it
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 1) << lignes(w).join(u'\n').toStdString();
}

TEST_F(AssistCourrier, AFolderThatIsGoneIsNamedAndNothingIsRead)
{
    sixMessages(QStringLiteral("INBOX/Candidatures"));
    FormAssistImport w;
    w.show();
    ouvrirOptions(w, QStringLiteral("01/03/2026"));
    QTimer::singleShot(0, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ChoixDossierCourrier*>(t); d && d->isVisible()) {
                for (QTreeWidgetItemIterator it(d->arbre()); *it; ++it)
                    if ((*it)->text(0) == QStringLiteral("Candidatures"))
                        d->arbre()->setCurrentItem(*it);
                input::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
            }
    });
    cliquer(w.boutonAutre());
    ASSERT_EQ(w.dossierSelectionne(), QStringLiteral("INBOX/Candidatures"));
    // The folder disappears after being chosen and before the pass, so the form has to notice it
    // when "Suivant" is clicked, not when the choice is made.
    ASSERT_TRUE(QDir(racine + QStringLiteral("/INBOX/Candidatures")).removeRecursively());
    messages.clear();
    cliquer(w.boutonSuivant());
    attendreCourrier(50);
    // Comparing the whole list also proves that no closing message followed. The folder is named
    // by its displayed path, not by its path on disk.
    EXPECT_EQ(messages, QStringList{QStringLiteral("Dossier de messagerie introuvable : Boîte de réception/Candidatures")});
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);
    EXPECT_TRUE(w.boutonSuivant()->isVisible());

    // A cancelled picker forgets the choice; the account's folder is then sought again.
    QTimer::singleShot(0, [&] {
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<ChoixDossierCourrier*>(t); d && d->isVisible())
                input::mouseClick(d->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    cliquer(w.boutonAutre());
    EXPECT_TRUE(w.dossierSelectionne().isNull());
}

TEST_F(AssistCourrier, WithoutRight13EverySourceThatTakesCVsRefusesAndCreatesNothing)
{
    sixMessages();
    // A valid CV in the sources folder, besides the six mails, means a source that ignored the
    // missing right would have something to create.
    ecrire(QStringLiteral("morvan.txt"), texteCV(QStringLiteral("Anne"), QStringLiteral("MORVAN"),
                                                 QStringLiteral("anne.morvan@orange.fr"), QStringLiteral("35000 Rennes")));
    QList<int> pages;
    // Records the page number instead of opening a settings window. It refers to a local list, so
    // it must be removed before the test ends.
    shellServices().afficherParam = [&](int p) { pages << p; };
    // Rights are counted from zero: the single 0 is the fourteenth entry, hence right 13.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1");
    const QString refus = QStringLiteral("Vous n'avez pas le droit de créer/modifier un CV");
    FormAssistImport w;
    bool dialogue = false;
    // The chooser would return a usable file, and the flag reveals whether it was called. The
    // refusal must come before the user is asked to pick anything.
    w.choisirFichiers = [&] {
        dialogue = true;
        return QStringList{QDir(sources).filePath(QStringLiteral("morvan.txt"))};
    };
    w.choisirDossier = [&] {
        dialogue = true;
        return sources;
    };
    w.show();
    for (int s : {int(SourceFichiers), int(SourceDossier), int(SourceOutlook), int(SourceEmailContinu)}) {
        messages.clear();
        ASSERT_TRUE(source(w, s)->isEnabled()) << s;
        cliquer(source(w, s));
        cliquer(w.boutonSuivant());
        attendreCourrier(20);
        EXPECT_EQ(messages, QStringList{refus}) << s;
        EXPECT_FALSE(w.Frame2()->isVisible()) << s;
    }
    EXPECT_FALSE(dialogue);
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(compter(QStringLiteral("select count(*) from CV")), 0);
    EXPECT_EQ(w.Resultat()->count(), 0);

    // With the right, the continuous e-mail source opens the settings on "Analyse Emails entrants".
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    messages.clear();
    // The continuous e-mail source was the last one selected in the loop and is still checked, so
    // restoring the right and clicking "Suivant" is enough.
    cliquer(w.boutonSuivant());
    EXPECT_EQ(pages, QList<int>{10});
    EXPECT_TRUE(messages.isEmpty());
    shellServices().afficherParam = nullptr;
    EXPECT_FALSE(FormAssistImport::sourceOfferte(SourceEmailContinu)) << "offered only where the settings window is";
}

// The cases fix three rules: an INBOX level is translated wherever it stands in the path, a
// leading dot places the folder under the inbox and splits it at its dots, and other names pass
// unchanged. Thus ".Candidatures.2026" gives three levels, while the dot inside an account name
// without a leading dot splits nothing.
TEST(CheminAffiche, FoldersAreShownAsTheMailClientNamesThem)
{
    struct Cas {
        const char* dossier;
        const char* affiche;
    };
    const Cas cas[] = {{"", "Boîte de réception"},
                       {"INBOX", "Boîte de réception"},
                       {"INBOX/CV a integrer", "Boîte de réception/CV a integrer"},
                       {".Candidatures.2026", "Boîte de réception/Candidatures/2026"},
                       {"recrutement@cabinet.fr/INBOX/Orvelle", "recrutement@cabinet.fr/Boîte de réception/Orvelle"},
                       {"Archives/2025", "Archives/2025"}};
    for (const Cas& c : cas)
        EXPECT_EQ(cheminAffiche(QString::fromUtf8(c.dossier)).join(u'/'), QString::fromUtf8(c.affiche)) << c.dossier;
}
