// A team on one base: what another workstation saved is what this one shows the next time it
// looks, without a restart: every field of the candidate card and every shared setting.
//
// The other workstation is a second connection of the test's own to the same base, writing
// rows as that workstation's saves leave them; this workstation is the running program,
// driven with mouse and keys. The fields and settings come from their declarations
// (ColonnesCV, the settings table), so a field or a setting added later is tried too.
#include "ParcoursSupport.h"
#include "PosteDistant.h"
#include "WindowInput.h"

#include "../candidates/EssaisColonnesCV.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QRegularExpression>
#include <QTextDocumentFragment>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QUrl>

#include "candidates/card/FicheCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "database/ColonnesCV.h"
#include "database/ColonnesSociete.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"
#include "database/ConnectionText.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Paths.h"
#include "shared/settings/KeysConnexion.h"
#include "users/Rights.h"
#include "users/ConnexionMySQL.h"
#include "users/SettingsTable.h"
#include "users/ui/LienParametres.h"
#include "users/ui/PageMySQL.h"
#include "users/ui/FormParametres.h"

using namespace orv;

namespace {

class Equipe : public test::Parcours {
protected:
    // The candidate shown on the candidates screen: her card.
    FicheCVWidget* carteDe(qint64 num)
    {
        FormCV* f = ecranCandidats();
        return f && cliquerCandidat(f, num) ? ficheCV() : nullptr;
    }
    // Another workstation's save of these columns of one row.
    void ecrireAilleurs(const QString& table, qint64 num, const QList<std::pair<QString, QVariant>>& colonnes)
    {
        QStringList affectations;
        QVariantList valeurs;
        for (const auto& [c, v] : colonnes) {
            affectations << c + QStringLiteral(" = ?");
            valeurs << v;
        }
        valeurs << num;
        ASSERT_TRUE(base().execute(QStringLiteral("update %1 set %2 where Num = ?").arg(table, affectations.join(QStringLiteral(", "))),
                                   valeurs));
    }
    // The fields a save question names ("Le champ « X » a été modifié…").
    static QStringList champsNommes(const QString& question)
    {
        QStringList noms;
        static const QRegularExpression champ(QStringLiteral("Le champ « ([^»]+) » a été modifié sur un autre poste"));
        for (auto it = champ.globalMatch(question); it.hasNext();)
            noms << it.next().captured(1);
        return noms;
    }
    // The captions a window shows, as plain texts; a caption of two fields of one line
    // ("CP / Ville") counts as each.
    static QStringList legendes(QWidget* w)
    {
        QStringList l;
        for (QLabel* e : w->findChildren<QLabel*>())
            if (e->isVisibleTo(w))
                for (const QString& partie : QTextDocumentFragment::fromHtml(e->text()).toPlainText().split(QStringLiteral(" / ")))
                    l << partie.trimmed();
        return l;
    }
};

// The candidate is on this card; another workstation saves every field of her card; a click on
// her in the list shows each field as the base now holds it (before: the click on the candidate
// shown did nothing, and the card kept showing what it read before, empty boxes included).
TEST_P(Equipe, EveryCardFieldSavedElsewhereIsShownWhenTheCandidateIsClickedAgain)
{
    demarrer();
    const qint64 x = ajouterCandidat(QStringLiteral("DURAND"));
    redemarrer();
    FicheCVWidget* fiche = carteDe(x);
    ASSERT_TRUE(fiche);

    QStringList colonnes = cv::colonnesSelon(&cv::ColonneCV::panneau);
    for (const cv::ColonneLibellee& l : cv::colonnesSelon(&cv::ColonneCV::carte))
        if (!colonnes.contains(l.nom))
            colonnes << l.nom;
    QList<std::pair<QString, QVariant>> valeurs;
    for (const QString& c : colonnes) {
        const test::EssaiColonneCV* essai = test::essaiColonneCV(c);
        ASSERT_TRUE(essai) << "no value to try for " << c.toStdString();
        const QString saisi = QString::fromUtf8(essai->saisi);
        switch (cv::colonneCV(c)->kind) {
        case ColumnKind::DateTime:
            valeurs.append({c, QDateTime(QDate::fromString(saisi, QStringLiteral("dd/MM/yyyy")), QTime(0, 0))});
            break;
        case ColumnKind::Integer:
            valeurs.append({c, saisi.toLongLong()});
            break;
        default:
            valeurs.append({c, saisi});
            break;
        }
    }
    ecrireAilleurs(QStringLiteral("CV"), x, valeurs);

    ASSERT_TRUE(cliquerCandidat(ecranCandidats(), x));
    for (const QString& c : colonnes) {
        const QString attendu = c == QLatin1String("Situation")
                                    ? situationAffichee(QString::fromUtf8(test::essaiColonneCV(c)->saisi))
                                    : test::afficheAttendu(*test::essaiColonneCV(c));
        if (c == QLatin1String("Free4")) {
            auto* note = fiche->findChild<QPlainTextEdit*>(c);
            ASSERT_TRUE(note);
            EXPECT_EQ(note->toPlainText(), attendu) << c.toStdString();
            continue;
        }
        QLineEdit* champ = fiche->champ(c);
        ASSERT_TRUE(champ) << c.toStdString();
        EXPECT_EQ(champ->text(), attendu) << c.toStdString();
    }
    capture(principale(), QStringLiteral("equipe_carte_cv"));
}

// Another workstation saves every field of the panel "Autres informations" while this card shows
// the candidate and the user types in every one: the question on leaving her names each field
// by the caption beside its box on the card (before: the custom fields by their column, « Free4 »).
TEST_P(Equipe, TheConflictQuestionNamesEveryPanelFieldByItsCaption)
{
    demarrer();
    const qint64 x = ajouterCandidat(QStringLiteral("DURAND"));
    const qint64 y = ajouterCandidat(QStringLiteral("MARTIN"));
    redemarrer();
    FicheCVWidget* fiche = carteDe(x);
    ASSERT_TRUE(fiche);

    QStringList colonnes;
    QList<std::pair<QString, QVariant>> valeurs;
    for (const QString& c : cv::colonnesSelon(&cv::ColonneCV::panneau)) {
        const cv::ColonneCV* col = cv::colonneCV(c);
        if (col->boite == cv::Boite::Affichee)
            continue;
        colonnes << c;
        valeurs.append({c, col->kind == ColumnKind::Integer ? QVariant(61000) : QVariant(QStringLiteral("Autre %1").arg(c))});
    }
    ecrireAilleurs(QStringLiteral("CV"), x, valeurs);
    for (const QString& c : colonnes) {
        const QString mien = c == QLatin1String("Pretentions") ? QStringLiteral("52000") : QStringLiteral("Mien %1").arg(c);
        if (c == QLatin1String("Free4"))
            remplir(fiche->findChild<QPlainTextEdit*>(c), mien);
        else
            remplir(fiche->champ(c), mien);
    }
    const QStringList montrees = legendes(fiche);
    messages.clear();
    reponses = {test::reponse::Non};
    ASSERT_TRUE(cliquerCandidat(ecranCandidats(), y));
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    const QStringList nommes = champsNommes(messages[0]);
    EXPECT_EQ(nommes.size(), colonnes.size()) << messages[0].toStdString();
    for (const QString& n : nommes)
        EXPECT_TRUE(montrees.contains(n)) << n.toStdString() << " is no caption of the card: "
                                          << montrees.join(u'|').toStdString();
}

// The same on the company card: another workstation saves every field of the identity panel
// and the custom fields while this card shows the company, the user changes every one and
// clicks "Valider": the question names each field by a caption the card shows.
TEST_P(Equipe, TheConflictQuestionNamesEveryCompanyFieldByItsCaption)
{
    demarrer();
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Ville) values ('ALPHA', 'PROSPECTS', 'Lyon')")));
    const qint64 n = base().lastInsertId();
    FormProspect* f = ouvrirSociete(QStringLiteral("ALPHA"));
    ASSERT_TRUE(f);
    QStringList colonnes;
    QList<std::pair<QString, QVariant>> valeurs;
    for (const societe::Colonne& col : societe::colonnes()) {
        const QString c = QString::fromLatin1(col.nom);
        QWidget* w = f->controle(c);
        // The name stays: the company is found by it.
        if (col.edition <= 0 || !w || !w->isVisibleTo(f) || c == QLatin1String("RaisonSociale"))
            continue;
        colonnes << c;
        valeurs.append({c, col.kind == ColumnKind::Integer    ? QVariant(4000 + col.edition)
                           : col.kind == ColumnKind::DateTime ? QVariant(QDateTime(QDate(2021, 3, col.edition), QTime(0, 0)))
                                                              : QVariant(QStringLiteral("A%1").arg(col.edition))});
    }
    ASSERT_GT(colonnes.size(), 20);
    ecrireAilleurs(QStringLiteral("Societes"), n, valeurs);
    for (const QString& c : colonnes) {
        const societe::Colonne* col = societe::colonne(c);
        const QString mien = col->kind == ColumnKind::Integer    ? QString::number(5000 + col->edition)
                             : col->kind == ColumnKind::DateTime ? QStringLiteral("%1/04/2022").arg(col->edition, 2, 10, QLatin1Char('0'))
                                                                 : QStringLiteral("B%1").arg(col->edition);
        QWidget* w = f->controle(c);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly())
            e->setText(mien);
        else
            remplir(w, mien);
    }
    // The second address line lies under "Adresse" without a caption of its own.
    const QStringList montrees = legendes(f) << QStringLiteral("Adresse (suite)");
    messages.clear();
    reponses = {test::reponse::Non};
    cliquer(bouton(f, QStringLiteral("Valider")));
    pomper(300);
    const QString question = messages.value(0);
    const QStringList nommes = champsNommes(question);
    EXPECT_GE(nommes.size(), colonnes.size() - 2) << question.toStdString();
    for (const QString& nom : nommes)
        EXPECT_TRUE(montrees.contains(nom)) << nom.toStdString() << " is no caption of the card: "
                                            << montrees.join(u'|').toStdString();
}

