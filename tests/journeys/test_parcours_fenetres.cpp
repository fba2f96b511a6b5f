// A recruiter on a laptop's 1366x768 screen opens the windows that are larger than it: each one
// opens within the screen's available area, and every part of it can be brought into view (by
// its own layout, or by the scroll bars its content gets when it cannot shrink that far).
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QAction>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QWindow>

#include "agenda/ui/FormListeActions.h"
#include "agenda/ui/FormNewCal.h"
#include "companies/ui/CadreFinance.h"
#include "companies/ui/FormAssistImportSoc.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "import/ui/FormRepriseCSV.h"
#include "mail/ui/FormMessagerie.h"
#include "reports/ui/FormDetailFinance.h"
#include "reports/ui/FormReporting.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Navigation.h"
#include "users/ui/FormParametres.h"
#include "shell/ui/FormPopMenu.h"
#include "shell/ui/Principale.h"
#include "templates/ui/FormNewModeles.h"
#include "vacancies/ui/FormAO.h"

using namespace orv;

namespace {

std::string texte(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class Fenetres : public test::Parcours {
protected:
    // The lower part of a main icon opens its pop-up panel.
    void ouvrirPanneau(int icone)
    {
        QWidget* i = principale()->icone(icone);
        ASSERT_TRUE(i);
        cliquer(i, Qt::LeftButton, QPoint(i->width() / 2, i->height() - 4));
    }
    void entreeDuPanneau(int icone, const QString& texte)
    {
        ouvrirPanneau(icone);
        auto* panneau = attendreFenetre<FormPopMenu>();
        ASSERT_TRUE(panneau);
        QWidget* entree = widgetTexte(panneau, texte);
        ASSERT_TRUE(entree) << texte.toStdString();
        cliquer(entree);
    }

    static QRect disponible() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The widgets of a window that the user cannot bring into view: those that lie outside the
    // part of the window on screen even once the window's scroll area, when it has one, is
    // scrolled to them. Widgets
    // inside a list or another scrolled view of their own are that view's business.
    static QStringList horsDeVue(QWidget* fenetre)
    {
        QStringList hors;
        // What the screen shows of the window.
        const QRect vue = fenetre->rect() & QRect(fenetre->mapFromGlobal(disponible().topLeft()), disponible().size());
        auto* zone = fenetre->findChild<QScrollArea*>(QStringLiteral("DefilementFenetre"), Qt::FindDirectChildrenOnly);
        for (QWidget* w : fenetre->findChildren<QWidget*>()) {
            if (w->isWindow() || !w->isVisibleTo(fenetre) || w->width() <= 1 || w->height() <= 1)
                continue;
            bool interne = false;
            for (QWidget* p = w->parentWidget(); p && p != fenetre && !interne; p = p->parentWidget())
                interne = p != zone && qobject_cast<QAbstractScrollArea*>(p) != nullptr;
            if (interne)
                continue;
            if (zone && zone->widget() && zone->widget()->isAncestorOf(w)) {
                if (w->width() > zone->viewport()->width() || w->height() > zone->viewport()->height())
                    continue;  // a panel larger than the view is seen part by part
                zone->ensureWidgetVisible(w, 0, 0);
            }
            const QRect r(w->mapTo(fenetre, QPoint(0, 0)), w->size());
            if (!vue.contains(r))
                hors << QStringLiteral("%1 \"%2\" %3,%4 %5x%6")
                            .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
                            .arg(r.x())
                            .arg(r.y())
                            .arg(r.width())
                            .arg(r.height());
        }
        return hors;
    }

    // The frame the window system shows around a window: on a real display as the X server
    // and the window manager have it (xwininfo and the frame extents), which Qt only guesses
    // at before the frame is known; offscreen, Qt's frame.
    static QRect cadreAffiche(QWidget* w)
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return w->frameGeometry();
        const QString id = QString::number(w->winId());
        QProcess info;
        info.start(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        info.waitForFinished(5000);
        const QString t = QString::fromUtf8(info.readAllStandardOutput());
        auto valeur = [&](const char* cle) {
            const QRegularExpressionMatch m = QRegularExpression(QString::fromLatin1(cle) + QStringLiteral(":\\s+(-?\\d+)")).match(t);
            return m.hasMatch() ? m.captured(1).toInt() : 0;
        };
        QRect interieur(valeur("Absolute upper-left X"), valeur("Absolute upper-left Y"), valeur("Width"), valeur("Height"));
        if (interieur.isEmpty())
            return w->frameGeometry();
        QProcess prop;
        prop.start(QStringLiteral("xprop"), {QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")});
        prop.waitForFinished(5000);
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
                                              .match(QString::fromUtf8(prop.readAllStandardOutput()));
        if (!m.hasMatch())
            return interieur;
        return interieur.adjusted(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(), m.captured(4).toInt());
    }

    // The whole screen on a real display (the window manager's frames with it), else the window.
    void captureEcran(QWidget* w, const QString& nom)
    {
        const QString dossier = qEnvironmentVariable("ORV_SCREENSHOT_DIR");
        if (dossier.isEmpty())
            return;
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            capture(w, nom);
            return;
        }
        QDir().mkpath(dossier);
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(dossier).filePath(nom + QStringLiteral(".png")));
    }

    // A window's first place: its whole frame, title bar included, inside the available area,
    // and centred on `centre` as far as the area allows.
    void verifierPlace(QWidget* fenetre, const QString& nom, QWidget* centre)
    {
        ASSERT_TRUE(fenetre) << nom.toStdString();
        // The window manager's frame comes a moment after the window, and the window is placed
        // again once framed: on a busy machine that can take longer than a moment.
        pomper(600);
        const QRect dispo = disponible();
        auto centree = [&](const QRect& cadre) {
            QRect attendu(QPoint(0, 0), cadre.size());
            attendu.moveCenter(cadreAffiche(centre).center());
            attendu.moveRight(qMin(attendu.right(), dispo.right()));
            attendu.moveBottom(qMin(attendu.bottom(), dispo.bottom()));
            attendu.moveLeft(qMax(attendu.left(), dispo.left()));
            attendu.moveTop(qMax(attendu.top(), dispo.top()));
            return attendu;
        };
        attendre([&] {
            const QRect cadre = cadreAffiche(fenetre);
            return dispo.contains(cadre) && (!centre || (cadre.topLeft() - centree(cadre).topLeft()).manhattanLength() <= 4);
        }, 3000);
        const QRect cadre = cadreAffiche(fenetre);
        EXPECT_TRUE(dispo.contains(cadre)) << nom.toStdString() << ": frame " << texte(cadre) << ", screen " << texte(dispo);
        EXPECT_GE(cadre.top(), dispo.top()) << nom.toStdString() << ": the title bar is above the screen";
        if (centre) {
            const QRect attendu = centree(cadre);
            EXPECT_LE((cadre.topLeft() - attendu.topLeft()).manhattanLength(), 4)
                << nom.toStdString() << ": frame " << texte(cadre) << ", centred on " << texte(cadreAffiche(centre))
                << " it would be " << texte(attendu);
        }
        captureEcran(fenetre, nom);
    }

    // Ten seconds of tries at least: with several tests a core, a menu can take seconds to come up.
    static void choisirDansMenu(const QString& texte, int essais = 1000)
    {
        QTimer::singleShot(10, [texte, essais] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* cible = nullptr;
            if (menu)
                for (QAction* a : menu->actions())
                    if (a->text() == texte && a->isVisible() && a->isEnabled())
                        cible = a;
            if (!cible) {
                if (essais > 0)
                    choisirDansMenu(texte, essais - 1);
                else if (menu)
                    menu->close();
                return;
            }
            input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cible).center());
        });
    }

    void verifierFenetre(QWidget* fenetre, const QString& nom)
    {
        ASSERT_TRUE(fenetre) << nom.toStdString();
        pomper(300);
        EXPECT_TRUE(disponible().contains(fenetre->frameGeometry()))
            << nom.toStdString() << ": frame " << texte(fenetre->frameGeometry()) << ", screen " << texte(disponible());
        capture(fenetre, nom);
        const QStringList hors = horsDeVue(fenetre);
        EXPECT_TRUE(hors.isEmpty()) << nom.toStdString() << ": " << hors.join(QStringLiteral(" | ")).toStdString();
    }
};

}

