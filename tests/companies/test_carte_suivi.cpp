// The follow-up tree of the company card and its process lines: what a recruiter sees of a
// company's history (months, colours, pending actions, wrapped lines), the commands read
// from its nodes, and the rows read from the base on both engines.
#include "DbTestSupport.h"
#include "TestEnv.h"

#include "companies/SuiviSociete.h"
#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"

#include <QFile>

using namespace orv;
using namespace orv::suivi_soc;

namespace {

// Builds one row as the base would give it, with the fixed author "Anne". Leaving out `creation`
// makes the creation date equal the event date, so a test passes it when it needs the two to
// differ.
LigneSuivi ligne(qint64 num, const QDateTime& quand, const QString& detail, const QDateTime& creation = {})
{
    return {num, quand, creation.isValid() ? creation : quand, QStringLiteral("Anne"), detail};
}

// Runs construireSuivi without a base. The builder pulls its rows one at a time through a callback
// that fills the row and returns true, or returns false at the end of the list. The rows reach it
// in list order, so a newest-first test must hand over a list that is already reversed.
ResultatSuivi construire(const QList<LigneSuivi>& lignes, const OptionsSuivi& o = {})
{
    qsizetype i = 0;
    return construireSuivi(
        [&](LigneSuivi& l) {
            if (i >= lignes.size())
                return false;
            l = lignes[i++];
            return true;
        },
        o);
}

// Collects the keys of one kind of node in tree order, so comparing the list checks both which
// nodes exist and how they are sorted.
QStringList cles(const ResultatSuivi& r, GenreNoeud g)
{
    QStringList out;
    for (const NoeudSuivi& n : r.noeuds)
        if (n.genre == g)
            out << n.cle;
    return out;
}

// Returns a pointer into `r.noeuds`, or null when the key is absent. It dangles once the result is
// destroyed or reassigned, so callers keep the result in a named variable and finish with the
// pointer before building another tree.
const NoeudSuivi* noeud(const ResultatSuivi& r, const QString& cle)
{
    for (const NoeudSuivi& n : r.noeuds)
        if (n.cle == cle)
            return &n;
    return nullptr;
}

// The arguments run day, month, year, hour, so jour(5, 1) is 5 January 2021 at 10:00 and jour(3)
// is 3 March 2021.
QDateTime jour(int j, int m = 3, int a = 2021, int h = 10) { return QDateTime(QDate(a, m, j), QTime(h, 0)); }

class SuiviTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program state is shared by the whole process. It is reset before and after each test
        // so that a setting such as NomActionPerso or a reduced rights string does not leak into
        // the next one.
        state().reset();
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1");
    }
    void TearDown() override { state().reset(); }
};

TEST_F(SuiviTest, EmptyCompanyHasTheBlankNodeAlone)
{
    // An empty history gives the same tree in both orders: the single blank node, with the search
    // and the all-events picture hidden.
    for (bool ante : {false, true}) {
        OptionsSuivi o;
        o.anteChrono = ante;
        const ResultatSuivi r = construire({}, o);
        ASSERT_EQ(r.noeuds.size(), 1);
        EXPECT_EQ(r.noeuds[0].cle, QStringLiteral("Vide"));
        EXPECT_EQ(r.noeuds[0].texte, QStringLiteral(" "));
        EXPECT_FALSE(r.imageToutAfficher);
        EXPECT_FALSE(r.rechercheVisible);
        EXPECT_TRUE(r.opportunites.isEmpty());
        EXPECT_FALSE(r.tacheEnAttente);
    }
}

