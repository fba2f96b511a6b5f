// A team on one base: a save on this workstation keeps what another workstation saved
// meanwhile, and a company's name survives whole, emoji included, on either engine.
//
// The other workstation is a second connection of its own to the same base (the test's
// `base()`), writing the row as that workstation's save leaves it; this workstation is the
// running program, driven with mouse and keys.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/MenuSysteme.h"
#include "shell/ui/Principale.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

class DeuxPostes : public test::Parcours {
protected:
    qint64 societe(const QString& nom)
    {
        Database b = base();
        EXPECT_TRUE(b.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, SiteWeb, Email, Ville) "
                                             "values (?, 'PROSPECTS', 'alpha.fr', '', 'Lyon')"),
                              {nom}));
        return b.lastInsertId();
    }
    static QLineEdit* champ(FormProspect* f, const char* nom)
    {
        return qobject_cast<QLineEdit*>(f->controle(QString::fromLatin1(nom)));
    }
    // One key of a settings row's text set to `valeur` (added at its end when missing), as
    // another workstation's save of its settings leaves it.
    void poserCle(const QString& userName, const QString& cle, const QString& valeur)
    {
        Database b = base();
        QString t = b.scalar(QStringLiteral("select Parametres from Utilisateurs where UserName = ?"), {userName}).toString();
        QStringList lignes = t.split(QStringLiteral("\r\n"));
        bool trouvee = false;
        for (QString& l : lignes)
            if (l.startsWith(cle + QLatin1Char('='))) {
                l = cle + QLatin1Char('=') + valeur;
                trouvee = true;
            }
        if (!trouvee)
            lignes.insert(lignes.size() - (lignes.last().isEmpty() ? 1 : 0), cle + QLatin1Char('=') + valeur);
        ASSERT_TRUE(b.execute(QStringLiteral("update Utilisateurs set Parametres = ? where UserName = ?"),
                              {lignes.join(QStringLiteral("\r\n")), userName}));
    }
    QString cle(const QString& userName, const QString& cle)
    {
        const QString t =
            base().scalar(QStringLiteral("select Parametres from Utilisateurs where UserName = ?"), {userName}).toString();
        for (const QString& l : t.split(QStringLiteral("\r\n")))
            if (l.startsWith(cle + QLatin1Char('=')))
                return l.mid(cle.size() + 1);
        return QStringLiteral("(absente)");
    }
    QString colonne(const char* col, qint64 num)
    {
        return base().scalar(QStringLiteral("select %1 from Societes where Num = ?").arg(QLatin1String(col)), {num}).toString();
    }
};

// Both workstations show the company; the other one fills "E-mail principal" and saves; this
// one, shown before, changes "Site web" and clicks "Valider": both changes are in the base, and
// the card shows the other workstation's e-mail once saved.
TEST_P(DeuxPostes, ASaveKeepsTheOtherWorkstationsChange)
{
    demarrer();
    const qint64 n = societe(QStringLiteral("ALPHA"));
    FormProspect* f = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_NE(f, nullptr);
    QLineEdit* site = champ(f, "SiteWeb");
    ASSERT_NE(site, nullptr);
    ASSERT_EQ(site->text(), QStringLiteral("alpha.fr"));

    // The other workstation saves its e-mail.
    ASSERT_TRUE(base().execute(QStringLiteral("update Societes set Email = ? where Num = ?"), {QStringLiteral("contact@alpha.fr"), n}));

    remplir(site, QStringLiteral("www.alpha.com"));
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(300);
    EXPECT_EQ(colonne("SiteWeb", n), QStringLiteral("www.alpha.com"));
    EXPECT_EQ(colonne("Email", n), QStringLiteral("contact@alpha.fr")) << "the other workstation's e-mail was erased";
    EXPECT_EQ(colonne("Ville", n), QStringLiteral("Lyon"));
    EXPECT_EQ(champ(f, "Email")->text(), QStringLiteral("contact@alpha.fr"));
    capture(f, QStringLiteral("equipe_deux_postes"));
}