TEST_P(Fenetres, EveryLargeWindowOpensWholeOnA1366Screen)
{
    demarrer();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));

    // "Exportation et édition", designed 1200x780: "Ouvrir dans Excel" and the result's end.
    entreeDuPanneau(4, QStringLiteral("Reporting personnalisable"));
    auto* rapports = attendreFenetre<reports::FormReporting>();
    verifierFenetre(rapports, QStringLiteral("rapports_1366"));
    if (rapports) {
        QLabel* excel = nullptr;
        for (QLabel* l : rapports->findChildren<QLabel*>())
            if (l->text().contains(QStringLiteral(">Ouvrir dans Excel<")))
                excel = l;
        ASSERT_TRUE(excel);
        EXPECT_TRUE(rapports->rect().contains(QRect(excel->mapTo(rapports, QPoint(0, 0)), excel->size())));
    }

    // The template manager.
    entreeDuPanneau(5, QStringLiteral("Personnaliser les modèles"));
    auto* modeles = attendreFenetre<FormNewModeles>();
    verifierFenetre(modeles, QStringLiteral("modeles_1366"));

    // A new vacancy card, from the candidate screen's vacancy list.
    cliquer(principale()->icone(5));
    QWidget* nouveau = nullptr;
    attendre([&] { return (nouveau = fenetreNommee(QStringLiteral("NouveauPoste"))) != nullptr
                              || (nouveau = enfant(principale(), QStringLiteral("NouveauPoste"))) != nullptr; });
    ASSERT_TRUE(nouveau) << "no \"Nouveau poste\"";
    cliquer(nouveau);
    auto* carte = attendreFenetre<FormAO>();
    verifierFenetre(carte, QStringLiteral("fiche_poste_1366"));

    // The week view with the day's action panel beside it: both inside the work area, and the
    // panel's long date whole.
    cliquer(principale()->icone(1));
    auto* semaine = attendreFenetre<agenda::FormNewCal>();
    ASSERT_TRUE(semaine);
    pomper(300);
    QWidget* zone = principale()->zone();
    EXPECT_TRUE(zone->rect().contains(semaine->geometry())) << texte(semaine->geometry()) << " in " << texte(zone->rect());
    agenda::FormListeActions* jour = agenda::formListeActions();
    ASSERT_TRUE(jour && jour->isVisible());
    EXPECT_TRUE(zone->rect().contains(jour->geometry())) << texte(jour->geometry()) << " in " << texte(zone->rect());
    QLabel* date = nullptr;
    for (QLabel* l : jour->findChildren<QLabel*>())
        if (l->isVisible() && l->text().startsWith(QStringLiteral("Le ")))
            date = l;
    ASSERT_TRUE(date) << "no long date in the day panel";
    // Every one-line text of the panel shows whole: the long date, "Pas d'action programmée ce jour".
    for (QLabel* l : jour->findChildren<QLabel*>())
        if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty() && !Qt::mightBeRichText(l->text())) {
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
        }
    EXPECT_TRUE(QRect(QPoint(0, 0), jour->size()).contains(QRect(date->pos(), date->size())));
    capture(principale(), QStringLiteral("semaine_1366"));
}