TEST_F(SuiviTest, RowsExaminedAndTheAllEventsPicture)
{
    // Makes n rows on consecutive days from 2 January 2021. Thirty rows end on 31 January, so they
    // stay within one month, and each text is different so that the rule against repeated rows
    // drops none of them.
    auto rangs = [](int n) {
        QList<LigneSuivi> l;
        for (int i = 1; i <= n; ++i)
            l << ligne(i, QDateTime(QDate(2021, 1, 1).addDays(i), QTime(9, 0)), QStringLiteral("Note %1").arg(i));
        return l;
    };
    struct Cas {
        int lignes;
        bool tout;
        bool ante;
        bool image;
        int evenements;
        qint64 premier, dernier;  // event numbers in tree order
    };
    // The picture appears from 20 rows on, although 20 rows are still shown in full. Without
    // `tout` the tree stops at 22 events: 30 rows give 1 to 22 oldest first, and 30 down to 9
    // newest first (30 - 22 + 1 = 9). With `tout` all 30 are shown and the picture stays.
    const Cas cas[] = {
        {19, false, false, false, 19, 1, 19}, {20, false, false, true, 20, 1, 20}, {30, false, false, true, 22, 1, 22},
        {30, false, true, true, 22, 30, 9},   {30, true, false, true, 30, 1, 30},
    };
    for (const Cas& c : cas) {
        QList<LigneSuivi> l = rangs(c.lignes);
        if (c.ante)
            std::reverse(l.begin(), l.end());  // the base reads newest first
        OptionsSuivi o;
        o.toutEvenement = c.tout;
        o.anteChrono = c.ante;
        const ResultatSuivi r = construire(l, o);
        const QStringList ev = cles(r, GenreNoeud::Evenement);
        SCOPED_TRACE(c.lignes);
        EXPECT_EQ(r.imageToutAfficher, c.image);
        ASSERT_EQ(ev.size(), c.evenements);
        EXPECT_EQ(numeroDepuisCle(ev.first()), c.premier);
        EXPECT_EQ(numeroDepuisCle(ev.last()), c.dernier);
        EXPECT_TRUE(r.rechercheVisible);
    }
}

TEST_F(SuiviTest, RowsShownOnceAndNeverEmpty)
{
    const QString texte = QStringLiteral("Appel de Mme Durand");
    // Rows 1 and 2 carry the same text on the same day at different hours, so the second is
    // dropped. Row 3 repeats the text on another day and stays. Row 4 has no detail and gets no
    // node.
    const ResultatSuivi r = construire({ligne(1, jour(2, 3, 2021, 9), texte), ligne(2, jour(2, 3, 2021, 15), texte),
                                        ligne(3, jour(3), texte), ligne(4, jour(4), QString()), ligne(5, jour(5), QStringLiteral("Suite"))});
    EXPECT_EQ(cles(r, GenreNoeud::Evenement), (QStringList{"s1", "s3", "s5"}));
}

TEST_F(SuiviTest, MonthSeparatorsInBothOrders)
{
    const QList<LigneSuivi> l{ligne(1, jour(5, 1), QStringLiteral(" ")),
                              ligne(2, jour(6, 2), QStringLiteral("Février\r\ndétail")),
                              ligne(3, jour(7, 3), QStringLiteral("Mars"))};
    // Oldest first: a single event without lines (its text blank) in the oldest month
    // leaves one node, so
    // the second month gets no separator either.
    ResultatSuivi r = construire(l);
    // Three months are read but one separator results. January is the first month, and February
    // comes while the tree holds a single node, so March is the first month to be announced.
    EXPECT_EQ(cles(r, GenreNoeud::Mois), QStringList{QStringLiteral("Mars 2021")});
    const NoeudSuivi* mars = noeud(r, QStringLiteral("Mars 2021"));
    ASSERT_TRUE(mars);
    EXPECT_EQ(mars->texte, QStringLiteral("-------------------------- Mars 2021"));
    EXPECT_EQ(mars->couleur, CouleurMois);

    // The same rows newest first. The blank node now opens the tree, and a separator is placed
    // where the month changes, so February and January are announced and the newest month is not.
    QList<LigneSuivi> inverse = l;
    std::reverse(inverse.begin(), inverse.end());
    OptionsSuivi o;
    o.anteChrono = true;
    r = construire(inverse, o);
    EXPECT_EQ(r.noeuds.first().cle, QStringLiteral("Vide"));
    EXPECT_EQ(r.noeuds[1].cle, QStringLiteral("s3")) << "no separator above the newest month";
    EXPECT_EQ(cles(r, GenreNoeud::Mois), (QStringList{QStringLiteral("Février 2021"), QStringLiteral("Janvier 2021")}));
    EXPECT_EQ(cles(r, GenreNoeud::Vide).size(), 1);
}

