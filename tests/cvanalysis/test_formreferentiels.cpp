// The analysis dictionary editor, offscreen over a fresh embedded base.
#include "CvTestSupport.h"
#include "TestEnv.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>

#include "cvanalysis/ui/FormReferentiels.h"
#include "database/Database.h"
#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

using namespace orv;

namespace {

// Drives the dictionary editor through its own boxes and tree, then checks both what the window
// shows and what the Referentiel table holds. The fixture opens the shared base for each test, a
// test adds its rows before it calls open(), and rows() or terms() queries the table again so that
// an expectation sees the stored state rather than the window's copy. Row carries the same six
// values in both directions: add() writes them and rows() reads them back. The window, the base
// and the program state outlive a test body, so TearDown has to take them down in order.
struct Row {
    QString activite, famille, terme, synonymes, champ;
    // A row written with five values is an active one; tests pass the sixth only to get an
    // unticked term. rows() fills Row by position, so the order of the members has to stay as it
    // is.
    bool actif = true;
};

class FormReferentielsTest : public test::CvTest {
protected:
    // The state fields can be set here because the CvTest constructor has already reset the state;
    // a reset after this point would lose them.
    void SetUp() override
    {
        setOpenRetryDelays(0, 0);
        // Tests count the rows of the whole table, so each one needs a dictionary that starts
        // empty.
        state().Chemin = test::freshFolder(QStringLiteral("referentiels"));
        state().Utilisateur = QStringLiteral("Paul");
        // The flags are read by position and are all on here, so no family is hidden; the sector
        // test replaces this text to turn single rights off.
        state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;1;");
        base();
    }
    // Goes from the user of the base down to the base itself: the window first, then the shared
    // recordset, then the connection.
    void TearDown() override
    {
        // A test may have closed or deleted the window already; instance() is then null and the
        // delete does nothing.
        delete FormReferentiels::instance();
        // The input box is static and may hold a lambda that captures locals of the test body by
        // reference. Those locals are gone by now, so it must not stay for the next test.
        FormReferentiels::setInputBox({});
        EnregCommun().Close();
        BaseCommune().close();
        // Replaces the shared handle with an empty one, so that the next test cannot go on with
        // this test's base.
        BaseCommune() = Database();
    }

    // Opens the base again on each call and stores it in the shared slot, so later calls through
    // BaseCommune() use the connection made last. The check is an EXPECT because ASSERT returns
    // without a value, which a function with a result does not allow.
    static Database base()
    {
        Database& db = BaseCommune();
        db = OuvrirBase();
        EXPECT_TRUE(db.isOpen());
        return db;
    }
    // The values are bound by position, so their order must match the column list. Binding also
    // lets accents, apostrophes and commas in the terms through without quoting.
    static void add(const Row& r)
    {
        EXPECT_TRUE(base().execute(
            QStringLiteral("INSERT INTO Referentiel (Activite, Famille, Terme, synonymes, Champ, "
                           "Actif) VALUES (?, ?, ?, ?, ?, ?)"),
            {r.activite, r.famille, r.terme, r.synonymes, r.champ, r.actif}));
    }
    // Sorted by activity, family and term, which is what lets a test address a row by index. If
    // the recordset is not open the list comes back empty.
    static QList<Row> rows()
    {
        QList<Row> r;
        Recordset rs = base().openRecordset(
            QStringLiteral("SELECT * FROM Referentiel ORDER BY Activite, Famille, Terme"), {},
            ReadOnly);
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
            r.append({rs.text(QStringLiteral("Activite")), rs.text(QStringLiteral("Famille")),
                      rs.text(QStringLiteral("Terme")), rs.text(QStringLiteral("synonymes")),
                      rs.text(QStringLiteral("Champ")), rs.toBool(QStringLiteral("Actif"))});
        return r;
    }
    // Uses the same "activity/family/term" form as tree(), so the table and the window can be
    // compared directly.
    static QStringList terms()
    {
        QStringList t;
        for (const Row& r : rows())
            t << r.activite + u'/' + r.famille + u'/' + r.terme;
        return t;
    }

