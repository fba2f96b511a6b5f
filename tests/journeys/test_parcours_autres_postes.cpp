// What another workstation saved, outside the settings window: each window that shows a shared
// setting, and each merge that uses one, works on the value saved last, the moment the user
// looks again (a card shown, a window opened, a merge begun), without a restart.
//
// The other workstation is a connection of the test's own, writing the shared row as that
// workstation's save of its settings leaves it; this workstation is the running program,
// driven with mouse and keys. The settings come from the settings table (every shared one),
// and which of them a window shows is read from the window itself: a setting a window shows
// later is tried too.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <functional>

#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/search/ui/FormFiltreCV.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormFiltre.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "reports/ui/FormStats.h"
#include "platform/TextControl.h"
#include "shared/ProgramState.h"
#include "shared/PrincipaleFields.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "templates/ListeVariablesFusion.h"
#include "templates/ModelBinderOrv.h"
#include "templates/ModelesManager.h"
#include "templates/RemplacerTout.h"
#include "users/Rights.h"
#include "users/Settings.h"
#include "users/SettingsTable.h"

using namespace orv;

namespace {

class AutresPostes : public test::Parcours {
protected:
    // The candidates screen brought in front by its icon.
    FormCV* ecranDevant()
    {
        cliquer(principale()->icone(5));
        return attendreFenetre<FormCV>();
    }
    // The words a window shows: its captions, its buttons' texts and its lists' rows.
    static QString texteMontre(QWidget* w)
    {
        QStringList t;
        if (!w)
            return {};
        for (QLabel* l : w->findChildren<QLabel*>())
            if (l->isVisibleTo(w))
                t << QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        for (QListWidget* l : w->findChildren<QListWidget*>())
            for (int i = 0; i < l->count(); ++i)
                t << l->item(i)->text();
        return t.join(u'\n');
    }
    // The marks a shared setting's value carries (valeursPartagees): one per part of the lists
    // in their own form, none for a box, a number or a colour.
    static QStringList marques(const QString& valeur, const QString& marque)
    {
        QStringList m;
        static const QRegularExpression marqueur(QStringLiteral("[^|;]*\\."));
        for (auto it = marqueur.globalMatch(valeur); it.hasNext();) {
            const QString piece = it.next().captured(0).trimmed();
            if (piece.startsWith(marque + QLatin1Char(' ')))
                m << piece;
        }
        return m;
    }
};

// Another workstation saves every shared setting, twice. After each save, each window of the
// table below is looked at again: the custom fields' captions of the candidate card and the
// company card (and the card's title naming the own company), those of the criteria search
// and the company filter, the own company's tokens of an e-mail and of a letter. Every setting
// a window showed from the first save it shows from the second, and nothing of the first save
// stays; the program holds every shared setting as saved last (before: each window kept what
// the program read at its start, until it restarted).
TEST_P(AutresPostes, EverySharedSettingAWindowShowsOrMergesIsTheOneSavedLastElsewhere)
{
    demarrer();
    const qint64 x = ajouterCandidat(QStringLiteral("DURAND"));
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Ville) "
                                              "values ('ALPHA', 'PROSPECTS', 'Lyon')")));
    redemarrer();

    struct Regard {
        const char* quoi;
        std::function<QString()> voir;
    };
    const Regard regards[] = {
        {"the candidate card",
         [&] {
             FormCV* f = ecranDevant();
             return f && cliquerCandidat(f, x) ? texteMontre(ficheCV()) : QString();
         }},
        {"the company card", [&] { return texteMontre(ouvrirSociete(QStringLiteral("ALPHA"))); }},
        {"the criteria search",
         [&] {
             FormCV* f = ecranDevant();
             if (!f)
                 return QString();
             choisirDansLeMenu(QStringLiteral("Filtre personnalisé"));
             cliquer(enfant(f, QStringLiteral("BoutonOrv3")));
             FormFiltreCV* criteres = attendreFenetre<FormFiltreCV>();
             const QString vu = texteMontre(criteres);
             // Kept for the program's life: the next look shows it again.
             if (criteres)
                 criteres->hide();
             return vu;
         }},
        {"the company filter",
         [&] {
             cliquer(principale()->icone(0));
             auto* p = attendreFenetre<FormProspect>();
             if (!p)
                 return QString();
             cliquer(enfant(p->panneau(), QStringLiteral("Image24")));
             FormFiltre* filtre = attendreFenetre<FormFiltre>();
             const QString vu = texteMontre(filtre);
             if (filtre)
                 filtre->close();
             return vu;
         }},
        // A merge begins at the user's click that asks for it (here the candidates' icon).
        {"an e-mail's merge",
         [&] {
             cliquer(principale()->icone(5));
             return RemplacerTout(mergeTokens().join(u'\n'), -1, 0, 0, -1, 0, true, MergeForm::Plain);
         }},
        {"a letter's merge",
         [&] {
             cliquer(principale()->icone(5));
             platform::TextControl tx, brouillon;
             for (const QString& jeton : mergeTokens()) {
                 tx.setSelStart(-1);
                 InsertFieldTo(tx, QString(jeton).remove(u'#'), false);
                 tx.setSelStart(-1);
                 tx.setSelText(QStringLiteral("\n"));
             }
             RemplacerToutTX(tx, brouillon, -1, 0, 0, -1, 0);
             return tx.text();
         }},
    };
    const QString noms[2] = {QStringLiteral("Un"), QStringLiteral("Deux")};
    QHash<QString, QString> valeurs[2];
    QString vus[2][std::size(regards)];
    for (int tour = 0; tour < 2; ++tour) {
        valeurs[tour] = valeursPartagees(noms[tour], tour + 1);
        ecrireLignePartagee(valeurs[tour]);
        for (size_t i = 0; i < std::size(regards); ++i)
            vus[tour][i] = regards[i].voir();
    }

    for (size_t i = 0; i < std::size(regards); ++i) {
        SCOPED_TRACE(regards[i].quoi);
        QStringList montres;
        for (auto it = valeurs[0].cbegin(); it != valeurs[0].cend(); ++it) {
            const QStringList avant = marques(it.value(), noms[0]);
            const QStringList apres = marques(valeurs[1].value(it.key()), noms[1]);
            for (qsizetype m = 0; m < avant.size() && m < apres.size(); ++m)
                if (vus[0][i].contains(avant[m])) {
                    montres << it.key();
                    EXPECT_TRUE(vus[1][i].contains(apres[m]))
                        << it.key().toStdString() << " shows " << avant[m].toStdString() << " after "
                        << apres[m].toStdString() << " was saved elsewhere";
                }
        }
        EXPECT_FALSE(montres.isEmpty()) << "it shows no shared setting saved elsewhere: "
                                        << vus[0][i].left(2000).toStdString();
        static const QRegularExpression premier(QStringLiteral("\\bUn \\w+\\."),
                                                QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch reste = premier.match(vus[1][i]);
        EXPECT_FALSE(reste.hasMatch()) << "the first save stays: " << reste.captured(0).toStdString();
    }
    for (auto it = valeurs[1].cbegin(); it != valeurs[1].cend(); ++it) {
        // Each workstation's company list writes the categories too large to open as it builds
        // its tree: that one is the program's own.
        if (it.key() != QLatin1String("CategoriesLourdes")) {
            EXPECT_EQ(state().setting(it.key()), it.value()) << it.key().toStdString() << " is not what the program holds";
        }
    }
}


