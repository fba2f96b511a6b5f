// The road of a CV through the candidate screen, as a recruiter walks it: a vacancy created
// from "Nouveau poste" and found in the vacancy tree, CVs taken from a mail folder with the
// import assistant's defaults, a CV converted to PDF, and a CV sent without its template.
#include "ParcoursSupport.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/BarreOutilsCV.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/MessageBoxWindow.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/Principale.h"
#include "templates/ui/FormNewModeles.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/FormAO.h"

using namespace orv;

namespace {

// A mail with one attachment, as a mail client files it.
QByteArray courrier(const QString& de, const QString& sujet, const QDateTime& date, const QString& piece,
                    const QByteArray& contenu)
{
    QByteArray m = "From: " + de.toUtf8() + "\r\nTo: recrutement@cabinet.fr\r\nSubject: " + sujet.toUtf8()
                 + "\r\nDate: " + date.toString(Qt::RFC2822Date).toLatin1()
                 + "\r\nMIME-Version: 1.0\r\nContent-Type: multipart/mixed; boundary=\"=_b\"\r\n\r\n"
                   "--=_b\r\nContent-Type: text/plain; charset=UTF-8\r\n\r\nBonjour, voici mon CV.\r\n"
                   "--=_b\r\nContent-Type: application/octet-stream\r\nContent-Disposition: attachment; filename=\""
                 + piece.toUtf8() + "\"\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    const QByteArray b64 = contenu.toBase64();
    for (qsizetype i = 0; i < b64.size(); i += 76)
        m += b64.mid(i, 76) + "\r\n";
    return m + "--=_b--\r\n";
}

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RouteCV : public test::Parcours {
protected:
    FormCV* ecranCandidats()
    {
        if (FormCV* f = fenetreVisible<FormCV>())
            return f;
        cliquer(principale()->icone(5));
        return attendreFenetre<FormCV>();
    }
    // A candidate of the list, clicked: its card shows.
    void cliquerCandidat(FormCV* f, qint64 num)
    {
        KeyedTree* t = f->ListeCV();
        const QString cle = QStringLiteral("s%1").arg(num);
        ASSERT_TRUE(attendre([&] { return t->contains(cle); }, 10000)) << cle.toStdString();
        t->ensureVisible(cle);
        pomper(50);
        cliquer(t->viewport(), Qt::LeftButton, t->centreNoeud(cle));
        pomper(300);
    }
    // The entry of the context menu that the next gesture opens (menus block in exec()).
    static void pendantMenu(const QString& entree)
    {
        auto* minuteur = new QTimer(qApp);
        auto debut = std::make_shared<QElapsedTimer>();
        debut->start();
        minuteur->setInterval(20);
        QObject::connect(minuteur, &QTimer::timeout, [minuteur, debut, entree] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu && menu->isVisible()) {
                minuteur->stop();
                minuteur->deleteLater();
                for (QAction* a : menu->actions())
                    if (a->text() == entree) {
                        cliquer(menu, Qt::LeftButton, menu->actionGeometry(a).center());
                        return;
                    }
                ADD_FAILURE() << "no entry " << entree.toStdString();
                menu->close();
            } else if (debut->elapsed() > 5000) {
                minuteur->stop();
                minuteur->deleteLater();
                ADD_FAILURE() << "no menu came up";
            }
        });
        minuteur->start();
    }

    // The vacancy tree's node whose text holds `texte`, after expanding the whole tree.
    static QTreeWidgetItem* noeud(QTreeWidget* arbre, const QString& texte)
    {
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            (*it)->setExpanded(true);
        for (QTreeWidgetItemIterator it(arbre); *it; ++it)
            if ((*it)->text(0).contains(texte, Qt::CaseInsensitive))
                return *it;
        return nullptr;
    }
};

}