    // Rows that the window should show at once have to be added before this call. The window needs
    // no delete in the test, since TearDown finds it through instance().
    static FormReferentiels* open()
    {
        FormReferentiels* w = FormReferentiels::afficher();
        EXPECT_NE(w, nullptr);
        return w;
    }
    // The tree as "activity/family/term" paths of its term nodes, in tree order.
    static QStringList tree(FormReferentiels* w)
    {
        // Only nodes with a grandparent count as terms: "BTP" has no parent, "Métiers" has one but
        // no grandparent, and "Maçon" has both. The paths use the displayed text, so the age term
        // 25 appears as "Valeur 25".
        QStringList paths;
        for (QTreeWidgetItemIterator it(w->arbre()); *it; ++it)
            if ((*it)->parent() && (*it)->parent()->parent())
                paths << (*it)->parent()->parent()->text(0) + u'/' + (*it)->parent()->text(0)
                             + u'/' + (*it)->text(0);
        return paths;
    }
    // Keeps the order of the combo box, so a test can check the order of the families as well as
    // duplicates.
    static QStringList familyList(FormReferentiels* w)
    {
        QStringList l;
        for (int i = 0; i < w->famille()->count(); ++i)
            l << w->famille()->itemText(i);
        return l;
    }
    // Finds the node by key, not by its label: the node shown as "Valeur 25" is found with "25".
    // The family comes before the activity here, the reverse of the paths built by tree().
    static QTreeWidgetItem* termNode(FormReferentiels* w, const QString& famille,
                                     const QString& activite, const QString& terme)
    {
        return w->noeud(FormReferentiels::cleTerme(famille, activite, terme));
    }
    // Fills the four main boxes and leaves the synonym boxes to the window. setText() emits
    // textChanged but not textEdited, so whatever follows the term box has to react to
    // programmatic changes too.
    static void type(FormReferentiels* w, const QString& activite, const QString& famille,
                     const QString& zone, const QString& terme)
    {
        w->activite()->setCurrentText(activite);
        w->famille()->setCurrentText(famille);
        w->zone()->setCurrentText(zone);
        w->terme()->setText(terme);
    }
};

}

TEST_F(FormReferentielsTest, SavesANewTermAndTheSameTermInAnotherCaseChangesIt)
{
    FormReferentiels* w = open();
    EXPECT_TRUE(state().fieldOn(QStringLiteral("FormReferentiels.Visible")));
    type(w, QStringLiteral("Informatique"), QStringLiteral("Langages"),
         QStringLiteral("Compétences"), QStringLiteral("Java"));
    // Checked before saving: box 0 is already taken by the term, so the test types its own synonym
    // into box 1.
    EXPECT_EQ(w->synonyme(0)->text(), QStringLiteral("Java")) << "the term is its first synonym";
    w->synonyme(1)->setText(QStringLiteral("J2EE"));
    w->ActionAjouter_Click();

    ASSERT_EQ(rows().size(), 1);
    Row r = rows().first();
    // The activity is stored in capitals, while family and term keep the case they were typed in.
    EXPECT_EQ(r.activite, QStringLiteral("INFORMATIQUE"));
    EXPECT_EQ(r.famille, QStringLiteral("Langages"));
    EXPECT_EQ(r.terme, QStringLiteral("Java"));
    EXPECT_EQ(r.synonymes, QStringLiteral("Java,J2EE"));
    EXPECT_EQ(r.champ, QStringLiteral("Compétences"));
    EXPECT_TRUE(r.actif);
    QTreeWidgetItem* node = termNode(w, QStringLiteral("Langages"), QStringLiteral("INFORMATIQUE"),
                                     QStringLiteral("Java"));
    // Stops the test here if the node is missing, as the next lines dereference it.
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->checkState(0), Qt::Checked);
    EXPECT_EQ(node->foreground(0).color(), QColor(0, 128, 0));
    EXPECT_EQ(node->parent()->parent()->text(0), QStringLiteral("INFORMATIQUE"));

    // The same term, family and activity typed in other cases: the row changes, none is added.
    type(w, QStringLiteral("informatique"), QStringLiteral("LANGAGES"),
         QStringLiteral("Expériences"), QStringLiteral("JAVA"));
    w->synonyme(2)->setText(QStringLiteral("JEE"));
    w->ActionAjouter_Click();
    ASSERT_EQ(rows().size(), 1);
    r = rows().first();
    EXPECT_EQ(r.terme, QStringLiteral("Java")) << "the stored spelling stays";
    // Box 0 followed the term to "JAVA", "J2EE" from the first save is gone, and the empty box 1
    // between the two values leaves no empty entry in the list.
    EXPECT_EQ(r.synonymes, QStringLiteral("JAVA,JEE"));
    EXPECT_EQ(r.champ, QStringLiteral("Expériences"));
    EXPECT_EQ(tree(w), QStringList{QStringLiteral("INFORMATIQUE/Langages/Java")})
        << "no second node either";
    // "informatique" was recognised as the existing "INFORMATIQUE" and did not become a second
    // item.
    EXPECT_EQ(w->activite()->count(), 1);
}