TEST_F(SuiviTest, EventNodeTextBoldColourAndLines)
{
    state().setSetting(QStringLiteral("NomActionPerso"), QStringLiteral("Réunion"));
    const QDateTime creation(QDate(2021, 3, 1), QTime(8, 0));
    // Row 10 has a creation date earlier than its event and no execution line, so it counts as
    // pending. Row 11 holds the "Tâche exécutée" line, which marks it done. Row 12 is the one
    // whose label takes the creation date.
    const ResultatSuivi r = construire(
        {ligne(10, QDateTime(QDate(2021, 3, 2), QTime(14, 30)), QStringLiteral("(Contact téléphonique) rappeler\r\n  \r\nligne deux (OTL12345)"),
               creation),
         ligne(11, QDateTime(QDate(2021, 3, 3), QTime(0, 0)),
               QStringLiteral("(Contact téléphonique) fait\r\nTâche exécutée le 03/03/2021 par Anne"), creation),
         ligne(12, QDateTime(QDate(2030, 1, 1), QTime(0, 0)), QStringLiteral("Relancer le devis"), creation)});
    const NoeudSuivi* a = noeud(r, QStringLiteral("s10"));
    ASSERT_TRUE(a);
    // The label takes its type from the parentheses that open the detail, followed by the author
    // in brackets. The date shown is the event's own, not the creation date.
    EXPECT_EQ(a->texte, QStringLiteral("02/03/2021 14:30 Contact téléphonique [Anne]"));
    EXPECT_TRUE(a->gras) << "scheduled and not done";
    EXPECT_EQ(a->couleur, 0xCC5533u);
    // The blank line is skipped and the Outlook link never shown.
    ASSERT_TRUE(noeud(r, QStringLiteral("s10 L 2")));
    EXPECT_EQ(noeud(r, QStringLiteral("s10 L 2"))->texte, QStringLiteral("ligne deux "));
    EXPECT_FALSE(noeud(r, QStringLiteral("s10 L 1")));
    EXPECT_EQ(noeud(r, QStringLiteral("s10 L 0"))->parent, QStringLiteral("s10"));
    EXPECT_FALSE(noeud(r, QStringLiteral("s11"))->gras) << "done";
    // An undated task shows its creation date and stands under January 2030.
    EXPECT_TRUE(noeud(r, QStringLiteral("s12"))->texte.startsWith(QStringLiteral("01/03/2021 08:00 ")));
    // The label and the place in the tree use different dates: the label shows the creation date
    // of March 2021, while the month separator follows the event date of 2030.
    EXPECT_TRUE(noeud(r, QStringLiteral("Janvier 2030")));
    // The last node before the blank one is a line: its event is selected.
    EXPECT_EQ(r.selection, QStringLiteral("s12"));

    struct Couleur {
        const char* type;
        quint32 attendu;
    };
    // The second argument of couleurType is the user's own action name. A type that matches no
    // rule gets 0, and a type matching only the custom name gets 0x101FF, as "Salon" does below.
    for (const Couleur& c : {Couleur{"Courrier postal", 0xCC5533}, Couleur{"Facturation / Règlement", 0x40C0},
                             Couleur{"Bon de commande / Devis", 0xCC33AA}, Couleur{"Evènement", 0x40},
                             Couleur{"Réunion", 0xC000} /* the later rule wins over NomActionPerso */,
                             Couleur{"Rappel lien candidat-AO", 0x3361FF}, Couleur{"Divers", 0}})
        EXPECT_EQ(couleurType(QString::fromUtf8(c.type), QStringLiteral("Réunion")), c.attendu) << c.type;
    EXPECT_EQ(couleurType(QStringLiteral("Salon"), QStringLiteral("Salon")), 0x101FFu);
}

