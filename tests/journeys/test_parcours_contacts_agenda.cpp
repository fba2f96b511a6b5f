// A recruiter's week, second part: two contacts of a company typed field by field with the
// mouse; an event dragged in the week view, then the day panel's mini-calendar and the
// planning view, again after a restart; the mail settings pointed at the office's own
// certificate authority and a POP3 pick-up from the test server. The company card and the
// calendar at 1366x768 fit the main window's work area.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "Pop3TestSupport.h"
#include "agenda/ui/FormListeActions.h"
#include "agenda/ui/FormNewCal.h"
#include "companies/ui/FormContact.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/CadreEvt.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"

using namespace orv;
using orv::agenda::FormListeActions;

namespace {

class ContactsAgenda : public test::Parcours {
protected:
    // A company the journey works on, in the base before the morning's start.
    qint32 ajouterSociete(const QString& nom)
    {
        Database db = base();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Pays, Adresse1) "
                                              "values (?, 'CLIENTS', '75008', 'Paris', 'France', '1 rue de la Paix')"),
                               {nom}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }

    // The company screen, brought up by its icon.
    FormProspect* ecranSocietes()
    {
        cliquer(principale()->icone(0));
        return attendreFenetre<FormProspect>();
    }

    // The company's node clicked in the tree, its category opened first by a double click.
    void montrerSociete(FormProspect* carte, qint32 num)
    {
        ASSERT_TRUE(carte);
        KeyedTree* arbre = carte->panneau()->arbre();
        const QString cle = QStringLiteral("s") + QString::number(num);
        ASSERT_TRUE(attendre([&] { return arbre->contains(cle); }));
        QTreeWidgetItem* noeud = nullptr;
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->text(0) == arbre->text(cle) && arbre->indexOf(cle))
                noeud = *it;
        ASSERT_TRUE(noeud);
        for (QTreeWidgetItem* p = noeud->parent(); p && !p->isExpanded(); p = noeud->parent()) {
            QTreeWidgetItem* haut = p;
            while (haut->parent() && !haut->parent()->isExpanded())
                haut = haut->parent();
            arbre->scrollToItem(haut);
            doubleCliquer(arbre->viewport(), input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(haut)));
            ASSERT_TRUE(haut->isExpanded()) << haut->text(0).toStdString();
        }
        arbre->scrollToItem(noeud);
        cliquer(arbre->viewport(), Qt::LeftButton, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(noeud)));
        ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(num); }));
    }

    // One contact typed as a user does: the card opened from the company card's link, a
    // click where each field stood when the card came up, then its text and Tab.
    void saisirContact(FormProspect* carte, const QList<std::pair<QString, QString>>& saisies, const QString& photo)
    {
        QLabel* lien = carte->findChild<QLabel*>(QStringLiteral("NouveauContact(0)"));
        ASSERT_TRUE(lien && lien->isVisible());
        // Below the last card, past the window's bottom on a small screen: the cards' arrows
        // slide them up, as a person does to reach it.
        QWidget* plus = carte->findChild<QWidget*>(QStringLiteral("PlusDeCartes"));
        const auto horsVue = [lien] {
            return lien->mapTo(lien->window(), QPoint(0, lien->height())).y() > lien->window()->height();
        };
        for (int i = 0; i < 3 && horsVue() && plus && plus->isVisible(); ++i) {
            cliquer(plus);
            pomper(100);
        }
        ASSERT_FALSE(horsVue()) << "the link to a new contact stays below the window";
        cliquer(lien, Qt::LeftButton, QPoint(12, lien->height() / 2));
        FormContact* fiche = attendreFenetre<FormContact>();
        ASSERT_TRUE(fiche);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fiche));
        QHash<QString, QPoint> places;
        for (const auto& [champ, texte] : saisies) {
            QLineEdit* e = fiche->champ(champ);
            places.insert(champ, e->mapToGlobal(e->rect().center()));
        }
        for (const auto& [champ, texte] : saisies) {
            const QPoint global = places.value(champ);
            QWidget* sous = QApplication::widgetAt(global);
            ASSERT_TRUE(sous) << champ.toStdString();
            cliquer(sous, Qt::LeftButton, sous->mapFromGlobal(global));
            EXPECT_EQ(sous->objectName(), champ) << "the click meant for " << champ.toStdString() << " landed in "
                                                 << sous->objectName().toStdString();
            taper(QApplication::focusWidget(), texte);
            if (champ == QLatin1String("Prenom"))
                capture(fiche, photo);
            touche(QApplication::focusWidget(), Qt::Key_Tab);
        }
        cliquer(bouton(fiche, QStringLiteral("Valider")));
        attendre([&] { return !fenetreVisible<FormContact>(); });
    }

    QString colonne(const QString& nom, const QString& quoi)
    {
        return base()
            .scalar(QStringLiteral("select %1 from Contacts where Nom = ?").arg(quoi), {nom})
            .toString();
    }
    // The national digits of a phone column (stored in the display form of the phone rule).
    static QString chiffres(QString t) { return t.remove(QRegularExpression(QStringLiteral("[^0-9]"))).right(9); }

    // A click where the pointer meets the widget's centre: on whatever child lies there, as
    // the window system delivers it (a drawn button takes clicks through its caption).
    static void cliquerAuCentre(QWidget* w)
    {
        ASSERT_TRUE(w);
        QWidget* sous = w->childAt(w->rect().center());
        while (sous && sous->childAt(sous->mapFrom(w, w->rect().center())))
            sous = sous->childAt(sous->mapFrom(w, w->rect().center()));
        cliquer(sous ? sous : w);
    }

    // The day panel, from the company card's "Liste des tâches" link.
    FormListeActions* ouvrirPanneau()
    {
        FormProspect* carte = ecranSocietes();
        if (!carte)
            return nullptr;
        if (auto* p = fenetreVisible<FormListeActions>())
            return p;
        QLabel* lien = carte->findChild<QLabel*>(QStringLiteral("Image17"));
        if (!lien || !lien->isVisible())
            return nullptr;
        cliquer(lien, Qt::LeftButton, QPoint(12, lien->height() / 2));
        return attendreFenetre<FormListeActions>();
    }

    // The company screen and its scroll area: the card never reaches beyond the main
    // window's work area, and what does not fit is reached through scroll bars.
    void verifierTientDansLaZone(QWidget* ecran)
    {
        QWidget* zone = principale()->findChild<QWidget*>(QStringLiteral("ZoneEcrans"));
        ASSERT_TRUE(zone);
        QWidget* cadre = ecran;
        while (cadre->parentWidget() && cadre->parentWidget() != zone)
            cadre = cadre->parentWidget();
        const QRect dansZone(cadre->mapTo(zone, QPoint(0, 0)), cadre->size());
        EXPECT_TRUE(zone->rect().contains(dansZone)) << dansZone.width() << "x" << dansZone.height() << " in "
                                                     << zone->width() << "x" << zone->height();
        const QRect ecranDispo = principale()->screen()->availableGeometry();
        EXPECT_TRUE(ecranDispo.contains(QRect(zone->mapToGlobal(QPoint(0, 0)), zone->size())));
    }
};

