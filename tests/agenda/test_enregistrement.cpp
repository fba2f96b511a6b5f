// The event card's save, completion and deletion on both engines, with the workstation's
// calendar file standing in for the mail client's calendar.
#include "AgendaDbFixture.h"

#include "agenda/CarteAction.h"
#include "agenda/JourCalendrier.h"
#include "agenda/ListeActionsJour.h"
#include "events/AgendaOutlook.h"
#include "events/EventStore.h"
#include "events/EventText.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"

using namespace orv;
using namespace orv::agenda;
using test::le;

namespace {

// Each TEST_P below runs once per engine that ORV_BOTH_ENGINES supplies. Rows are inserted with
// ajouterEvt and read back with ligne, so a test compares what the card says with what the base
// holds.
class Fiche : public test::AgendaDb {
protected:
    // The card as a stored event leaves it once opened.
    std::unique_ptr<CarteAction> ouvrir(qint32 num)
    {
        auto c = std::make_unique<CarteAction>();
        // EXPECT rather than ASSERT, because ASSERT can't be used in a function that returns a
        // value. After a failed opening the test goes on with the card it gets.
        EXPECT_TRUE(c->AfficherItem(num));
        return c;
    }
};

}  // namespace

TEST_P(Fiche, NewEventGoesThroughTheEngine)
{
    {
        // Saving a card nobody filled in closes it and must leave no empty row behind.
        CarteAction vide;
        EXPECT_EQ(vide.Valider(), Suite::Fermer);
        EXPECT_EQ(nbEvenements(), 0);
    }
    CarteAction c;
    // The day and time come from the sentence alone: "demain à 15h" must give 19 March 2026 at
    // 15:00, so the analysis counts from 18 March.
    c.setTexteAction(QStringLiteral("Rappeler Durand demain à 15h"));
    EXPECT_EQ(c.Valider(), Suite::Fermer);
    // Stops here if nothing was written: with exactly one row, the highest number below has to be
    // the new event's.
    ASSERT_EQ(nbEvenements(), 1);
    const qint32 num = db.scalar(QStringLiteral("Select max(Num) from Evenements")).toInt();
    const test::LigneEvt r = ligne(num);
    EXPECT_EQ(r.date, le(2026, 3, 19, 15));
    EXPECT_EQ(r.utilisateur, u"Paul");
}

TEST_P(Fiche, StoredEventIsUpdatedInPlace)
{
    const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rappeler Durand"));
    auto c = ouvrir(num);
    // The stored moment is split in two on opening, the time as HH:mm and the day as dd/MM/yyyy.
    EXPECT_EQ(c->heure, u"09:00");
    EXPECT_EQ(c->jourJ, u"20/03/2026");
    // Opening also publishes the event's number in the shared state, where code outside the card
    // can read it.
    EXPECT_EQ(state().fieldInt(fields::Principale::NumEvt, 0), num);
    EXPECT_FALSE(c->modifie);
    // Nobody changed it: nothing written.
    EXPECT_EQ(c->Valider(), Suite::Fermer);

    // What is typed, then what the row must hold: double quotes become single ones, an apostrophe
    // goes through unchanged, and a run of four line breaks shrinks to one.
    struct Cas {
        QString texte;
        QString heure;
        QString detail;
        QDateTime date;
    } cas[] = {
        {QStringLiteral("Dire \"bonjour\" à l'équipe"), QStringLiteral("15h"),
         QStringLiteral("Dire 'bonjour' à l'équipe"), le(2026, 3, 20, 15)},
        {QStringLiteral("Voir l'offre"), QString(), QStringLiteral("Voir l'offre"), le(2026, 3, 20)},
        {QStringLiteral("Ligne 1\r\n\r\n\r\n\r\nLigne 2"), QStringLiteral("9h30"), QStringLiteral("Ligne 1\r\nLigne 2"),
         le(2026, 3, 20, 9, 30)},
    };
    // Every case reopens the same row, so each one starts from the text and time the previous case
    // saved.
    for (const Cas& k : cas) {
        auto e = ouvrir(num);
        // With the analysis off, the date has to come from the day and time set below and not from
        // the sentence.
        e->activerAnalyse(false);
        e->setTexteAction(k.texte);
        e->taperTexte();
        e->setJourJ(QStringLiteral("20/03/2026"));
        e->nature = ActionIndividuelle;
        // Put in the field as typed, so the save itself has to read it: "15h" gives 15:00, "9h30"
        // gives 09:30, and an empty time gives midnight.
        e->heure = k.heure;
        EXPECT_EQ(e->Valider(), Suite::Fermer);
        const test::LigneEvt r = ligne(num);
        EXPECT_EQ(r.detail, k.detail);
        EXPECT_EQ(r.date, k.date) << k.heure.toStdString();
    }
}