// A name of Polish, Greek and emoji typed into the card comes back whole from the base; a
// pasted name of 300 characters stops at the column's 50 in the box, and what the box shows
// is what the base holds.
TEST_P(DeuxPostes, ANameOfAnyScriptRoundTripsAndAPasteStopsAtTheWidth)
{
    demarrer();
    const qint64 n = societe(QStringLiteral("ALPHA"));
    FormProspect* f = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_NE(f, nullptr);
    QLineEdit* nom = champ(f, "RaisonSociale");
    ASSERT_NE(nom, nullptr);

    const QString saisi = QStringLiteral("Łódź Ζεύς 😀 l'\"Étoile\"");
    nom->setFocus();
    nom->selectAll();
    QApplication::clipboard()->setText(saisi);
    touche(nom, Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(nom->text(), saisi);
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(300);
    EXPECT_EQ(colonne("RaisonSociale", n), saisi.toUpper());
    EXPECT_EQ(nom->text(), saisi.toUpper()) << "shown again from the base";

    // 300 characters with quotes, markup and emoji.
    QString long300;
    while (long300.size() < 300)
        long300 += QStringLiteral("<script>'q\"😀");
    long300.truncate(300);
    cliquer(f->controle(QStringLiteral("Resume(0)")));
    ASSERT_TRUE(nom->isVisible());
    nom->setFocus();
    nom->selectAll();
    QApplication::clipboard()->setText(long300);
    touche(nom, Qt::Key_V, Qt::ControlModifier);
    EXPECT_LE(nom->text().size(), 50);
    EXPECT_TRUE(long300.startsWith(nom->text()));
    EXPECT_FALSE(nom->text().back().isHighSurrogate());
    const QString montre = nom->text();
    capture(f, QStringLiteral("equipe_identite_collage"));
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(300);
    EXPECT_EQ(colonne("RaisonSociale", n), montre.toUpper());
    EXPECT_EQ(nom->text(), montre.toUpper());
    // The card's summary shows the name as it is, markup and all.
    auto* resume = qobject_cast<QLabel*>(f->controle(QStringLiteral("Resume(0)")));
    ASSERT_NE(resume, nullptr);
    EXPECT_EQ(resume->text(), montre.toUpper());
    EXPECT_EQ(resume->textFormat(), Qt::PlainText);
    capture(f, QStringLiteral("equipe_nom_entier"));
}

// The settings window, opened before the other workstation of the same user saved its own
// settings: "Enregistrer" writes the value changed in it, and the other workstation's keys stay,
// in the user's row and in the shared one (the selection groups and the candidates' custom
// labels included, which the window rebuilds from its own boxes).
TEST_P(DeuxPostes, TheSettingsWindowKeepsTheOtherWorkstationsKeys)
{
    demarrer();
    cliquer(principale()->icone(6));
    auto* menu = attendreFenetre<MenuSysteme>();
    ASSERT_NE(menu, nullptr);
    cliquer(menu->texteMenu(10));
    auto* fenetre = attendreFenetre<FormParametres>();
    ASSERT_NE(fenetre, nullptr);
    auto* site = qobject_cast<QLineEdit*>(fenetre->controle(QStringLiteral("SiteWeb")));
    ASSERT_NE(site, nullptr);
    ASSERT_TRUE(site->isVisible());

    // The other workstation saves its settings meanwhile.
    const QString moi = state().UserName;
    const QString groupes = QStringLiteral("Présélection;|Rejetés;Cand - Rejet|Retenus;|;|;|;|;|;|;|;|;|;|;");
    poserCle(QStringLiteral("Systeme"), QStringLiteral("ListeGroupes"), groupes);
    poserCle(QStringLiteral("Systeme"), QStringLiteral("LibelleFree"), QStringLiteral("Permis|Langues|Mobilité|Salaire"));
    poserCle(QStringLiteral("Systeme"), QStringLiteral("Telephone"), QStringLiteral("01 02 03 04 05"));
    poserCle(moi, QStringLiteral("POP3"), QStringLiteral("pop.autre.fr"));

    remplir(site, QStringLiteral("www.cabinet.fr"));
    cliquer(widgetTexte(fenetre, QStringLiteral("Enregistrer")));
    pomper(300);
    EXPECT_TRUE(messages.contains(QStringLiteral("Enregistrement effectué"))) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(cle(QStringLiteral("Systeme"), QStringLiteral("SiteWeb")), QStringLiteral("www.cabinet.fr"));
    EXPECT_EQ(cle(QStringLiteral("Systeme"), QStringLiteral("ListeGroupes")), groupes);
    EXPECT_EQ(cle(QStringLiteral("Systeme"), QStringLiteral("LibelleFree")), QStringLiteral("Permis|Langues|Mobilité|Salaire"));
    EXPECT_EQ(cle(QStringLiteral("Systeme"), QStringLiteral("Telephone")), QStringLiteral("01 02 03 04 05"));
    EXPECT_EQ(cle(moi, QStringLiteral("POP3")), QStringLiteral("pop.autre.fr"));
    capture(fenetre, QStringLiteral("equipe_parametres"));
}

ORV_BOTH_ENGINES(DeuxPostes);

}
