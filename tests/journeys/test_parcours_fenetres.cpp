// A recruiter on a laptop's 1366x768 screen opens the windows that are larger than it: each one
// opens within the screen's available area, and every part of it can be brought into view (by
// its own layout, or by the scroll bars its content gets when it cannot shrink that far).
#include "ParcoursSupport.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>

#include "agenda/ui/FormListeActions.h"
#include "agenda/ui/FormNewCal.h"
#include "reports/ui/FormReporting.h"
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
        if (l->isVisible() && !l->wordWrap() && !l->text().isEmpty() && !Qt::mightBeRichText(l->text()))
            EXPECT_LE(QFontMetrics(l->font()).horizontalAdvance(l->text()), l->contentsRect().width()) << l->text().toStdString();
    EXPECT_TRUE(QRect(QPoint(0, 0), jour->size()).contains(QRect(date->pos(), date->size())));
    capture(principale(), QStringLiteral("semaine_1366"));
}

ORV_BOTH_ENGINES(Fenetres);