// A colleague starts the program for the first time on another workstation while this one
// runs: the lists of users that the criteria search, the company filter and the statistics
// keep for their whole life offer her when they are shown again (before: not until the window
// was made anew, at the next start for the two kept ones).
TEST_P(AutresPostes, AColleagueWhoJoinedElsewhereIsInTheListsWindowsKeep)
{
    demarrer();
    struct Liste {
        const char* quoi;
        std::function<QStringList()> montrer;
    };
    const auto lignes = [](QListWidget* l) {
        QStringList t;
        for (int i = 0; l && i < l->count(); ++i)
            t << l->item(i)->text();
        return t;
    };
    const Liste listes[] = {
        {"the criteria search",
         [&] {
             FormCV* f = ecranDevant();
             choisirDansLeMenu(QStringLiteral("Filtre personnalisé"));
             cliquer(enfant(f, QStringLiteral("BoutonOrv3")));
             FormFiltreCV* criteres = attendreFenetre<FormFiltreCV>();
             const QStringList vus = lignes(criteres ? criteres->findChild<QListWidget*>(QStringLiteral("ListeUtilisateurs")) : nullptr);
             if (criteres)
                 criteres->hide();
             return vus;
         }},
        // Left open: the user comes back to it.
        {"the company filter",
         [&] {
             cliquer(principale()->icone(0));
             auto* p = attendreFenetre<FormProspect>();
             if (!p)
                 return QStringList();
             FormFiltre* filtre = formFiltre();
             if (!filtre || !filtre->isVisible()) {
                 cliquer(enfant(p->panneau(), QStringLiteral("Image24")));
                 filtre = attendreFenetre<FormFiltre>();
             } else {
                 cliquer(filtre);
             }
             return lignes(filtre ? filtre->findChild<QListWidget*>(QStringLiteral("ListeUtilisateurs")) : nullptr);
         }},
        {"the statistics' users",
         [&] {
             cliquer(principale()->icone(4));
             auto* stats = attendreFenetre<FormStats>();
             return lignes(stats ? stats->findChild<QListWidget*>(QStringLiteral("ListeUtilisateurs")) : nullptr);
         }},
        {"the statistics' choice",
         [&] {
             cliquer(principale()->icone(4));
             auto* stats = attendreFenetre<FormStats>();
             return lignes(stats ? stats->findChild<QListWidget*>(QStringLiteral("ChoixUtilisateurs")) : nullptr);
         }},
    };
    for (const Liste& l : listes) {
        const QStringList avant = l.montrer();
        EXPECT_TRUE(avant.contains(state().Utilisateur)) << l.quoi << ": " << avant.join(u',').toStdString();
        EXPECT_FALSE(avant.contains(QStringLiteral("Dora"))) << l.quoi;
    }
    cliquer(principale()->icone(5));
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                              "values ('dora', 'poste-dora', 'Dora', ?, '')"),
                               {kDroitsNouvelUtilisateur}));
    for (const Liste& l : listes) {
        const QStringList apres = l.montrer();
        EXPECT_TRUE(apres.contains(QStringLiteral("Dora"))) << l.quoi << ": " << apres.join(u',').toStdString();
        EXPECT_TRUE(apres.contains(state().Utilisateur)) << l.quoi;
    }
    if (FormFiltre* f = formFiltre())
        f->close();
}