// "Nouveau poste", a title typed, "Sauvegarder": the vacancy stands in the candidate screen's
// vacancy tree at once, counted, without "Réinitialiser".
TEST_P(RouteCV, ANewVacancyShowsInTheTreeAtOnce)
{
    demarrer();
    cliquer(principale()->icone(5));
    CadreAO* cadre = nullptr;
    attendre([&] { return (cadre = fenetreVisible<CadreAO>()) != nullptr; });
    ASSERT_TRUE(cadre);
    pomper(300);
    ASSERT_TRUE(cadre->NouveauPoste());
    cliquer(cadre->NouveauPoste());
    auto* carte = attendreFenetre<FormAO>();
    ASSERT_TRUE(carte);
    remplir(enfant<QLineEdit>(carte, QStringLiteral("Fonction")), QStringLiteral("Chargée de recrutement"));
    reponses = {test::reponse::OK};
    cliquer(widgetTexte(carte, QStringLiteral("Sauvegarder")));
    pomper(300);
    ASSERT_EQ(base().scalar(QStringLiteral("select count(*) from AO where Fonction = ?"),
                            {QStringLiteral("Chargée de recrutement")}).toInt(), 1)
        << messages.join(u'\n').toStdString();

    const QString reference =
        base().scalar(QStringLiteral("select ReferenceAO from AO where Fonction = ?"), {QStringLiteral("Chargée de recrutement")}).toString();
    ASSERT_FALSE(reference.isEmpty());
    QTreeWidgetItem* poste = nullptr;
    EXPECT_TRUE(attendre([&] { return (poste = noeud(cadre->ListeAO_(), u'(' + reference + u')')) != nullptr; }, 2000))
        << "the tree shows " << cadre->ListeAO_()->topLevelItemCount() << " nodes";
    EXPECT_EQ(cadre->NbAO()->text(), QStringLiteral("1 poste"));
    // With a vacancy in the tree the candidate menu's vacancy commands are there.
    for (const char* nom : {"MenuMatchMission", "MenuMissionCV", "MenuProposerMission"}) {
        QAction* a = nullptr;
        for (QAction* x : principale()->findChildren<QAction*>(QString::fromLatin1(nom)))
            a = x;
        ASSERT_TRUE(a) << nom;
        EXPECT_TRUE(a->isEnabled()) << nom;
    }
    capture(principale(), QStringLiteral("nouveau_poste_arbre"));
}

