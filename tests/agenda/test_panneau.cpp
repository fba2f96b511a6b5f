// The day panel's logic on both engines: month marks and their cache file, the day list,
// the one-day updates and the undated tasks.
#include "AgendaDbFixture.h"

#include "agenda/PanneauActions.h"
#include "events/EventStore.h"
#include "shared/Files.h"
#include "shared/MonthStep.h"
#include "platform/Paths.h"

using namespace orv;
using namespace orv::agenda;
using test::le;

namespace {

// Drives PanneauActions over event rows added by each test and checks its state after each step.
// The usual path is to insert rows, call charger(), then change the base, the cache file or the
// current day and call one refresh method. Month marks pass through a text file per user and
// month, so several tests delete or overwrite that file to tell a reread from a rebuild. The
// expected values rest on a current day of 18 March 2026 and a user named Paul. The last two tests
// check file naming and export SQL without a panel.
class Panneau : public test::AgendaDb {};

}  // namespace

TEST_P(Panneau, MonthMarksAreReadFromTheBaseOnceThenFromTheCacheFile)
{
    // One row per case: the 5th is open, the 12th carries the done line in its text, the 20th is
    // for Tous, the 21st belongs to Anne, the 22nd has a last date equal to its own date, and the
    // last falls in April. Only the 5th and 20th may be marked as open.
    ajouterEvt(1, le(2026, 3, 5, 9), QStringLiteral("Rappeler"));
    ajouterEvt(1, le(2026, 3, 12, 14), QStringLiteral("Devis\r\nTâche exécutée le 12/03/2026 par Paul"));
    ajouterEvt(1, le(2026, 3, 20, 9), QStringLiteral("Réunion"), QStringLiteral("Tous"));
    ajouterEvt(1, le(2026, 3, 21, 9), QStringLiteral("Appel"), QStringLiteral("Anne"));
    ajouterEvt(1, le(2026, 3, 22, 9), QStringLiteral("Note"), QStringLiteral("Paul"), le(2026, 3, 22, 9));
    ajouterEvt(1, le(2026, 4, 1, 9), QStringLiteral("Avril"));

    PanneauActions p;
    p.charger();
    const QString fichier = fichierCacheMois(QStringLiteral("Paul"), QDate(2026, 3, 1));
    EXPECT_EQ(p.fichierCache, fichier);
    // The user name is upper-cased and the month has no leading zero, so March gives 3-2026.
    EXPECT_TRUE(fichier.endsWith(u"/CacheCalPAUL3-2026.txt"));
    for (int d : {5, 20})
        EXPECT_TRUE(jourDansListe(p.joursActions, d)) << d;
    // Day 1 stands for the April row: it would show up here if the month filter let 1 April into
    // March.
    for (int d : {12, 21, 22, 1})
        EXPECT_FALSE(jourDansListe(p.joursActions, d)) << d;
    EXPECT_TRUE(jourDansListe(p.joursExecutes, 12));
    // The file holds two lines parted by CRLF: the open days first, then the done days.
    EXPECT_EQ(LireFichier(fichier), p.joursActions + QStringLiteral("\r\n") + p.joursExecutes);

    // The file is trusted: a row added behind the panel's back shows only once it is rebuilt.
    ajouterEvt(1, le(2026, 3, 25, 9), QStringLiteral("Relance"));
    p.ActualiserTout();
    EXPECT_FALSE(jourDansListe(p.joursActions, 25));
    QFile::remove(fichier);
    p.ActualiserTout();
    EXPECT_TRUE(jourDansListe(p.joursActions, 25));

    // Fast mode: no done days, a single space on the second line.
    state().setSetting(QStringLiteral("ModeRapide"), QStringLiteral("1"));
    // Without this removal the marks would be read back from the file written in normal mode, and
    // the setting would have no effect.
    QFile::remove(fichier);
    p.ChargerMarquesMois();
    EXPECT_EQ(LireFichier(fichier).split(QStringLiteral("\r\n")).value(1), u" ");
}

TEST_P(Panneau, DayUpdatesKeepTheMarksAndTheOtherMonthsFiles)
{
    PanneauActions p;
    p.charger();
    const qint32 n = ajouterEvt(1, le(2026, 3, 7, 9), QStringLiteral("Rappeler"));
    p.ActualiserJour(QDate(2026, 3, 7));
    // The one-day update writes the day with two digits between spaces, hence 07 and not 7.
    EXPECT_TRUE(p.joursActions.contains(u" 07 "));
    EXPECT_TRUE(LireFichier(p.fichierCache).startsWith(p.joursActions));
    // Day d sits in cell decalage + d, so the 7th is looked up at decalage + 7.
    EXPECT_TRUE(p.grille.cellules[size_t(p.grille.decalage + 7)].gras);

    // The row goes straight from the base, so the mark can vanish only if ActualiserJour() looks
    // at the rows again.
    db.execute(QStringLiteral("Delete from Evenements where Num = ?"), {n});
    p.ActualiserJour(QDate(2026, 3, 7));
    EXPECT_FALSE(jourDansListe(p.joursActions, 7));

    // Another month: only its file goes.
    const QString avril = fichierCacheMois(QStringLiteral("Paul"), QDate(2026, 4, 1));
    // The panel shows March, so this April file is made by hand; its content does not matter, only
    // whether it still exists afterwards.
    ASSERT_TRUE(EcrireFichier(avril, QStringLiteral(" 3 "), 0));
    const QString avant = p.joursActions;
    p.ActualiserJour(QDate(2026, 4, 3));
    EXPECT_FALSE(QFile::exists(avril));
    EXPECT_EQ(p.joursActions, avant);

    // The undated day reloads the tasks only.
    ajouterEvt(1, le(2030, 1, 1), QStringLiteral("Envoyer la plaquette"), QStringLiteral("Paul"),
               le(2026, 3, 17, 9));
    p.ActualiserJour(QDate(2030, 1, 1));
    EXPECT_EQ(p.taches.size(), 1);
    EXPECT_EQ(p.joursActions, avant);
}