// The settings window is opened after another workstation saved every shared setting: each
// page shows the value saved there, and the program holds each of those the window does not
// show (before: the window showed what this copy read at its start until it restarted).
TEST_P(Equipe, EverySharedSettingSavedElsewhereIsShownByTheSettingsWindow)
{
    demarrer();
    const QHash<QString, QString> valeurs = valeursPartagees(QStringLiteral("Équipe"));
    ASSERT_GT(valeurs.size(), 40);
    ecrireLignePartagee(valeurs);

    FormParametres* fenetre = ouvrirParametres();
    ASSERT_TRUE(fenetre);
    const EditionParametres& e = fenetre->edition();
    for (const SettingControl& c : settingControls()) {
        if (c.rangement != Rangement::Commun)
            continue;
        const QString cle = cleDeclaree(c);
        const QString v = valeurs.value(cle);
        EXPECT_EQ(state().setting(cle), v) << cle.toStdString() << " is not what the program holds";
        if (c.page < 0 || !e.existe(c.nom.text()))
            continue;
        if (estCase(c)) {
            EXPECT_EQ(e.etat(c.nom.text()), v.toInt()) << cle.toStdString();
            if (auto* boite = qobject_cast<QCheckBox*>(fenetre->controle(c.nom.text()))) {
                EXPECT_EQ(boite->isChecked(), v == QLatin1String("1")) << cle.toStdString();
            }
        } else if (cle != QLatin1String("LibelleFree") && cle != QLatin1String("ListeGroupes")) {
            EXPECT_EQ(e.texte(c.nom.text()), v) << cle.toStdString();
            if (auto* champ = qobject_cast<QLineEdit*>(fenetre->controle(c.nom.text()))) {
                EXPECT_EQ(champ->text(), v) << cle.toStdString();
            }
        }
    }
    // The candidates' custom captions, shown in boxes of their own.
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(e.texte(QStringLiteral("LibelleFree%1CV").arg(i)),
                  valeurs.value(QStringLiteral("LibelleFree")).section(QLatin1Char('|'), i - 1, i - 1));
    capture(fenetre, QStringLiteral("equipe_parametres_partages"));
}