TEST_F(FormReferentielsTest, SaveChecksItsBoxesInOrder)
{
    // Each row leaves out a needed value and names the message it must give. The third row lacks
    // both zone and family and expects the zone message, which fixes that the zone is checked
    // before the family.
    const struct {
        const char *activite, *famille, *zone, *terme, *message;
    } cas[] = {
        {"Info", "Langages", "Divers", "", "Veuillez renseigner la zone 'Entité'"},
        {"Info", "Langages", "", "Java", "Veuillez indiquer la zone de recherche du CV'"},
        {"Info", "", "", "Java", "Veuillez indiquer la zone de recherche du CV'"},
        {"Info", "", "Divers", "Java", "Veuillez sélectionner ou saisir la famille de données"},
        {"", "Langages", "Divers", "Java", "Veuillez sélectionner ou saisir l'activité"},
    };
    FormReferentiels* w = open();
    for (const auto& c : cas) {
        // A new recorder per case, so that the count of one below covers this click alone.
        MessageRecorder boxes;
        type(w, QString::fromUtf8(c.activite), QString::fromUtf8(c.famille),
             QString::fromUtf8(c.zone), QString::fromUtf8(c.terme));
        w->ActionAjouter_Click();
        ASSERT_EQ(boxes.shown.size(), 1) << c.message;
        EXPECT_EQ(boxes.shown[0].texte, QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.shown[0].boutons, 0);
    }
    // None of the refused saves left a row behind.
    EXPECT_TRUE(rows().isEmpty());

    // Nothing typed: the window closes without a word.
    MessageRecorder boxes;
    // Activity and zone are filled, yet this counts as nothing typed because family and term are
    // both empty. In the first case above only the term was missing, and that gave a message.
    type(w, QStringLiteral("Info"), QString(), QStringLiteral("Divers"), QString());
    w->ActionAjouter_Click();
    EXPECT_TRUE(boxes.shown.isEmpty());
    // The window is destroyed by a deferred delete, and no event loop runs in the test to carry it
    // out. Sending those events by hand lets instance() become null before it is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(FormReferentiels::instance(), nullptr);
    EXPECT_FALSE(state().fieldOn(QStringLiteral("FormReferentiels.Visible")));
}

TEST_F(FormReferentielsTest, SectorRowsNeedTheUsersAndRightsRight)
{
    add({QStringLiteral("INFORMATIONS COMMUNES"), QStringLiteral("Secteur"),
         QStringLiteral("Banque"), QStringLiteral("banque,crédit"), QStringLiteral("Divers")});
    // "Secteurs" differs from the restricted "Secteur" by one letter and must stay visible, so the
    // family name is compared whole and not by its beginning.
    add({QStringLiteral("INFORMATIONS COMMUNES"), QStringLiteral("Secteurs"),
         QStringLiteral("Assurance"), QString(), QStringLiteral("Divers")});
    add({QStringLiteral("INFORMATIONS COMMUNES"), QStringLiteral("Langues"),
         QStringLiteral("Anglais"), QString(), QStringLiteral("Langues")});

    // Every right but the users-and-rights one, whatever the user's name.
    state().Utilisateur = QStringLiteral("Administrateur");
    // The twelfth flag is the only one off.
    state().Droits = QStringLiteral("1;1;1;1;1;1;1;1;1;1;1;0;1;1;1;1;1;1;");
    FormReferentiels* w = open();
    // The outer parentheses keep the commas inside the braces from being taken as separators of
    // the macro's arguments.
    EXPECT_EQ(tree(w), (QStringList{QStringLiteral("INFORMATIONS COMMUNES/Langues/Anglais"),
                                    QStringLiteral("INFORMATIONS COMMUNES/Secteurs/Assurance")}));
    EXPECT_FALSE(familyList(w).contains(QStringLiteral("Secteur")));
    // Closes the first window before the rights change, so that the next open() builds its tree
    // and family list under the new ones.
    delete w;

    // The reverse of the first case: the twelfth flag alone is enough to show the sector rows.
    state().Droits = QStringLiteral("0;0;0;0;0;0;0;0;0;0;0;1;");
    w = open();
    EXPECT_EQ(tree(w).size(), 3);
    EXPECT_TRUE(familyList(w).contains(QStringLiteral("Secteur")));
}