TEST_P(Panneau, DayListFromTheBase)
{
    const qint32 acme = ajouterSociete(QStringLiteral("ACME"));
    // Three of these rows make the list: 9:00 urgent, 11:00 for Tous and 15:00 done. Anne's row,
    // the Note with a last date equal to its own, and the next day's row stay out.
    ajouterEvt(acme, le(2026, 3, 18, 9), QStringLiteral("URGENT rappeler"));
    ajouterEvt(-1, le(2026, 3, 18, 11), QStringLiteral("Réunion"), QStringLiteral("Tous"));
    ajouterEvt(acme, le(2026, 3, 18, 15), QStringLiteral("Devis\r\nTâche exécutée le 18/03/2026 par Paul"));
    ajouterEvt(acme, le(2026, 3, 18, 16), QStringLiteral("Appel"), QStringLiteral("Anne"));
    ajouterEvt(acme, le(2026, 3, 18, 9), QStringLiteral("Note"), QStringLiteral("Paul"), le(2026, 3, 18, 9));
    ajouterEvt(acme, le(2026, 3, 19, 9), QStringLiteral("Demain"));

    PanneauActions p;
    p.charger();
    EXPECT_EQ(p.liste.total(), 3);
    EXPECT_EQ(p.liste.cadres[0].couleur, kRougeImportant);
    EXPECT_TRUE(p.liste.cadres[0].titre.startsWith(u"ACME - "));
    // Company number -1 has no name to show, so the title begins directly with the separator.
    EXPECT_TRUE(p.liste.cadres[1].titre.startsWith(u" - "));
    EXPECT_EQ(p.liste.cadres[2].couleur, kGrisExecute);
    // The done row counts in the total but not in what remains: 3 listed, 1 done, 2 left.
    EXPECT_EQ(p.liste.actionsRestantes(), u"2 / 3 action(s) restante(s)");
    EXPECT_EQ(p.dateEnCoursLongue(), u"Le mercredi 18 mars 2026");

    // A day click moves the list; the slide goes left for a later day.
    const int cellule = p.grille.decalage + 19;
    p.dateAffichee = p.dateEnCours;
    ASSERT_TRUE(p.cliquerJour(cellule));
    EXPECT_EQ(p.dateEnCours, QDate(2026, 3, 19));
    EXPECT_EQ(p.liste.total(), 1);
    // The argument's day is 1, yet the result is the 19th: the step takes its day from the
    // reference date left by the click, not from its argument.
    EXPECT_EQ(MoisSuivant(QDate(2026, 3, 1)), QDate(2026, 4, 19));  // the month step keeps the clicked day
    // Days start at decalage + 1, so cell 0 holds no day and the click is refused.
    EXPECT_FALSE(p.cliquerJour(0));

    // A mark that disagrees with the day's rows is rebuilt at once.
    p.dateEnCours = QDate(2026, 3, 18);
    // Both lines are blank, so the loaded marks deny the rows that exist on the 18th;
    // ActualiserListe() has to notice this and mark the day again.
    EcrireFichier(p.fichierCache, QStringLiteral(" \r\n "), 0);
    p.ChargerMarquesMois();
    p.DessinerMois();
    // Going back from the 19th to the 18th gives 1; once the list has been refreshed there is no
    // move left to show and the value returns to 0.
    EXPECT_EQ(p.sensGlissement(), 1);
    p.ActualiserListe();
    EXPECT_TRUE(jourDansListe(p.joursActions, 18));
    EXPECT_EQ(p.sensGlissement(), 0);
}

TEST_P(Panneau, MonthArrowsKeepTheChosenDay)
{
    PanneauActions p;
    p.charger();
    p.dateEnCours = QDate(2026, 1, 31);
    // The month step reads the day to keep from this reference, so it must be set along with
    // dateEnCours.
    setDateReference(QDate(2026, 1, 31));
    p.moisSuivant();
    EXPECT_EQ(p.dateEnCours, QDate(2026, 2, 28));
    p.moisSuivant();
    // February cut the 31st down to the 28th, but the chosen day is remembered apart from the date
    // shown, so March gets 31 back and not 28.
    EXPECT_EQ(p.dateEnCours, QDate(2026, 3, 31));
    EXPECT_EQ(p.grille.titre, u"Mars 2026");
    p.moisPrecedent();
    p.moisPrecedent();
    EXPECT_EQ(p.dateEnCours, QDate(2026, 1, 31));
    // The frames stay on the day shown before.
    EXPECT_EQ(p.dateAffichee, QDate(2026, 3, 18));
}