ORV_BOTH_ENGINES(Equipe);

// A colleague joins the team: her program runs on its own embedded base; she pastes the
// connection text the team's settings page shows (its password masked) into her MySQL page,
// types the password only and connects. Her candidate screen then shows the team's candidates
// under one vacancy pane header (before: she typed all five values, and the screen's
// placeholder "Postes" stayed drawn over the pane's header).
class Rejoindre : public Equipe {
protected:
    // The team's connection values on the pooled base.
    static ChampsMySQL champsEquipe(const MySqlTarget& t)
    {
        ChampsMySQL c;
        c.driver = QStringLiteral("MariaDB");
        c.serveur = t.host + QLatin1Char(':') + QString::number(t.port);
        c.database = t.database;
        c.id = t.user;
        c.pws = t.password;
        c.option = QStringLiteral("3");
        return c;
    }
    // Her settings window on its MySQL page.
    PageMySQL* ouvrirPageMySQL()
    {
        auto* p = ouvrirParametres(8);
        if (!p)
            return nullptr;
        cliquer(p->findChild<LienParametres*>(QStringLiteral("Label5_101")));
        PageMySQL* page = p->pageMySQL();
        return page && page->isVisible() ? page : nullptr;
    }
    // Every field but the password holds the team's value; the password box is empty.
    static void verifierChamps(PageMySQL* page, const ChampsMySQL& c)
    {
        EXPECT_EQ(page->champ(QStringLiteral("ODBCdriver"))->text(), c.driver);
        EXPECT_EQ(page->champ(QStringLiteral("ODBCserveur"))->text(), c.serveur);
        EXPECT_EQ(page->champ(QStringLiteral("ODBCdatabase"))->text(), c.database);
        EXPECT_EQ(page->champ(QStringLiteral("ODBCid"))->text(), c.id);
        EXPECT_EQ(page->champ(QStringLiteral("ODBCoption"))->text(), c.option);
        EXPECT_TRUE(page->champ(QStringLiteral("ODBCpws"))->text().isEmpty()) << "the masked password was taken for one";
    }
};

