// A recruiter's week, the paper side: a letter to a contact from the business card, a letter
// campaign on a printer that does not answer and then on one that writes PDF, and a quote
// turned into an invoice and printed with its lines and number. Mouse and keys only; the
// rows the journeys start from (companies, contacts, templates) are set up in the base first.
#include "ParcoursSupport.h"
#include "WindowInput.h"
#include "RecepteurSmtp.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinterInfo>
#include <QWindow>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsRectItem>
#include <QGraphicsScene>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTextCursor>
#include <QImage>
#include <QStandardPaths>
#include <QToolButton>
#include <unistd.h>
#include <QTreeWidgetItemIterator>

#include "campaigns/CampagneAffichee.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/LettresCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "campaigns/ui/FormEnvoiCourrier.h"
#include "campaigns/ui/FormMailing.h"
#include "mail/ui/FormMessagerie.h"
#include "platform/Paths.h"
#include "platform/TextControl.h"
#include "platform/ui/HtmlView.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Shell.h"
#include "templates/ModelesManager.h"
#include "templates/TablesModeles.h"
#include "companies/ui/CadreFinance.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PanneauSocietes.h"
#include "platform/MimeMessage.h"
#include "platform/TextControl.h"
#include "platform/ui/TextControlView.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "reports/ui/FormDetailFinance.h"
#include "reports/ui/FormStats.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Montant.h"
#include "shared/PagePrinter.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/FormBasDePage.h"
#include "shell/ui/Principale.h"
#include "templates/GestionModeles.h"
#include "templates/ui/FormNewModeles.h"
#include "campaigns/NomsFenetres.h"

using namespace orv;

namespace {

QString sortieOutil(const QString& programme, const QStringList& arguments)
{
    QProcess p;
    p.start(programme, arguments);
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

int pagesPdf(const QString& pdf)
{
    const QString info = sortieOutil(QStringLiteral("pdfinfo"), {pdf});
    for (const QString& ligne : info.split(QLatin1Char('\n')))
        if (ligne.startsWith(QLatin1String("Pages:")))
            return ligne.mid(6).trimmed().toInt();
    return -1;
}

class Courriers : public test::Parcours {
protected:
    void TearDown() override
    {
        if (imprimanteChangee_)
            installPagePrinter(std::move(precedente_));
        imprimanteChangee_ = false;
        // A printer that printed holds its page's browser view: a fresh one takes its place
        // while the application still lives.
        if (imprimanteDuProgrammeUtilisee_)
            reports::installBrowserPagePrinter();
        Parcours::TearDown();
    }

    // The printer the program prints through from now on (the program's own comes back at the end).
    template <class P>
    P* brancherImprimante(std::unique_ptr<P> p)
    {
        P* brute = p.get();
        std::unique_ptr<PagePrinter> ancienne = installPagePrinter(std::move(p));
        if (!imprimanteChangee_)
            precedente_ = std::move(ancienne);
        imprimanteChangee_ = true;
        // The browser engine's first page takes its start-up.
        const QString page = test::freshFolder(QStringLiteral("chauffe")) + QStringLiteral("/p.html");
        QFile f(page);
        if (f.open(QIODevice::WriteOnly)) {
            f.write("<html>x</html>");
            f.close();
        }
        EXPECT_TRUE(pagePrinter().load(page, 60000));
        return brute;
    }

    qint32 societe(const QString& nom, const QString& categorie)
    {
        Database b = base();
        EXPECT_TRUE(b.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville, Proprietaire) "
                                             "values (?, ?, '2 place Bellecour', '69002', 'Lyon', '')"),
                              {nom, categorie}));
        return b.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    }
    qint32 contact(qint32 soc, const QString& prenom, const QString& nom, const QString& email = QString())
    {
        Database b = base();
        EXPECT_TRUE(b.execute(QStringLiteral("insert into Contacts (NumSoc, Prenom, Nom, Fonction, Email) values (?, ?, ?, 'Gérant', ?)"),
                              {soc, prenom, nom, email}));
        return b.scalar(QStringLiteral("select max(Num) from Contacts")).toInt();
    }
    void modele(const QString& nom, const QString& type, const QString& contenu)
    {
        EXPECT_TRUE(base().execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                                  "values (?, ?, '', ?, ?)"),
                                   {nom, type, contenu, state().Utilisateur}));
    }
    int compte(const QString& sql) { return base().scalar(sql).toInt(); }

    // The company screen on `soc`: its icon, then its node in the list.
    FormProspect* montrerSociete(qint32 soc)
    {
        cliquer(principale()->icone(0));
        FormProspect* fp = nullptr;
        attendre([&] { return (fp = formProspect()) && fp->isVisible(); });
        if (!fp)
            return nullptr;
        KeyedTree* arbre = fp->panneau()->arbre();
        const QString cle = QStringLiteral("s") + QString::number(soc);
        // The companies set up after the start: the list's "Actualiser" shows them.
        cliquer(enfant<QPushButton>(fp, QStringLiteral("Image3")));
        attendre([&] { return arbre->topLevelItemCount() > 0; });
        // Each group opened as the user does: selected, then the right arrow.
        for (int i = 0; i < arbre->topLevelItemCount(); ++i) {
            QTreeWidgetItem* groupe = arbre->topLevelItem(i);
            if (groupe->isExpanded())
                continue;
            cliquer(arbre->viewport(), Qt::LeftButton, input::pointDeLigne(arbre->viewport(), arbre->visualItemRect(groupe)));
            touche(arbre, Qt::Key_Right);
        }
        attendre([&] { return arbre->contains(cle); });
        if (!arbre->contains(cle))
            return fp;
        arbre->ensureVisible(cle);
        cliquer(arbre->viewport(), Qt::LeftButton, arbre->centreNoeud(cle));
        attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(soc); });
        return fp;
    }
    // The company card's finance page of `soc`, then "Nouveau": the finance window, empty.
    reports::FormDetailFinance* nouveauDocument(qint32 soc, CadreFinance** cadreOuvert = nullptr)
    {
        FormProspect* fp = montrerSociete(soc);
        if (!fp)
            return nullptr;
        cliquerCentre(enfant<BoutonOrv>(fp, QStringLiteral("BoutonFinance")));
        CadreFinance* cadre = nullptr;
        if (!attendre([&] { return (cadre = cadreFinance()) && cadre->isVisible(); }))
            return nullptr;
        if (cadreOuvert)
            *cadreOuvert = cadre;
        cliquer(cadre->nouvelElement());
        reports::FormDetailFinance* f = nullptr;
        attendre([&] { return (f = reports::FormDetailFinance::instance()) && f->isVisible(); });
        return f;
    }
    // The lines of a finance document typed box by box as a person does, each article first
    // so the window fills the line's defaults before its numbers are typed over them.
    struct LigneTapee {
        const char *article, *quantite, *prix, *taux;
    };
    static void taperLignes(reports::FormDetailFinance* f, const std::vector<LigneTapee>& lignes)
    {
        for (size_t i = 0; i < lignes.size(); ++i) {
            const QString n = QString::number(i + 1);
            remplir(f->champ(QStringLiteral("Article") + n), QString::fromUtf8(lignes[i].article));
            ASSERT_TRUE(attendre([&] { return !f->texte(QStringLiteral("Quantite") + n).isEmpty(); }, 3000));
            remplir(f->champ(QStringLiteral("Quantite") + n), QString::fromUtf8(lignes[i].quantite));
            remplir(f->champ(QStringLiteral("Montant") + n), QString::fromUtf8(lignes[i].prix));
            remplir(f->champ(QStringLiteral("TVA") + n), QString::fromUtf8(lignes[i].taux));
        }
    }
    // The campaigns screen, a new campaign of picture `genre` (0 e-mail, 2 letter), the group
    // ticked and the template picked; null when the screen does not come.
    campagnes::FormMailing* campagne(int genre, const QString& groupe, const QString& nomModele)
    {
        cliquer(principale()->icone(2));
        campagnes::FormMailing* f = nullptr;
        if (!attendre([&] { return (f = campagnes::formMailing()) && f->isVisible(); }))
            return nullptr;
        cliquerCentre(f->imageMenu(genre));
        KeyedTree* liste = f->liste();
        EXPECT_TRUE(attendre([&] { return liste->contains(groupe); }));
        cliquer(liste->viewport(), Qt::LeftButton, liste->centreNoeud(groupe));
        touche(liste, Qt::Key_Space);
        cliquerItem(f->Modele(), nomModele);
        return f;
    }
    // A click where the user aims: on whatever part of `w` lies under its centre.
    static void cliquerCentre(QWidget* w)
    {
        ASSERT_TRUE(w);
        const QPoint centre = w->rect().center();
        QWidget* cible = w->childAt(centre);
        if (!cible)
            cible = w;
        cliquer(cible, Qt::LeftButton, cible->mapFrom(w, centre));
    }
    static void cliquerItem(QListWidget* l, const QString& texte)
    {
        const QList<QListWidgetItem*> items = l->findItems(texte, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1) << texte.toStdString();
        l->scrollToItem(items[0]);
        cliquer(l->viewport(), Qt::LeftButton, input::pointDeLigne(l->viewport(), l->visualItemRect(items[0])));
    }
    // Chooses the entry `texte` of the pop-up menu that the next gesture opens.
    // Ten seconds of tries at least: with several tests a core, a menu can take seconds to come up.
    static void choisirDansMenu(const QString& texte, int essais = 1000)
    {
        QTimer::singleShot(10, [texte, essais] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QAction* cible = nullptr;
            if (menu)
                for (QAction* a : menu->actions())
                    if (a->text() == texte && a->isVisible() && a->isEnabled())
                        cible = a;
            if (!cible) {
                if (essais > 0)
                    choisirDansMenu(texte, essais - 1);
                else if (menu)
                    menu->close();
                return;
            }
            input::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(cible).center());
        });
    }

    // The program's own printer again (after brancherImprimante): the browser's preview and
    // Qt's print dialogs, on this machine without a printer.
    void rendreImprimanteDuProgramme()
    {
        if (imprimanteChangee_)
            installPagePrinter(std::move(precedente_));
        imprimanteChangee_ = false;
        imprimanteDuProgrammeUtilisee_ = true;
    }

    // Runs `agir` on the modal dialog of type D once it is up and shown on the screen (a
    // dialog opened from another one comes while the first is still modal).
    template <class D>
    static void pendantDialogue(std::function<void(D*)> agir, int ms = 20000)
    {
        auto* minuteur = new QTimer(qApp);
        auto debut = std::make_shared<QElapsedTimer>();
        debut->start();
        minuteur->setInterval(20);
        QObject::connect(minuteur, &QTimer::timeout, [minuteur, debut, agir = std::move(agir), ms] {
            auto* d = qobject_cast<D*>(QApplication::activeModalWidget());
            if (d && d->isVisible() && d->windowHandle() && d->windowHandle()->isExposed()) {
                minuteur->stop();
                minuteur->deleteLater();
                agir(d);
            } else if (debut->elapsed() > ms) {
                minuteur->stop();
                minuteur->deleteLater();
                ADD_FAILURE() << "the dialog did not come up";
            }
        });
        minuteur->start();
    }

    // In Qt's print dialog: its PDF output ("Imprimer dans un fichier (PDF)", the one entry
    // without a printer), the file typed when one is given, then "Imprimer". `propose`
    // receives the file the dialog offered.
    static void imprimerDansUnFichier(QPrintDialog* d, const QString& fichier, QString* propose = nullptr,
                                      const QString& photo = QString())
    {
        auto* imprimantes = d->findChild<QComboBox*>(QStringLiteral("printers"));
        auto* nom = d->findChild<QLineEdit*>(QStringLiteral("filename"));
        ASSERT_TRUE(imprimantes && nom);
        EXPECT_EQ(imprimantes->itemText(imprimantes->count() - 1), QStringLiteral("Imprimer dans un fichier (PDF)"));
        if (imprimantes->currentIndex() != imprimantes->count() - 1) {
            cliquer(imprimantes);
            touche(imprimantes, Qt::Key_End);
        }
        if (propose)
            *propose = nom->text();
        if (!fichier.isEmpty())
            remplir(nom, fichier);
        if (!photo.isEmpty())
            capture(d, photo);
        auto* boutons = d->findChild<QDialogButtonBox*>();
        ASSERT_TRUE(boutons && boutons->button(QDialogButtonBox::Ok));
        cliquer(boutons->button(QDialogButtonBox::Ok));
    }

    // The mailbox's folder "Courriers imprimés", as its list shows it (the mailbox lists
    // only with the user's own address set).
    QString courriersImprimes()
    {
        state().setSetting(QStringLiteral("MonEmail"), QStringLiteral("moi@cabinet-martin.fr"));
        QWidget* pied = principale()->basDePage();
        QWidget* bouton = nullptr;
        for (QWidget* w : pied->findChildren<QWidget*>())
            if (w->isVisible() && w->toolTip() == QStringLiteral("Messagerie"))
                bouton = w;
        if (!bouton)
            return QStringLiteral("(pas de bouton Messagerie)");
        cliquer(bouton);
        FormMessagerie* boite = nullptr;
        if (!attendre([&] { return (boite = FormMessagerie::instance()) && boite->isVisible(); }))
            return QStringLiteral("(pas de messagerie)");
        const int avant = boite->constructions();
        cliquer(boite->libDossier(8));
        attendre([&] { return boite->constructions() > avant; });
        boite->listeMails()->waitForLoad(20000);
        const QString texte = boite->listeMails()->waitForText();
        capture(boite, QStringLiteral("courriers_imprimes"));
        boite->close();
        return texte;
    }
    FormNewModeles* lettreDepuisLaCarte(qint32 soc);

    bool imprimanteChangee_ = false;
    bool imprimanteDuProgrammeUtilisee_ = false;
    std::unique_ptr<PagePrinter> precedente_;
};