// Two workstations open the same event: one moves it to 15h, the other, opened before,
// hands it to another user; each save writes only its own change, so both stay.
TEST_P(Fiche, TwoWorkstationsKeepEachOthersChanges)
{
    const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rappeler Durand"));
    // Both cards are loaded before either one saves. The second therefore still holds 09:00, and
    // writing its whole row would undo the first one's move to 15:00.
    auto poste1 = ouvrir(num);
    auto poste2 = ouvrir(num);

    poste1->activerAnalyse(false);
    poste1->changerHeure(QStringLiteral("15h"));
    EXPECT_EQ(poste1->Valider(), Suite::Fermer);
    ASSERT_EQ(ligne(num).date, le(2026, 3, 20, 15));

    // The other workstation's own connection.
    Database autre;
    // Same data through a second connection: the same database name on MySQL, the same file on
    // SQLite.
    if (GetParam() == Engine::MySQL) {
        autre = Database::mysql(test::mysqlTarget(pooled->name()));
    } else {
        SqliteTarget t;
        t.path = sqlitePath;
        autre = Database::sqlite(t);
    }
    ASSERT_TRUE(autre.open());
    // Swapped after the first workstation has saved, so that the second save is the one made with
    // the new connection in place.
    BaseCommune() = autre;
    poste2->activerAnalyse(false);
    poste2->choisirUtilisateur(QStringLiteral("Julie"));
    EXPECT_EQ(poste2->Valider(), Suite::Fermer);

    const test::LigneEvt r = ligne(num);
    EXPECT_EQ(r.date, le(2026, 3, 20, 15)) << "the first workstation's time stays";
    EXPECT_EQ(r.utilisateur, u"Julie");
    EXPECT_EQ(r.detail, u"Rappeler Durand");
}

// Both workstations move the event: the second saver is asked with both moments; "Non" takes
// the other's, and the card then shows it.
TEST_P(Fiche, TheSameFieldChangedOnBothIsAskedAbout)
{
    // Each answer gets a row of its own, since the first pass leaves its row changed.
    for (const int reponse : {int(ReponseNon), int(ReponseOui)}) {
        SCOPED_TRACE(reponse);
        const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rappeler Durand"));
        auto poste1 = ouvrir(num);
        auto poste2 = ouvrir(num);
        poste1->activerAnalyse(false);
        poste1->changerHeure(QStringLiteral("15h"));
        EXPECT_EQ(poste1->Valider(), Suite::Fermer);
        poste2->activerAnalyse(false);
        poste2->changerHeure(QStringLiteral("11h"));
        // Created after the first workstation's save, so the single message counted below belongs
        // to the second save.
        MessageRecorder boites(reponse);
        EXPECT_EQ(poste2->Valider(), Suite::Fermer);
        // ASSERT, because the lines below index the first message.
        ASSERT_EQ(boites.shown.size(), 1);
        EXPECT_TRUE(boites.shown[0].texte.contains(QStringLiteral("« Date » a été modifié sur un autre poste")));
        EXPECT_TRUE(boites.shown[0].texte.startsWith(QStringLiteral("Action du « "))) << boites.shown[0].texte.toStdString();
        EXPECT_TRUE(boites.shown[0].texte.contains(QStringLiteral("« 20/03/2026 15:00 »"))) << boites.shown[0].texte.toStdString();
        const bool miens = reponse == ReponseOui;
        // "Oui" keeps this card's 11:00, "Non" leaves the 15:00 already stored. In both cases the
        // card closes.
        EXPECT_EQ(ligne(num).date, miens ? le(2026, 3, 20, 11) : le(2026, 3, 20, 15));
        EXPECT_EQ(poste2->heure, miens ? QStringLiteral("11:00") : QStringLiteral("15:00"));
    }
}

