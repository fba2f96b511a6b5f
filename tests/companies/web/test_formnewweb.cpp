// The web prospecting window against a loopback HTTP server: the start page, typed addresses,
// a page's identities listed once and integrated as rows, the company links filled from the
// card, and nothing fetched that the user did not ask for.
#include "TestEnv.h"
#include "WindowInput.h"

#include "companies/SaisieIdentite.h"
#include "companies/ui/FormAssistImportSoc.h"
#include "companies/ui/FormNewWeb.h"
#include "database/SharedDatabase.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"

#include <QDir>
#include <QDirIterator>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QWebEngineView>
#include <gtest/gtest.h>

using namespace orv;

namespace {

// Serves a few pages and keeps the path of every request it receives.
class Serveur {
public:
    Serveur()
    {
        // Port 0 lets the system pick a free port, so base() and hote() must read the real one
        // back with serverPort().
        serveur_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&serveur_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = serveur_.nextPendingConnection()) {
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // A request may arrive in several pieces, so the bytes gather per socket and
                    // nothing is answered until the blank line that ends the headers has come.
                    tampon_[s] += s->readAll();
                    if (!tampon_[s].contains("\r\n\r\n"))
                        return;
                    // For "GET /annuaire HTTP/1.1" the second word, "/annuaire", is the path. A
                    // malformed line gives an empty path, which reponse() answers with a 404.
                    const QByteArray ligne = tampon_[s].left(tampon_[s].indexOf("\r\n"));
                    tampon_.remove(s);
                    const QString chemin = QString::fromLatin1(ligne.split(' ').value(1));
                    // The path is kept before the answer is chosen and exactly as sent, query and
                    // encoding included, so refused or unknown addresses show up in the record
                    // too.
                    requetes << chemin;
                    s->write(reponse(chemin));
                    // Closing waits until the pending bytes are written, and it matches the
                    // "Connection: close" header: each request uses its own connection.
                    s->disconnectFromHost();
                });
                // The socket is the sender of this signal, so it is destroyed later from the event
                // loop and not inside its own handler.
                QObject::connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(serveur_.serverPort()); }
    QString hote() const { return QStringLiteral("127.0.0.1:%1").arg(serveur_.serverPort()); }
    QStringList requetes;

private:
    static QByteArray page(const QString& corps)
    {
        // The page is turned into UTF-8 before its length is taken, because Content-Length counts
        // bytes: the "é" of "Résultats" is one character but two bytes.
        const QByteArray b = ("<html><head><meta charset=\"utf-8\"><title>t</title></head><body>" + corps + "</body></html>").toUtf8();
        return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(b.size())
               + "\r\nConnection: close\r\n\r\n" + b;
    }
    QByteArray reponse(const QString& chemin)
    {
        if (chemin == QLatin1String("/accueil"))
            return page(QStringLiteral("<h1>Accueil</h1>"));
        if (chemin == QLatin1String("/annuaire"))
            return page(QStringLiteral(
                "<h1>Annuaire</h1><p>Boulangerie Dupont<br>4 avenue Foch<br>69006 Lyon<br>04 78 12 34 56</p>"
                "<p>Garage Central<br>10 rue Victor Hugo<br>33000 Bordeaux<br>05 56 11 22 33</p>"
                "<a href=\"file:///etc/passwd\">local</a>"));
        // A prefix test, because the filled-in query follows the path.
        if (chemin.startsWith(QLatin1String("/cherche")))
            return page(QStringLiteral("<p>Résultats</p>"));
        if (chemin == QLatin1String("/fichier.zip")) {
            // The attachment header is what makes the browser treat this answer as a download and
            // not as a page to show.
            const QByteArray b(2000, 'z');
            return "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Disposition: attachment; "
                   "filename=\"fichier.zip\"\r\nContent-Length: "
                   + QByteArray::number(b.size()) + "\r\nConnection: close\r\n\r\n" + b;
        }
        // Any other path, such as an icon asked for by the browser itself, gets an empty 404 but
        // is still in requetes.
        return "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    QTcpServer serveur_;
    QHash<QTcpSocket*, QByteArray> tampon_;
};

// A fixed delay suits the checks that something did not happen, since those offer no condition to
// poll.
void attendre(int ms) { waitProcessingEvents(ms); }