// Two contacts typed field by field: the guessed title moves no field, each column holds
// what was typed in its box. The card is photographed while the first name is typed.
TEST_P(ContactsAgenda, TwoContactsTypedFieldByField)
{
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Alpha Conseil"));
    redemarrer();
    FormProspect* carte = ecranSocietes();
    montrerSociete(carte, soc);
    saisirContact(carte,
                  {{QStringLiteral("Nom"), QStringLiteral("Lemaire")},
                   {QStringLiteral("Prenom"), QStringLiteral("Sophie")},
                   {QStringLiteral("Fonction"), QStringLiteral("Acheteuse")},
                   {QStringLiteral("Telephone"), QStringLiteral("0140506070")},
                   {QStringLiteral("Mobile"), QStringLiteral("0611223344")},
                   {QStringLiteral("Email"), QStringLiteral("s.lemaire@alpha.fr")},
                   {QStringLiteral("Remarques"), QStringLiteral("vue au salon")}},
                  QStringLiteral("contact_saisie_1600x1000"));
    saisirContact(carte,
                  {{QStringLiteral("Nom"), QStringLiteral("Garnier")},
                   {QStringLiteral("Prenom"), QStringLiteral("Paul")},
                   {QStringLiteral("Fonction"), QStringLiteral("Directeur")},
                   {QStringLiteral("Telephone"), QStringLiteral("0145454545")},
                   {QStringLiteral("Mobile"), QStringLiteral("0799887766")},
                   {QStringLiteral("Email"), QStringLiteral("p.garnier@alpha.fr")}},
                  QStringLiteral("contact_saisie_2_1600x1000"));

    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from Contacts where NumSoc = ?"), {soc}).toInt(), 2);
    EXPECT_EQ(colonne(QStringLiteral("LEMAIRE"), QStringLiteral("Prenom")), QStringLiteral("Sophie"));
    EXPECT_EQ(colonne(QStringLiteral("LEMAIRE"), QStringLiteral("Fonction")), QStringLiteral("Acheteuse"));
    EXPECT_EQ(chiffres(colonne(QStringLiteral("LEMAIRE"), QStringLiteral("Telephone"))), QStringLiteral("140506070"));
    EXPECT_EQ(chiffres(colonne(QStringLiteral("LEMAIRE"), QStringLiteral("Mobile"))), QStringLiteral("611223344"));
    EXPECT_EQ(colonne(QStringLiteral("LEMAIRE"), QStringLiteral("Email")), QStringLiteral("s.lemaire@alpha.fr"));
    EXPECT_EQ(colonne(QStringLiteral("LEMAIRE"), QStringLiteral("Remarques")), QStringLiteral("Mme;vue au salon"));
    EXPECT_EQ(colonne(QStringLiteral("GARNIER"), QStringLiteral("Prenom")), QStringLiteral("Paul"));
    EXPECT_EQ(chiffres(colonne(QStringLiteral("GARNIER"), QStringLiteral("Telephone"))), QStringLiteral("145454545"));
    EXPECT_EQ(chiffres(colonne(QStringLiteral("GARNIER"), QStringLiteral("Mobile"))), QStringLiteral("799887766"));
    EXPECT_EQ(colonne(QStringLiteral("GARNIER"), QStringLiteral("Email")), QStringLiteral("p.garnier@alpha.fr"));
    EXPECT_EQ(colonne(QStringLiteral("GARNIER"), QStringLiteral("Remarques")), QStringLiteral("M.;"));
    capture(principale(), QStringLiteral("carte_societe_1600x1000"));
}