TEST_P(Fiche, InformationKeepsItsCreationDate)
{
    const QDateTime cree = le(2026, 3, 10, 9);
    // The last argument is the creation date, here equal to the event's own date.
    const qint32 num = ajouterEvt(-1, cree, QStringLiteral("Appel reçu de Durand"), QStringLiteral("Paul"), cree);
    auto c = ouvrir(num);
    c->activerAnalyse(false);
    c->setTexteAction(QStringLiteral("Appel reçu de Durand, à rappeler"));
    c->taperTexte();
    c->nature = Information;
    c->setJourJ(QStringLiteral("25/03/2026"));
    // Set again after setJourJ, so that the card is saved as an Information whatever the change of
    // day did to its nature.
    c->nature = Information;
    c->heure = QStringLiteral("16:00");
    EXPECT_EQ(c->Valider(), Suite::Fermer);
    // The 25 March and 16:00 given above are dropped: an Information stays at its creation moment,
    // and the card's day goes back to it as well.
    EXPECT_EQ(ligne(num).date, cree);
    EXPECT_EQ(c->jourJ, u"10/03/2026");
}

TEST_P(Fiche, DayOrTimeTheBaseRefusesKeepsTheCardOpen)
{
    const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rappeler Durand"));
    // Each pair spoils one half and leaves the other valid, so a refusal can be put down to the
    // time in the first and to the day in the second.
    for (const auto& [jour, heure] : {std::pair{QStringLiteral("20/03/2026"), QStringLiteral("25:70")},
                                     std::pair{QStringLiteral("32/13/2026"), QStringLiteral("10:00")}}) {
        auto c = ouvrir(num);
        c->activerAnalyse(false);
        c->setTexteAction(QStringLiteral("Rappeler Durand, texte changé"));
        c->taperTexte();
        c->nature = ActionIndividuelle;
        // Assigned directly instead of through setJourJ, so the impossible day reaches Valider as
        // it stands.
        c->jourJ = jour;
        c->heure = heure;
        MessageRecorder messages;
        EXPECT_EQ(c->Valider(), Suite::Garder);
        ASSERT_EQ(messages.shown.size(), 1);
        // The refusal covers the whole save: the new text, valid in itself, isn't written either.
        // The card keeps it and stays marked as modified, so the user can correct the date and
        // save again.
        EXPECT_EQ(ligne(num).detail, u"Rappeler Durand");
        EXPECT_EQ(c->texteAction, u"Rappeler Durand, texte changé");
        EXPECT_TRUE(c->modifie);
    }
}