// Both conditions are needed: the address can change before the load ends, and isLoading() is also
// false while the previous page is still shown. Returns false once ms has run out.
bool attendreChargement(QWebEngineView* v, const QString& debut, int ms = 20000)
{
    return QTest::qWaitFor([&] { return v->url().toString().startsWith(debut) && !v->page()->isLoading(); }, ms);
}

// The steps share one window, one identity list and one request record, so their order matters:
// the exact list of requests checked near the end follows from it.
TEST(FormNewWeb, BrowsingCapturingAndLinks)
{
    Serveur serveur;
    state().reset();
    state().Chemin = test::freshFolder(QStringLiteral("data"));
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
    state().Utilisateur = QStringLiteral("Anne");
    Database db = OuvrirBase();
    ASSERT_TRUE(db.isOpen());
    int reconstructions = 0;
    // The hook is global but captures a local by reference, so it has to be cleared before the
    // test returns.
    importSocietesHooks().rafraichirListe = [&] { ++reconstructions; };
    {
        // The block ends the QSettings object, which writes the value out before the window is
        // built and loads its start page.
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
        s.setValue(QStringLiteral("Installation/PageAccueilWeb"), serveur.base() + QStringLiteral("/accueil"));
    }
    // The names between # signs are filled from the card when the link is clicked. This row feeds
    // listeLiens and the PERSONNE row feeds listeLiens2.
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('RECHERCHE', ?)"),
                           {serveur.base() + QStringLiteral("/cherche?q=#raisonsociale#&cp=#cp#")}));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('PERSONNE', ?)"),
                           {serveur.base() + QStringLiteral("/cherche?n=#nom#")}));
    // The ampersand is there on purpose: put unchanged into the link, it would end the q parameter
    // after "Acme ".
    state().setField(fields::FormProspect::RaisonSociale, QStringLiteral("Acme & Fils"));
    state().setField(fields::FormProspect::CP, QStringLiteral("75008"));
    state().setField(fields::FormProspect::NomContact, QStringLiteral("Jo Martin"));

    auto* w = new FormNewWeb;
    w->resize(1280, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QWebEngineView* v = w->webBrowser1();
    ASSERT_TRUE(attendreChargement(v, serveur.base() + QStringLiteral("/accueil")));
    // The end of the load does not mean the page's text has been examined yet, so the capture
    // counter is awaited separately.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->captures() >= 1; }, 20000));
    EXPECT_EQ(w->raisonSociale()->text(), QStringLiteral("Acme & Fils"));
    ASSERT_EQ(w->listeLiens()->count(), 1);
    ASSERT_EQ(w->listeLiens2()->count(), 1);

    // A typed address without scheme, opened by Enter: its identities are listed.
    const int avant = w->captures();
    // The field shows the current page's address, so it is emptied before typing; otherwise the
    // keys would be added to that text.
    w->adresseURL()->clear();
    input::keyClicks(w->adresseURL(), serveur.hote() + QStringLiteral("/annuaire"));
    input::keyClick(w->adresseURL(), Qt::Key_Return);
    ASSERT_TRUE(attendreChargement(v, serveur.base() + QStringLiteral("/annuaire")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->captures() > avant; }, 20000));
    const int identites = w->list3()->count();
    // An assertion that stops the test, because item(0) is read next.
    ASSERT_GE(identites, 1);
    EXPECT_TRUE(w->list3()->item(0)->text().startsWith(QStringLiteral("BOULANGERIE DUPONT;")))
        << w->list3()->item(0)->text().toStdString();
    EXPECT_EQ(w->adresseURL()->text(), serveur.base() + QStringLiteral("/annuaire"));

    // The same page again lists nothing twice.
    input::mouseClick(w->boutonOK()->caption(), Qt::LeftButton, {}, w->boutonOK()->caption()->rect().center());
    // The first visit already took the counter past avant, so only a value above avant + 1 shows
    // that the second capture has run. Comparing the list sooner would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->captures() > avant + 1; }, 20000));
    EXPECT_EQ(w->list3()->count(), identites);

    // Local files and other schemes are not opened, nor are links to them followed.
    w->adresseURL()->setText(QStringLiteral("file:///etc/passwd"));
    input::keyClick(w->adresseURL(), Qt::Key_Return);
    // A refused address leaves the view on about:blank, which is also the page the next script
    // runs in.
    ASSERT_TRUE(attendreChargement(v, QStringLiteral("about:blank")));
    // This tries the same address from inside the page, a different route from the address field.
    // The call returns before any navigation, hence the delay.
    v->page()->runJavaScript(QStringLiteral("location.href='file:///etc/passwd'"));
    attendre(500);
    EXPECT_FALSE(v->url().toString().startsWith(QStringLiteral("file:")));

    // A download is refused.
    w->ouvrir(serveur.base() + QStringLiteral("/fichier.zip"));
    // Seeing the request on the server proves that the download was really attempted, so a missing
    // file means it was refused.
    ASSERT_TRUE(QTest::qWaitFor([&] { return serveur.requetes.contains(QStringLiteral("/fichier.zip")); }, 20000));
    attendre(800);
    bool telecharge = false;
    // The wildcards also match a renamed or partial copy, such as "fichier (1).zip" or
    // "fichier.zip.part".
    for (QDirIterator it(test::sandboxRoot(), {QStringLiteral("fichier*.zip*")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        it.next();
        telecharge = true;
    }
    EXPECT_FALSE(telecharge);

    // Selecting every identity and integrating them writes their companies.
    input::mouseClick(w->selectionnerTout(), Qt::LeftButton);
    // The identities are still listed although the view has left the directory page since: the
    // list outlives the page.
    EXPECT_EQ(w->list3()->selectedItems().size(), identites);
    input::mouseClick(w->integrerTout(), Qt::LeftButton);
    EXPECT_EQ(w->list3()->count(), 0);
    // Only a lower bound, since the test does not fix how many identities the page yields; the
    // bakery, however, must be there exactly once.
    EXPECT_GE(db.scalar(QStringLiteral("select count(*) from Societes where Categorie = 'CAPTURE SUR INTERNET'")).toInt(), 1);
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Societes where RaisonSociale = 'BOULANGERIE DUPONT'")).toInt(), 1);
    // The company list is refreshed once for the whole batch, not once per row.
    EXPECT_EQ(reconstructions, 1);
    {
        // The list is now empty, so each of the two buttons must answer with one message. The size
        // is asserted before the first is read.
        MessageRecorder messages;
        input::mouseClick(w->integrerTout(), Qt::LeftButton);
        input::mouseClick(w->selectionnerTout(), Qt::LeftButton);
        ASSERT_EQ(messages.shown.size(), 2);
        EXPECT_EQ(messages.shown[0].texte, QStringLiteral("Pas de contact identifié."));
    }

    // The company link, filled with the card's values encoded, and the contact link.
    QListWidget* liens = w->listeLiens();
    // Item views receive mouse events on their viewport, so the click and its coordinates are
    // relative to it, not to the list widget.
    input::mouseClick(liens->viewport(), Qt::LeftButton, {}, input::pointDeLigne(liens->viewport(), liens->visualItemRect(liens->item(0))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return serveur.requetes.last().startsWith(QStringLiteral("/cherche?q")); }, 20000));
    // "Acme & Fils" goes out as "acme+fils": lower case, without the ampersand, and with a single
    // plus between the words.
    EXPECT_EQ(serveur.requetes.last(), QStringLiteral("/cherche?q=acme+fils&cp=75008"));
    QListWidget* liens2 = w->listeLiens2();
    input::mouseClick(liens2->viewport(), Qt::LeftButton, {}, input::pointDeLigne(liens2->viewport(), liens2->visualItemRect(liens2->item(0))));
    ASSERT_TRUE(QTest::qWaitFor([&] { return serveur.requetes.last().startsWith(QStringLiteral("/cherche?n")); }, 20000));
    EXPECT_EQ(serveur.requetes.last(), QStringLiteral("/cherche?n=jo+martin"));
    // Leaves time for a late, unwanted request to arrive before the whole record is compared.
    attendre(300);

    // Nothing but what was asked for: no icon, no second fetch of a page.
    EXPECT_EQ(serveur.requetes,
              (QStringList{QStringLiteral("/accueil"), QStringLiteral("/annuaire"), QStringLiteral("/annuaire"),
                           QStringLiteral("/fichier.zip"), QStringLiteral("/cherche?q=acme+fils&cp=75008"),
                           QStringLiteral("/cherche?n=jo+martin")}));

    // A double-click on an identity opens it in the import assistant's entry.
    w->ouvrir(serveur.base() + QStringLiteral("/annuaire"));
    // Integrating emptied the list, so a count of 1 can only come from this new visit. The bakery
    // is listed again even though it is already in Societes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->list3()->count() >= 1; }, 20000));
    QListWidget* l3 = w->list3();
    // The point is computed once so that the click and the double-click hit the same row.
    const QPoint ici = input::pointDeLigne(l3->viewport(), l3->visualItemRect(l3->item(0)));
    input::mouseClick(l3->viewport(), Qt::LeftButton, {}, ici);
    input::mouseDClick(l3->viewport(), Qt::LeftButton, {}, ici);
    FormAssistImportSoc* a = assistImportSocCharge();
    ASSERT_NE(a, nullptr);
    EXPECT_TRUE(a->cadreAffiche(3));
    EXPECT_EQ(a->texte(QStringLiteral("RaisonSociale")), QStringLiteral("BOULANGERIE DUPONT"));
    EXPECT_EQ(a->texte(QStringLiteral("Categorie")), QStringLiteral("CAPTURE SUR INTERNET"));

    // Pictures are saved only when this variable names a folder; nothing is checked here.
    const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
    if (!dossier.isEmpty()) {
        const QSize ecran = QGuiApplication::primaryScreen()->size();
        const QString suffixe = QStringLiteral("-%1x%2.png").arg(ecran.width()).arg(ecran.height());
        // On a 1920x1080 screen the window becomes 1880x960 and the file is named
        // formnewweb-1920x1080.png.
        w->resize(ecran.width() - 40, ecran.height() - 120);
        l3->selectAll();
        attendre(800);
        w->grab().save(QDir(dossier).filePath(QStringLiteral("formnewweb") + suffixe));
        a->grab().save(QDir(dossier).filePath(QStringLiteral("assistsoc-capture") + suffixe));
    }
    delete a;
    delete w;
    // Lets events left over from the two windows run before the shared database is closed.
    attendre(200);
    // Drops the lambda that refers to the local counter, which is about to go out of scope.
    importSocietesHooks() = {};
    BaseCommune().close();
    BaseCommune() = Database();
    state().reset();
}