// A plain ~/Maildir (its inbox is the root) holding two applications of yesterday: the
// source "Importer des candidatures depuis MS Outlook", "Suivant" shows the options,
// "Suivant" finds the inbox and names it, "Suivant" reads it. A second pass, after
// "Précédent", reads the folder picked with "Autre..." again, not the inbox.
TEST_P(RouteCV, TheMailFolderSourceTakesTheInboxsCvs)
{
    const QString racine = test::freshFolder(QStringLiteral("Maildir"));
    for (const char* d : {"cur", "new", "tmp", ".Candidatures/cur", ".Candidatures/new", ".Candidatures/tmp"})
        QDir().mkpath(racine + u'/' + QLatin1String(d));
    const QDateTime hier = QDateTime::currentDateTime().addDays(-1);
    int n = 0;
    auto deposer = [&](const QString& dossier, const QString& de, const QString& piece) {
        QFile f(racine + dossier + QStringLiteral("/cur/") + QString::number(++n) + QStringLiteral(".eml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(courrier(de, QStringLiteral("Candidature"), hier, piece,
                         lire(QStringLiteral(ORV_TEST_DATA_DIR "/documents/") + piece)));
        f.close();
        f.setFileTime(hier, QFileDevice::FileModificationTime);
    };
    deposer(QString(), QStringLiteral("Elodie <elodie.delafontaine@exemple.ch>"), QStringLiteral("cv_elodie.docx"));
    deposer(QString(), QStringLiteral("Etienne <etienne.duplessis@exemple.fr>"), QStringLiteral("cv_etienne.odt"));
    deposer(QStringLiteral("/.Candidatures"), QStringLiteral("Marie <mh.duverger@exemple.fr>"), QStringLiteral("cv_marie.rtf"));

    demarrer();
    state().setSetting(QStringLiteral("RacineMaildir"), racine);  // the settings page's mail-store root
    FormCV* ecran = ecranCandidats();
    ASSERT_TRUE(ecran);
    cliquer(widgetTexte(ecran, QStringLiteral("Nouveau(x) CV")));
    auto* assistant = attendreFenetre<FormAssistImport>(3000);
    ASSERT_TRUE(assistant);
    auto* source = enfant<QRadioButton>(assistant, QStringLiteral("SourceCV1"));
    ASSERT_TRUE(source);
    ASSERT_EQ(source->text(), QStringLiteral("Importer des candidatures depuis MS Outlook"));
    cliquer(source);
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));  // the options
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));  // the folder
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(assistant->DossierOutlook()->text(), QStringLiteral("Boîte de réception"));
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));  // the pass
    EXPECT_TRUE(attendre([&] { return messages.contains(QStringLiteral("Intégration terminée")); }, 60000))
        << messages.join(u'|').toStdString();
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from CV")).toInt(), 2);
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from CV where Prenom = ?"), {QStringLiteral("Élodie")}).toInt(), 1);
    capture(assistant, QStringLiteral("import_boite_de_reception"));

    // The sub-folder picked with "Autre...", read by this pass and by the next one.
    cliquer(widgetTexte(assistant, QStringLiteral("Précédent")));
    cliquer(source);
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
    pendantModal([&](QWidget* m) {
        auto* arbre = m->findChild<QTreeWidget*>();
        ASSERT_TRUE(arbre);
        QTreeWidgetItem* cible = noeud(arbre, QStringLiteral("Candidatures"));
        ASSERT_TRUE(cible);
        arbre->scrollToItem(cible);
        cliquer(arbre->viewport(), Qt::LeftButton, arbre->visualItemRect(cible).center());
        cliquer(bouton(m, QStringLiteral("OK")));
    });
    cliquer(bouton(assistant, QStringLiteral("Autre...")));
    EXPECT_EQ(assistant->DossierOutlook()->text(), QStringLiteral("Candidatures"));
    messages.clear();
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
    EXPECT_TRUE(attendre([&] { return messages.contains(QStringLiteral("Intégration terminée")); }, 60000));
    EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from CV")).toInt(), 3);

    deposer(QStringLiteral("/.Candidatures"), QStringLiteral("Elodie <elodie.delafontaine@exemple.ch>"),
            QStringLiteral("cv_elodie.pdf"));
    cliquer(widgetTexte(assistant, QStringLiteral("Précédent")));
    cliquer(source);
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
    messages.clear();
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
    EXPECT_TRUE(attendre([&] { return messages.contains(QStringLiteral("Intégration terminée")); }, 60000));
    EXPECT_EQ(assistant->DossierOutlook()->text(), QStringLiteral("Candidatures"));
    // The picked folder's new mail was read: one more result line, no inbox mail met again.
    QStringList lignes;
    for (int i = 0; i < assistant->Resultat()->count(); ++i)
        lignes << assistant->Resultat()->item(i)->text();
    EXPECT_TRUE(lignes.join(u'\n').contains(QStringLiteral("cv_elodie.pdf"))) << lignes.join(u'\n').toStdString();
    EXPECT_FALSE(lignes.join(u'\n').contains(QStringLiteral("cv_etienne.odt"))) << lignes.join(u'\n').toStdString();
}