TEST_F(FormReferentielsTest, LoadingAndClickingNodes)
{
    // An inactive term, with a space after the comma in its synonyms; the checks on the synonym
    // boxes expect that space to be trimmed.
    add({QStringLiteral("BTP"), QStringLiteral("Métiers"), QStringLiteral("Maçon"),
         QStringLiteral("maçon, coffreur"), QStringLiteral("Fonction"), false});
    add({QStringLiteral("INFORMATIQUE"), QStringLiteral("Métiers"),
         QStringLiteral("Développeur"), QStringLiteral("développeur"), QStringLiteral("Fonction")});
    add({QStringLiteral("INFORMATIQUE"), QStringLiteral("Compétences Métiers"),
         QStringLiteral("UML"), QString(), QStringLiteral("Compétences")});
    add({QStringLiteral("INFORMATIQUE"), QStringLiteral("Age"), QStringLiteral("25"),
         QStringLiteral("25"), QStringLiteral("Age"), false});
    // Gives the family a zone other than the "Fonction" of its terms, so the zone box later tells
    // whether it was filled from a term's row or from the family's description.
    ASSERT_TRUE(base().execute(
        QStringLiteral("INSERT INTO Visuel (FamilleDonnées, Données, Zone) VALUES (?, ?, ?)"),
        {QStringLiteral("Métiers"), QStringLiteral("x"), QStringLiteral("Expériences")}));

    FormReferentiels* w = open();
    // Two activities share "Métiers"; a family ending another's name is its own item.
    EXPECT_EQ(tree(w), (QStringList{QStringLiteral("BTP/Métiers/Maçon"),
                                    QStringLiteral("INFORMATIQUE/Age/Valeur 25"),
                                    QStringLiteral("INFORMATIQUE/Compétences Métiers/UML"),
                                    QStringLiteral("INFORMATIQUE/Métiers/Développeur")}));
    // "Métiers" is listed once although two activities have it, and the families stand in the
    // order in which the sorted rows first bring them.
    EXPECT_EQ(familyList(w), (QStringList{QStringLiteral("Métiers"), QStringLiteral("Age"),
                                          QStringLiteral("Compétences Métiers")}));
    // An inactive term leaves its parents as they are.
    QTreeWidgetItem* macon = termNode(w, QStringLiteral("Métiers"), QStringLiteral("BTP"),
                                      QStringLiteral("Maçon"));
    ASSERT_NE(macon, nullptr);
    EXPECT_EQ(macon->checkState(0), Qt::Unchecked);
    // The only term below this family is inactive, so nothing ticked the family.
    EXPECT_EQ(macon->parent()->checkState(0), Qt::Unchecked);
    QTreeWidgetItem* dev = termNode(w, QStringLiteral("Métiers"), QStringLiteral("INFORMATIQUE"),
                                    QStringLiteral("Développeur"));
    // One active term is enough to tick the activity, even though its age term is inactive.
    EXPECT_EQ(dev->parent()->parent()->checkState(0), Qt::Checked);

    // A term: its boxes from its row, the zone locked.
    w->Listcol_NodeClick(macon);
    EXPECT_EQ(w->activite()->currentText(), QStringLiteral("BTP"));
    EXPECT_EQ(w->famille()->currentText(), QStringLiteral("Métiers"));
    EXPECT_EQ(w->terme()->text(), QStringLiteral("Maçon"));
    EXPECT_EQ(w->zone()->currentText(), QStringLiteral("Fonction"));
    EXPECT_FALSE(w->zone()->isEnabled());
    EXPECT_EQ(w->synonyme(0)->text(), QStringLiteral("maçon"));
    EXPECT_EQ(w->synonyme(1)->text(), QStringLiteral("coffreur"));
    EXPECT_TRUE(w->synonyme(2)->text().isEmpty());
    // The number beside a synonym box is marked when that box is filled: box 1 holds "coffreur",
    // box 2 is empty.
    EXPECT_TRUE(w->numero(1)->property("vert").toBool());
    EXPECT_FALSE(w->numero(2)->property("vert").toBool());

    // A number: the bare number in the term box.
    QTreeWidgetItem* age = termNode(w, QStringLiteral("Age"), QStringLiteral("INFORMATIQUE"),
                                    QStringLiteral("25"));
    w->Listcol_NodeClick(age);
    EXPECT_EQ(w->terme()->text(), QStringLiteral("25"));
    // Ticking it writes its row.
    age->setCheckState(0, Qt::Checked);
    // In the sorted rows, index 0 is BTP/Métiers/Maçon and index 1 is INFORMATIQUE/Age/25, which
    // was stored as inactive. setCheckState() emits the same itemChanged signal as a user's tick,
    // so the row is written without a save.
    EXPECT_TRUE(rows()[1].actif) << rows()[1].terme.toStdString();

    // A family: its zone from the family description, term and synonyms emptied.
    w->Listcol_NodeClick(dev->parent());
    EXPECT_EQ(w->famille()->currentText(), QStringLiteral("Métiers"));
    EXPECT_EQ(w->activite()->currentText(), QStringLiteral("INFORMATIQUE"));
    // This is the zone from the Visuel row, not the "Fonction" stored with the family's terms.
    EXPECT_EQ(w->zone()->currentText(), QStringLiteral("Expériences"));
    EXPECT_TRUE(w->terme()->text().isEmpty());
    EXPECT_TRUE(w->synonyme(0)->text().isEmpty());

    // Unticking an activity unticks its families and terms and writes the terms' rows.
    dev->parent()->parent()->setCheckState(0, Qt::Unchecked);
    EXPECT_EQ(dev->checkState(0), Qt::Unchecked);
    for (const Row& r : rows()) {
        if (r.activite == QLatin1String("INFORMATIQUE")) {
            // This includes the age term, ticked a few lines above, so its row must have been
            // written a second time.
            EXPECT_FALSE(r.actif) << r.terme.toStdString();
        }
    }

    // The search expands the families and activities of the terms it begins.
    w->motAChercher()->setText(QStringLiteral("deve"));
    // "deve" has to find "Développeur", so the search ignores case and accents and matches the
    // beginning of the term.
    w->ChercherMot();
    EXPECT_TRUE(dev->parent()->isExpanded());
    EXPECT_TRUE(dev->parent()->parent()->isExpanded());
    EXPECT_FALSE(macon->parent()->isExpanded());
    w->motAChercher()->clear();
    w->ChercherMot();
    // An empty search folds the tree again instead of matching all terms.
    EXPECT_FALSE(dev->parent()->isExpanded());
}