TEST_F(SuiviTest, LongLinesWrapAtTheTreeWidth)
{
    const QString l48 = QString(48, QLatin1Char('a'));
    const QString mots = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze treize quatorze");
    OptionsSuivi o;
    // At the 110 twips per character used further down, 48 characters take 5280 and fit in 5340,
    // while 49 take 5390 and do not. The first two lines of the detail stand on either side of
    // that limit.
    o.largeurTwips = 5340;
    const ResultatSuivi r = construire({ligne(1234, jour(2), l48 + QStringLiteral("\r\n") + l48 + QLatin1Char('b') +
                                                                 QStringLiteral("\r\n") + mots)},
                                       o);
    EXPECT_EQ(noeud(r, QStringLiteral("s1234 L 0"))->texte, l48);
    // 49 characters: one word wider than the tree crosses the limit at once.
    ASSERT_TRUE(noeud(r, QStringLiteral("s1234L 1  0")));
    EXPECT_EQ(noeud(r, QStringLiteral("s1234L 1  0"))->texte, QLatin1Char(' ') + l48 + QLatin1Char('b'));
    QStringList morceaux;
    // Gathers the pieces of the third line in tree order, whatever their number, by the part of
    // the key they share.
    for (const NoeudSuivi& n : r.noeuds)
        if (n.cle.startsWith(QStringLiteral("s1234L 2")))
            morceaux << n.texte;
    ASSERT_GE(morceaux.size(), 2);
    for (const QString& m : morceaux)
        EXPECT_TRUE(m.startsWith(QLatin1Char(' ')));
    // Joining the pieces must give the text back with one extra space in front. Wrapping thus
    // loses no word and doubles no space, because each piece begins with the space that separated
    // it from the piece before.
    EXPECT_EQ(morceaux.join(QString()), QLatin1Char(' ') + mots);
    // A piece is closed by the word that crosses the limit, so it may overshoot by about one word.
    // Without the seven characters of " treize" the first piece must be back under 5340 twips.
    EXPECT_LT(110 * (morceaux.first().size() - QStringLiteral(" treize").size()), 5340);
    EXPECT_EQ(numeroDepuisCle(QStringLiteral("s1234L 2  7")), 1234);
}

TEST_F(SuiviTest, ProcessRunsAndTasks)
{
    // The (PRC3) mark alone makes a process run; with a (TRC1) mark as well the row is a task of
    // that run. The task's visible text is the second line of its detail.
    const QString tache = QStringLiteral("Processus (PRC3) (TRC1)\r\nAppeler : le directeur");
    const ResultatSuivi r = construire({
        ligne(4521, jour(15), QStringLiteral("Processus automatique (PRC3) Relance client")),
        ligne(4522, jour(16), tache),
        ligne(4523, jour(17), tache + QStringLiteral("\r\nTâche exécutée le 17/03/2021")),
        ligne(4524, jour(18), QStringLiteral("Processus (PRC3) (TRC2) rappel\r\nRappel : devis")),
        ligne(1234567, jour(19), QStringLiteral("Run sans parenthèse (PRC")),
    });
    // Numbers are padded to six digits and followed by "N", and a longer number such as 1234567 is
    // kept whole. Tasks stand further right than runs, and a done task has "Réalisé" in place of
    // the wide gap between its date and its text.
    EXPECT_EQ(r.opportunites, (QStringList{
                                  QStringLiteral("004521N 15/03/2021 Relance client"),
                                  QStringLiteral("004522N") + QString(15, QLatin1Char(' ')) + QStringLiteral("16/03/2021") +
                                      QString(14, QLatin1Char(' ')) + QStringLiteral("Appeler : le directeur"),
                                  QStringLiteral("004523N") + QString(15, QLatin1Char(' ')) + QStringLiteral("17/03/2021 Réalisé Appeler : le directeur"),
                                  QStringLiteral("004524N") + QString(15, QLatin1Char(' ')) + QStringLiteral("18/03/2021") +
                                      QString(14, QLatin1Char(' ')) + QStringLiteral("Rappel : devis"),
                                  QStringLiteral("1234567N 19/03/2021 un sans parenthèse (PRC"),
                              }));
    // Row 4522 alone sets this flag: it is a task that has neither an execution line nor the
    // reminder mark.
    EXPECT_TRUE(r.tacheEnAttente);
    // Runs and tasks get no node; a reminder task is an event too.
    EXPECT_EQ(cles(r, GenreNoeud::Evenement), QStringList{QStringLiteral("s4524")});
    // The number is read back from the displayed line, so the reader must accept more digits than
    // the six of the padding.
    EXPECT_EQ(numeroLigneProcessus(r.opportunites.last()), 1234567);

    // The execution line counts even without its date.
    const ResultatSuivi fait = construire({ligne(1, jour(2), tache + QStringLiteral("\r\nTâche exécutée")),
                                           ligne(2, jour(3), QStringLiteral("Processus (PRC3) (TRC2) rappel\r\nRappel : x"))});
    EXPECT_FALSE(fait.tacheEnAttente) << "a done task and a reminder do not open the tab";
}