// An administrator takes away, on another workstation, the right that one of the main
// window's icons needs, then gives it back: the next click on the icon is refused ("Vous
// n'avez pas accès à cette fonctionnalité") and, once given back, the next one opens its
// screen, without a restart (before: the rights read at the start held until the next one).
TEST_P(AutresPostes, ARightTakenAwayElsewhereRefusesAtTheNextClickAndOneGivenBackOpens)
{
    demarrer();
    const QString moi = nomUtilisateurWindows();
    const auto ecrireDroits = [&](int sans) {
        QStringList drapeaux = kDroitsNouvelUtilisateur.split(u';');
        if (sans >= 0)
            drapeaux[sans] = QStringLiteral("0");
        ASSERT_TRUE(base().execute(QStringLiteral("update Utilisateurs set Droits = ? where UserName = ? and ComputerName = ?"),
                                   {drapeaux.join(u';'), moi, nomOrdinateur()}));
    };
    int essayees = 0;
    for (int icone = 0; icone <= 6; ++icone) {
        const int droit = droitIcone(icone);
        if (droit < 0 || !ecranEnregistre(icone) || !principale()->icone(icone)->isVisible())
            continue;
        SCOPED_TRACE(legendeIcone(icone).toStdString());
        ++essayees;
        cliquer(principale()->icone(5));
        ecrireDroits(droit);
        messages.clear();
        cliquer(principale()->icone(icone));
        pomper(200);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Vous n'avez pas accès à cette fonctionnalité")});
        EXPECT_NE(state().fieldText(fields::Principale::EcranEnCours), QString::number(icone));

        ecrireDroits(-1);
        messages.clear();
        cliquer(principale()->icone(icone));
        EXPECT_TRUE(attendre([&] { return state().fieldText(fields::Principale::EcranEnCours) == QString::number(icone); }))
            << "the screen did not open";
        EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    }
    EXPECT_GE(essayees, 3);
}

// The company screen stays open on a card while an administrator takes away, on another
// workstation, the right to write events: the user's next click in the quick entry finds it
// read-only and its button gone, so nothing is written on the stale right; given back, the next
// click offers it again (before: the screen kept what it read at its load until a restart).
TEST_P(AutresPostes, TheQuickEntryOfAnOpenCompanyFollowsARightChangedElsewhere)
{
    demarrer();
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Ville) "
                                              "values ('ALPHA', 'PROSPECTS', 'Lyon')")));
    FormProspect* p = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_TRUE(p);
    auto* texte = p->findChild<QLineEdit*>(QStringLiteral("TexteSaisi"));
    auto* bouton = p->findChild<QPushButton*>(QStringLiteral("ValiderSaisie"));
    ASSERT_TRUE(texte && bouton);
    ASSERT_FALSE(texte->isReadOnly());
    ASSERT_FALSE(bouton->isHidden());
    const auto ecrireDroits = [&](bool evenements) {
        QStringList drapeaux = kDroitsNouvelUtilisateur.split(u';');
        drapeaux[2] = evenements ? QStringLiteral("1") : QStringLiteral("0");
        ASSERT_TRUE(base().execute(QStringLiteral("update Utilisateurs set Droits = ? where UserName = ? and ComputerName = ?"),
                                   {drapeaux.join(u';'), nomUtilisateurWindows(), nomOrdinateur()}));
    };
    ecrireDroits(false);
    cliquer(texte);
    EXPECT_TRUE(texte->isReadOnly());
    EXPECT_TRUE(bouton->isHidden());
    ecrireDroits(true);
    cliquer(texte);
    EXPECT_FALSE(texte->isReadOnly());
    EXPECT_FALSE(bouton->isHidden());
}

}

ORV_BOTH_ENGINES(AutresPostes);