// The old program recorded the letters as sent whatever the printer did: "Démarrer" on a
// campaign never saved was refused ("Vous devez d'abord enregistrer la campagne"), and once
// saved its events stood in every follow-up although nothing was printed, without a word.
TEST_P(Courriers, LetterCampaignOnAPrinterThatDoesNotAnswerThenOnOneThatWritesPdf)
{
    demarrer();
    const qint32 sud = societe(QStringLiteral("Cabinet Sud"), QStringLiteral("PROSPECTS"));
    contact(sud, QStringLiteral("Anne"), QStringLiteral("Roux"));
    contact(sud, QStringLiteral("Bob"), QStringLiteral("Lenoir"));
    modele(QStringLiteral("Lettre de rentrée"), QStringLiteral("1"),
           QStringLiteral("<HTML><body><p>Madame, Monsieur #nom#,</p><p>Notre cabinet rouvre.</p></body></HTML>"));
    auto* refus = brancherImprimante(std::make_unique<reports::RefusingPagePrinter>());

    cliquer(principale()->icone(2));
    campagnes::FormMailing* f = nullptr;
    ASSERT_TRUE(attendre([&] { return (f = campagnes::formMailing()) && f->isVisible(); }));
    cliquerCentre(f->imageMenu(2));  // a letter campaign
    ASSERT_EQ(f->champ(QStringLiteral("TypeCampagne"))->text(), QStringLiteral("Courrier"));
    KeyedTree* liste = f->liste();
    ASSERT_TRUE(attendre([&] { return liste->contains(QStringLiteral("PROSPECTS")); }));
    cliquer(liste->viewport(), Qt::LeftButton, liste->centreNoeud(QStringLiteral("PROSPECTS")));
    touche(liste, Qt::Key_Space);
    ASSERT_EQ(f->champ(QStringLiteral("NbDestinataires"))->text(), QStringLiteral("2"));
    cliquerItem(f->Modele(), QStringLiteral("Lettre de rentrée"));
    const QString etat = f->champ(QStringLiteral("EtatCampagne"))->text();

    messages.clear();
    cliquerCentre(f->ImageStart());
    ASSERT_TRUE(attendre([&] { return messages.contains(campagnes::MessageImprimanteMuette); }))
        << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(refus->refusals, 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Campagnes")), 0);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = %1").arg(sud)), 0)
        << "nothing printed, nothing in the company's follow-up";
    EXPECT_EQ(f->champ(QStringLiteral("EtatCampagne"))->text(), etat);
    capture(principale(), QStringLiteral("campagne_courrier_refusee"));

    // The same letters on a printer that writes PDF: one page per recipient, then the events.
    auto* pdf = brancherImprimante(std::make_unique<reports::PdfPagePrinter>(test::freshFolder(QStringLiteral("lettres"))));
    messages.clear();
    cliquerCentre(f->ImageStart());
    ASSERT_TRUE(attendre([&] { return !pdf->pdfFiles.isEmpty(); }, 30000));
    EXPECT_FALSE(messages.contains(campagnes::MessageImprimanteMuette));
    EXPECT_EQ(pagesPdf(pdf->pdfFiles.first()), 2);
    const QString texte = sortieOutil(QStringLiteral("pdftotext"), {pdf->pdfFiles.first(), QStringLiteral("-")});
    EXPECT_TRUE(texte.contains(QStringLiteral("Roux")) && texte.contains(QStringLiteral("Lenoir"))) << texte.toStdString();
    ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Campagnes")) == 1; }));
    EXPECT_EQ(compte(QStringLiteral("select NbRealise from Campagnes")), 2);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = %1").arg(sud)), 2);
    EXPECT_FALSE(f->champ(QStringLiteral("NumCampagne"))->text().isEmpty());
    capture(principale(), QStringLiteral("campagne_courrier_imprimee"));
}