TEST_F(FormReferentielsTest, DeletesTheClickedTermOrTheFamilyOfTheShownActivity)
{
    add({QStringLiteral("BTP"), QStringLiteral("Métiers"), QStringLiteral("Maçon"), QString(),
         QStringLiteral("Fonction")});
    add({QStringLiteral("INFORMATIQUE"), QStringLiteral("Métiers"), QStringLiteral("Testeur"),
         QString(), QStringLiteral("Fonction")});
    add({QStringLiteral("INFORMATIQUE"), QStringLiteral("Métiers"),
         QStringLiteral("Développeur"), QString(), QStringLiteral("Fonction")});
    add({QStringLiteral("INFORMATIQUE"), QStringLiteral("Langages"), QStringLiteral("C++"),
         QString(), QStringLiteral("Compétences")});
    FormReferentiels* w = open();

    {
        // The recorder would answer yes to any question, but with no node clicked there is only
        // the notice and nothing to confirm.
        MessageRecorder boxes(ReponseOui);
        w->ActionSupprimer_Click();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Veuillez sélectionner une occurence à "
                                                       "supprimer dans le référentiel de données"));
    }
    // Click a term, tick another node, delete: the clicked term goes.
    QTreeWidgetItem* testeur = termNode(w, QStringLiteral("Métiers"), QStringLiteral("INFORMATIQUE"),
                                        QStringLiteral("Testeur"));
    w->Listcol_NodeClick(testeur);
    // Changing a tick must not move the selection: the delete below still applies to "Testeur". It
    // makes C++ inactive, but the term stays in the table and in the tree.
    termNode(w, QStringLiteral("Langages"), QStringLiteral("INFORMATIQUE"), QStringLiteral("C++"))
        ->setCheckState(0, Qt::Unchecked);
    {
        MessageRecorder boxes(ReponseNon);
        w->ActionSupprimer_Click();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte,
                  QStringLiteral("Confirmez-vous la suppression de cette entité ?"));
        EXPECT_EQ(boxes.shown[0].boutons, 4);
        EXPECT_EQ(rows().size(), 4) << "Non changes nothing";
    }
    {
        // No new click is made: the selection survives the refused confirmation, so the same term
        // is deleted this time.
        MessageRecorder boxes(ReponseOui);
        w->ActionSupprimer_Click();
        EXPECT_FALSE(terms().contains(QStringLiteral("INFORMATIQUE/Métiers/Testeur")));
        EXPECT_EQ(rows().size(), 3);
        EXPECT_FALSE(tree(w).contains(QStringLiteral("INFORMATIQUE/Métiers/Testeur")));
        EXPECT_TRUE(w->terme()->text().isEmpty());
    }
    // A family under one activity: only its terms there go.
    w->Listcol_NodeClick(w->noeud(FormReferentiels::cleFamille(QStringLiteral("Métiers"),
                                                               QStringLiteral("INFORMATIQUE"))));
    {
        // The family also exists under BTP. The selection was made with a key that holds both
        // names, so only the terms under INFORMATIQUE may go.
        MessageRecorder boxes(ReponseOui);
        w->ActionSupprimer_Click();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Confirmez-vous la suppression de toutes "
                                                       "les occurrences de cette famille de "
                                                       "données ?"));
    }
    EXPECT_EQ(terms(), (QStringList{QStringLiteral("BTP/Métiers/Maçon"),
                                    QStringLiteral("INFORMATIQUE/Langages/C++")}));
    EXPECT_EQ(tree(w), terms());
}

