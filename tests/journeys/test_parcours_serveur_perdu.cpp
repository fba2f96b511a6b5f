// The MariaDB server dies under a recruiter who is typing: one click on "Valider" tells them
// once, in French, which server does not answer and that nothing was saved; the card keeps
// what was typed and the company list stays as it was; once the server is back, "Valider"
// saves it. The server is one of the test's own, so the shared test server keeps running.
#include "ParcoursSupport.h"
#include "ServeurJetable.h"
#include "WindowInput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ui/KeyedTree.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shell/ui/Principale.h"
#include "users/ConnexionFichier.h"
#include "vacancies/ui/CadreAO.h"

using namespace orv;

namespace {

// Runs the program against a private database server that is killed and relaunched in mid-session.
// SetUp starts that server and writes its connection text before a test body calls demarrer(), so
// the program opens on it. Each test then follows one path: rows inserted straight into the
// server, the screen brought up and its state recorded, tuer(), one gesture, a comparison with the
// recorded state, relancer(), the gesture again. The inherited messages list is shared by all
// these steps, so it is cleared before a gesture whose messages are counted. Checks on saved data
// go through serveur.ouvrir(), apart from what the program displays.
class ServeurPerdu : public test::Parcours {
protected:
    // The base set-up can skip or fail without leaving this function, hence the test on both
    // states before a server is started for nothing. A skip or a fatal failure in here also keeps
    // the test body from running, so the tests can rely on a running server.
    void SetUp() override
    {
        test::Parcours::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        if (!test::ServeurJetable::disponible())
            GTEST_SKIP() << "no MariaDB server program on this machine";
        // The server has to be up first: the connection text written next is asked of the running
        // instance.
        ASSERT_TRUE(serveur.demarrer()) << serveur.erreur().toStdString();
        // This workstation works on the test's own server.
        ASSERT_TRUE(EcrireConnexionODBC(serveur.texteConnexion()));
    }
    // Reads one column of a company through a connection opened for the call, so the answer is
    // what the server holds and not what a card displays. A column name cannot be a bound value,
    // so it is put into the SQL text, while the number is bound. The server must be running when
    // this is called.
    QString colonne(const char* col, qint64 num)
    {
        Database db = serveur.ouvrir();
        return db.scalar(QStringLiteral("select %1 from Societes where Num = ?").arg(QLatin1String(col)), {num}).toString();
    }
    // Counts the nodes without children, which leaves out the group nodes above the companies: 12
    // companies spread under two groups give 12, not 14. A group with nothing under it would count
    // as one.
    static int noeudsSocietes(KeyedTree* arbre)
    {
        int n = 0;
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            n += (*it)->childCount() == 0 ? 1 : 0;
        return n;
    }
    // Held by the fixture, which GoogleTest builds anew for each test: no test sees the rows or
    // the killed server of another.
    test::ServeurJetable serveur;
};

// Goes through three stages on one open card: a save on the dead server, a click on another
// company while it is still dead, then the same save after the relaunch. Nothing is typed again
// between the first and the last, so the final value can only come from the typing the card kept.
TEST_P(ServeurPerdu, OneMessageNothingLostAndValiderSavesOnceTheServerIsBack)
{
    qint64 n = 0;
    {
        Database db = serveur.ouvrir();
        for (const char* nom : {"ALPHA", "ALPHA BETA", "GAMMA"})
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, SiteWeb) values (?, 'PROSPECTS', 'alpha.fr')"),
                                   {QString::fromLatin1(nom)}));
        n = db.scalar(QStringLiteral("select Num from Societes where RaisonSociale = 'ALPHA'")).toLongLong();
    }
    // Started after the rows are in, so that the company to open already exists.
    demarrer();
    FormProspect* f = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_NE(f, nullptr);
    // The cast gives null if the control is not a line edit, which the next assertion turns into a
    // clear failure.
    auto* site = qobject_cast<QLineEdit*>(f->controle(QStringLiteral("SiteWeb")));
    ASSERT_NE(site, nullptr);
    KeyedTree* arbre = f->panneau()->arbre();
    const int noeuds = noeudsSocietes(arbre);
    // With an empty tree the later comparisons would hold as 0 == 0 and prove nothing.
    ASSERT_GE(noeuds, 1);

    // Typed while the server still answers, so the change is pending on the card when the server
    // goes.
    remplir(site, QStringLiteral("www.alpha.com"));
    serveur.tuer();
    // Emptied just before the click, so that the count below belongs to this click alone.
    messages.clear();
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(1500);
    capture(f, QStringLiteral("serveur_perdu"));

    // A fatal check, because messages[0] is read next and must exist.
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    const QString attendu = QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : rien n'a été enregistré.")
                                .arg(serveur.base())
                                .arg(serveur.port());
    // Only the beginning is compared; the text may go on after this sentence.
    EXPECT_TRUE(messages[0].startsWith(attendu)) << messages[0].toStdString();
    EXPECT_EQ(site->text(), QStringLiteral("www.alpha.com")) << "the card keeps what was typed";
    EXPECT_EQ(noeudsSocietes(arbre), noeuds) << "the company list stays as it was";

    // A few seconds of the program's timers on a dead server: nothing more is shown.
    pomper(3000);
    // The list has not been cleared since the click, so a size still at 1 means the timers added
    // nothing.
    EXPECT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();

    // Another company clicked meanwhile: told once for that click, and neither the card nor
    // the list is emptied.
    QTreeWidgetItem* beta = nullptr;
    // The test for no children keeps group nodes out, and the full name keeps out plain "ALPHA".
    for (QTreeWidgetItemIterator it(arbre); *it; ++it)
        if ((*it)->childCount() == 0 && (*it)->text(0).contains(QStringLiteral("ALPHA BETA")))
            beta = *it;
    ASSERT_NE(beta, nullptr);
    {
        messages.clear();
        arbre->scrollToItem(beta);
        // The row's rectangle is taken after the scroll, since scrolling moves it within the
        // viewport.
        cliquer(arbre->viewport(), Qt::LeftButton, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(beta)));
        pomper(1500);
        // An upper bound: a click that shows no message passes too, a second message does not.
        EXPECT_LE(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
        // This is still the text typed for ALPHA, so the card has neither been emptied nor moved
        // on to ALPHA BETA.
        EXPECT_EQ(site->text(), QStringLiteral("www.alpha.com"));
        EXPECT_EQ(noeudsSocietes(arbre), noeuds);
    }

    // The relaunched server must still have the earlier rows, as the number n read before the kill
    // is used again below.
    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    messages.clear();
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(500);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    // The card showed this text all along, so only a direct reading of the table proves the save.
    EXPECT_EQ(colonne("SiteWeb", n), QStringLiteral("www.alpha.com"));
    EXPECT_EQ(site->text(), QStringLiteral("www.alpha.com"));
    EXPECT_EQ(noeudsSocietes(arbre), noeuds);
}