// "Envoyer son CV" on a base without the template "Prospect - Proposition de CV", the
// program's own message window answered "Non": the compose window comes up addressed to the
// candidate's records, with the CV as its attachment and a subject naming the candidate.
TEST_P(RouteCV, SendingTheCvWithoutItsTemplateGivesAComposeWindowWithTheCv)
{
    demarrer();
    ASSERT_TRUE(importerCV({QStringLiteral("cv_elodie.docx")}, 1)) << messages.join(u'|').toStdString();
    ASSERT_EQ(base().scalar(QStringLiteral("select count(*) from Modeles where NomModele = ?"),
                            {QStringLiteral("Prospect - Proposition de CV")}).toInt(), 0);
    const qint64 num = base().scalar(QStringLiteral("select Num from CV")).toLongLong();
    const QString numSoc = base().scalar(QStringLiteral("select NumSoc from CV")).toString();
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    cliquerCandidat(f, num);

    installMessageBoxWindow();  // the window a user answers, not the test's queue
    QString question;
    // The message window runs its own event loop: it is answered once it shows.
    auto* guet = new QTimer(qApp);
    guet->setInterval(20);
    QObject::connect(guet, &QTimer::timeout, [guet, &question] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* boite = qobject_cast<MessageBoxWindow*>(top);
            if (!boite || !boite->isVisible() || !boite->boutonNon()->isVisible())
                continue;
            guet->stop();
            guet->deleteLater();
            for (QLabel* l : boite->findChildren<QLabel*>())
                if (l->text().contains(QStringLiteral("n'existe pas")))
                    question = l->text();
            cliquer(boite->boutonNon()->caption());
            return;
        }
    });
    guet->start();
    pendantMenu(QStringLiteral("Envoyer son CV"));
    KeyedTree* t = f->ListeCV();
    cliquer(t->viewport(), Qt::RightButton, t->centreNoeud(QStringLiteral("s%1").arg(num)));
    pomper(500);
    EXPECT_EQ(question, QStringLiteral("Le modèle Prospect - Proposition de CV n'existe pas. Souhaitez vous le créer maintenant ?"));

    auto* w = attendreFenetre<FormEnvoiMail2>();
    ASSERT_TRUE(w);
    QStringList pieces;
    attendre([&] {
        pieces.clear();
        for (int i = 0; i < w->WebBrowser1->count(); ++i)
            pieces << w->WebBrowser1->item(i)->text();
        return !pieces.isEmpty();
    }, 3000);
    EXPECT_EQ(pieces, QStringList{QStringLiteral("cv_elodie.docx")});
    EXPECT_EQ(w->NumCV->text(), QString::number(num));
    EXPECT_EQ(w->NumSoc->text(), numSoc);
    EXPECT_FALSE(w->Sujet->text().isEmpty());
    EXPECT_TRUE(w->Sujet->text().contains(QStringLiteral("Élodie"))) << w->Sujet->text().toStdString();
    capture(w, QStringLiteral("envoyer_cv_sans_modele"));
}

