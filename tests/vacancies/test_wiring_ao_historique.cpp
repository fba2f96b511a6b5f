// The company card's follow-up into the vacancy windows, driven by real clicks: a double click
// on an assignment event (or one of its lines) opens the placement window on that event; a
// left click on a line naming a vacancy shows it on the vacancy card.
#include "CarteAOTestSupport.h"
#include "WindowInput.h"
#include "TestEnv.h"

#include "companies/ui/CadreSuivi.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "shared/Clock.h"
#include "shared/CompanyScreen.h"
#include "shared/FormProspectFields.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "vacancies/DetailAffectation.h"
#include "vacancies/FicheAO.h"
#include "vacancies/ui/FenetresAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormAffectation.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace orv;

namespace {

namespace FP = fields::FormProspect;

class HistoriqueSocieteAO : public test::CarteAOFixture {
protected:
    void SetUp() override
    {
        preparerCarteAO(QStringLiteral("historiquesociete"));
        Clock::setFixed(QDateTime(QDate(2026, 3, 18), QTime(10, 0)));
        // The program's own opening of the folder's base.
        db = OuvrirBase();
        ASSERT_TRUE(db.isOpen());
        BaseCommune() = db;
        ecouterMessagesCarteAO();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (Num, RaisonSociale, NomContact, Categorie, Proprietaire) values "
                                              "(3, 'Boulangerie Martin', 'M. Martin', 'CLIENTS', '')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (Num, NumSoc, Prenom, Nom) values (8, 3, 'Lise', 'Roux')")));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into AO (Num, NumSoc, NumContact, ReferenceAO, Fonction, EtatAO, "
                                              "DateCreation, Utilisateur) values (12, 3, 8, 'AO-12', 'Comptable', 'Ouvert', ?, 'Anne')"),
                               {QDateTime(QDate(2026, 3, 1), QTime(0, 0))}));
        // The company card shows company 3.
        state().setField(FP::Num, QStringLiteral("3"));
        state().setField(FP::RaisonSociale, QStringLiteral("Boulangerie Martin"));
        state().setField(FP::NomContact, QStringLiteral("M. Martin"));
        installFormAO();
        installFenetresAO();
    }
    void TearDown() override
    {
        delete FormAffectation::instance();
        if (FormAO* f = formAO())
            delete f;
        eventViews() = {};
        companyScreen() = {};
        Clock::useSystem();
        fermerCarteAO();
    }
    qint32 evenement(const QDate& jour, const QString& detail)
    {
        const QDateTime d(jour, QTime(9, 0));
        Database b = OuvrirBase();
        EXPECT_TRUE(b.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                             "values (3, ?, ?, 'Anne', ?)"),
                              {d, d, detail}));
        return qint32(b.lastInsertId());
    }
    // The company card's follow-up on screen, built from the base.
    CadreSuivi* suivi()
    {
        suivi_ = std::make_unique<CadreSuivi>();
        suivi_->setMenuNonBloquant(true);
        suivi_->resize(700, 520);
        suivi_->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(suivi_.get()));
        suivi_->InitSuivi();
        return suivi_.get();
    }
    // The detail line of event `num` whose text holds `morceau`, its node opened first.
    QTreeWidgetItem* ligneHistorique(qint32 num, const QString& morceau)
    {
        QTreeWidgetItem* e = suivi_->noeud(QStringLiteral("s%1").arg(num));
        if (!e)
            return nullptr;
        e->setExpanded(true);
        for (int i = 0; i < e->childCount(); ++i)
            if (e->child(i)->text(0).contains(morceau))
                return e->child(i);
        return nullptr;
    }
    void clicHistorique(QTreeWidgetItem* item, Qt::MouseButton bouton = Qt::LeftButton)
    {
        QTreeWidget* t = suivi_->listeSuivi();
        t->scrollToItem(item);
        input::mouseClick(t->viewport(), bouton, {}, input::pointDeLigne(t->viewport(), t->visualItemRect(item)));
        QApplication::processEvents();
    }
    void doubleClicHistorique(QTreeWidgetItem* item)
    {
        QTreeWidget* t = suivi_->listeSuivi();
        t->scrollToItem(item);
        const QPoint p = input::pointDeLigne(t->viewport(), t->visualItemRect(item));
        input::mouseClick(t->viewport(), Qt::LeftButton, {}, p);
        input::mouseDClick(t->viewport(), Qt::LeftButton, {}, p);
        QApplication::processEvents();
    }

    std::unique_ptr<CadreSuivi> suivi_;
};

}  // namespace