// The server dies while the recruiter refreshes the candidate list (a reading, not a save):
// one message says the list could not be read, and the list, its count and the panel around it
// stay as they were; once the server is back, the refresh reads it again.
TEST_P(ServeurPerdu, ARefreshOnADeadServerKeepsTheListAndSaysItCouldNotBeRead)
{
    {
        Database db = serveur.ouvrir();
        // The number is padded to two digits, giving CANDIDAT01 to CANDIDAT27, so that text order
        // and number order agree.
        for (int i = 1; i <= 27; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, NumSoc, NumContact) "
                                                  "values (?, ?, 'Brouillon', 'Comptable', 0, 0)"),
                                   {QStringLiteral("CANDIDAT%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Anne")}));
    }
    demarrer();
    cliquer(principale()->icone(5));
    auto* f = attendreFenetre<FormCV>();
    ASSERT_NE(f, nullptr);
    KeyedTree* liste = f->ListeCV();
    // The list fills while events run, so it is awaited rather than read at once; a failure prints
    // how many were there.
    ASSERT_TRUE(attendre([&] { return candidatsListes(liste).size() == 27; }, 10000)) << candidatsListes(liste).size();
    // The whole content is kept, not just its size, so that replaced or reordered entries would
    // show as well.
    const QStringList avant = candidatsListes(liste);
    ASSERT_EQ(f->NbContacts()->text(), QStringLiteral("27 CV"));
    QWidget* nouveaux = widgetTexte(f, QStringLiteral("Nouveau(x) CV"));
    ASSERT_NE(nouveaux, nullptr);
    // Positions are taken relative to the window: a shift of any container in between changes
    // them, where a position relative to the direct parent would stay the same.
    const QRect placeListe(liste->mapTo(f, QPoint()), liste->size());
    const QRect placeNouveaux(nouveaux->mapTo(f, QPoint()), nouveaux->size());
    auto* actualiser = enfant<QAbstractButton>(f, QStringLiteral("Image9"));
    ASSERT_NE(actualiser, nullptr);

    serveur.tuer();
    messages.clear();
    cliquer(actualiser);
    // Long enough for a repeated message to arrive before the count is checked.
    pomper(1500);
    capture(f, QStringLiteral("serveur_perdu_liste"));
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : la liste des "
                                                      "candidats n'a pas pu être lue.")
                                           .arg(serveur.base())
                                           .arg(serveur.port())))
        << messages[0].toStdString();
    // The check above covers only the start of the message; this one searches all of it for the
    // wording of a failed save.
    EXPECT_FALSE(messages[0].contains(QStringLiteral("enregistré"))) << "a reading is no save";
    EXPECT_EQ(candidatsListes(liste), avant) << "the list keeps what it showed";
    EXPECT_TRUE(liste->isVisible());
    EXPECT_EQ(f->NbContacts()->text(), QStringLiteral("27 CV"));
    EXPECT_EQ(QRect(liste->mapTo(f, QPoint()), liste->size()), placeListe) << "the left panel keeps its layout";
    EXPECT_EQ(QRect(nouveaux->mapTo(f, QPoint()), nouveaux->size()), placeNouveaux);

    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    {
        Database db = serveur.ouvrir();
        // A 28th row tells a real reading from a list merely left in place, which would still show
        // 27.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, NumSoc, NumContact) "
                                              "values ('CANDIDAT28', 'Anne', 'Brouillon', 'Comptable', 0, 0)")));
    }
    messages.clear();
    // The same button as before, with no restart of the program in between: it has to reach the
    // relaunched server by itself.
    cliquer(actualiser);
    EXPECT_TRUE(attendre([&] { return candidatsListes(liste).size() == 28; }, 10000)) << candidatsListes(liste).size();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(f->NbContacts()->text(), QStringLiteral("28 CV"));
}