// Without an answer (no network, a site down) the window says so in French and lists no
// identity: nothing is made up from a page that never came.
TEST(FormNewWeb, APageThatNeverLoadsSaysSoAndCapturesNothing)
{
    Serveur serveur;
    state().reset();
    state().Chemin = test::freshFolder(QStringLiteral("data"));
    QDir().mkpath(state().Chemin + QStringLiteral("/PJ"));
    {
        QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
        s.setValue(QStringLiteral("Installation/PageAccueilWeb"), serveur.base() + QStringLiteral("/accueil"));
    }
    auto* w = new FormNewWeb;
    w->resize(1280, 800);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QWebEngineView* v = w->webBrowser1();
    // The start page's capture must be over before avant is read, or it could be counted later as
    // one of the failed page.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->captures() >= 1; }, 20000));
    const int avant = w->captures();
    // Nothing listens on port 1 of this machine.
    w->adresseURL()->setText(QStringLiteral("http://127.0.0.1:1/annuaire"));
    input::keyClick(w->adresseURL(), Qt::Key_Return);
    QString texte;
    // toPlainText() answers through a callback, so each attempt waits up to 2 seconds for the
    // text, and the outer wait repeats until the error page is in place.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            bool fini = false;
            v->page()->toPlainText([&](const QString& t) {
                texte = t;
                fini = true;
            });
            (void)QTest::qWaitFor([&] { return fini; }, 2000);
            return texte.contains(QStringLiteral("Page indisponible"));
        },
        20000))
        << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("127.0.0.1:1/annuaire"))) << texte.toStdString();
    // Gives a wrongly started capture time to show before the counter and the list are checked.
    attendre(500);
    EXPECT_EQ(w->captures(), avant);
    EXPECT_EQ(w->list3()->count(), 0);
    delete w;
    attendre(200);
    BaseCommune().close();
    BaseCommune() = Database();
    state().reset();
}

}