TEST_F(FormReferentielsTest, OneWordIndexingOffersDeletionOfAWordAlreadyIndexed)
{
    Database db = base();
    // CV 4 contains the expression as whole words; CV 5 has the plural "projets" and must not be
    // found.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, ContenuCV) VALUES (?, ?)"),
                           {4, QStringLiteral("|||||||x|Chef de projet SAP")}));
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO CV (Num, ContenuCV) VALUES (?, ?)"),
                           {5, QStringLiteral("|||||||x|Chef de projets")}));
    // The word starts out indexed for CVs 1 and 2, neither of which was added to the table. A
    // leftover of this list can therefore not be mistaken for the result of a new indexing.
    ASSERT_TRUE(db.execute(QStringLiteral("INSERT INTO Lexique (Mot, NumCV) VALUES (?, ?)"),
                           {QStringLiteral("CP"), QStringLiteral("1 2 ")}));
    // The expression is indexed under its matching form, "CP".
    QStringList asked;
    // Answers in place of the dialog, with the same expression each time, and keeps the questions.
    // The capture by reference is why TearDown clears the input box.
    FormReferentiels::setInputBox([&](const QString& question) {
        asked << question;
        return QStringLiteral("chef de projet");
    });
    FormReferentiels* w = open();
    // Returns one entry for each row of the word, so a duplicate row would show as well as a wrong
    // list.
    auto lists = [] {
        QStringList l;
        Recordset rs = base().openRecordset(
            QStringLiteral("SELECT NumCV FROM Lexique WHERE Mot = 'CP'"), {}, ReadOnly);
        for (; !rs.Eof(); rs.MoveNext())
            l << rs.text(QStringLiteral("NumCV"));
        return l;
    };
    {
        MessageRecorder boxes(ReponseOui);
        // The word is already in the index, so this double click only asks and deletes. The index
        // is built again by the second double click, which finds no entry and asks for no
        // confirmation.
        w->Label2_DblClick();
        ASSERT_EQ(boxes.shown.size(), 1);
        EXPECT_EQ(boxes.shown[0].texte, QStringLiteral("Ce mot est déjà référencé, l'effacer ?"));
        EXPECT_TRUE(lists().isEmpty()) << "deleted, not indexed again";
    }
    EXPECT_EQ(asked, QStringList{QStringLiteral("Veuillezé saisir le mot à réindexer")});
    {
        MessageRecorder boxes;
        w->Label2_DblClick();
        EXPECT_TRUE(boxes.shown.isEmpty());
        // The new list comes from the contents of the CVs: 4 matches, 5 does not, and the old 1
        // and 2 are gone.
        EXPECT_EQ(lists(), QStringList{QStringLiteral("4")}) << "whole words only";
    }
}