// The server dies while the recruiter refreshes the company list ("Actualiser", a reading):
// one message says the list could not be read, and the tree, its count and the left panel stay
// as they were; once the server is back, the refresh reads it again.
TEST_P(ServeurPerdu, ACompanyListRefreshOnADeadServerKeepsTheListAndSaysItCouldNotBeRead)
{
    {
        Database db = serveur.ouvrir();
        // Odd numbers go to CLIENTS and even ones to PROSPECTS, six each, so the tree has more
        // than one group to preserve.
        for (int i = 1; i <= 12; ++i)
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) values (?, ?, '69001', 'Lyon')"),
                                   {QStringLiteral("SOCIETE %1").arg(i, 2, 10, QLatin1Char('0')),
                                    i % 2 ? QStringLiteral("CLIENTS") : QStringLiteral("PROSPECTS")}));
    }
    // Flattens the tree into one line per node, in display order, with one ">" per level: a root
    // has none, its child one, a grandchild two. Comparing two such lists catches a node moved to
    // another depth as well as a changed text.
    auto textes = [](KeyedTree* arbre) {
        QStringList t;
        for (QTreeWidgetItemIterator it(arbre); *it; ++it) {
            int profondeur = 0;
            for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
                ++profondeur;
            t << QString(profondeur, QLatin1Char('>')) + (*it)->text(0);
        }
        return t;
    };
    demarrer();
    cliquer(principale()->icone(0));
    auto* f = attendreFenetre<FormProspect>();
    ASSERT_NE(f, nullptr);
    KeyedTree* arbre = f->panneau()->arbre();
    // Counts companies only, so group nodes do not disturb the 12; on failure the flattened tree
    // is printed.
    ASSERT_TRUE(attendre([&] { return noeudsSocietes(arbre) == 12; }, 10000)) << textes(arbre).join(QStringLiteral(" | ")).toStdString();
    const QStringList avant = textes(arbre);
    auto* nombre = enfant<QLabel>(f, QStringLiteral("NbContacts"));
    ASSERT_NE(nombre, nullptr);
    // The label's text is taken as found, since this test only asks that it does not change.
    const QString compte = nombre->text();
    auto* actualiser = enfant<QAbstractButton>(f, QStringLiteral("Image3"));
    ASSERT_NE(actualiser, nullptr);
    const QRect placeListe(arbre->mapTo(f, QPoint()), arbre->size());
    const QRect placeBouton(actualiser->mapTo(f, QPoint()), actualiser->size());

    serveur.tuer();
    messages.clear();
    // The click reaches the program with the server already gone, so the old list has to survive
    // the failed reading.
    cliquer(actualiser);
    pomper(1500);
    capture(f, QStringLiteral("serveur_perdu_societes"));
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : la liste des "
                                                      "sociétés n'a pas pu être lue.")
                                           .arg(serveur.base())
                                           .arg(serveur.port())))
        << messages[0].toStdString();
    EXPECT_FALSE(messages[0].contains(QStringLiteral("enregistré"))) << "a reading is no save";
    // Compares texts, order and depth together, so a tree emptied and partly rebuilt would fail.
    EXPECT_EQ(textes(arbre), avant) << "the list keeps what it showed";
    EXPECT_TRUE(arbre->isVisible());
    EXPECT_EQ(nombre->text(), compte);
    EXPECT_EQ(QRect(arbre->mapTo(f, QPoint()), arbre->size()), placeListe) << "the left panel keeps its layout";
    EXPECT_EQ(QRect(actualiser->mapTo(f, QPoint()), actualiser->size()), placeBouton);

    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    {
        Database db = serveur.ouvrir();
        // The thirteenth company makes the final count of 13 reachable only by reading the server
        // again.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) values ('SOCIETE 13', 'CLIENTS', '69001', 'Lyon')")));
    }
    messages.clear();
    cliquer(actualiser);
    EXPECT_TRUE(attendre([&] { return noeudsSocietes(arbre) == 13; }, 10000)) << textes(arbre).join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(arbre->isVisible());
}