// A double click on an assignment event, on its node or on one of its lines, opens the
// placement window on it. The candidate named by the event keeps the window's first caption
// (the card's contact only fills it when the text names nobody), so "Valider" rewrites the
// event with the same candidate and adds no event.
TEST_F(HistoriqueSocieteAO, AssignmentEventOpensThePlacementWindow)
{
    ChampsAffectation c;
    c.dateDeb = QStringLiteral("16/03/2026");
    c.dateFin = QStringLiteral("30/06/2026");
    c.concernant = QStringLiteral("Claire Dubois");
    c.typeContrat = QStringLiteral("CDD");
    c.fonction = QStringLiteral("Comptable");
    c.raisonSociale = QStringLiteral("Boulangerie Martin");
    c.montant = QStringLiteral("2100 brut");
    c.referenceAO = QStringLiteral("AO-12");
    const qint32 nomme = evenement(QDate(2026, 3, 16), ComposerDetailAffectation(c, Clock::today()));
    const qint32 anonyme = evenement(QDate(2026, 3, 2), QStringLiteral("AFFECTATION du 23/03/2026 au 27/03/2026\r\n"));
    const qint32 note = evenement(QDate(2026, 3, 4), QStringLiteral("(Contact téléphonique) Appel\r\nRappeler lundi"));
    QList<qint32> fiches;
    eventViews().openEventCard = [&fiches](qint32 n) { fiches << n; };
    suivi();

    struct Cas {
        const char* nom;
        qint32 evt;
        QString ligne;  // empty: the event's own node
        QString dateDeb;
        QString etiquette;
    };
    const Cas cas[] = {
        {"event node naming a candidate", nomme, {}, QStringLiteral("16/03/2026"), QStringLiteral("Claire Dubois")},
        {"a line of that event", nomme, QStringLiteral("Concernant"), QStringLiteral("16/03/2026"), QStringLiteral("Claire Dubois")},
        {"event naming nobody", anonyme, {}, QStringLiteral("23/03/2026"), QStringLiteral("M. Martin")},
    };
    for (const Cas& k : cas) {
        SCOPED_TRACE(k.nom);
        QTreeWidgetItem* item = k.ligne.isEmpty() ? suivi_->noeud(QStringLiteral("s%1").arg(k.evt)) : ligneHistorique(k.evt, k.ligne);
        ASSERT_TRUE(item);
        doubleClicHistorique(item);
        FormAffectation* f = FormAffectation::instance();
        ASSERT_TRUE(f);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->champ(QStringLiteral("DateDeb"))->text(), k.dateDeb);
        EXPECT_EQ(f->etiquette(0)->text(), k.etiquette);
        delete f;
    }
    EXPECT_TRUE(fiches.isEmpty()) << "an assignment does not open the event card";

    // Any other event goes to the event card.
    doubleClicHistorique(suivi_->noeud(QStringLiteral("s%1").arg(note)));
    EXPECT_EQ(fiches, QList<qint32>{note});
    EXPECT_EQ(FormAffectation::instance(), nullptr);

    // Saved from there: the same event, still about the candidate it named.
    const int avant = db.scalar(QStringLiteral("select count(*) from Evenements")).toInt();
    doubleClicHistorique(suivi_->noeud(QStringLiteral("s%1").arg(nomme)));
    FormAffectation* f = FormAffectation::instance();
    ASSERT_TRUE(f);
    QLineEdit* montant = f->champ(QStringLiteral("Montant"));
    montant->setFocus();
    montant->selectAll();
    input::keyClicks(montant, QStringLiteral("2300 brut"));
    auto* valider = f->findChild<QPushButton*>(QStringLiteral("Valider"));
    ASSERT_TRUE(valider);
    input::mouseClick(valider, Qt::LeftButton, {}, valider->rect().center());
    QApplication::processEvents();
    db = OuvrirBase();
    EXPECT_EQ(db.scalar(QStringLiteral("select count(*) from Evenements")).toInt(), avant);
    const QString stocke = db.scalar(QStringLiteral("select Detail from Evenements where Num = ?"), {nomme}).toString();
    EXPECT_TRUE(stocke.startsWith(QStringLiteral("AFFECTATION du 16/03/2026 au 30/06/2026\r\nConcernant : Claire Dubois\r\n")))
        << stocke.toStdString();
    EXPECT_TRUE(stocke.contains(QStringLiteral("2300 brut"))) << stocke.toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// A left click on "Référence interne : 12" shows vacancy 12 on the card. Clicked again while
// the card shows it, the card comes back from the task bar without being read again (a change
// typed on it stays); a right click only opens the event menu; a number naming no vacancy is
// refused by the card.
TEST_F(HistoriqueSocieteAO, VacancyLineShowsTheVacancyCard)
{
    const qint32 rdv = evenement(QDate(2026, 3, 10), QStringLiteral("(Rendez-vous / Entretien) Rencontre Lise Roux\r\nRéférence interne : 12"));
    const qint32 perdu = evenement(QDate(2026, 3, 11), QStringLiteral("(Note) Ancienne mission\r\nRéférence interne : 99"));
    suivi();
    QTreeWidgetItem* ligne = ligneHistorique(rdv, QStringLiteral("Référence interne"));
    ASSERT_TRUE(ligne);

    clicHistorique(ligne, Qt::RightButton);
    EXPECT_EQ(formAO(), nullptr) << "a right click only opens the menu";
    suivi_->menuEvenements()->hide();

    clicHistorique(ligne);
    FormAO* f = formAO();
    ASSERT_TRUE(f);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->texte(QStringLiteral("Num")), QStringLiteral("12"));
    EXPECT_EQ(f->texte(QStringLiteral("Fonction")), QStringLiteral("Comptable"));
    EXPECT_EQ(state().fieldText(fiche_ao::ChampNum), QStringLiteral("12"));

    auto* fonction = qobject_cast<QLineEdit*>(f->champ(QStringLiteral("Fonction")));
    ASSERT_TRUE(fonction);
    fonction->setFocus();
    fonction->selectAll();
    input::keyClicks(fonction, QStringLiteral("Comptable senior"));
    f->showMinimized();
    QApplication::processEvents();
    clicHistorique(ligne);
    EXPECT_EQ(formAO(), f);
    EXPECT_FALSE(f->isMinimized());
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->texte(QStringLiteral("Fonction")), QStringLiteral("Comptable senior")) << "the card was not read again";
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();

    // Vacancy 99 does not exist: the card says so (after its own question about the change).
    QTreeWidgetItem* autre = ligneHistorique(perdu, QStringLiteral("Référence interne"));
    ASSERT_TRUE(autre);
    clicHistorique(autre);
    EXPECT_TRUE(messages.contains(fiche_ao::MessageRefus)) << messages.join(QLatin1Char('|')).toStdString();
}