TEST_P(Panneau, UndatedTasksOfTheLast90Days)
{
    const qint32 acme = ajouterSociete(QStringLiteral("ACME INDUSTRIES"));
    const qint32 cand = ajouterSociete(QStringLiteral("PARTICULIER"), QStringLiteral("Marie Lefebvre-Durand"));
    // This row and the next sit on either side of the 90-day limit, which is measured in hours: at
    // 10:00 on 18 March, 18 December 11:00 is just inside it.
    ajouterEvt(acme, le(2030, 1, 1), QStringLiteral("Envoyer la plaquette"), QStringLiteral("Paul"),
               le(2025, 12, 18, 11));  // 89 days 23 hours ago
    ajouterEvt(acme, le(2030, 1, 1), QStringLiteral("Trop vieux"), QStringLiteral("Paul"),
               le(2025, 12, 17, 9));   // 91 days
    ajouterEvt(cand, le(2030, 1, 1), QStringLiteral("Rappeler"), QStringLiteral("Paul"), le(2026, 3, 18, 9));
    ajouterEvt(-1, le(2030, 1, 1), QStringLiteral("Classer"), QStringLiteral("Paul"), le(2026, 3, 18, 9));
    // Same done marker in another letter case and without a date; it must still keep the task out.
    ajouterEvt(-1, le(2030, 1, 1), QStringLiteral("Fait\r\ntâche EXÉCUTÉE"), QStringLiteral("Paul"),
               le(2026, 3, 18, 9));
    ajouterEvt(-1, le(2030, 1, 1), QStringLiteral("Collectif"), QStringLiteral("Tous"), le(2026, 3, 18, 9));
    ajouterEvt(-1, le(2030, 1, 1), QStringLiteral("Fait\r\nTâche exécutée le 18/03"), QStringLiteral("Paul"),
               le(2026, 3, 18, 9));

    PanneauActions p;
    // Gives the bottom edge the frame is placed against, before charger() fills the tasks.
    p.placerTaches(14000);
    p.charger();
    QStringList textes;
    for (const TacheSansDate& t : p.taches)
        textes << t.texte.section(QStringLiteral(" - "), 0, 0);
    // Sorting makes the comparison independent of the order in which the tasks were loaded; the
    // empty name comes first.
    textes.sort();
    // Names are cut to 10 characters. The PARTICULIER company shows its contact's name instead,
    // and company -1 gives an empty one.
    EXPECT_EQ(textes, (QStringList{QString(), QStringLiteral("ACME INDUS"), QStringLiteral("Marie Lefe")}));
    EXPECT_TRUE(p.cadreTachesVisible);
    // Three tasks at 180 each plus 800 make 1340, so with the bottom held 100 above 14000 the top
    // is 12560.
    EXPECT_EQ(p.hauteurCadreTaches, 3 * 180 + 800);
    EXPECT_EQ(p.topCadreTaches + p.hauteurCadreTaches, 14000 - 100);
}

TEST_P(Panneau, CacheFileNameStaysInTheTemporaryFolder)
{
    // The slash and the two dots would lead to another folder if they reached the path unchanged.
    const QString f = fichierCacheMois(QStringLiteral("Service/Ventes ../x"), QDate(2026, 3, 1));
    EXPECT_EQ(QFileInfo(f).absolutePath(), QFileInfo(platform::privateTempFolder()).absoluteFilePath());
    EXPECT_TRUE(QFileInfo(f).fileName().startsWith(u"CacheCal"));
    EXPECT_TRUE(f.endsWith(u"3-2026.txt"));
    // The space is kept, and the 2 ending the name runs straight into month 3, which gives
    // 23-2024.
    EXPECT_EQ(fichierCacheMois(QStringLiteral("Commercial 2"), QDate(2024, 3, 1)).section(QLatin1Char('/'), -1),
              u"CacheCalCOMMERCIAL 23-2024.txt");
}

TEST_P(Panneau, ExportStatementsQuoteTheUser)
{
    const QString sql = requeteExportTaches(QStringLiteral("O'Neil"));
    EXPECT_TRUE(sql.contains(u"Utilisateur = 'O''Neil'"));
    // Opening the statement shows that the engine parses it with the doubled quote, which a text
    // comparison alone would not.
    EXPECT_TRUE(db.openRecordset(sql).isOpen());
    const QString jour = requeteExportJour(QStringLiteral("O'Neil"), QDate(2026, 3, 18));
    EXPECT_TRUE(db.openRecordset(jour).isOpen());
}

// The tests above are parameterised by engine and run only through this instantiation.
ORV_BOTH_ENGINES(Panneau);