TEST_P(Rejoindre, AColleagueJoinsByPastingTheTeamsConnectionText)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    Database equipe = pool.open();
    ASSERT_TRUE(equipe.isOpen());
    ASSERT_TRUE(equipe.execute(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, ContenuCV, DateIntegration) "
                                              "values ('DURAND', 'Léa', 'Comptable', 'A traiter', 'Comptable|||||||Texte', ?)"),
                               {Clock::now()}));
    const MySqlTarget t = test::mysqlTarget(pool.name());
    const ChampsMySQL champs = champsEquipe(t);
    const QString montre = withConnectionPassword(construireTexteConnexion(champs), QStringLiteral("*****"));

    demarrer();
    ASSERT_FALSE(EstMySQL());
    PageMySQL* page = ouvrirPageMySQL();
    ASSERT_TRUE(page);
    auto* p = page->window();
    QLineEdit* texte = page->champ(QStringLiteral("ODBCconnexion"));
    cliquer(texte);
    QApplication::clipboard()->setText(montre);
    touche(texte, Qt::Key_A, Qt::ControlModifier);
    touche(texte, Qt::Key_V, Qt::ControlModifier);
    verifierChamps(page, champs);
    QLineEdit* motDePasse = page->champ(QStringLiteral("ODBCpws"));
    EXPECT_TRUE(motDePasse->hasFocus());
    taper(motDePasse, t.password);
    capture(p, QStringLiteral("equipe_rejoindre_page"));
    // The vacancy pane's headers drawn on the candidate screen, as the user sees them while
    // the connection's message is up (the screens were made anew under it).
    const auto entetes = [&] {
        QStringList l;
        for (FormCV* f : principale()->findChildren<FormCV*>())
            for (QLabel* e : f->findChildren<QLabel*>())
                if (const QString t = QTextDocumentFragment::fromHtml(e->text()).toPlainText();
                    e->isVisibleTo(f) && (t == QStringLiteral("Postes") || t == QStringLiteral("Réinitialiser")))
                    l << e->objectName() + QLatin1Char('=') + t;
        return l;
    };
    const QString dit = QStringLiteral("La base MySQL Duranval est désignée comme base par défaut");
    QStringList sousLeMessage;
    const MessageHandler avant = setMessageHandler([&](const QString& t, int boutons) {
        if (t == dit)
            sousLeMessage = entetes();
        return avant(t, boutons);
    });
    cliquer(page->findChild<LienParametres*>(QStringLiteral("Label22")));
    ASSERT_TRUE(attendre([&] { return messages.contains(dit); }, 20000)) << messages.join(u'|').toStdString();
    setMessageHandler(avant);
    pomper(300);
    EXPECT_TRUE(EstMySQL());
    EXPECT_EQ(sousLeMessage.size(), 1) << sousLeMessage.join(u',').toStdString();

    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    ASSERT_TRUE(attendre([&] { return f->ListeCV()->count() >= 2; }, 10000));
    EXPECT_EQ(entetes().size(), 1) << entetes().join(u',').toStdString();
    capture(principale(), QStringLiteral("equipe_rejoindre_candidats"));
}