TEST_P(Fiche, CalendarMarkerAndItsTailSurviveTheCard)
{
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rendez-vous Durand"));
    // The export writes its marker into the row's Detail, which is where the test picks it up.
    ExporterEvtOutlook(num, false);
    const QString marque = ligne(num).detail;
    ASSERT_TRUE(marque.contains(kMarqueurOutlook));
    // Takes everything from the marker to the end of the text, which relies on the export putting
    // nothing after it.
    const QString marqueur = marque.mid(marque.indexOf(kMarqueurOutlook));
    // Puts a line of text after the marker, as if someone had added to the event once it was
    // exported.
    db.execute(QStringLiteral("Update Evenements set Detail = ? where Num = ?"),
               {QStringLiteral("Rendez-vous Durand\r\n") + marqueur + QStringLiteral("\r\nApporter le contrat"),
                num});

    auto c = ouvrir(num);
    // The card shows the text from both sides of the marker joined by one line break and keeps the
    // marker apart, out of the user's sight.
    EXPECT_EQ(c->texteAction, u"Rendez-vous Durand\r\nApporter le contrat");
    EXPECT_EQ(c->marqueurOutlook, marqueur);
    // Counts as typing although the text is the same; an untouched card would close without
    // writing.
    c->taperTexte();
    EXPECT_EQ(c->Valider(), Suite::Fermer);
    const QString detail = ligne(num).detail;
    // The save puts the marker back after all the text, so the added line now comes before it.
    EXPECT_TRUE(detail.startsWith(u"Rendez-vous Durand\r\nApporter le contrat\r\n(OTL")) << detail.toStdString();
    EXPECT_EQ(detail.count(kMarqueurOutlook), 1);
    // Still one appointment: saving again must not create a second one beside the exported one.
    EXPECT_EQ(rendezVous().size(), 1);

    // Completion keeps the marker too.
    auto d = ouvrir(num);
    EXPECT_EQ(d->Realise(), Suite::Fermer);
    const QString fait = ligne(num).detail;
    EXPECT_TRUE(fait.contains(marqueur));
    EXPECT_TRUE(fait.contains(u"Apporter le contrat"));
    EXPECT_TRUE(fait.contains(kTacheExecutee));
}

TEST_P(Fiche, HandoverRemovesTheCalendarItemAndOwnEventGetsOne)
{
    state().setSetting(QStringLiteral("MAJOutlook"), QStringLiteral("1"));
    const qint32 a = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Rendez-vous Durand"));
    auto c = ouvrir(a);
    // This save gives the workstation user's own event its marker and its calendar item, which the
    // handover below then has to remove.
    c->taperTexte();
    EXPECT_EQ(c->Valider(), Suite::Fermer);
    EXPECT_TRUE(ligne(a).detail.contains(kMarqueurOutlook));
    ASSERT_EQ(rendezVous().size(), 1);

    auto h = ouvrir(a);
    h->choisirUtilisateur(QStringLiteral("Anne"));
    EXPECT_EQ(h->Valider(), Suite::Fermer);
    const test::LigneEvt r = ligne(a);
    EXPECT_EQ(r.utilisateur, u"Anne");
    // The marker leaves the text together with the item; if it stayed, the row would point to an
    // appointment that no longer exists.
    EXPECT_EQ(r.detail, u"Rendez-vous Durand");
    EXPECT_TRUE(rendezVous().isEmpty());
}

TEST_P(Fiche, ViewsAreRefreshedAfterTheSave)
{
    // These fields stand in for open windows, so that the save finds views to refresh.
    state().setField(QStringLiteral("FormListeActions.Visible"), true);
    state().setField(QStringLiteral("FormListeActions.DateEnCours"), QStringLiteral("20/03/2026"));
    state().setField(QStringLiteral("FormJourCalendrier.Visible"), true);
    state().setSetting(QStringLiteral("GererReccurrents"), QStringLiteral("1"));
    const qint32 num = ajouterEvt(-1, le(2026, 3, 20, 9), QStringLiteral("Point"), QStringLiteral("Paul"),
                                  le(2026, 3, 17, 9));
    auto c = ouvrir(num);
    // The analysis stays on here: "tous les lundis" has to move the event from Friday 20 March to
    // Monday 23 March and make it recurrent.
    c->setTexteAction(QStringLiteral("Point tous les lundis à 9h"));
    c->taperTexte();
    EXPECT_EQ(c->Valider(), Suite::Fermer);
    EXPECT_TRUE(appels.contains(u"jour"));
    // The refresh names the event's new day, not the one it was opened on.
    EXPECT_TRUE(appels.contains(u"actualiserJour 2026-03-23")) << appels.join(u',').toStdString();
    bool trouve = false;
    for (const ElementRecurrent& r : Recurrents())
        trouve = trouve || r.num == num;
    EXPECT_TRUE(trouve);
}