// The server dies under a candidate card being filled in: the click on the next candidate
// tells it once, in French; the card keeps its candidate, what was typed, its contact buttons
// and its view, and the vacancy panel beside it stays as it was drawn, with its vacancies.
// Once the server is back, the next click saves what was typed and shows the other candidate.
TEST_P(ServeurPerdu, ACandidateCardStaysWholeOnADeadServerAndItsTypingIsSavedOnceBack)
{
    // cv[0] becomes DURAND, the candidate whose card is filled in, and cv[1] MARTIN, the one
    // clicked next.
    qint64 cv[2] = {};
    qint64 ao = 0;
    {
        Database db = serveur.ouvrir();
        const char* noms[] = {"DURAND", "MARTIN"};
        // Each candidate is a chain of three rows: the company, a contact pointing to it, and the
        // CV pointing to both. Each number is read right after its insert, because the next insert
        // replaces the last id.
        for (int i = 0; i < 2; ++i) {
            const QString nom = QString::fromLatin1(noms[i]);
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values (?, 'CANDIDATS')"),
                                   {QStringLiteral("PARTICULIER Jean ") + nom}));
            const qint64 soc = db.lastInsertId();
            ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Mobile) values (?, ?, 'Jean', ?, '0612345678')"),
                                   {soc, nom, nom.toLower() + QStringLiteral("@exemple.fr")}));
            const qint64 contact = db.lastInsertId();
            // The content is one text cut by "|" into nine pieces, the eighth of them empty.
            ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (Nom, Prenom, StatutCV, Fonction, NumSoc, NumContact, CP, ContenuCV) "
                                                  "values (?, 'Jean', 'A traiter', 'Comptable', ?, ?, '69001', ?)"),
                                   {nom, soc, contact,
                                    QStringLiteral("Comptable|Sage|Vernet|Master CCA|Anglais courant|Obj|Div||Texte du CV")}));
            cv[i] = db.lastInsertId();
        }
    }
    // A first start is needed before the vacancy is inserted, because the row takes its user from
    // the running program's state.
    demarrer();
    {
        // A vacancy of this recruiter's.
        Database db = serveur.ouvrir();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie) values ('ACME', 'CLIENTS')")));
        const qint64 acme = db.lastInsertId();
        // The date comes from the program's own Clock, two days back, so the vacancy's age does
        // not depend on the day the test runs.
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (NumSoc, Fonction, EtatAO, Utilisateur, DateCreation) "
                                              "values (?, 'Comptable', 'Ouvert', ?, ?)"),
                               {acme, state().Utilisateur, Clock::now().addDays(-2)}));
        ao = db.lastInsertId();
    }
    // The vacancy was inserted behind the program's back; the restart makes it load with the
    // vacancy panel.
    redemarrer();
    cliquer(principale()->icone(5));
    auto* f = attendreFenetre<FormCV>();
    ASSERT_NE(f, nullptr);
    KeyedTree* liste = f->ListeCV();
    // Number 7 gives "s7". Candidates and vacancies use the same form of key, which does not clash
    // because each list is a separate tree.
    const auto cle = [](qint64 n) { return QStringLiteral("s%1").arg(n); };
    ASSERT_TRUE(attendre([&] { return liste->contains(cle(cv[0])) && liste->contains(cle(cv[1])); }, 10000))
        << candidatsListes(liste).join(u' ').toStdString();
    CadreAO* panneau = cadreAO();
    ASSERT_NE(panneau, nullptr);
    KeyedTree* postes = panneau->ListeAO_();
    ASSERT_TRUE(attendre([&] { return postes->contains(cle(ao)); }, 10000));
    // The click point is computed after the scroll and a short run of events, once the node is at
    // its final place.
    const auto cliquerCandidat = [&](qint64 n) {
        liste->scrollToItem(liste->item(cle(n)));
        pomper(20);
        cliquer(liste->viewport(), Qt::LeftButton, liste->centreNoeud(cle(n)));
    };
    cliquerCandidat(cv[0]);
    // The state's field tells which candidate the card holds; waiting for it avoids going on while
    // the previous content is still there.
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(cv[0]); }, 10000));
    FicheCVWidget* carte = ficheCV();
    ASSERT_NE(carte, nullptr);
    // The snapshots below include the buttons' visibility, so the card must have finished showing
    // them first.
    ASSERT_TRUE(attendre([&] { return carte->Bouton(1)->isVisible(); }, 10000)) << "the card shows its e-mail button";
    pomper(300);

    // What a person sees of the card and of the vacancy panel.
    const auto vue = [&] {
        // A snapshot as a list of texts, so one comparison covers everything and a failure shows
        // which entry differs. A shown button 1 gives "Bouton1:1", a hidden one "Bouton1:0"; a
        // panel widget named W at 4,30 and 200 by 300 in size gives "W:4,30,200x300". Widgets
        // without a name are left out, as an entry could not tell which one it is. What is typed
        // in the card's fields is not part of it.
        QStringList v;
        for (int i = 0; i < 7; ++i)
            v << QStringLiteral("Bouton%1:%2").arg(i).arg(carte->Bouton(i)->isVisible());
        v << QStringLiteral("Diplome:%1").arg(carte->findChild<QWidget*>(QStringLiteral("Image10"))->isVisible());
        v << QStringLiteral("Nom:") + carte->findChild<QLabel*>(QStringLiteral("NomPrenom"))->text();
        for (QWidget* w : panneau->findChildren<QWidget*>())
            if (w->isVisibleTo(panneau) && !w->objectName().isEmpty())
                v << w->objectName() + u':' + QString::number(w->x()) + u',' + QString::number(w->y()) + u','
                         + QString::number(w->width()) + u'x' + QString::number(w->height());
        // The keys of this tree are numbered from 1 up to and including count().
        for (int i = 1; i <= postes->count(); ++i)
            v << QStringLiteral("Poste:") + postes->keyAt(i);
        return v;
    };
    QLineEdit* societe = carte->champ(QStringLiteral("SocieteActuelle"));
    ASSERT_NE(societe, nullptr);
    // The part common to both messages; the reading and the save each add their own ending.
    const QString base = QStringLiteral("La base MySQL « %1 » sur 127.0.0.1:%2 ne répond pas : ").arg(serveur.base()).arg(serveur.port());

    // Nothing typed: the click is a reading, told as such; the tree stays on the candidate
    // the card shows.
    {
        const QStringList avant = vue();
        serveur.tuer();
        messages.clear();
        cliquerCandidat(cv[1]);
        pomper(1500);
        ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
        // The full sentence is compared here, so nothing may follow it.
        EXPECT_EQ(messages[0], base + QStringLiteral("la fiche demandée n'a pas pu être lue ; la carte garde le candidat qu'elle montrait."));
        EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.Num")), QString::number(cv[0]));
        // The click landed on cv[1], so the selection has to end up back on cv[0] to agree with
        // the card.
        EXPECT_EQ(liste->selectedKey(), cle(cv[0])) << "the tree highlights a candidate the card does not show";
        EXPECT_EQ(vue(), avant);
        // Up again before any typing, so that the next stage differs from this one only by a
        // pending change.
        ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    }

    remplir(societe, QStringLiteral("Cabinet Roux"));
    // Taken after the typing, so that whatever the typing itself changes on screen is not blamed
    // on the dead server.
    const QStringList avant = vue();

    serveur.tuer();
    messages.clear();
    // The same click as before, but now leaving the card means saving it first, hence the other
    // message.
    cliquerCandidat(cv[1]);
    pomper(1500);
    capture(principale(), QStringLiteral("serveur_perdu_carte_cv"));
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(messages[0].startsWith(base + QStringLiteral("rien n'a été enregistré.\r\nCe que vous avez saisi reste affiché")))
        << messages[0].toStdString();
    EXPECT_EQ(state().fieldText(QStringLiteral("FormCV.Num")), QString::number(cv[0])) << "the card keeps its candidate";
    EXPECT_EQ(liste->selectedKey(), cle(cv[0])) << "the tree highlights a candidate the card does not show";
    // Checked separately because the snapshot does not hold the fields' contents.
    EXPECT_EQ(societe->text(), QStringLiteral("Cabinet Roux")) << "the card keeps what was typed";
    EXPECT_EQ(vue(), avant) << "the card and the vacancy panel stay as they were";

    // The program's timers on a dead server meanwhile: nothing more is shown.
    pomper(3000);
    EXPECT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();

    ASSERT_TRUE(serveur.relancer()) << serveur.erreur().toStdString();
    // Meanwhile another workstation changed that field too: the save of the kept typing asks,
    // naming the candidate, while the card still shows her, though the button was let go while
    // the question was up; the next candidate comes once it is answered.
    {
        Database autre = serveur.ouvrir();
        // A value different from the typed "Cabinet Roux", so the save meets a conflict and the
        // final reading shows which of the two won.
        ASSERT_TRUE(autre.execute(QStringLiteral("update CV set SocieteActuelle = 'Cabinet Vidal' where Num = ?"), {cv[0]}));
    }
    messages.clear();
    QString carteSousLaQuestion;
    // Wraps the handler in place to act while the question is pending, then hands the call on to
    // it, so the message is still recorded and answered from reponses. The remainder ignores
    // anything added in steps of 16: 36 gives 4 and enters the branch, 16 gives 0 and does not.
    const MessageHandler avantQuestion = setMessageHandler([&](const QString& t, int boutons) {
        if (boutons % 16 == 4) {
            // The release that completes the press made further down. Events are then run so that
            // anything it sets off happens before the card's candidate is noted, with the question
            // still unanswered.
            input::mouseRelease(liste->viewport(), Qt::LeftButton, Qt::NoModifier, liste->centreNoeud(cle(cv[1])));
            pomper(300);
            carteSousLaQuestion = state().fieldText(QStringLiteral("FormCV.Num"));
        }
        return avantQuestion(t, boutons);
    });
    // Set before the press, because the question comes up while the press is being handled.
    reponses = {test::reponse::Oui};
    liste->scrollToItem(liste->item(cle(cv[1])));
    pomper(20);
    // A press alone, not cliquer(), which would keep press and release together. If no question
    // came, there would be no release and carteSousLaQuestion would stay empty, failing the check
    // on it.
    input::mousePress(liste->viewport(), Qt::LeftButton, Qt::NoModifier, liste->centreNoeud(cle(cv[1])));
    EXPECT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(cv[1]); }, 10000));
    // The wrapper refers to local variables of this test, so it must be removed before they go out
    // of scope.
    setMessageHandler(avantQuestion);
    ASSERT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();
    // The clicked candidate is MARTIN, but the question is about the change to DURAND and must
    // name that one.
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Candidat « DURAND Jean » :\r\nLe champ « "))) << messages[0].toStdString();
    EXPECT_EQ(carteSousLaQuestion, QString::number(cv[0])) << "the question came over the next candidate";
    EXPECT_EQ(liste->selectedKey(), cle(cv[1]));
    Database db = serveur.ouvrir();
    // "Oui" keeps the typed value over the other workstation's "Cabinet Vidal", read here from the
    // table itself.
    EXPECT_EQ(db.scalar(QStringLiteral("select SocieteActuelle from CV where Num = ?"), {cv[0]}).toString(),
              QStringLiteral("Cabinet Roux"));
    // The second candidate has an e-mail address as well, so her card must show the same button
    // once loaded.
    EXPECT_TRUE(attendre([&] { return carte->Bouton(1)->isVisible(); }, 10000));
    EXPECT_TRUE(postes->contains(cle(ao)));
}

// Only the MySQL engine is listed, as these tests need a separate server process to kill.
INSTANTIATE_TEST_SUITE_P(MySQL, ServeurPerdu, ::testing::Values(Engine::MySQL), test::engineParamName);

}