// The day panel's cell of a day of the shown month: its caption and whether it is bold.
QLabel* celluleJour(FormListeActions* p, int jour)
{
    return p->cellule(p->panneau().grille.decalage + jour);
}
bool enGras(QLabel* l) { return l && l->styleSheet().contains(QStringLiteral("font-weight: bold")); }

// An event of Monday dragged to Tuesday in the week view (neither is the panel's day): the day panel's mini-calendar
// moves its bold mark, the planning view's bar sits under the number of its day, and the
// mark is still right the next morning.
TEST_P(ContactsAgenda, DragInTheWeekThenTheMiniCalendarAndThePlanning)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    // A workstation that never showed March 2026: no month marks kept from another base.
    QDir temp(platform::privateTempFolder());
    for (const QString& f : temp.entryList({QStringLiteral("CacheCal*.txt")}, QDir::Files))
        temp.remove(f);
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Beta Industrie"));
    const QString moi = state().Utilisateur;
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, ?, 'Point budget avec Beta')"),
                               {soc, QDateTime(QDate(2026, 3, 16), QTime(15, 0)), QDateTime(QDate(2026, 3, 2), QTime(9, 0)), moi}));
    const qint32 evt = base().scalar(QStringLiteral("select max(Num) from Evenements")).toInt();
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, 'Planning', 'Mission pendant 3 jours')"),
                               {soc, QDateTime(QDate(2026, 3, 19), QTime(9, 0)), QDateTime(QDate(2026, 3, 2), QTime(9, 0))}));
    redemarrer();
    FormListeActions* panneau = ouvrirPanneau();
    ASSERT_TRUE(panneau);
    EXPECT_TRUE(enGras(celluleJour(panneau, 16)));
    EXPECT_FALSE(enGras(celluleJour(panneau, 17)));

    cliquer(principale()->icone(1));
    agenda::FormNewCal* cal = attendreFenetre<agenda::FormNewCal>();
    ASSERT_TRUE(cal);
    CadreEvt* boite = nullptr;
    for (const auto& [i, c] : cal->calendrier().cadres)
        if (c.data == evt)
            boite = cal->cadre(i);
    ASSERT_TRUE(boite && boite->isVisible());
    // The box taken by its handle and let go one column to the right: "Oui" to the question.
    QWidget* poignee = boite->label1();
    const QPoint depart(10, 6);
    // The hand's way is measured on the calendar: the box it drags moves under it.
    const QPoint arrivee = poignee->mapTo(cal, depart) + QPoint(boite->width() + agenda::FormNewCal::versPixels(1485, 0).x() / 2, 0);
    input::mousePress(poignee, Qt::LeftButton, {}, depart);
    input::mouseMove(cal, arrivee);
    input::mouseRelease(cal, Qt::LeftButton, {}, arrivee);
    pomper(100);
    EXPECT_EQ(base().scalar(QStringLiteral("select DateEvenement from Evenements where Num = ?"), {evt}).toDateTime(),
              QDateTime(QDate(2026, 3, 17), QTime(15, 0)));
    EXPECT_TRUE(enGras(celluleJour(panneau, 17)));
    EXPECT_FALSE(enGras(celluleJour(panneau, 16)));
    capture(principale(), QStringLiteral("semaine_apres_glisser_1600x1000"));

    // The planning: each number over its column, the assignment's bar under "19".
    cliquer(cal->tuile(2));
    ASSERT_EQ(cal->calendrier().ModeVue, 2);
    bool vu = false;
    for (const auto& [i, c] : cal->calendrier().cadres) {
        if (!c.texte.contains(QStringLiteral("Mission pendant 3 jours")))
            continue;
        const CadreEvt* barre = cal->cadre(i);
        ASSERT_TRUE(barre);
        const int x = barre->mapTo(cal, QPoint(4, 0)).x();
        for (int k = 0; k < 70 && cal->numJours(k)->isVisible(); ++k) {
            const QLabel* n = cal->numJours(k);
            const int g = n->mapTo(cal, QPoint(0, 0)).x();
            if (x >= g && x < g + n->width()) {
                EXPECT_EQ(n->text(), QStringLiteral("19"));
                vu = true;
            }
        }
    }
    EXPECT_TRUE(vu) << "no day number over the bar's first column";
    const QLabel* grille = cal->imagePlanning();
    const int finGrille = grille->mapTo(cal, QPoint(grille->width(), 0)).x();
    for (int k = 0; k < 70; ++k)
        if (cal->numJours(k)->isVisible()) {
            EXPECT_LE(cal->numJours(k)->mapTo(cal, QPoint(cal->numJours(k)->width(), 0)).x(), finGrille) << k;
        }
    capture(principale(), QStringLiteral("planning_1600x1000"));

    redemarrer();
    panneau = ouvrirPanneau();
    ASSERT_TRUE(panneau);
    EXPECT_TRUE(enGras(celluleJour(panneau, 17)));
    EXPECT_FALSE(enGras(celluleJour(panneau, 16)));
}

