// The calendar and the event card worked with mouse and keys: an appointment dragged in the
// month to another day keeps its hour, one dragged in the week keeps the box's reading, and
// the card closed with Escape asks before what was typed in it is dropped.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QPlainTextEdit>

#include "agenda/ui/FormAction.h"
#include "agenda/ui/FormNewCal.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/CadreEvt.h"
#include "shell/ui/Principale.h"

using namespace orv;

namespace {

class Agenda : public test::Parcours {
protected:
    qint32 ajouterSociete(const QString& nom)
    {
        Database db = base();
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) values (?, 'CLIENTS', '69002', 'Lyon')"),
                               {nom}));
        return db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    qint32 ajouterEvenement(qint32 soc, const QDateTime& quand, const QString& detail)
    {
        EXPECT_TRUE(base().execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                                  "values (?, ?, ?, ?, ?)"),
                                   {soc, quand, QDateTime(QDate(2026, 3, 2), QTime(9, 0)), state().Utilisateur, detail}));
        return base().scalar(QStringLiteral("select max(Num) from Evenements")).toInt();
    }
    QDateTime dateDe(qint32 evt)
    {
        return base().scalar(QStringLiteral("select DateEvenement from Evenements where Num = ?"), {evt}).toDateTime();
    }
    QString detailDe(qint32 evt)
    {
        return base().scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {evt}).toString();
    }
    static CadreEvt* boiteDe(agenda::FormNewCal* cal, qint32 evt)
    {
        for (const auto& [i, c] : cal->calendrier().cadres)
            if (c.data == evt)
                return cal->cadre(i);
        return nullptr;
    }
    // The box taken by its handle and carried `colonnes` columns to the right and `lignes`
    // rows of the month down, one column at a time as a hand carries it, then let go. The
    // columns and rows are measured on the window as it is drawn, at its size.
    static void glisser(agenda::FormNewCal* cal, CadreEvt* boite, int colonnes, int lignes)
    {
        QWidget* poignee = boite->label1();
        const QPoint depart(10, 6);
        const QPoint origine = poignee->mapTo(cal, depart);
        const agenda::GeometrieCalendrier& g = cal->calendrier().geo;
        const int colonne = agenda::FormNewCal::versPixels(g.colonne(1).left() - g.colonne(0).left(), 0).x();
        const int bas = lignes * agenda::FormNewCal::versPixels(0, g.cellule(7).top() - g.cellule(0).top()).y();
        input::mousePress(poignee, Qt::LeftButton, {}, depart);
        QPoint ici = origine;
        for (int k = 1; k <= colonnes; ++k) {
            ici = origine + QPoint(colonne * k + colonne / 10, bas);
            input::mouseMove(cal, ici);
        }
        if (colonnes == 0) {
            ici = origine + QPoint(0, bas);
            input::mouseMove(cal, ici);
        }
        input::mouseRelease(cal, Qt::LeftButton, {}, ici);
        pomper(100);
    }
};