TEST_F(SuiviTest, NodeKeysAndProcessLineReaders)
{
    struct Cle {
        const char* cle;
        qint64 num;
    };
    // Event, line and wrapped-piece keys all lead back to the event number. A month key also holds
    // digits but gives 0, as do the blank node, an empty key and a lone "s".
    for (const Cle& c : {Cle{"s1234", 1234}, Cle{"s1234 L 2", 1234}, Cle{"s1234L 2  7", 1234}, Cle{"Vide", 0},
                         Cle{"Mars 2021", 0}, Cle{"", 0}, Cle{"s", 0}})
        EXPECT_EQ(numeroDepuisCle(QString::fromUtf8(c.cle)), c.num) << c.cle;

    // The reference ends at " - " with its spaces, so the hyphen inside "REF-l'été" does not cut
    // it.
    EXPECT_EQ(referenceOffreLigne(QStringLiteral("000012N 01/02/2021 Appel d'offre : REF-l'été - Lyon")), QStringLiteral("REF-l'été"));
    EXPECT_EQ(referenceOffreLigne(QStringLiteral("000012N 01/02/2021 Appel d'offre reçu")), QString())
        << "without \" - \" the line opens its event";
    struct Reponse {
        const char* texte;
        int declencheur;
    };
    // The typed answer is read as a number and halves go to the even neighbour: 2.5 gives 2 and
    // 3.5 gives 4. Surrounding blanks are ignored, text that is no number gives 0, and a number
    // too large gives -1.
    for (const Reponse& r : {Reponse{"3", 3}, Reponse{"abc", 0}, Reponse{"2.5", 2}, Reponse{"3.5", 4}, Reponse{" 7 ", 7},
                             Reponse{"", 0}, Reponse{"99999", -1}})
        EXPECT_EQ(declencheurManuel(QString::fromUtf8(r.texte)), r.declencheur) << r.texte;
    // The number is taken only after the "Référence interne" label; a figure in another line does
    // not count.
    EXPECT_EQ(offreDepuisLigne(QStringLiteral("Référence interne : 57")), 57);
    EXPECT_EQ(offreDepuisLigne(QStringLiteral("Autre ligne 57")), 0);
}