// A sweep of the desk's windows on a laptop's screen, as a new user opens them: every
// window's frame lies inside the screen with its title bar on it, centred on the window it
// opens from; each icon's panel opens under its icon. Under a window manager (the same test
// on a real display) the frames are the window manager's own.
TEST_P(Fenetres, EveryWindowOfTheDeskOpensWholeWithItsTitleBarAt1366)
{
    demarrer();
    ASSERT_EQ(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Proprietaire) "
                                              "values ('ACME Industrie', 'CLIENTS', '69001', 'Lyon', '')")));
    const qint32 acme = base().scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    redemarrer();

    // The panels, one after the other and one of them twice.
    for (int icone : {0, 5, 1, 2, 3, 4, 0}) {
        ouvrirPanneau(icone);
        FormPopMenu* panneau = nullptr;
        ASSERT_TRUE(attendre([&] { return (panneau = FormPopMenu::instance()) && panneau->isVisible() && panneau->numMenu() == icone; }))
            << "panel " << icone;
        pomper(400);
        const QPoint attendu(principale()->icone(icone)->mapToGlobal(QPoint(0, 0)).x() + twipsToPixels(200),
                             principale()->geometry().top() + twipsToPixels(1050));
        EXPECT_EQ(cadreAffiche(panneau).topLeft(), attendu) << "panel " << icone;
        EXPECT_TRUE(disponible().contains(cadreAffiche(panneau))) << "panel " << icone << ": " << texte(cadreAffiche(panneau));
        if (icone == 1)
            captureEcran(panneau, QStringLiteral("panneau_1366"));
    }

    const struct {
        int icone;
        const char* entree;
        const char* nom;
    } entrees[] = {
        {0, "Créer une société", "assistant_societe_1366"},
        {0, "Créer un contact", "assistant_contact_1366"},
        {0, "Intégrer un fichier de contacts", "reprise_historique_1366"},
        {4, "Reporting personnalisable", "rapports_ecran_1366"},
        {5, "Personnaliser les modèles", "modeles_ecran_1366"},
    };
    for (const auto& e : entrees) {
        const QWidgetList avant = QApplication::topLevelWidgets();
        entreeDuPanneau(e.icone, QString::fromUtf8(e.entree));
        QWidget* ouverte = nullptr;
        attendre([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w != principale() && w->isWindow() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog)
                    && !qobject_cast<FormPopMenu*>(w))
                    ouverte = w;
            return ouverte != nullptr;
        });
        ASSERT_TRUE(ouverte) << e.entree;
        verifierPlace(ouverte, QString::fromLatin1(e.nom), principale());
        ouverte->close();
        pomper(200);
    }

    // The finance window from the company card, then the template manager from it.
    cliquer(principale()->icone(0));
    FormProspect* fp = nullptr;
    ASSERT_TRUE(attendre([&] { return (fp = formProspect()) && fp->isVisible(); }));
    KeyedTree* arbre = fp->panneau()->arbre();
    const QString cle = QStringLiteral("s") + QString::number(acme);
    attendre([&] { return arbre->topLevelItemCount() > 0; });
    for (int i = 0; i < arbre->topLevelItemCount(); ++i)
        if (!arbre->topLevelItem(i)->isExpanded()) {
            cliquer(arbre->viewport(), Qt::LeftButton,
                    input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(arbre->topLevelItem(i))));
            touche(arbre, Qt::Key_Right);
        }
    ASSERT_TRUE(attendre([&] { return arbre->contains(cle); }));
    arbre->ensureVisible(cle);
    cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(cle));
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(acme); }));
    QWidget* financier = widgetTexte(fp, QStringLiteral("Financier"));
    ASSERT_TRUE(financier);
    cliquer(financier);
    CadreFinance* cadre = nullptr;
    ASSERT_TRUE(attendre([&] { return (cadre = cadreFinance()) && cadre->isVisible(); }));
    cliquer(cadre->nouvelElement());
    reports::FormDetailFinance* finance = nullptr;
    ASSERT_TRUE(attendre([&] { return (finance = reports::FormDetailFinance::instance()) && finance->isVisible(); }));
    verifierPlace(finance, QStringLiteral("finance_1366"), principale());
    // No template yet: "Oui" to the question opens the manager, centred on the main window.
    choisirDansMenu(QStringLiteral("Générer un document..."));
    cliquer(finance->envoyerPJ());
    FormNewModeles* gestion = nullptr;
    ASSERT_TRUE(attendre([&] { return (gestion = FormNewModeles::existing()) && gestion->isVisible(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    verifierPlace(gestion, QStringLiteral("modeles_depuis_finance_1366"), principale());
    gestion->close();
    finance->close();
    pomper(200);

    // The mailbox from the footer; its question about the user's address is answered "Non".
    QWidget* pied = principale()->basDePage();
    QWidget* messagerie = nullptr;
    for (QWidget* w : pied->findChildren<QWidget*>())
        if (w->isVisible() && w->toolTip() == QStringLiteral("Messagerie"))
            messagerie = w;
    ASSERT_TRUE(messagerie);
    reponses.push_back(test::reponse::Non);
    cliquer(messagerie);
    QWidget* boite = nullptr;
    ASSERT_TRUE(attendre([&] { return (boite = fenetreNommee(QStringLiteral("FormMessagerie"))) != nullptr; }));
    verifierPlace(boite, QStringLiteral("messagerie_1366"), principale());
    boite->close();

    // The settings window from the system menu.
    cliquer(principale()->icone(6));
    MenuSysteme* menu = nullptr;
    ASSERT_TRUE(attendre([&] { return (menu = menuSysteme()) && menu->isVisible(); }));
    cliquer(widgetTexte(menu, QStringLiteral("Paramètres et préférences")));
    FormParametres* reglages = nullptr;
    ASSERT_TRUE(attendre([&] { return (reglages = formParametres()) && reglages->isVisible(); }));
    verifierPlace(reglages, QStringLiteral("parametres_1366"), principale());
    reglages->close();
}

// Every window the program opens by name, opened as its menus and panels open it, at 1366x768:
// each one's frame inside the screen with its title bar on it. A modal one is looked at while
// it waits, then closed.
TEST_P(Fenetres, EveryRegisteredWindowOpensWholeAt1366)
{
    demarrer();
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville, Proprietaire) "
                                              "values ('ACME Industrie', 'CLIENTS', '69001', 'Lyon', '')")));
    redemarrer();
    // Questions are answered "Non": a window opened is looked at, not used.
    reponseParDefaut = test::reponse::Non;
    const QRect dispo = disponible();
    QStringList vues, hors;
    auto verifier = [&](QWidget* w, const QString& nom) {
        // Placed again once the window manager has framed it, which a busy machine delays.
        attendre([&] { return dispo.contains(cadreAffiche(w)); }, 3000);
        const QRect cadre = cadreAffiche(w);
        vues << nom;
        if (!dispo.contains(cadre))
            hors << QStringLiteral("%1 (%2): frame %3").arg(nom, w->objectName(), QString::fromStdString(texte(cadre)));
    };
    auto ouvertes = [&] {
        QList<QWidget*> l;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w != principale() && (w->windowType() == Qt::Window || w->windowType() == Qt::Dialog))
                l << w;
        return l;
    };
    for (const QString& nom : fenetresEnregistrees()) {
        SCOPED_TRACE(nom.toStdString());
        // A modal window is looked at while it waits.
        QTimer guet;
        guet.setInterval(50);
        QObject::connect(&guet, &QTimer::timeout, [&] {
            QWidget* m = QApplication::activeModalWidget();
            if (!m || !m->isVisible() || m == principale())
                return;
            pomper(600);
            verifier(m, nom + QStringLiteral(" (modal)"));
            m->close();
        });
        guet.start();
        ouvrirFenetre(nom);
        pomper(700);
        guet.stop();
        for (QWidget* w : ouvertes()) {
            verifier(w, nom);
            w->close();
        }
        pomper(100);
    }
    EXPECT_GT(vues.size(), 10) << vues.join(QStringLiteral(", ")).toStdString();
    EXPECT_TRUE(hors.isEmpty()) << hors.join(QStringLiteral("\n")).toStdString();
}

ORV_BOTH_ENGINES(Fenetres);