// A CV with its sections and an emoji, "Convertir en PDF" from the view's layout menu, then
// "Associer en PJ" in the document window: the PDF written in the candidate's folder holds
// every section heading at one margin and the emoji, and the footer names the file.
TEST_P(RouteCV, ConvertingTheCvToPdfKeepsItsSectionsAtOneMargin)
{
    const QString dossier = test::freshFolder(QStringLiteral("cv_source"));
    {
        QFile f(QDir(dossier).filePath(QStringLiteral("cv_morel.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(
                    "Paul MOREL\r\nComptable confirmé\r\n8 place Bellecour\r\n69002 Lyon\r\n"
                    "📞 06 01 02 03 04\r\npaul.morel@exemple.fr\r\n\r\n"
                    "EXPÉRIENCE PROFESSIONNELLE\r\n"
                    "2016 - 2024 : Comptable au cabinet Sorel, Lyon, portefeuille de quarante clients.\r\n"
                    "2011 - 2016 : Aide-comptable chez Arnaud et Fils, Mâcon, saisie et rapprochements.\r\n"
                    "FORMATION\r\n"
                    "2011 : Diplôme de comptabilité et de gestion, lycée Ampère, Lyon.\r\n"
                    "LANGUES\r\n"
                    "Anglais courant, espagnol scolaire.\r\n"
                    "CENTRES D'INTÉRÊT\r\n"
                    "Randonnée, chorale ♫, trésorier d'une association de quartier.\r\n")
                    .toUtf8());
    }
    demarrer();
    {
        FormCV* f = ecranCandidats();
        ASSERT_TRUE(f);
        cliquer(widgetTexte(f, QStringLiteral("Nouveau(x) CV")));
        auto* assistant = attendreFenetre<FormAssistImport>(3000);
        ASSERT_TRUE(assistant);
        pendantModal([&](QWidget* m) {
            auto* nomFichier = m->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            ASSERT_TRUE(nomFichier) << "not the file dialog";
            remplir(nomFichier, QDir(dossier).filePath(QStringLiteral("cv_morel.txt")));
            touche(nomFichier, Qt::Key_Return);
        });
        cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
        ASSERT_TRUE(attendre([&] { return base().scalar(QStringLiteral("select count(*) from CV")).toInt() == 1; }, 30000))
            << messages.join(u'|').toStdString();
        pomper(500);
        assistant->close();
    }
    const qint64 num = base().scalar(QStringLiteral("select Num from CV")).toLongLong();
    const QString numSoc = base().scalar(QStringLiteral("select NumSoc from CV")).toString();
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    cliquerCandidat(f, num);
    capture(principale(), QStringLiteral("carte_candidat"));
    ActionsCarteCV* actions = actionsCarteCV();
    ASSERT_TRUE(actions);
    pendantMenu(QStringLiteral("Convertir en PDF"));
    cliquer(actions->barre()->ToolCV(6));
    auto* editeur = attendreFenetre<FormNewModeles>();
    ASSERT_TRUE(editeur);
    pomper(500);
    EXPECT_TRUE(editeur->gestion().tx().text().contains(QStringLiteral("📞"))) << "the document window lost the emoji";
    capture(editeur, QStringLiteral("cv_document_pdf"));
    messages.clear();
    cliquer(bouton(editeur, QStringLiteral("Associer en PJ")));
    pomper(500);

    // The footer says which file was written: in the candidate's folder, or with a MySQL base
    // in the user's documents folder.
    auto* pied = enfant<QLineEdit>(principale()->basDePage(), QStringLiteral("InfoSysteme"));
    ASSERT_TRUE(pied);
    const QString annonce = QStringLiteral("Fichier enregistré : ");
    ASSERT_TRUE(pied->text().startsWith(annonce)) << pied->text().toStdString() << " " << messages.join(u'|').toStdString();
    const QString pdf = QDir::fromNativeSeparators(pied->text().mid(annonce.size()));
    ASSERT_TRUE(QFileInfo(pdf).isFile()) << pdf.toStdString();
    EXPECT_TRUE(pdf.endsWith(QStringLiteral(".pdf")));
    const QString dossierAttendu = GetParam() == Engine::MySQL
                                       ? QDir::home().filePath(QStringLiteral("Documents"))
                                       : QDir(donnees()).filePath(QStringLiteral("PJ/S") + numSoc.trimmed());
    EXPECT_EQ(QFileInfo(pdf).absolutePath(), QFileInfo(dossierAttendu).absoluteFilePath());
    if (const QString captures = qEnvironmentVariable("ORV_SCREENSHOT_DIR"); !captures.isEmpty())
        QFile::copy(pdf, QDir(captures).filePath(QStringLiteral("cv_converti.pdf")));

    QProcess texte;
    texte.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"),
                                              pdf, QStringLiteral("-")});
    ASSERT_TRUE(texte.waitForFinished(20000));
    const QStringList lignes = QString::fromUtf8(texte.readAllStandardOutput()).split(u'\n');
    const auto marge = [&](const QString& titre) {
        for (const QString& l : lignes)
            if (l.contains(titre))
                return int(l.indexOf(titre));
        return -1;
    };
    // Headings and the dates of the periods at the left margin, the periods' texts in one
    // column beside them: no section nested further right than the one before.
    const int gauche = marge(QStringLiteral("EXPÉRIENCE PROFESSIONNELLE"));
    ASSERT_GE(gauche, 0) << lignes.join(u'\n').toStdString();
    for (const char* titre : {"FORMATION", "LANGUES", "CENTRES D'INTÉRÊT", "2016 - 2024", "2011 - 2016"})
        EXPECT_EQ(marge(QString::fromUtf8(titre)), gauche) << titre << "\n" << lignes.join(u'\n').toStdString();
    const int colonne = marge(QStringLiteral("Comptable au cabinet"));
    for (const char* texte : {"Aide-comptable", "Anglais courant", "Randonnée"})
        EXPECT_EQ(marge(QString::fromUtf8(texte)), colonne) << texte;
    // A symbol that a font of the machine draws is in the PDF's text.
    EXPECT_TRUE(lignes.join(u'\n').contains(QStringLiteral("chorale ♫"))) << lignes.join(u'\n').toStdString();
}