// Names and streets as a person writes them on printed letters: the old program merged a
// stored "de La Fontaine" as "Marie-Hélène De La Fontaine", gave "Impasse Des Écoles" and
// "Place de l'Hôtel-De-Ville", and the saved campaign's lines read "N Diaye-Roué" and
// "rue de l Église".
TEST_P(Courriers, ALetterCampaignWritesNamesAndStreetsAsAPersonDoes)
{
    demarrer();
    Database b = base();
    ASSERT_TRUE(b.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, Adresse2, CP, Ville, "
                                         "Proprietaire) values ('Cabinet Ouest', 'PROSPECTS', 'IMPASSE DES ÉCOLES', "
                                         "'place de l''hôtel-de-ville', '35000', 'RENNES', '')")));
    const qint32 ouest = b.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    contact(ouest, QStringLiteral("Marie-Hélène"), QStringLiteral("de La Fontaine"));
    contact(ouest, QStringLiteral("Bob"), QStringLiteral("N'Diaye-Roué"));
    modele(QStringLiteral("Lettre adresse"), QStringLiteral("1"),
           QStringLiteral("<HTML><body><p>#prenom# #nom#</p><p>#adresse1#</p><p>#adresse2#</p><p>#cp# #ville#</p>"
                          "<p>Madame, Monsieur #nom#,</p></body></HTML>"));
    auto* pdf = brancherImprimante(std::make_unique<reports::PdfPagePrinter>(test::freshFolder(QStringLiteral("lettres"))));

    campagnes::FormMailing* f = campagne(2, QStringLiteral("PROSPECTS"), QStringLiteral("Lettre adresse"));  // a letter campaign
    ASSERT_TRUE(f);
    cliquerCentre(f->ImageSave());
    ASSERT_TRUE(attendre([&] { return !f->champ(QStringLiteral("NumCampagne"))->text().isEmpty(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    // The saved campaign's tree: its lines as the names and streets are written.
    KeyedTree* liste = f->liste();
    QStringList lignes;
    for (int i = 1; i <= liste->count(); ++i)
        lignes << liste->text(liste->keyAt(i));
    EXPECT_TRUE(lignes.join(u'\n').contains(QStringLiteral("Bob N'Diaye-Roué, Gérant (IMPASSE DES ÉCOLES - place de l'hôtel-de-ville")))
        << lignes.join(u'\n').toStdString();
    capture(principale(), QStringLiteral("campagne_noms_adresses"));

    messages.clear();
    cliquerCentre(f->ImageStart());
    ASSERT_TRUE(attendre([&] { return !pdf->pdfFiles.isEmpty(); }, 30000)) << messages.join(QStringLiteral(" | ")).toStdString();
    const QString texte = sortieOutil(QStringLiteral("pdftotext"), {pdf->pdfFiles.first(), QStringLiteral("-")});
    for (const char* attendu : {"Marie-Hélène de La Fontaine", "Madame, Monsieur de La Fontaine,", "Bob N'Diaye-Roué",
                                "Impasse des Écoles", "Place de l'Hôtel-de-Ville", "35000 RENNES"})
        EXPECT_TRUE(texte.contains(QString::fromUtf8(attendu))) << attendu << " in " << texte.toStdString();
}

// The letter window on a laptop without a printer. The old program logged "Impression courrier
// postal" and listed the letter under "Courriers imprimés" whatever the printer did; now a
// printer that does not answer is told and nothing is noted, and Qt's PDF output of the print
// dialog gives the letter as a PDF file of one page, named, and then noted.
TEST_P(Courriers, TheLetterWindowWithoutAPrinterNotesNothingThenWritesAPdf1366)
{
    demarrer();
    chargerTraductionsQt();
    const qint32 martin = societe(QStringLiteral("Cabinet Martin"), QStringLiteral("CLIENTS"));
    contact(martin, QStringLiteral("Claire"), QStringLiteral("Martin"));
    modele(QStringLiteral("Lettre de relance"), QStringLiteral("1"),
           QStringLiteral("<html><body><p>Société #raisonsociale#</p><p>Nous revenons vers vous.</p></body></html>"));
    auto* refus = brancherImprimante(std::make_unique<reports::RefusingPagePrinter>());
    ASSERT_TRUE(montrerSociete(martin));
    ASSERT_TRUE(ouvrirFenetre(fenetre::EnvoiCourrier));
    auto* f = attendreFenetre<campagnes::FormEnvoiCourrier>();
    ASSERT_TRUE(f);
    cliquerItem(f->ListeModeles(), QStringLiteral("Lettre de relance"));
    ASSERT_TRUE(f->HTMLED()->waitForLoad(30000));
    pomper(300);
    capture(f, QStringLiteral("courrier_postal_1366"));
    const QString notes = QStringLiteral("select count(*) from Evenements where NumSoc = %1 and Detail like '%%courrier postal%%'").arg(martin);

    messages.clear();
    cliquer(f->Imprimer());
    ASSERT_TRUE(attendre([&] { return messages.contains(MessageImprimanteAbsente); }, 15000))
        << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(refus->refusals, 1);
    EXPECT_EQ(compte(notes), 0);
    const QString avant = courriersImprimes();
    EXPECT_FALSE(avant.contains(QStringLiteral("Courrier postal"))) << avant.toStdString();

    // The program's own printer: the browser's preview, then Qt's print dialog.
    rendreImprimanteDuProgramme();
    const QString fichier = test::freshFolder(QStringLiteral("courriers")) + QStringLiteral("/Relance Cabinet Martin.pdf");
    messages.clear();
    pendantDialogue<QPrintPreviewDialog>([fichier](QPrintPreviewDialog* apercu) {
        capture(apercu, QStringLiteral("courrier_apercu_1366"));
        pendantDialogue<QPrintDialog>([fichier](QPrintDialog* d) {
            imprimerDansUnFichier(d, fichier, nullptr, QStringLiteral("courrier_dialogue_pdf_1366"));
        });
        QToolButton* imprimer = nullptr;
        for (QToolButton* b : apercu->findChildren<QToolButton*>())
            if (b->defaultAction() && b->defaultAction()->text() == QCoreApplication::translate("QPrintPreviewDialog", "Print"))
                imprimer = b;
        ASSERT_TRUE(imprimer);
        cliquer(imprimer);
    });
    cliquer(f->Imprimer());
    ASSERT_TRUE(attendre([&] { return messages.contains(messagePdfEcrit(fichier)); }, 30000))
        << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(pagesPdf(fichier), 1);
    EXPECT_TRUE(sortieOutil(QStringLiteral("pdftotext"), {fichier, QStringLiteral("-")}).contains(QStringLiteral("Société Cabinet Martin")));
    auto* pied = enfant<QLineEdit>(principale()->basDePage(), QStringLiteral("InfoSysteme"));
    ASSERT_TRUE(pied);
    EXPECT_EQ(pied->text(), messagePdfEcrit(fichier));
    EXPECT_EQ(compte(notes), 1);
    const QString apres = courriersImprimes();
    EXPECT_TRUE(apres.contains(QStringLiteral("Courrier postal"))) << apres.toStdString();
}

// A word-processing letter campaign on a laptop without a printer: the old program could not
// produce these letters at all. Qt's print dialog comes once, its PDF output preset on a new
// file of the documents folder named after the campaign's template; the letters go into that
// one file, one page each, the file is named and the campaign noted.
TEST_P(Courriers, AWordProcessingLetterCampaignWithoutAPrinterGoesIntoOnePdf1366)
{
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        GTEST_SKIP() << "a printer is installed here";
    demarrer();
    chargerTraductionsQt();
    const qint32 sud = societe(QStringLiteral("Cabinet Sud"), QStringLiteral("PROSPECTS"));
    contact(sud, QStringLiteral("Anne"), QStringLiteral("Roux"));
    contact(sud, QStringLiteral("Bob"), QStringLiteral("Lenoir"));
    platform::TextControl tt;
    tt.setSelText(QStringLiteral("Lettre pour "));
    tt.setSelStart(-1);
    InsertFieldTo(tt, QStringLiteral("nom"), false);
    modele(QStringLiteral("Lettre TT"), QStringLiteral("4"), QString::fromUtf8(tt.saveToMemory(platform::TextControl::Rtf)));

    cliquer(principale()->icone(2));
    campagnes::FormMailing* f = nullptr;
    ASSERT_TRUE(attendre([&] { return (f = campagnes::formMailing()) && f->isVisible(); }));
    cliquerCentre(f->imageMenu(2));  // a letter campaign
    KeyedTree* liste = f->liste();
    ASSERT_TRUE(attendre([&] { return liste->contains(QStringLiteral("PROSPECTS")); }));
    cliquer(liste->viewport(), Qt::LeftButton, liste->centreNoeud(QStringLiteral("PROSPECTS")));
    touche(liste, Qt::Key_Space);
    cliquerItem(f->Modele(), QStringLiteral("Lettre TT"));

    const QString attendu = QDir(platform::documentsFolder()).filePath(QStringLiteral("Lettres Lettre TT.pdf"));
    auto propose = std::make_shared<QString>();
    messages.clear();
    pendantDialogue<QPrintDialog>([propose](QPrintDialog* d) {
        imprimerDansUnFichier(d, QString(), propose.get(), QStringLiteral("campagne_dialogue_pdf_1366"));
    });
    cliquerCentre(f->ImageStart());
    ASSERT_TRUE(attendre([&] { return messages.contains(messagePdfEcrit(attendu)); }, 30000))
        << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(*propose, attendu);
    EXPECT_EQ(pagesPdf(attendu), 2) << "one page per letter";
    const QStringList pages = sortieOutil(QStringLiteral("pdftotext"), {attendu, QStringLiteral("-")}).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
    ASSERT_GE(pages.size(), 2);
    EXPECT_TRUE(pages[0].contains(QStringLiteral("Lettre pour Roux"))) << pages[0].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Lettre pour Lenoir"))) << pages[1].toStdString();
    ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Campagnes")) == 1; }));
    EXPECT_EQ(compte(QStringLiteral("select NbRealise from Campagnes")), 2);
    capture(principale(), QStringLiteral("campagne_lettres_pdf_1366"));
}

// A template made from the campaign window ("Modifier les modèles") was offered to the
// campaign only after a restart; now the campaign's list has it once the manager closes. Opened
// again with nothing changed, the manager asks nothing ("Modèle modifié. Sauver ?" came with
// four buttons).
TEST_P(Courriers, ATemplateMadeFromTheCampaignIsOfferedOnceTheManagerCloses1366)
{
    demarrer();
    cliquer(principale()->icone(2));
    campagnes::FormMailing* f = nullptr;
    ASSERT_TRUE(attendre([&] { return (f = campagnes::formMailing()) && f->isVisible(); }));
    cliquerCentre(f->imageMenu(0));  // an e-mail campaign
    EXPECT_TRUE(f->Modele()->findItems(QStringLiteral("Invitation salon"), Qt::MatchExactly).isEmpty());
    cliquer(f->GererMessages());
    FormNewModeles* m = nullptr;
    ASSERT_TRUE(attendre([&] { return (m = FormNewModeles::existing()) && m->isVisible(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(m->CKEditor->waitForLoad(30000));
    cliquer(m->TypesDeModeles[OptionEmails]);
    remplir(m->Modele, QStringLiteral("Invitation salon"));
    remplir(m->Sujet, QStringLiteral("Salon de l'emploi"));
    cliquer(m->ValiderOk);
    ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Modeles where NomModele = 'Invitation salon'")) == 1; }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    capture(m, QStringLiteral("gestionnaire_modeles_1366"));
    m->close();
    ASSERT_TRUE(attendre([&] { return !f->Modele()->findItems(QStringLiteral("Invitation salon"), Qt::MatchExactly).isEmpty(); }));

    // Chosen for the campaign, then the manager opened and closed again without a change.
    cliquerItem(f->Modele(), QStringLiteral("Invitation salon"));
    messages.clear();
    cliquer(f->GererMessages());
    ASSERT_TRUE(attendre([&] { return m->isVisible(); }));
    pomper(300);
    m->close();
    pomper(200);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(f->Modele()->currentItem());
    EXPECT_EQ(f->Modele()->currentItem()->text(), QStringLiteral("Invitation salon")) << "the choice stays";
}

// A letter campaign's template corrected in the manager, opened from the campaign screen
// ("Modifier les modèles"): the old program kept showing and printing the text it had read
// when the template was picked, until it was started again, and the manager's "Nouveau" then
// asked "Modèle modifié. Sauver les modifications ?" about a template just saved. Now the
// preview shows the correction as soon as it is saved, the letters print it, and "Nouveau"
// asks nothing.
TEST_P(Courriers, ATemplateCorrectedInTheManagerIsTheOneTheCampaignShowsAndPrints)
{
    demarrer();
    const qint32 sud = societe(QStringLiteral("Cabinet Sud"), QStringLiteral("PROSPECTS"));
    contact(sud, QStringLiteral("Anne"), QStringLiteral("Roux"));
    modele(QStringLiteral("Lettre de rentrée"), QStringLiteral("1"),
           QStringLiteral("<HTML><body><p>Madame #nom#,</p><p>Notre cabinet rouvre.</p></body></HTML>"));
    auto* pdf = brancherImprimante(std::make_unique<reports::PdfPagePrinter>(test::freshFolder(QStringLiteral("lettres"))));

    campagnes::FormMailing* f = campagne(2, QStringLiteral("PROSPECTS"), QStringLiteral("Lettre de rentrée"));  // a letter campaign
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->corpsCampagne().contains(QStringLiteral("Notre cabinet rouvre.")));

    // The manager: the template opened from its tree, a sentence typed at the end of its page.
    cliquer(f->GererMessages());
    FormNewModeles* m = nullptr;
    ASSERT_TRUE(attendre([&] { return (m = FormNewModeles::existing()) && m->isVisible(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    ASSERT_TRUE(m->CKEditor->waitForLoad(30000));
    QString cle;
    for (int i = 1; i <= m->ListeModeles->count(); ++i)
        if (m->ListeModeles->text(m->ListeModeles->keyAt(i)) == QStringLiteral("Lettre de rentrée"))
            cle = m->ListeModeles->keyAt(i);
    ASSERT_FALSE(cle.isEmpty());
    m->ListeModeles->ensureVisible(cle);
    cliquer(m->ListeModeles->viewport(), Qt::LeftButton, m->ListeModeles->centreNoeud(cle));
    ASSERT_TRUE(attendre([&] { return m->Modele->text() == QStringLiteral("Lettre de rentrée"); }));
    pomper(500);
    cliquer(m->CKEditor, Qt::LeftButton, QPoint(m->CKEditor->width() / 2, m->CKEditor->height() / 3));
    pomper(200);
    QWidget* page = QApplication::focusWidget();
    ASSERT_TRUE(page);
    touche(page, Qt::Key_End, Qt::ControlModifier);
    touche(page, Qt::Key_Return);
    frapper(page, QStringLiteral("Nous recrutons pour vous."));
    ASSERT_TRUE(attendre([&] { return m->CkGetHtml().contains(QStringLiteral("Nous recrutons pour vous.")); }))
        << m->CkGetHtml().toStdString();
    messages.clear();
    cliquer(m->ValiderOk);
    ASSERT_TRUE(attendre([&] {
        return base().scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Lettre de rentrée'"))
            .toString().contains(QStringLiteral("Nous recrutons pour vous."));
    })) << messages.join(QStringLiteral(" | ")).toStdString();
    capture(m, QStringLiteral("gestionnaire_modele_corrige"));

    // The campaign behind shows the correction already.
    EXPECT_TRUE(attendre([&] { return f->corpsCampagne().contains(QStringLiteral("Nous recrutons pour vous.")); }))
        << f->corpsCampagne().toStdString();
    // A new template: nothing was changed since the save, nothing is asked.
    cliquer(m->Nouveau);
    pomper(300);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(m->Modele->text().isEmpty());
    // Nor when the template is opened again, clicked into, or opened in the manager reopened.
    for (int k = 0; k < 3; ++k) {
        if (k == 2) {
            m->close();
            pomper(300);
            cliquer(f->GererMessages());
            ASSERT_TRUE(attendre([&] { return m->isVisible(); }));
            pomper(300);
        }
        m->ListeModeles->ensureVisible(cle);
        cliquer(m->ListeModeles->viewport(), Qt::LeftButton, m->ListeModeles->centreNoeud(cle));
        ASSERT_TRUE(attendre([&] { return m->Modele->text() == QStringLiteral("Lettre de rentrée"); }));
        if (k == 1) {
            cliquer(m->CKEditor, Qt::LeftButton, QPoint(m->CKEditor->width() / 2, m->CKEditor->height() / 3));
            pomper(300);
        }
        messages.clear();
        cliquer(m->Nouveau);
        pomper(300);
        EXPECT_TRUE(messages.isEmpty()) << k << " " << messages.join(QStringLiteral(" | ")).toStdString();
    }
    m->close();
    pomper(300);
    ASSERT_TRUE(f->Modele()->currentItem());
    EXPECT_EQ(f->Modele()->currentItem()->text(), QStringLiteral("Lettre de rentrée"));
    EXPECT_TRUE(f->WebBrowser1()->waitForText().contains(QStringLiteral("Nous recrutons pour vous.")));
    capture(principale(), QStringLiteral("campagne_modele_corrige"));

    // The letters printed carry it.
    messages.clear();
    cliquerCentre(f->ImageStart());
    ASSERT_TRUE(attendre([&] { return !pdf->pdfFiles.isEmpty(); }, 30000)) << messages.join(QStringLiteral(" | ")).toStdString();
    const QString texte = sortieOutil(QStringLiteral("pdftotext"), {pdf->pdfFiles.first(), QStringLiteral("-")});
    EXPECT_TRUE(texte.contains(QStringLiteral("Madame Roux"))) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Nous recrutons pour vous."))) << texte.toStdString();
}

// An e-mail campaign from the campaigns screen through the office's SMTP server: the group
// ticked, the template and subject chosen, "Démarrer" confirmed; each contact receives one
// message with their own name, and the campaign counts both as done.
TEST_P(Courriers, AnEmailCampaignReachesEachContactOnceUnderTheirName)
{
    if (!test::recepteurSmtpDisponible())
        GTEST_SKIP() << "no test SMTP server (ORV_TEST_SMTP_* unset)";
    demarrer();
    test::reglerEnvoiVersRecepteur();
    const QString suffixe = QStringLiteral("-%1-%2@campagne.test").arg(::getpid()).arg(int(GetParam()));
    const qint32 nord = societe(QStringLiteral("Cabinet Nord"), QStringLiteral("PROSPECTS"));
    const QString anne = QStringLiteral("anne.roux") + suffixe;
    const QString bob = QStringLiteral("bob.lenoir") + suffixe;
    contact(nord, QStringLiteral("Anne"), QStringLiteral("Roux"), anne);
    contact(nord, QStringLiteral("Bob"), QStringLiteral("Lenoir"), bob);
    modele(QStringLiteral("Invitation"), campagnes::TypeEmail,
           QStringLiteral("<html><body><p>Bonjour #prenom# #nom#,</p><p>Nous vous invitons.</p></body></html>"));

    cliquer(principale()->icone(2));
    campagnes::FormMailing* f = nullptr;
    ASSERT_TRUE(attendre([&] { return (f = campagnes::formMailing()) && f->isVisible(); }));
    cliquerCentre(f->imageMenu(0));  // an e-mail campaign
    KeyedTree* liste = f->liste();
    ASSERT_TRUE(attendre([&] { return liste->contains(QStringLiteral("PROSPECTS")); }));
    cliquer(liste->viewport(), Qt::LeftButton, liste->centreNoeud(QStringLiteral("PROSPECTS")));
    touche(liste, Qt::Key_Space);
    ASSERT_EQ(f->champ(QStringLiteral("NbDestinataires"))->text(), QStringLiteral("2"));
    cliquerItem(f->Modele(), QStringLiteral("Invitation"));
    auto* sujet = f->findChild<QLineEdit*>(QStringLiteral("Sujet"));
    ASSERT_TRUE(sujet && sujet->isVisible());
    remplir(sujet, QStringLiteral("Invitation de rentrée"));
    auto* expediteur = f->findChild<QLineEdit*>(QStringLiteral("Expediteur"));
    if (expediteur && expediteur->isVisible())
        remplir(expediteur, QStringLiteral("Cabinet <cabinet@campagne.test>"));
    capture(principale(), QStringLiteral("campagne_email_prete"));

    // An e-mail campaign is saved before it starts: "Démarrer" first says so.
    messages.clear();
    cliquerCentre(f->ImageStart());
    EXPECT_EQ(messages, QStringList{campagnes::MessageEnregistrerDabord});
    cliquerCentre(f->ImageSave());
    ASSERT_TRUE(attendre([&] { return !f->champ(QStringLiteral("NumCampagne"))->text().isEmpty(); }))
        << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
    messages.clear();
    cliquerCentre(f->ImageStart());
    const QDir racine(qEnvironmentVariable("ORV_TEST_SMTP_MAILROOT"));
    const auto recus = [&](const QString& a) {
        return QDir(racine.filePath(a.toLower())).entryList({QStringLiteral("*.eml")}, QDir::Files);
    };
    ASSERT_TRUE(attendre([&] { return test::messagesRecus(anne) == 1 && test::messagesRecus(bob) == 1; }, 30000))
        << "messages: " << messages.join(QStringLiteral(" | ")).toStdString();
    for (const auto& [adresse, nom] : {std::pair{anne, QStringLiteral("Anne Roux")}, std::pair{bob, QStringLiteral("Bob Lenoir")}}) {
        platform::MimeMessage m;
        ASSERT_TRUE(m.loadFile(QDir(racine.filePath(adresse.toLower())).filePath(recus(adresse).first())));
        EXPECT_EQ(m.subject(), QStringLiteral("Invitation de rentrée"));
        EXPECT_TRUE(m.html().contains(QStringLiteral("Bonjour ") + nom)) << m.html().toStdString();
    }
    ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select NbRealise from Campagnes")) == 2; }))
        << compte(QStringLiteral("select NbRealise from Campagnes"));
    pomper(500);
    EXPECT_EQ(test::messagesRecus(anne), 1);
    EXPECT_EQ(test::messagesRecus(bob), 1);
    // The end is told, in a box and in the footer, which no longer says "en cours".
    EXPECT_TRUE(attendre([&] { return messages.contains(campagnes::MessageEnvoiTermine + QStringLiteral(" : 2 messages envoyés.")); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    auto* pied = enfant<QLineEdit>(principale()->basDePage(), QStringLiteral("InfoSysteme"));
    ASSERT_TRUE(pied);
    EXPECT_EQ(pied->text(), campagnes::MessageEnvoiTermine);
    capture(principale(), QStringLiteral("campagne_email_envoyee"));
}

// The old program's business card offered no way to a merged letter for the contact; the doors
// now hung, "Lettre" on the card opens the letter window bound to the company and contact, and
// the template chosen there is merged with the contact's name.
// The letter window of the company's first contact, opened by the business card's "Lettre".
FormNewModeles* Courriers::lettreDepuisLaCarte(qint32 soc)
{
    FormProspect* fp = montrerSociete(soc);
    if (!fp)
        return nullptr;
    capture(principale(), QStringLiteral("carte_societe"));
    QLabel* carte = enfant<QLabel>(fp, QStringLiteral("DetailVCard(0)"));
    EXPECT_TRUE(carte && carte->isVisible()) << state().fieldText(QStringLiteral("FormProspect.Num")).toStdString();
    if (!carte || !carte->isVisible())
        return nullptr;
    // The pointer on the card brings its buttons out; the lowest one is "Lettre".
    input::mouseMove(carte, carte->rect().center());
    pomper(50);
    input::mousePress(carte, Qt::LeftButton, {}, carte->rect().center());
    input::mouseMove(carte, carte->rect().center() + QPoint(1, 1));
    QLabel* boutons = enfant<QLabel>(fp, QStringLiteral("Boutons"));
    if (!boutons || !attendre([&] { return boutons->isVisible() && boutons->mapTo(fp, QPoint(0, 0)).y() >= 0; })) {
        ADD_FAILURE() << "the card's buttons did not come out";
        return nullptr;
    }
    pomper(600);  // the band slides out
    input::mousePress(boutons, Qt::LeftButton, {}, QPoint(boutons->width() / 2, twipsToPixels(1450)));
    input::mouseRelease(boutons, Qt::LeftButton, {}, QPoint(boutons->width() / 2, twipsToPixels(1450)));
    FormNewModeles* w = nullptr;
    EXPECT_TRUE(attendre([&] { return (w = FormNewModeles::existing()) && w->isVisible(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    return w;
}

TEST_P(Courriers, ALetterToAContactFromTheBusinessCard)
{
    demarrer();
    const qint32 dupont = societe(QStringLiteral("Dupont et Fils"), QStringLiteral("CLIENTS"));
    const qint32 roy = contact(dupont, QStringLiteral("Marc"), QStringLiteral("ROY"), QStringLiteral("marc.roy@dupont.test"));
    modele(QStringLiteral("Courrier client"), QStringLiteral("2"),
           QStringLiteral("<p>Cher #prenom# #nom#, votre société #raisonsociale# de #ville#.</p>"));
    FormNewModeles* w = lettreDepuisLaCarte(dupont);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->gestion().fNumSoc, dupont);
    EXPECT_EQ(w->gestion().fNumContact, roy);
    ASSERT_TRUE(attendre([&] { return !w->ListeModelesGen->findItems(QStringLiteral("Courrier client"), Qt::MatchExactly).isEmpty(); }));
    cliquerItem(w->ListeModelesGen, QStringLiteral("Courrier client"));
    ASSERT_TRUE(attendre([&] { return w->gestion().htmlFusionne().contains(QStringLiteral("Marc")); }))
        << w->gestion().htmlFusionne().toStdString();
    const QString lettre = w->gestion().htmlFusionne();
    EXPECT_TRUE(lettre.contains(QStringLiteral("Cher Marc Roy, votre société Dupont et Fils de Lyon."))) << lettre.toStdString();
    capture(w, QStringLiteral("lettre_contact"));
}

// Names and addresses as a merged letter writes them, in an HTML letter and in a word-processing
// one alike: the surname and the address lines in proper case, a capital after a blank, a
// hyphen or an elided article's apostrophe, the particles small ("Lemaître-Dupré",
// "12 Rue de l'Église"); the first name as stored.
TEST_P(Courriers, AMergedLetterWritesNamesAndAddressesWordByWord)
{
    demarrer();
    const qint32 soc = societe(QStringLiteral("Atelier du Parc"), QStringLiteral("CLIENTS"));
    ASSERT_TRUE(base().execute(QStringLiteral("update Societes set Adresse1 = ?, Adresse2 = ? where Num = ?"),
                               {QStringLiteral("12 rue de l'église"), QStringLiteral("avenue jean-jaurès"), soc}));
    contact(soc, QStringLiteral("Aïssa"), QStringLiteral("lemaître-dupré"), QStringLiteral("a.lemaitre@parc.test"));
    modele(QStringLiteral("Lettre html"), QStringLiteral("2"),
           QStringLiteral("<p>#prenom# #nom#<br>#adresse1#<br>#adresse2#<br>#cp# #ville#</p>"));
    platform::TextControl tx;
    tx.setSelText(QStringLiteral("Adresse : "));
    for (const char* champ : {"prenom", "nom", "adresse1", "adresse2"}) {
        tx.fieldInsert(u'[' + QString::fromLatin1(champ) + u']');
        tx.setFieldData(tx.fieldCurrent(), QString::fromLatin1(champ));
        tx.setSelText(QStringLiteral(" / "));
    }
    modele(QStringLiteral("Lettre traitement de texte"), QStringLiteral("4"), QString::fromUtf8(tx.saveToMemory(platform::TextControl::Rtf)));

    FormNewModeles* w = lettreDepuisLaCarte(soc);
    ASSERT_TRUE(w);
    ASSERT_TRUE(attendre([&] { return !w->ListeModelesGen->findItems(QStringLiteral("Lettre html"), Qt::MatchExactly).isEmpty(); }));
    cliquerItem(w->ListeModelesGen, QStringLiteral("Lettre html"));
    ASSERT_TRUE(attendre([&] { return w->gestion().htmlFusionne().contains(QStringLiteral("Aïssa")); }))
        << w->gestion().htmlFusionne().toStdString();
    EXPECT_TRUE(w->gestion().htmlFusionne().contains(
        QStringLiteral("Aïssa Lemaître-Dupré<br>12 Rue de l'Église<br>Avenue Jean-Jaurès<br>69002 Lyon")))
        << w->gestion().htmlFusionne().toStdString();

    cliquerItem(w->ListeModelesGen, QStringLiteral("Lettre traitement de texte"));
    ASSERT_TRUE(attendre([&] { return w->gestion().tx().text().contains(QStringLiteral("Aïssa")); }))
        << w->gestion().tx().text().toStdString();
    EXPECT_TRUE(w->gestion().tx().text().contains(
        QStringLiteral("Adresse : Aïssa / Lemaître-Dupré / 12 Rue de l'Église / Avenue Jean-Jaurès / ")))
        << w->gestion().tx().text().toStdString();
}

// A word-processing letter whose template holds a link and a photo on the right with 100
// twips kept free round it: the editor shows both (the photo on the right, the link blue),
// the PDF holds the link's text and its link, and the DOCX written for Word keeps them, as the
// RTF the letter was merged through did. The old program kept the photo's place on the
// picture without drawing it or writing it, and lost the link in the merge.
TEST_P(Courriers, ALetterWithALinkAndAPhotoOnTheRightShowsAndKeepsThemAt1366)
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        GTEST_SKIP() << "poppler's tools absent";
    demarrer();
    const qint32 soc = societe(QStringLiteral("Atelier du Parc"), QStringLiteral("CLIENTS"));
    contact(soc, QStringLiteral("Aïssa"), QStringLiteral("LEMAITRE"), QStringLiteral("a.lemaitre@parc.test"));
    const QString dossier = test::freshFolder(QStringLiteral("photo"));
    QImage rouge(90, 60, QImage::Format_RGB32);
    rouge.fill(QColor(200, 10, 10));
    ASSERT_TRUE(rouge.save(dossier + QStringLiteral("/photo.png"), "PNG"));
    platform::TextControl modeleTx;
    modeleTx.setSelText(QStringLiteral("Madame, Monsieur, nous avons le plaisir de vous adresser notre proposition. ").repeated(6));
    platform::TextControl::ImagePlacement droite;
    droite.alignment = 2;
    droite.textflow = 3;
    droite.distanceLeft = droite.distanceTop = droite.distanceRight = droite.distanceBottom = 100;
    ASSERT_TRUE(modeleTx.imageInsert(dossier + QStringLiteral("/photo.png"), 0, 100, 100, droite));
    modeleTx.setSelStart(-1);
    modeleTx.setSelText(QStringLiteral("\nPour en savoir plus : "));
    ASSERT_TRUE(modeleTx.fieldInsert(QStringLiteral("notre site")));
    modeleTx.setFieldType(modeleTx.fieldCurrent(), platform::TextControl::LinkFieldType);
    modeleTx.setFieldTypeData(modeleTx.fieldCurrent(), QStringLiteral("https://www.orvelle.test/offres"));
    modeleTx.setSelStart(-1);
    modeleTx.setSelText(QStringLiteral(", Madame "));
    ASSERT_TRUE(modeleTx.fieldInsert(QStringLiteral("[nom]")));
    modeleTx.setFieldData(modeleTx.fieldCurrent(), QStringLiteral("nom"));
    modele(QStringLiteral("Lettre illustrée"), QStringLiteral("4"), QString::fromUtf8(modeleTx.saveToMemory(platform::TextControl::Rtf)));

    FormNewModeles* w = lettreDepuisLaCarte(soc);
    ASSERT_TRUE(w);
    ASSERT_TRUE(attendre([&] { return !w->ListeModelesGen->findItems(QStringLiteral("Lettre illustrée"), Qt::MatchExactly).isEmpty(); }));
    cliquerItem(w->ListeModelesGen, QStringLiteral("Lettre illustrée"));
    platform::TextControl& lettre = w->gestion().tx();
    ASSERT_TRUE(attendre([&] { return lettre.text().contains(QStringLiteral("Lemaitre")) && w->MyTX->isVisible(); }))
        << lettre.text().toStdString();
    auto lienDe = [](platform::TextControl& tx) {
        for (int id : tx.fieldIds())
            if (tx.fieldType(id) == platform::TextControl::LinkFieldType)
                return tx.fieldTypeData(id);
        return QString();
    };
    EXPECT_EQ(lienDe(lettre), QStringLiteral("https://www.orvelle.test/offres")) << "the merge keeps the link";
    ASSERT_TRUE(lettre.imageProperties(1).has_value());
    EXPECT_TRUE(lettre.imageProperties(1)->placement == droite);

    // The editor: the photo in the right half of the page, the link drawn blue.
    pomper(300);
    const QImage vue = w->MyTX->viewport()->grab().toImage();
    QRect photo;
    for (int y = 0; y < vue.height(); ++y)
        for (int x = 0; x < vue.width(); ++x)
            if (const QRgb c = vue.pixel(x, y); qRed(c) > 150 && qGreen(c) < 60 && qBlue(c) < 60)
                photo |= QRect(x, y, 1, 1);
    ASSERT_FALSE(photo.isNull()) << "no photo in the editor";
    QTextCursor debut(w->MyTX->document());
    const QRect premiereLigne = w->MyTX->cursorRect(debut);
    EXPECT_GT(photo.center().x(), premiereLigne.left() + (vue.width() - premiereLigne.left()) / 3);
    int lienId = 0;
    for (int id : lettre.fieldIds())
        if (lettre.fieldType(id) == platform::TextControl::LinkFieldType)
            lienId = id;
    lettre.setFieldCurrent(lienId);
    QTextCursor surLeLien(w->MyTX->document());
    surLeLien.setPosition(lettre.fieldStart() + 3);
    const QRect r = w->MyTX->cursorRect(surLeLien);
    int bleus = 0;
    for (int y = r.top(); y <= r.bottom() + 2; ++y)
        for (int x = r.left(); x < r.left() + 30 && x < vue.width(); ++x)
            if (const QColor c = vue.pixelColor(x, y); c.blue() > 150 && c.red() < 60)
                ++bleus;
    EXPECT_GT(bleus, 10) << "the link is not drawn as a link";
    capture(w, QStringLiteral("lettre_lien_photo_1366"));

    // The PDF: the link's text and its link. The company's folder holds the files made for it;
    // a base on a server keeps its files in the base, and exports go to the documents folder.
    const QDir pj(GetParam() == Engine::MySQL ? DossierSpecial(5) : state().Chemin + QStringLiteral("/PJ/S") + QString::number(soc));
    cliquer(w->ImgSavePdf);
    ASSERT_TRUE(attendre([&] { return !pj.entryList({QStringLiteral("*.pdf")}, QDir::Files).isEmpty(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    const QString pdf = pj.filePath(pj.entryList({QStringLiteral("*.pdf")}, QDir::Files).first());
    const QString texte = sortieOutil(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}).simplified();
    EXPECT_TRUE(texte.contains(QStringLiteral("Pour en savoir plus : notre site, Madame Lemaitre"))) << texte.toStdString();
    const QString liens = sortieOutil(QStringLiteral("pdfinfo"), {QStringLiteral("-url"), pdf});
    EXPECT_TRUE(liens.contains(QStringLiteral("https://www.orvelle.test/offres"))) << liens.toStdString();

    // The DOCX written for Word, read back: the photo's place and the link.
    cliquer(w->Envoyer);
    ASSERT_TRUE(attendre([&] { return !pj.entryList({QStringLiteral("*.docx")}, QDir::Files).isEmpty(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    platform::TextControl relu;
    ASSERT_TRUE(relu.load(pj.filePath(pj.entryList({QStringLiteral("*.docx")}, QDir::Files).first()), platform::TextControl::Docx));
    ASSERT_TRUE(relu.imageProperties(1).has_value());
    EXPECT_TRUE(relu.imageProperties(1)->placement == droite);
    EXPECT_EQ(lienDe(relu), QStringLiteral("https://www.orvelle.test/offres"));
}

// A quote typed in the finance window, turned into an invoice and printed through the program's
// printer into a PDF. The old program let "1" and "0.00" stand unselected (typing made "13" and
// "0.00450"), stored the quote's reference on the invoice while the window showed another, and
// its preview item showed the empty word-processing page of an HTML template.
class CourriersFinance : public Courriers {
protected:
    void parcours(const QString& ecran)
    {
        demarrer();
        state().setSetting(QStringLiteral("Adresse1"), QStringLiteral("1 rue du Cabinet"));
        const qint32 dupont = societe(QStringLiteral("Dupont et Fils"), QStringLiteral("CLIENTS"));
        contact(dupont, QStringLiteral("Marc"), QStringLiteral("ROY"), QStringLiteral("marc.roy@dupont.test"));
        modele(QStringLiteral("Facture"), QStringLiteral("1"),
               QStringLiteral("<html><body><h1>#TypeDocument# No #Numero#</h1><p>#Soc#</p><table><tr><td>#Article1#</td>"
                              "<td>#Quantite1#</td><td>#PUHT1#</td><td>#TTC1#</td></tr></table>"
                              "<p>Total TTC : #TotalTTC# #Devise#</p></body></html>"));
        auto* pdf = brancherImprimante(std::make_unique<reports::PdfPagePrinter>(test::freshFolder(QStringLiteral("factures"))));
        CadreFinance* cadre = nullptr;
        reports::FormDetailFinance* f = nouveauDocument(dupont, &cadre);
        ASSERT_TRUE(f && cadre);

        remplir(f->champ(QStringLiteral("TypeDocument")), QStringLiteral("Devis"));
        remplir(f->champ(QStringLiteral("Article1")), QStringLiteral("Audit annuel"));
        // The defaults come within a second; a click in the quantity then typing replaces them.
        ASSERT_TRUE(attendre([&] { return f->texte(QStringLiteral("Quantite1")) == u"1"; }, 3000));
        QWidget* qte = f->champ(QStringLiteral("Quantite1"));
        cliquer(qte);
        taper(qte, QStringLiteral("3"));
        QWidget* prix = f->champ(QStringLiteral("Montant1"));
        cliquer(prix);
        taper(prix, QStringLiteral("450"));
        EXPECT_EQ(f->texte(QStringLiteral("Quantite1")), QStringLiteral("3"));
        EXPECT_EQ(f->texte(QStringLiteral("Montant1")), QStringLiteral("450"));
        ASSERT_TRUE(attendre([&] { return f->texte(QStringLiteral("PUHT1")) == QStringLiteral("1 350,00"); }, 3000))
            << f->texte(QStringLiteral("PUHT1")).toStdString();
        const QString ttc = f->texte(QStringLiteral("TotalTTC"));

        // The document menu: the invoice made from the quote.
        f->envoyerPJ()->show();
        choisirDansMenu(QStringLiteral("Créer la facture correspondante"));
        cliquer(f->envoyerPJ());
        ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Finance where TypeDocument = 'Facture'")) == 1; }))
            << messages.join(QStringLiteral(" | ")).toStdString();
        const qint32 facture = compte(QStringLiteral("select Num from Finance where TypeDocument = 'Facture'"));
        EXPECT_EQ(compte(QStringLiteral("select Numero from Finance where Num = %1").arg(facture)), 1);

        // The card's list: each value under its heading, amounts to the cent.
        ASSERT_TRUE(attendre([&] { return cadre->listeFinance()->count() == 2; }));
        const QString entete = cadre->entete()->text();
        const QString ligne = cadre->listeFinance()->item(1)->text();
        EXPECT_TRUE(ligne.contains(QStringLiteral("1 350,00"))) << ligne.toStdString();
        EXPECT_EQ(ligne.indexOf(QStringLiteral("Facture")), entete.indexOf(QStringLiteral("Type"))) << ligne.toStdString();
        capture(principale(), QStringLiteral("liste_financiere_") + ecran);

        // The invoice opened from the list shows the reference stored, and prints.
        doubleCliquer(cadre->listeFinance()->viewport(), input::pointDeLigne(cadre->listeFinance()->viewport(), cadre->listeFinance()->visualItemRect(cadre->listeFinance()->item(1))));
        ASSERT_TRUE(attendre([&] {
            return (f = reports::FormDetailFinance::instance()) && f->isVisible() && f->texte(QStringLiteral("TypeDocument")) == u"Facture";
        }));
        EXPECT_EQ(f->texte(QStringLiteral("Ref")),
                  base().scalar(QStringLiteral("select Ref from Finance where Num = ?"), {facture}).toString());
        EXPECT_EQ(f->texte(QStringLiteral("Numero")), QStringLiteral("1"));
        cliquer(f->imprimer());
        ASSERT_TRUE(attendre([&] { return !pdf->pdfFiles.isEmpty(); }, 30000)) << messages.join(QStringLiteral(" | ")).toStdString();
        const QString t = sortieOutil(QStringLiteral("pdftotext"), {pdf->pdfFiles.last(), QStringLiteral("-")}).simplified();
        EXPECT_TRUE(t.contains(QStringLiteral("Facture No 1"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Audit annuel"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("1 350,00"))) << t.toStdString();
        EXPECT_TRUE(t.contains(QStringLiteral("Total TTC : ") + ttc)) << t.toStdString();

        // Without any template the preview item says which one to make; "Oui" opens the
        // template manager on it (its type chosen, its name typed), and nothing else comes: no
        // save question, no empty preview.
        ASSERT_TRUE(base().execute(QStringLiteral("delete from Modeles")));
        const qsizetype pdfAvant = pdf->pdfFiles.size();
        messages.clear();
        f->envoyerPJ()->show();
        choisirDansMenu(QStringLiteral("Imprimer l'élément financier (aperçu)"));
        cliquer(f->envoyerPJ());
        ASSERT_TRUE(attendre([&] { return !messages.isEmpty(); }));
        pomper(500);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Aucun modèle de document adapté. Créez un modèle de type « Documents (html) » "
                                                       "nommé « Facture ». Souhaitez-vous le créer maintenant ?")});
        EXPECT_EQ(pdf->pdfFiles.size(), pdfAvant);
        FormNewModeles* gestion = FormNewModeles::existing();
        ASSERT_TRUE(gestion && gestion->isVisible());
        EXPECT_EQ(gestion->gestion().ViewMode, 0);
        EXPECT_EQ(gestion->Modele->text(), QStringLiteral("Facture"));
        EXPECT_TRUE(gestion->TypesDeModeles[OptionDocumentsHtml]->isChecked());
        capture(principale(), QStringLiteral("sans_modele_") + ecran);
        if (gestion)
            gestion->close();
        pomper(200);
        EXPECT_EQ(messages.size(), 1) << messages.join(QStringLiteral(" | ")).toStdString();

        // The statistics: the invoice's month has its bar, the total keeps its cents.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<reports::FormDetailFinance*>(w) && w->isVisible())
                w->close();
        cliquer(principale()->icone(4));
        FormStats* stats = nullptr;
        ASSERT_TRUE(attendre([&] { return (stats = FormStats::instance()) && stats->isVisible(); }, 10000));
        cliquer(enfant<QRadioButton>(stats, QStringLiteral("DonneeGraph2")));
        EXPECT_GT(stats->ValeursMois()[12], 0) << "the bar of the current month, the invoice's";
        // As drawn: the last bar (the current month) stands full height, the others at their floor.
        auto* vue = enfant<QChartView>(stats, QStringLiteral("CadreBleu1"));
        ASSERT_TRUE(vue);
        auto* serie = qobject_cast<QBarSeries*>(vue->chart()->series().value(0));
        ASSERT_TRUE(serie && !serie->barSets().isEmpty());
        EXPECT_GT(serie->barSets()[0]->at(11), 0.9);
        EXPECT_LT(serie->barSets()[0]->at(10), 0.1);
        pomper(300);
        // What the chart draws: one bar standing most of the plot's height, inside the plot,
        // the invoice's; twelve months on the axis though June and July are both "JUI".
        auto* mois = qobject_cast<QBarCategoryAxis*>(vue->chart()->axes(Qt::Horizontal).value(0));
        ASSERT_TRUE(mois);
        EXPECT_EQ(mois->count(), 12);
        const QRectF plot = vue->chart()->plotArea();
        int hautes = 0;
        for (QGraphicsItem* item : vue->scene()->items())
            if (auto* r = dynamic_cast<QGraphicsRectItem*>(item); r && r->isVisible() && r->rect().height() > plot.height() * 0.8
                && r->rect().width() < plot.width() / 6 && r->rect().right() <= plot.width() + 1)
                ++hautes;
        EXPECT_EQ(hautes, 1) << "the bar of the invoice's month is drawn within the chart";
        EXPECT_EQ(enfant<QLabel>(stats, QStringLiteral("Total1an"))->text(), ttc);
        capture(principale(), QStringLiteral("statistiques_") + ecran);
    }
};

TEST_P(CourriersFinance, QuoteThenInvoicePrintedToPdf) { parcours(QStringLiteral("1600")); }
TEST_P(CourriersFinance, QuoteThenInvoicePrintedToPdf1366) { parcours(QStringLiteral("1366")); }

// A three-line invoice checked by hand: each line shown to the cent as a person rounds it (a
// half away from zero), the same figures on the screen, in the stored row and on paper, and
// the statistics' total of the invoices the stored one. Generated as a document afterwards, the invoice leaves
// its template as it was: no question to save a template nobody changed.
class FactureALaMain : public Courriers {
protected:
    void parcours(const QString& ecran)
    {
        demarrer();
        state().setSetting(QStringLiteral("Adresse1"), QStringLiteral("1 rue du Cabinet"));
        const qint32 dupont = societe(QStringLiteral("Dupont et Fils"), QStringLiteral("CLIENTS"));
        contact(dupont, QStringLiteral("Marc"), QStringLiteral("ROY"), QStringLiteral("marc.roy@dupont.test"));
        const QString gabarit = QStringLiteral(
            "<html><body><h1>#TypeDocument# No #Numero#</h1><table>"
            "<tr><td>#Article1#</td><td>L1 #PUHT1# / #TTC1#</td></tr>"
            "<tr><td>#Article2#</td><td>L2 #PUHT2# / #TTC2#</td></tr>"
            "<tr><td>#Article3#</td><td>L3 #PUHT3# / #TTC3#</td></tr></table>"
            "<p>HT #TotalHT# TVA #TotalTVA# TTC #TotalTTC#</p></body></html>");
        modele(QStringLiteral("Facture"), QStringLiteral("1"), gabarit);
        auto* pdf = brancherImprimante(std::make_unique<reports::PdfPagePrinter>(test::freshFolder(QStringLiteral("factures"))));
        CadreFinance* cadre = nullptr;
        reports::FormDetailFinance* f = nouveauDocument(dupont, &cadre);
        ASSERT_TRUE(f && cadre);

        // The three lines typed field by field.
        const struct {
            const char* article;
            const char* quantite;
            const char* prix;
            const char* taux;
            const char* ht;
            const char* ttc;
        } lignes[] = {
            {"Demi-journée d'entretiens", "0,5", "12,25", "20", "6,13", "7,36"},  // 6,125 ; 7,356
            {"Annonce", "1", "5,45", "10", "5,45", "6,00"},                       // 5,995
            {"Tests", "1", "6,14", "20", "6,14", "7,37"},                         // 7,368
        };
        std::vector<LigneTapee> tapees;
        for (const auto& l : lignes)
            tapees.push_back({l.article, l.quantite, l.prix, l.taux});
        taperLignes(f, tapees);
        ASSERT_TRUE(attendre([&] { return f->texte(QStringLiteral("TotalTTC")) == u"20,73"; }, 4000))
            << f->texte(QStringLiteral("TotalTTC")).toStdString();
        for (int i = 0; i < 3; ++i) {
            const QString n = QString::number(i + 1);
            EXPECT_EQ(f->texte(QStringLiteral("PUHT") + n), QString::fromUtf8(lignes[i].ht)) << i;
            EXPECT_EQ(f->texte(QStringLiteral("TTC") + n), QString::fromUtf8(lignes[i].ttc)) << i;
        }
        EXPECT_EQ(f->texte(QStringLiteral("TotalHT")), QStringLiteral("17,72"));
        EXPECT_EQ(f->texte(QStringLiteral("TotalTVA")), QStringLiteral("3,01"));
        capture(f, QStringLiteral("facture_a_la_main_") + ecran);

        // Saved: the row holds the figures of the screen.
        cliquer(f->valider());
        ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Finance")) == 1; }))
            << messages.join(QStringLiteral(" | ")).toStdString();
        Database b = base();
        EXPECT_EQ(Montant::depuisBase(b.scalar(QStringLiteral("select TotalHT from Finance"))).enCentimes(), 1772);
        EXPECT_EQ(Montant::depuisBase(b.scalar(QStringLiteral("select TotalTTC from Finance"))).enCentimes(), 2073);
        const qint32 facture = compte(QStringLiteral("select Num from Finance"));

        // On paper: the stored invoice opened from the card's list and printed.
        ASSERT_TRUE(attendre([&] { return cadre->listeFinance()->count() == 1; }));
        EXPECT_TRUE(cadre->listeFinance()->item(0)->text().contains(QStringLiteral("20,73"))) << cadre->listeFinance()->item(0)->text().toStdString();
        doubleCliquer(cadre->listeFinance()->viewport(),
                      input::pointDeLigne(cadre->listeFinance()->viewport(), cadre->listeFinance()->visualItemRect(cadre->listeFinance()->item(0))));
        ASSERT_TRUE(attendre([&] { return (f = reports::FormDetailFinance::instance()) && f->isVisible() && f->texte(QStringLiteral("Num")) == QString::number(facture); }));
        cliquer(f->imprimer());
        ASSERT_TRUE(attendre([&] { return !pdf->pdfFiles.isEmpty(); }, 30000)) << messages.join(QStringLiteral(" | ")).toStdString();
        const QString t = sortieOutil(QStringLiteral("pdftotext"), {pdf->pdfFiles.last(), QStringLiteral("-")}).simplified();
        for (const char* attendu : {"L1 6,13 / 7,36", "L2 5,45 / 6,00", "L3 6,14 / 7,37", "HT 17,72", "TVA 3,01", "TTC 20,73"})
            EXPECT_TRUE(t.contains(QString::fromUtf8(attendu))) << attendu << " in " << t.toStdString();

        // "Générer un document..." shows the invoice in the template manager; the main window
        // activated again puts the manager back in its management view, and closing it asks
        // nothing: the template stays as it was.
        f->envoyerPJ()->show();
        choisirDansMenu(QStringLiteral("Générer un document..."));
        cliquer(f->envoyerPJ());
        FormNewModeles* gestion = nullptr;
        ASSERT_TRUE(attendre([&] { return (gestion = FormNewModeles::existing()) && gestion->isVisible(); }, 10000));
        pomper(500);
        principale()->activateWindow();
        QApplication::setActiveWindow(principale());
        pomper(300);
        EXPECT_EQ(gestion->gestion().ViewMode, 0);
        EXPECT_EQ(base().scalar(QStringLiteral("select Contenu from Modeles where NomModele = 'Facture'")).toString(), gabarit);
        // Printed again once the template is gone: only the question of the missing
        // template, and "Oui" readies a new one in the manager without asking to save the
        // invoice shown there over the template it came from.
        ASSERT_TRUE(base().execute(QStringLiteral("delete from Modeles")));
        messages.clear();
        cliquer(f->imprimer());
        ASSERT_TRUE(attendre([&] { return !messages.isEmpty(); }));
        pomper(500);
        EXPECT_EQ(messages, QStringList{QStringLiteral("Aucun modèle de document adapté. Créez un modèle de type « Documents (html) » "
                                                       "nommé « Facture ». Souhaitez-vous le créer maintenant ?")});
        EXPECT_EQ(base().scalar(QStringLiteral("select count(*) from Modeles")).toInt(), 0) << "nothing saved over a template";
        EXPECT_EQ(gestion->Modele->text(), QStringLiteral("Facture"));
        gestion->close();
        f->close();

        // The statistics' total of the year is the stored total.
        cliquer(principale()->icone(4));
        FormStats* stats = nullptr;
        ASSERT_TRUE(attendre([&] { return (stats = FormStats::instance()) && stats->isVisible(); }, 10000));
        // The series of the invoices' amounts: its total of the twelve months, to the cent.
        cliquer(enfant<QRadioButton>(stats, QStringLiteral("DonneeGraph2")));
        QLabel* total = enfant<QLabel>(stats, QStringLiteral("Total1an"));
        EXPECT_TRUE(attendre([&] { return total->text() == u"20,73"; }, 5000)) << total->text().toStdString();
    }
};

// A price typed as a person types it: the article, then a click in the price box, still empty,
// while the window's pass of the second fills it; the old window wrote "0.00" there with the
// caret after it, so "12,25" became "0.0012,25" and the line was worth 0,00.
TEST_P(FactureALaMain, APriceTypedAfterAClickInItsBoxIsThePriceOnScreenAndInTheRow)
{
    demarrer();
    const qint32 dupont = societe(QStringLiteral("Dupont et Fils"), QStringLiteral("CLIENTS"));
    reports::FormDetailFinance* f = nouveauDocument(dupont);
    ASSERT_TRUE(f);
    QWidget* article = f->champ(QStringLiteral("Article1"));
    cliquer(article);
    frapper(article, QStringLiteral("Entretien de recrutement"));
    auto* prix = qobject_cast<QLineEdit*>(f->champ(QStringLiteral("Montant1")));
    ASSERT_TRUE(prix);
    cliquer(prix);
    ASSERT_TRUE(attendre([&] { return prix->text() == u"0,00"; }, 3000)) << prix->text().toStdString();
    frapper(prix, QStringLiteral("12,25"));
    EXPECT_EQ(prix->text(), QStringLiteral("12,25"));
    touche(prix, Qt::Key_Tab);
    ASSERT_TRUE(attendre([&] { return f->texte(QStringLiteral("PUHT1")) == u"12,25"; }, 3000))
        << f->texte(QStringLiteral("PUHT1")).toStdString();
    EXPECT_EQ(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("14,70"));  // the default rate, 20 %
    capture(f, QStringLiteral("prix_tape"));
    cliquer(f->valider());
    ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Finance")) == 1; }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(Montant::depuisBase(base().scalar(QStringLiteral("select Montant1 from Finance"))).enCentimes(), 1225);
    EXPECT_EQ(Montant::depuisBase(base().scalar(QStringLiteral("select TotalTTC from Finance"))).enCentimes(), 1470);
}

// A quote typed with half-cent prices and a discount: each price shows as it counts once its
// box is left, and the totals on screen, in the row and on paper are those a person computes
// from the lines shown. "Fermer" on it before "Valider" asks first.
TEST_P(FactureALaMain, AQuoteWithHalfCentPricesAndADiscountHasTheTotalsOfItsLines1366)
{
    demarrer();
    state().setSetting(QStringLiteral("Adresse1"), QStringLiteral("1 rue du Cabinet"));
    const qint32 dupont = societe(QStringLiteral("Dupont et Fils"), QStringLiteral("CLIENTS"));
    modele(QStringLiteral("Devis"), QStringLiteral("1"),
           QStringLiteral("<html><body><p>Remise #Remise# HT #TotalHT# TVA #TotalTVA# TTC #TotalTTC#</p></body></html>"));
    auto* pdf = brancherImprimante(std::make_unique<reports::PdfPagePrinter>(test::freshFolder(QStringLiteral("devis"))));
    reports::FormDetailFinance* f = nouveauDocument(dupont);
    ASSERT_TRUE(f);
    remplir(f->champ(QStringLiteral("TypeDocument")), QStringLiteral("Devis"));
    taperLignes(f, {{"Entretiens", "6", "10,125", "20"}, {"Annonces", "3", "4,995", "20"}, {"Tests", "7", "2,345", "5,5"}});
    ASSERT_FALSE(HasFatalFailure());
    remplir(f->champ(QStringLiteral("Pourcentage")), QStringLiteral("10"));
    cliquer(f->champ(QStringLiteral("Objet")));
    // The prices left show as they count.
    for (const auto& [n, vu] : {std::pair{"1", "10,13"}, std::pair{"2", "5,00"}, std::pair{"3", "2,35"}})
        EXPECT_TRUE(attendre([&] { return f->texte(QStringLiteral("Montant") + QLatin1String(n)) == QLatin1String(vu); }, 3000))
            << n << ": " << f->texte(QStringLiteral("Montant") + QLatin1String(n)).toStdString();
    pomper(1200);

    // By hand, from what the lines show: each line's totals from its quantity, price and
    // rate as shown, the sums of the lines, the discount shown taken off.
    const auto cents = [&](const QString& nom) { return Montant::lireAffiche(f->texte(nom)).value_or(Montant()).enCentimes(); };
    const auto arrondi = [](qint64 num, qint64 den) { return (2 * num + den) / (2 * den); };  // a half up (positive)
    qint64 sommeHT = 0, sommeTTC = 0;
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        const qint64 ht = ValeurNumerique(f->texte(QStringLiteral("Quantite") + n)) * cents(QStringLiteral("Montant") + n);
        const qint64 taux100 = qRound64(ValeurNumerique(f->texte(QStringLiteral("TVA") + n)) * 100);
        EXPECT_EQ(cents(QStringLiteral("PUHT") + n), ht) << n.toStdString();
        EXPECT_EQ(cents(QStringLiteral("TTC") + n), arrondi(ht * (10000 + taux100), 10000)) << n.toStdString();
        sommeHT += cents(QStringLiteral("PUHT") + n);
        sommeTTC += cents(QStringLiteral("TTC") + n);
    }
    const qint64 remise = arrondi(sommeTTC * 10, 100);
    const qint64 totalHT = sommeHT - arrondi(sommeHT * 10, 100), totalTTC = sommeTTC - remise;
    EXPECT_EQ(cents(QStringLiteral("Remise")), remise);
    EXPECT_EQ(cents(QStringLiteral("TotalHT")), totalHT);
    EXPECT_EQ(cents(QStringLiteral("TotalTTC")), totalTTC);
    EXPECT_EQ(cents(QStringLiteral("TotalTVA")), totalTTC - totalHT);
    EXPECT_EQ(f->texte(QStringLiteral("TotalTTC")), QStringLiteral("97,46"));  // 72,94 + 18,00 + 17,35 less 10,83
    capture(f, QStringLiteral("devis_demi_centimes_1366"));

    // "Fermer" before "Valider": the question; closed without a button, the quote stays.
    reponses.push_back(test::reponse::Annuler);
    messages.clear();
    cliquer(f->fermer());
    EXPECT_EQ(messages, QStringList{QStringLiteral("Souhaitez-vous enregistrer les modifications ?")});
    ASSERT_TRUE(f->isVisible());
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Finance")), 0);

    cliquer(f->valider());
    ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Finance")) == 1; }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    Database b = base();
    EXPECT_EQ(Montant::depuisBase(b.scalar(QStringLiteral("select Montant1 from Finance"))).enCentimes(), 1013);
    EXPECT_EQ(Montant::depuisBase(b.scalar(QStringLiteral("select TotalHT from Finance"))).enCentimes(), totalHT);
    EXPECT_EQ(Montant::depuisBase(b.scalar(QStringLiteral("select TotalTTC from Finance"))).enCentimes(), totalTTC);

    // On paper, the stored quote printed from its window.
    f = reports::FormDetailFinance::ouvrirDocument(compte(QStringLiteral("select Num from Finance")));
    ASSERT_TRUE(f);
    cliquer(f->imprimer());
    ASSERT_TRUE(attendre([&] { return !pdf->pdfFiles.isEmpty(); }, 30000)) << messages.join(QStringLiteral(" | ")).toStdString();
    const QString t = sortieOutil(QStringLiteral("pdftotext"), {pdf->pdfFiles.last(), QStringLiteral("-")}).simplified();
    EXPECT_TRUE(t.contains(QStringLiteral("TTC 97,46"))) << t.toStdString();
    EXPECT_TRUE(t.contains(QStringLiteral("Remise 10,83"))) << t.toStdString();
    f->close();
}

TEST_P(FactureALaMain, ThreeLinesShowTheFiguresAPersonFindsOnScreenOnPaperAndInTheRow) { parcours(QStringLiteral("1600")); }
TEST_P(FactureALaMain, ThreeLinesShowTheFiguresAPersonFindsOnScreenOnPaperAndInTheRow1366) { parcours(QStringLiteral("1366")); }

ORV_BOTH_ENGINES(Courriers);
ORV_BOTH_ENGINES(CourriersFinance);
ORV_BOTH_ENGINES(FactureALaMain);

}