// She types the connection text by hand, read off a colleague's screen: every key stays in
// that box (the focus left for the password box at "ODBC;" and took the rest of the typing
// there), the fields take the text once she presses Entrée, and the password box comes next.
TEST_P(Rejoindre, AColleagueWhoTypesTheConnectionTextKeepsEveryKeyInItsBox)
{
    ORV_REQUIRE_MYSQL();
    test::PooledMySqlBase pool;
    ASSERT_TRUE(pool.open().isOpen());
    const MySqlTarget t = test::mysqlTarget(pool.name());
    const ChampsMySQL champs = champsEquipe(t);
    const QString montre = withConnectionPassword(construireTexteConnexion(champs), QStringLiteral("*****"));

    demarrer();
    PageMySQL* page = ouvrirPageMySQL();
    ASSERT_TRUE(page);
    QLineEdit* texte = page->champ(QStringLiteral("ODBCconnexion"));
    QLineEdit* motDePasse = page->champ(QStringLiteral("ODBCpws"));
    cliquer(texte);
    touche(texte, Qt::Key_A, Qt::ControlModifier);
    taper(texte, montre);
    EXPECT_EQ(texte->text(), montre);
    EXPECT_TRUE(motDePasse->text().isEmpty()) << motDePasse->text().toStdString();
    touche(texte, Qt::Key_Return);
    verifierChamps(page, champs);
    EXPECT_TRUE(motDePasse->hasFocus());

    taper(motDePasse, t.password);
    cliquer(page->findChild<LienParametres*>(QStringLiteral("Label22")));
    ASSERT_TRUE(attendre([&] { return EstMySQL(); }, 20000)) << messages.join(u'|').toStdString();
}