// A file the intake set aside as neither a CV nor a letter, shown under "Non intégrés" by the
// filter "Dernières candidatures reçues" and forced from its node's menu: the candidate comes
// out with the file in its folder and named in its row, and the tree shows the candidate in
// the file's place.
TEST_P(RouteCV, ForcingASetAsideFileMakesTheCandidateWithItsFileAndTheTreeShowsIt)
{
    const QString dossier = test::freshFolder(QStringLiteral("cv_source"));
    {
        QFile f(QDir(dossier).filePath(QStringLiteral("dubois.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("Claire DUBOIS · 4 rue Pascal · 63000 Clermont-Ferrand · 07 12 98 76 54\r\n"
                               "Accueil du public, courrier, agendas des élus à la mairie de Chamalières.\r\n")
                    .toUtf8());
    }
    demarrer();
    FormCV* f = ecranCandidats();
    ASSERT_TRUE(f);
    cliquer(widgetTexte(f, QStringLiteral("Nouveau(x) CV")));
    auto* assistant = attendreFenetre<FormAssistImport>(3000);
    ASSERT_TRUE(assistant);
    pendantModal([&](QWidget* m) {
        auto* nomFichier = m->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(nomFichier) << "not the file dialog";
        remplir(nomFichier, QDir(dossier).filePath(QStringLiteral("dubois.txt")));
        touche(nomFichier, Qt::Key_Return);
    });
    cliquer(widgetTexte(assistant, QStringLiteral("Suivant")));
    ASSERT_TRUE(attendre([&] { return messages.contains(QStringLiteral("Intégration terminée")); }, 30000))
        << messages.join(u'|').toStdString();
    pomper(300);
    assistant->close();
    ASSERT_EQ(base().scalar(QStringLiteral("select count(*) from CV")).toInt(), 0);

    pendantMenu(QStringLiteral("Dernières candidatures reçues"));
    cliquer(enfant<QWidget>(f, QStringLiteral("BoutonOrv3")));
    KeyedTree* t = f->ListeCV();
    QString cle;
    ASSERT_TRUE(attendre([&] {
        for (int i = 1; i <= t->count(); ++i)
            if (t->text(t->keyAt(i)) == QStringLiteral("(NCV)dubois.txt"))
                cle = t->keyAt(i);
        return !cle.isEmpty();
    }, 5000));
    capture(principale(), QStringLiteral("fichier_non_integre"));
    messages.clear();
    pendantMenu(QStringLiteral("Forcer la création"));
    cliquer(t->viewport(), Qt::RightButton, t->centreNoeud(cle));
    ASSERT_TRUE(attendre([&] { return messages.contains(QStringLiteral("Créé")); }, 30000))
        << messages.join(u'|').toStdString();
    pomper(300);

    const qint64 num = base().scalar(QStringLiteral("select Num from CV where Nom = 'DUBOIS'")).toLongLong();
    ASSERT_GT(num, 0);
    EXPECT_EQ(base().scalar(QStringLiteral("select NomFichier from CV where Num = ?"), {num}).toString(),
              QStringLiteral("(NCV)dubois.txt"));
    const qint64 soc = base().scalar(QStringLiteral("select NumSoc from CV where Num = ?"), {num}).toLongLong();
    if (GetParam() == Engine::SQLite) {
        EXPECT_TRUE(QFile::exists(donnees() + QStringLiteral("/PJ/S%1/(NCV)dubois.txt").arg(soc)));
    }
    EXPECT_TRUE(t->contains(QStringLiteral("s%1").arg(num)));
    EXPECT_FALSE(t->contains(cle));
    capture(principale(), QStringLiteral("creation_forcee"));
}

ORV_BOTH_ENGINES(RouteCV);