// The mail settings pointed at the office's own certificate authority through the settings
// window, then a pick-up from the test POP3 server: before the authority is given, the test
// names the refused certificate; after it, the message is in the mailbox.
TEST_P(ContactsAgenda, Pop3PickUpFromAServerOfTheOfficesAuthority)
{
    if (!test::pop3Available())
        GTEST_SKIP() << "no test POP3 server (ORV_TEST_POP3_* unset)";
    test::Pop3Mailbox boite;
    ASSERT_TRUE(boite.ok());
    boite.add("From: Claire Martin <claire.martin@exemple.fr>\r\nTo: moi@exemple.fr\r\nSubject: Candidature assistante\r\n"
              "Message-ID: <orv-54b-1@exemple.fr>\r\nDate: Tue, 15 Dec 2026 09:30:00 +0100\r\n\r\nBonjour, voici ma candidature.\r\n");
    demarrer();
    // The settings window from the system menu, its mail server page.
    cliquer(principale()->icone(6));
    QWidget* menu = fenetreNommee(QStringLiteral("MenuSysteme"));
    ASSERT_TRUE(menu);
    cliquer(widgetTexte(menu, QStringLiteral("Paramètres et préférences")));
    QWidget* reglages = nullptr;
    ASSERT_TRUE(attendre([&] { return (reglages = fenetreNommee(QStringLiteral("FormParametres"))) != nullptr; }));
    cliquer(widgetTexte(reglages, QStringLiteral("Serveur de messagerie")));
    cliquer(widgetTexte(reglages, QStringLiteral("Paramètres du compte")));
    const auto champ = [&](const char* nom) { return enfant<QLineEdit>(reglages, QString::fromLatin1(nom)); };
    remplir(champ("POP3"), boite.host());
    remplir(champ("PorPOP"), QString::number(boite.tlsPort()));
    QWidget* ssl = enfant(reglages, QStringLiteral("Pop3SSL"));
    ASSERT_TRUE(ssl);
    cliquer(ssl, Qt::LeftButton, QPoint(8, ssl->height() / 2));
    remplir(champ("CodeUtilisateur"), boite.user());
    remplir(champ("MotDePasse"), boite.password());
    QWidget* compte = enfant(reglages, QStringLiteral("Text1"));
    const auto rapport = [&] {
        const auto* t = qobject_cast<QPlainTextEdit*>(compte);
        if (t)
            return t->toPlainText();
        const auto* e = qobject_cast<QTextEdit*>(compte);
        return e ? e->toPlainText() : QString();
    };
    cliquer(widgetTexte(reglages, QStringLiteral("Tester les paramètres de lecture")));
    EXPECT_TRUE(rapport().contains(QStringLiteral("Certificat du serveur non reconnu : autorité de certification inconnue")))
        << rapport().toStdString();
    EXPECT_TRUE(rapport().contains(QStringLiteral("Veuillez vérifier l'adresse et le port de votre serveur POP")));
    // The office's authority typed in its field, tested, saved.
    remplir(champ("CertificatsAC"), boite.caFile());
    cliquer(widgetTexte(reglages, QStringLiteral("Tester les paramètres de lecture")));
    EXPECT_TRUE(rapport().contains(QStringLiteral("Les paramètres POP sont bien configurés"))) << rapport().toStdString();
    capture(reglages, QStringLiteral("parametres_messagerie_1600x1000"));
    // The mailbox asks for the user's own address: it goes on the personal page.
    cliquer(widgetTexte(reglages, QStringLiteral("Identité personnelle")));
    remplir(champ("MonEmail"), QStringLiteral("moi@exemple.fr"));
    cliquerAuCentre(enfant(reglages, QStringLiteral("BoutonOrv2")));  // "Enregistrer"
    EXPECT_TRUE(messages.contains(QStringLiteral("Enregistrement effectué"))) << messages.join(QStringLiteral(" | ")).toStdString();
    cliquerAuCentre(enfant(reglages, QStringLiteral("BoutonOrv1")));  // "Fermer"

    // The next morning the setting is still there, and the mailbox picks the message up.
    redemarrer();
    EXPECT_EQ(state().setting(QStringLiteral("CertificatsAC")), boite.caFile());
    QWidget* pied = principale()->findChild<QWidget*>(QStringLiteral("FormBasDePage"));
    ASSERT_TRUE(pied);
    QWidget* messagerie = nullptr;
    for (QWidget* w : pied->findChildren<QWidget*>())
        if (w->isVisible() && w->toolTip() == QStringLiteral("Messagerie"))
            messagerie = w;
    ASSERT_TRUE(messagerie);
    cliquer(messagerie);
    QWidget* boiteMails = nullptr;
    ASSERT_TRUE(attendre([&] { return (boiteMails = fenetreNommee(QStringLiteral("FormMessagerie"))) != nullptr; }));
    cliquer(enfant(boiteMails, QStringLiteral("MenuM5")));  // "Relever les messages"
    EXPECT_TRUE(attendre([&] {
        return base().scalar(QStringLiteral("select count(*) from Messages")).toInt() == 1;
    }, 20000)) << messages.join(QStringLiteral(" | ")).toStdString();
    for (const QString& m : messages)
        EXPECT_FALSE(m.contains(QStringLiteral("Certificat"))) << m.toStdString();
}