// She joins a team that keeps its documents in the base ("Documents joints stockés dans la
// base MySQL" on the other workstations), by pasting its connection text: her workstation
// takes that choice from the base and says so; a CV she takes in goes into the base, and the
// other workstation (a second real program, its own settings folder and computer name) opens
// that very CV original from its card. Before, her CVs stayed in her own folder and the
// colleague was told « Fichier introuvable … Renommé ou supprimé ».
TEST_P(Rejoindre, AColleagueWhoJoinsATeamKeepingItsDocumentsInTheBaseKeepsHersThereForTheOthers)
{
    ORV_REQUIRE_MYSQL();
    if (const QString pourquoi = test::PosteDistant::indisponible(); !pourquoi.isEmpty())
        GTEST_SKIP() << pourquoi.toStdString();
    test::PooledMySqlBase pool;
    Database equipe = pool.open();
    ASSERT_TRUE(equipe.isOpen());
    // The other workstation's row, as its own choice of the documents in the base left it.
    ASSERT_TRUE(equipe.execute(QStringLiteral("insert into Utilisateurs (UserName, ComputerName, Utilisateur, Droits, Parametres) "
                                              "values (?, 'poste-b', 'Bruno', ?, ?)"),
                               {platform::loginName(), kDroitsNouvelUtilisateur,
                                QStringLiteral("ODBCcheminPJ=/home/poste-b/OrvelleV5/PJ(MySQL)\r\n")}));
    const MySqlTarget t = test::mysqlTarget(pool.name());
    const QString montre = withConnectionPassword(construireTexteConnexion(champsEquipe(t)), QStringLiteral("*****"));

    demarrer();
    PageMySQL* page = ouvrirPageMySQL();
    ASSERT_TRUE(page);
    QLineEdit* texte = page->champ(QStringLiteral("ODBCconnexion"));
    cliquer(texte);
    QApplication::clipboard()->setText(montre);
    touche(texte, Qt::Key_A, Qt::ControlModifier);
    touche(texte, Qt::Key_V, Qt::ControlModifier);
    taper(page->champ(QStringLiteral("ODBCpws")), t.password);
    cliquer(page->findChild<LienParametres*>(QStringLiteral("Label22")));
    const QString dit = QStringLiteral("La base MySQL Duranval est désignée comme base par défaut\r\nL'équipe garde ses documents "
                                       "joints dans la base MySQL : ceux de ce poste y seront enregistrés aussi.");
    ASSERT_TRUE(attendre([&] { return messages.contains(dit); }, 20000)) << messages.join(u'|').toStdString();
    pomper(300);
    ASSERT_TRUE(EstFichiersODBC()) << readSetting(keys::ODBCcheminPJ).toStdString();
    // Her MySQL page, looked at again, says so too.
    page = ouvrirPageMySQL();
    ASSERT_TRUE(page);
    EXPECT_TRUE(page->findChild<QRadioButton*>(QStringLiteral("Option1_1"))->isChecked());
    page->window()->close();

    // Her program works on the team's base now, not on the embedded one the journey began on.
    importerCV({QStringLiteral("cv_elodie.docx")}, 1);
    ASSERT_TRUE(attendre([&] { return equipe.scalar(QStringLiteral("select count(*) from CV")).toInt() == 1; }, 30000))
        << messages.join(u'|').toStdString();
    const qint64 soc = equipe.scalar(QStringLiteral("select NumSoc from CV")).toLongLong();
    const QString nom = equipe.scalar(QStringLiteral("select Nom from CV")).toString();
    const QByteArray original = test::readAll(QStringLiteral(ORV_TEST_DATA_DIR "/documents/cv_elodie.docx"));
    ASSERT_EQ(equipe.scalar(QStringLiteral("select Contenu from Documents where NumSoc = ? and NomDocument = 'cv_elodie.docx'"),
                            {soc})
                  .toByteArray(),
              original)
        << "the CV original is not in the base";

    test::PosteDistant b(QStringLiteral("poste-b"));
    ASSERT_TRUE(b.demarrer(test::mysqlConnectionText(pool.name()))) << b.erreur().toStdString();
    b.fermerAccueil();
    ASSERT_TRUE(b.ouvrirCandidat(nom)) << b.erreur().toStdString();
    const auto cvOriginal = b.widget(QStringLiteral("Principale"), QStringLiteral("ToolCV4"), 10000);
    ASSERT_TRUE(cvOriginal) << test::PosteDistant::enfants(b.journal().visible(QStringLiteral("Principale"))).toStdString();
    b.calme();
    b.cliquer(*cvOriginal);
    QStringList ouverts;
    const bool ouvert = attendre([&] { return !(ouverts = b.ouvertures()).isEmpty(); }, 15000);
    b.capture(QStringLiteral("equipe_rejoindre_documents_cv_original"));
    ASSERT_TRUE(ouvert) << "nothing was opened; " << b.repondre(QStringLiteral("OK"), 500).toStdString();
    const QString chemin = QUrl(ouverts.last()).isLocalFile() ? QUrl(ouverts.last()).toLocalFile() : ouverts.last();
    EXPECT_EQ(test::readAll(chemin), original) << chemin.toStdString();
}

INSTANTIATE_TEST_SUITE_P(SQLite, Rejoindre, ::testing::Values(Engine::SQLite), test::engineParamName);

}