// The month: an appointment of Tuesday 17 at half past ten let go on Thursday 26 moves to
// that day at half past ten, which the question says. The week: an appointment dragged to
// the next day reads as it did, company and type over what was typed.
TEST_P(Agenda, AMonthDragKeepsTheHourAndAWeekDragTheBoxReading)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Beta Industrie"));
    const qint32 rdv = ajouterEvenement(soc, QDateTime(QDate(2026, 3, 17), QTime(10, 30)),
                                        QStringLiteral("RDV avec M. Durand (Rendez-vous / Entretien)"));
    const qint32 appel = ajouterEvenement(soc, QDateTime(QDate(2026, 3, 16), QTime(14, 15)),
                                          QStringLiteral("Appeler Mme Roux (Contact téléphonique)"));
    redemarrer();
    cliquer(principale()->icone(1));
    agenda::FormNewCal* cal = attendreFenetre<agenda::FormNewCal>();
    ASSERT_TRUE(cal);

    // The week: the call moved to Tuesday keeps its reading.
    CadreEvt* boite = boiteDe(cal, appel);
    ASSERT_TRUE(boite && boite->isVisible());
    const QString avant = boite->text();
    EXPECT_TRUE(avant.startsWith(QStringLiteral("Beta Industrie - Contact téléphonique"))) << avant.toStdString();
    glisser(cal, boite, 1, 0);
    EXPECT_EQ(dateDe(appel), QDateTime(QDate(2026, 3, 17), QTime(14, 15))) << dateDe(appel).toString().toStdString();
    boite = boiteDe(cal, appel);
    ASSERT_TRUE(boite);
    EXPECT_EQ(boite->text(), avant);
    capture(principale(), QStringLiteral("semaine_boite_apres_glisser"));

    // The month: two columns right and one row down, from the 17th to the 26th.
    cliquer(cal->tuile(1));
    ASSERT_EQ(cal->calendrier().ModeVue, 1);
    boite = boiteDe(cal, rdv);
    ASSERT_TRUE(boite && boite->isVisible());
    messages.clear();
    glisser(cal, boite, 2, 1);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.last().endsWith(QStringLiteral("Nouvelle planification : jeudi 26 mars à 10:30")))
        << messages.last().toStdString();
    EXPECT_EQ(dateDe(rdv), QDateTime(QDate(2026, 3, 26), QTime(10, 30)));
    capture(principale(), QStringLiteral("mois_apres_glisser"));
}

// The card of an appointment opened from the week, a few words typed, then Escape: the
// question comes; "Non" drops the words, "Oui" saves them; nothing typed, it closes at once.
TEST_P(Agenda, EscapeInTheEventCardAsksBeforeDroppingWhatWasTyped)
{
    Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
    demarrer();
    const qint32 soc = ajouterSociete(QStringLiteral("Beta Industrie"));
    const QString texte = QStringLiteral("Appeler Mme Roux (Contact téléphonique)");
    const qint32 appel = ajouterEvenement(soc, QDateTime(QDate(2026, 3, 18), QTime(14, 15)), texte);
    redemarrer();
    cliquer(principale()->icone(1));
    agenda::FormNewCal* cal = attendreFenetre<agenda::FormNewCal>();
    ASSERT_TRUE(cal);
    const auto ouvrir = [&]() -> agenda::FormAction* {
        CadreEvt* boite = boiteDe(cal, appel);
        if (!boite)
            return nullptr;
        doubleCliquer(boite->label1(), QPoint(10, 6));
        return attendreFenetre<agenda::FormAction>();
    };

    // Nothing typed: Escape closes the card without a word.
    agenda::FormAction* carte = ouvrir();
    ASSERT_TRUE(carte);
    messages.clear();
    touche(carte->texte(), Qt::Key_Escape);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_TRUE(attendre([] { return !fenetreVisible<agenda::FormAction>(); }));

    for (const int reponse : {test::reponse::Non, test::reponse::Oui}) {
        SCOPED_TRACE(reponse);
        carte = ouvrir();
        ASSERT_TRUE(carte);
        cliquer(carte->texte(), Qt::LeftButton, QPoint(carte->texte()->width() - 10, carte->texte()->height() - 10));
        touche(carte->texte(), Qt::Key_End, Qt::ControlModifier);
        taper(carte->texte(), QStringLiteral(" avant midi"));
        messages.clear();
        reponses.push_back(reponse);
        touche(carte->texte(), Qt::Key_Escape);
        ASSERT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(QStringLiteral("Voulez-vous l'enregistrer avant de fermer"))) << messages[0].toStdString();
        EXPECT_TRUE(attendre([] { return !fenetreVisible<agenda::FormAction>(); }));
        EXPECT_EQ(detailDe(appel).endsWith(QStringLiteral("avant midi")), reponse == test::reponse::Oui)
            << detailDe(appel).toStdString();
    }
}

ORV_BOTH_ENGINES(Agenda);

}