// The company card, the new-contact card and the calendar on a 1366x768 screen: each fits
// the main window's work area and what does not fit is reached through scroll bars.
TEST_P(ContactsAgenda, CompanyCardAndCalendarAt1366)
{
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Gamma Services"));
    for (const char* nom : {"ARNAUD", "BLANC", "CARON", "DUMAS"})
        base().execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Telephone) values (?, ?, 'Marie', 'Acheteuse', '01 40 50 60 70')"),
                       {soc, QString::fromLatin1(nom)});
    redemarrer();
    FormProspect* carte = ecranSocietes();
    montrerSociete(carte, soc);
    verifierTientDansLaZone(carte);
    capture(principale(), QStringLiteral("carte_societe_1366x768"));
    saisirContact(carte,
                  {{QStringLiteral("Nom"), QStringLiteral("Lemaire")},
                   {QStringLiteral("Prenom"), QStringLiteral("Sophie")},
                   {QStringLiteral("Fonction"), QStringLiteral("Acheteuse")},
                   {QStringLiteral("Mobile"), QStringLiteral("0611223344")},
                   {QStringLiteral("Email"), QStringLiteral("s.lemaire@gamma.fr")}},
                  QStringLiteral("contact_saisie_1366x768"));
    EXPECT_EQ(colonne(QStringLiteral("LEMAIRE"), QStringLiteral("Email")), QStringLiteral("s.lemaire@gamma.fr"));

    cliquer(principale()->icone(1));
    agenda::FormNewCal* cal = attendreFenetre<agenda::FormNewCal>();
    ASSERT_TRUE(cal);
    verifierTientDansLaZone(cal);
    // The day panel beside it keeps its captions whole: the shown day's and the empty day's.
    if (FormListeActions* p = fenetreVisible<FormListeActions>()) {
        for (QLabel* l : p->findChildren<QLabel*>()) {
            if (!l->isVisible() || l->wordWrap() || !l->text().startsWith(QStringLiteral("Le ")))
                continue;
            l->ensurePolished();
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->width()) << l->text().toStdString();
        }
        EXPECT_TRUE(p->aucuneAction()->wordWrap());
    }
    capture(principale(), QStringLiteral("calendrier_semaine_1366x768"));
    cliquer(cal->tuile(2));
    verifierTientDansLaZone(cal);
    capture(principale(), QStringLiteral("planning_1366x768"));
}

ORV_BOTH_ENGINES(ContactsAgenda);

}