TEST_F(SuiviTest, EventMenuStatesAndDoubleClick)
{
    // Rights are counted from zero, so the fourth field is right 3, the one that deletion needs.
    state().Droits = QStringLiteral("1;1;1;0");
    // The menu state before the click is passed in because some entries depend on it. The single
    // true value here is what the second call must carry over.
    const EtatMenuEvenements avant{false, false, true, false, false};
    EtatMenuEvenements e = etatMenu(QStringLiteral("02/03/2021 10:00 Contact E-mail [Anne]"), true,
                                    QStringLiteral("Réception E-mail de : Paul <paul@exemple.fr>"), false, QStringLiteral("CLIENTS"), avant);
    EXPECT_TRUE(e.menuRepondre);
    EXPECT_FALSE(e.menuEvtTE) << "a node with children takes its bold state";
    EXPECT_FALSE(e.menuSupprEvenement) << "no right 3";
    EXPECT_FALSE(e.menuEnvoiAgenda);
    // The node now has no children, so it is a line: the open entry comes from its "Appel d'offre
    // : X - Y" text, and the bold state is taken from `avant` instead of this node.
    e = etatMenu(QStringLiteral("Appel d'offre : X - Y"), false, QString(), false, QStringLiteral("PARTENAIRES ORVELLE"), avant);
    EXPECT_TRUE(e.ouvrirAOVisible);
    EXPECT_TRUE(e.menuEvtTE) << "a line keeps the state the last click left";
    state().Droits = QStringLiteral("1;1;1;1");
    state().setSetting(QStringLiteral("GoogleAccount"), QStringLiteral("anne@exemple.fr"));
    // The previous state is all false here, so the true value of menuEvtTE can only come from the
    // node's own bold state. The calendar entry needs the Google account set just above.
    e = etatMenu(QStringLiteral("x"), true, QStringLiteral("y"), true, QString(), {});
    EXPECT_TRUE(e.menuSupprEvenement);
    EXPECT_TRUE(e.menuEnvoiAgenda);
    EXPECT_TRUE(e.menuEvtTE);

    const QString courriel = QStringLiteral("Réception E-mail de : Paul <paul@exemple.fr>\r\nSujet : Devis\r\n<script>x</script> & co");
    // Stands for the read of the event's detail. It knows event 77 alone and returns false for the
    // others, as if their row had been deleted.
    auto lire = [&](qint64 n, QString& d) {
        if (n != 77)
            return false;
        d = courriel;
        return true;
    };
    // Opening a line node opens the event it belongs to: "s77 L 0" reads event 77. The sender and
    // the subject keep the space that follows the colon.
    OuvertureSuivi o = ouvrirNoeud(QStringLiteral("s77 L 0"), QString(), true, lire);
    EXPECT_EQ(o.genre, OuvertureSuivi::Courriel);
    EXPECT_EQ(o.emetteur, QStringLiteral(" Paul <paul@exemple.fr>"));
    EXPECT_EQ(o.sujet, QStringLiteral(" Devis"));
    EXPECT_EQ(ouvrirNoeud(QStringLiteral("s78"), QString(), true, lire).genre, OuvertureSuivi::Rien) << "row gone";
    EXPECT_EQ(ouvrirNoeud(QStringLiteral("s77"), QStringLiteral("AFFECTATION du 01/02 au 03/02"), false, lire).genre,
              OuvertureSuivi::Affectation);
    // The blank node has no event number, so it opens the event form with number 0.
    o = ouvrirNoeud(QStringLiteral("Vide"), QString(), false, lire);
    EXPECT_EQ(o.genre, OuvertureSuivi::FicheEvenement);
    EXPECT_EQ(o.numEvt, 0);
    // A received text cannot put markup into the page.
    const QString page = pageCourriel(courriel);
    EXPECT_FALSE(page.contains(QStringLiteral("<script>")));
    EXPECT_TRUE(page.contains(QStringLiteral("&lt;paul@exemple.fr&gt;<br>Sujet : Devis<br>&lt;script&gt;")));
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><font face=arial color=grey>")));
}

TEST_F(SuiviTest, SearchHighlightNeedsThreeCharacters)
{
    // "Lyon" stands on the second line of event 1, yet the key returned is the event's own. The
    // search ignores case and drops the line break at its end, which leaves the three characters
    // required.
    const ResultatSuivi r = construire({ligne(1, jour(2), QStringLiteral("Devis envoyé\r\nà Lyon")), ligne(2, jour(3), QStringLiteral("Rien\r\nici"))});
    EXPECT_FALSE(surlignerRecherche(r.noeuds, QStringLiteral("ly")).applique);
    const Surlignage s = surlignerRecherche(r.noeuds, QStringLiteral("lyo\r\n"));
    EXPECT_TRUE(s.applique);
    EXPECT_EQ(s.cles, QStringList{QStringLiteral("s1")});
}

class SuiviBase : public test::EngineTest {
protected:
    void SetUp() override
    {
        // The base fixture is set up before the skip because TearDown still runs for a skipped
        // test and calls its counterpart.
        test::EngineTest::SetUp();
        if (GetParam() == Engine::MySQL && !test::mysqlAvailable())
            GTEST_SKIP() << "no test MariaDB server";
        state().reset();
    }
    void TearDown() override
    {
        state().reset();
        test::EngineTest::TearDown();
    }
    // Inserts an event with the same event and creation date and returns its number, from which
    // cle() makes the node key. It uses EXPECT because an ASSERT cannot be used in a function that
    // returns a value.
    qint64 evenement(qint32 soc, const QDateTime& quand, const QString& detail)
    {
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                              "values (?, ?, ?, 'Anne', ?)"),
                               {soc, quand, quand, detail}))
            << db.lastError().description.toStdString();
        return db.lastInsertId();
    }
    static QString cle(qint64 n) { return QStringLiteral("s") + QString::number(n); }
};