TEST_P(Fiche, DeletionForms)
{
    // A process run's row takes its company's rows of the same marker, without a question.
    const qint32 s12 = ajouterSociete(QStringLiteral("Douze"));
    const qint32 s13 = ajouterSociete(QStringLiteral("Treize"));
    const qint32 run = ajouterEvt(s12, le(2026, 3, 20, 9), QStringLiteral("Processus automatique (PRC4) lancé"));
    const qint32 tache = ajouterEvt(s12, le(2026, 3, 21, 9), QStringLiteral("Relance (PRC4) (TRC1)"));
    // PRC41 begins like PRC4: the closing parenthesis has to be part of the match, or this row
    // would be deleted too.
    const qint32 autreProcessus = ajouterEvt(s12, le(2026, 3, 21, 9), QStringLiteral("Relance (PRC41) (TRC1)"));
    const qint32 autreSociete = ajouterEvt(s13, le(2026, 3, 21, 9), QStringLiteral("Relance (PRC4) (TRC1)"));
    {
        // Answers "Non", so an unexpected question would show up in the recorder instead of
        // passing unnoticed.
        MessageRecorder messages(ReponseNon);
        auto c = ouvrir(run);
        EXPECT_EQ(c->Supprimer(), Suite::Fermer);
        EXPECT_TRUE(messages.shown.isEmpty());
    }
    EXPECT_FALSE(ligne(run).trouve);
    EXPECT_FALSE(ligne(tache).trouve);
    EXPECT_TRUE(ligne(autreProcessus).trouve);
    EXPECT_TRUE(ligne(autreSociete).trouve);

    // An ordinary row asks; "Non" keeps it and closes the card.
    {
        MessageRecorder messages(ReponseNon);
        auto c = ouvrir(autreSociete);
        EXPECT_EQ(c->Supprimer(), Suite::Fermer);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].texte, u"Confirmez-vous la suppression de cet évènement ?");
    }
    EXPECT_TRUE(ligne(autreSociete).trouve);

    // Without right 3: the message as written, nothing deleted.
    state().Droits = QStringLiteral("1;1;1;0;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    {
        // Answers "Oui" this time: even a user who agrees can't delete when the fourth value of
        // Droits, number 3 counting from zero, is 0.
        MessageRecorder messages(ReponseOui);
        auto c = ouvrir(autreSociete);
        EXPECT_EQ(c->Supprimer(), Suite::Fermer);
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_EQ(messages.shown[0].texte, u"Vous n'avez les autorisations pour effectuer cette action.");
    }
    EXPECT_TRUE(ligne(autreSociete).trouve);

    // A new card: nothing happens.
    CarteAction n;
    // Garder, since a card that was never saved has no row to delete.
    EXPECT_EQ(n.Supprimer(), Suite::Garder);
    // A number without row: the card closes at once.
    CarteAction manque;
    EXPECT_FALSE(manque.AfficherItem(99999));
}