TEST_F(FormReferentielsTest, ShowingAFamilyFoldsAccentsAndCopesWithoutTheActivityColumn)
{
    // Inactive here and active under INFORMATIQUE, so the two "Métiers" nodes differ in their
    // tick, which is what the "Strict" mode goes by.
    add({QStringLiteral("BTP"), QStringLiteral("Métiers"), QStringLiteral("Maçon"), QString(),
         QStringLiteral("Fonction"), false});
    add({QStringLiteral("INFORMATIQUE"), QStringLiteral("Métiers"), QStringLiteral("Testeur"),
         QString(), QStringLiteral("Fonction")});
    // The description is stored as "Metiers" without the accent, while the dictionary rows have
    // "Métiers". The insert gives no activity for the family.
    ASSERT_TRUE(base().execute(
        QStringLiteral("INSERT INTO Visuel (FamilleDonnées, Données, Zone) VALUES (?, ?, ?)"),
        {QStringLiteral("Metiers"), QStringLiteral("x"), QStringLiteral("Expériences")}));
    FormReferentiels* w = open();
    QTreeWidgetItem* btp = w->noeud(FormReferentiels::cleFamille(QStringLiteral("Métiers"),
                                                                 QStringLiteral("BTP")));
    QTreeWidgetItem* info = w->noeud(FormReferentiels::cleFamille(
        QStringLiteral("Métiers"), QStringLiteral("INFORMATIQUE")));
    ASSERT_TRUE(btp && info);

    // "Strict": only the ticked nodes of that name, and the boxes stay as they are.
    w->activite()->setCurrentText(QStringLiteral("Avant"));
    w->SelectionFamille(QStringLiteral("Metiers"), QStringLiteral("Strict"));
    EXPECT_FALSE(btp->isExpanded());
    EXPECT_TRUE(info->isExpanded());
    EXPECT_TRUE(info->parent()->isExpanded());
    // The strict mode only unfolds the tree; the family box is not filled.
    EXPECT_TRUE(w->famille()->currentText().isEmpty());

    // Otherwise every node of that name; the family's zone comes from its description row,
    // and the activity box keeps its text when the base does not describe the family's
    // activity.
    w->SelectionFamille(QStringLiteral("Metiers"), QString());
    // The unticked node opens too, once the mode is not strict.
    EXPECT_TRUE(btp->isExpanded());
    // The box shows the name as it was passed, without the accent the tree has.
    EXPECT_EQ(w->famille()->currentText(), QStringLiteral("Metiers"));
    EXPECT_EQ(w->zone()->currentText(), QStringLiteral("Expériences"));
    EXPECT_EQ(w->activite()->currentText(), QStringLiteral("Avant"));
}

TEST_F(FormReferentielsTest, AClickOnACheckBoxTicksWithoutChoosingTheNode)
{
    add({QStringLiteral("BTP"), QStringLiteral("Métiers"), QStringLiteral("Maçon"), QString(),
         QStringLiteral("Fonction"), false});
    FormReferentiels* w = open();
    w->resize(900, 600);
    QTreeWidgetItem* activite = w->arbre()->topLevelItem(0);
    ASSERT_NE(activite, nullptr);
    QWidget* viewport = w->arbre()->viewport();
    // In viewport coordinates, the same ones the mouse events below use.
    const QRect r = w->arbre()->visualItemRect(activite);
    // Sends a press and a release to the viewport, where item views receive their mouse events.
    // The release reports no button held, since the left one has just been let go.
    auto click = [&](QPoint at) {
        for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(t, at, viewport->mapToGlobal(at), Qt::LeftButton,
                          t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(viewport, &e);
        }
        QCoreApplication::processEvents();
    };
    // Asks the style where it draws the check box rather than assuming a pixel position. The
    // option must announce a check indicator, and the rectangle must be that of the row, for the
    // result to fall on this item.
    QStyleOptionViewItem option;
    option.rect = r;
    option.features = QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = w->arbre()->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                          &option, w->arbre());
    click(box.center());
    EXPECT_EQ(activite->checkState(0), Qt::Checked);
    // The box was ticked, but the node did not become the current one.
    EXPECT_EQ(w->noeudCourant(), nullptr);
    // The term was stored inactive, so ticking its activity passed the change down to it and saved
    // it.
    EXPECT_TRUE(rows().first().actif) << "the activity's terms were written";

    // Near the right edge, well away from the check box but still inside the row.
    click(QPoint(r.right() - 5, r.center().y()));
    EXPECT_EQ(w->noeudCourant(), activite);
    EXPECT_EQ(w->activite()->currentText(), QStringLiteral("BTP"));
}