TEST_P(SuiviBase, ReadsTheCompanyRowsWithItsSearch)
{
    // Company 7 gets 25 notes in January and two events in June, 27 rows in all, which is more
    // than the 22 shown by default. Company 8's event holds the searched words too, so a search
    // that forgot the company would find it.
    for (int i = 0; i < 25; ++i)
        evenement(7, QDateTime(QDate(2021, 1, 1).addDays(i), QTime(9, 0)), QStringLiteral("Note %1").arg(i));
    const qint64 rdv = evenement(7, jour(2, 6), QStringLiteral("Rendez-vous chez l'ÉDITEUR"));
    const qint64 remise = evenement(7, jour(3, 6), QStringLiteral("Remise de 50*2"));
    const qint64 autre = evenement(8, jour(4, 6), QStringLiteral("Autre société chez l'éditeur"));

    OptionsSuivi o;
    ResultatSuivi r = InitSuivi(db, 7, o);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(cles(r, GenreNoeud::Evenement).size(), 22);
    o.anteChrono = true;
    r = InitSuivi(db, 7, o);
    EXPECT_EQ(cles(r, GenreNoeud::Evenement).first(), cle(remise)) << "newest first";
    // With the limit lifted, the 25 notes and the two June events are all shown. The option stays
    // on for the searches below.
    o.toutEvenement = true;
    EXPECT_EQ(cles(InitSuivi(db, 7, o), GenreNoeud::Evenement).size(), 27);

    // An apostrophe is searched as typed; a star is a star.
    o.recherche = QStringLiteral("chez l'");
    EXPECT_EQ(cles(InitSuivi(db, 7, o), GenreNoeud::Evenement), QStringList{cle(rdv)});
    o.recherche = QStringLiteral("50*2");
    EXPECT_EQ(cles(InitSuivi(db, 7, o), GenreNoeud::Evenement), QStringList{cle(remise)});
    // As a wildcard this would match several rows, "Note 1" among them. Taken literally, no row
    // holds an "e" followed by a star.
    o.recherche = QStringLiteral("e*");
    EXPECT_TRUE(cles(InitSuivi(db, 7, o), GenreNoeud::Evenement).isEmpty());

    QString d;
    EXPECT_TRUE(lireDetailCourriel(db, 7, rdv, d));
    EXPECT_FALSE(lireDetailCourriel(db, 7, autre, d)) << "another company's event";
    // Company number 0 has no rows and gives the blank node alone, like an empty company.
    EXPECT_EQ(InitSuivi(db, 0, {}).noeuds.size(), 1);
}

ORV_BOTH_ENGINES(SuiviBase);

}

TEST_F(SuiviTest, TheProgramsOwnRowsShowTheirFrenchAuthor)
{
    // "System" is shown as "Systeme", while "Systemd Martin" stays as it is. The whole author name
    // must therefore be compared, not its beginning.
    LigneSuivi programme = ligne(1, jour(2, 3, 2021, 9), QStringLiteral("Création société par saisie simplifiée :"));
    programme.utilisateur = QStringLiteral("System");
    LigneSuivi personne = ligne(2, jour(3, 3, 2021, 9), QStringLiteral("Appel"));
    personne.utilisateur = QStringLiteral("Systemd Martin");
    const ResultatSuivi r = construire({programme, personne});
    const NoeudSuivi* a = noeud(r, QStringLiteral("s1"));
    const NoeudSuivi* b = noeud(r, QStringLiteral("s2"));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(a->texte.endsWith(QStringLiteral(" [Systeme]"))) << a->texte.toStdString();
    EXPECT_TRUE(b->texte.endsWith(QStringLiteral(" [Systemd Martin]"))) << b->texte.toStdString();
}