TEST_P(Fiche, DayDetailRows)
{
    const qint32 acme = ajouterSociete(QStringLiteral("ACME"));
    // Created on 1 March for the 18th, so it is a planned event: it gets "+" and, for its
    // IMPORTANT, the red colour.
    ajouterEvt(acme, le(2026, 3, 18, 9), QStringLiteral("IMPORTANT rappeler"), QStringLiteral("Paul"),
               le(2026, 3, 1, 9));
    // Created at 10:01 for 10:05: an event noted as it happens counts as done, hence "Ok" and no
    // bold without any completion line.
    ajouterEvt(acme, le(2026, 3, 18, 10, 5), QStringLiteral("IMPORTANT note"), QStringLiteral("Paul"),
               le(2026, 3, 18, 10, 1));  // same ten minutes
    ajouterEvt(-1, le(2026, 3, 18, 11), QStringLiteral("Fait\r\nTâche exécutée le 18/03"), QStringLiteral("Paul"));
    ajouterEvt(-1, le(2026, 3, 18), QStringLiteral("Minuit"), QStringLiteral("Paul"));
    // Neither this row nor the one for "Tous" belongs in Paul's list, which leaves four of the
    // six.
    ajouterEvt(-1, le(2026, 3, 18, 12), QStringLiteral("Autre"), QStringLiteral("Anne"));
    ajouterEvt(-1, le(2026, 3, 18, 13), QStringLiteral("Collectif"), QStringLiteral("Tous"));

    const QList<LigneJourDetail> l = lignesJour(QDate(2026, 3, 18), QStringLiteral("Paul"));
    // Rows come in order of time: midnight, 09:00, 10:05, 11:00. ASSERT, because the checks below
    // index up to the fourth.
    ASSERT_EQ(l.size(), 4);
    EXPECT_EQ(l[0].heure, QString());  // midnight
    EXPECT_EQ(l[0].marqueur, QString());
    EXPECT_TRUE(l[0].gras);
    EXPECT_EQ(l[1].heure, u"09:00:00");
    EXPECT_EQ(l[1].marqueur, u"+");
    EXPECT_EQ(l[1].couleur, kRougeImportant);
    EXPECT_EQ(l[1].societe, u"ACME");
    EXPECT_EQ(l[1].cle, QStringLiteral("%1n2").arg(acme));
    EXPECT_EQ(l[2].marqueur, u"Ok");
    EXPECT_FALSE(l[2].gras);
    EXPECT_EQ(l[3].marqueur, u"Ok");

    // The cap: 301 events of one day.
    for (int i = 0; i < 305; ++i)
        ajouterEvt(-1, le(2026, 3, 19, 8) .addSecs(i * 60), QStringLiteral("Appel %1").arg(i));
    // One event a minute from 08:00 ends at 13:04, so all 305 fall on the 19th and it is the cap
    // that shortens the list.
    EXPECT_EQ(lignesJour(QDate(2026, 3, 19), QStringLiteral("Paul")).size(), kMaxEvenementsJour);

    // Users: without service, the main window's list; with one, the rows the user may see.
    state().setField(fields::Principale::ListeUtilisateurs, QStringList{QStringLiteral("Paul"), QStringLiteral("Anne")});
    EXPECT_EQ(utilisateursVisibles(), (QStringList{QStringLiteral("Paul"), QStringLiteral("Anne")}));
    db.execute(QStringLiteral("Insert into Utilisateurs (Utilisateur, Parametres) values (?, ?)"),
               {QStringLiteral("Paul"), QStringLiteral("MonService=Ventes\r\nWE=0")});
    // No MonService line at all: a user without a service stays visible to every service tried
    // here.
    db.execute(QStringLiteral("Insert into Utilisateurs (Utilisateur, Parametres) values (?, ?)"),
               {QStringLiteral("Partagé"), QStringLiteral("WE=1")});
    db.execute(QStringLiteral("Insert into Utilisateurs (Utilisateur, Parametres) values (?, ?)"),
               {QStringLiteral("Zoé"), QStringLiteral("MonService=Ventes")});
    state().MonService = QStringLiteral("Ventes");
    // Checked by content and not by position, so the order of the names is left open.
    const QStringList vus = utilisateursVisibles();
    EXPECT_TRUE(vus.contains(u"Paul"));
    EXPECT_TRUE(vus.contains(u"Partagé"));
    EXPECT_TRUE(vus.contains(u"Zoé"));
}

// A plain TEST, as the initials need no base. A single word gives its first two letters; otherwise
// the first two parts give one each, a hyphen separating like a space. Accents are dropped, so
// "Élodie d'Arc" gives ED, and a third name is ignored.
TEST(JourDetail, Initials)
{
    struct Cas {
        const char16_t* nom;
        const char16_t* initiales;
    } cas[] = {{u"Paul", u"PA"}, {u"paul durand", u"PD"}, {u"Jean-Pierre", u"JP"},
               {u"Élodie d'Arc", u"ED"}, {u"Anne Marie Roux", u"AM"}};
    for (const Cas& c : cas)
        EXPECT_EQ(initialesUtilisateur(QString::fromUtf16(c.nom)), QString::fromUtf16(c.initiales));
}

// Supplies the engines as parameters; without it the TEST_P bodies above would have nothing to run
// with.
ORV_BOTH_ENGINES(Fiche);
