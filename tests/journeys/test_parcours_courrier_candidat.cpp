// Contacting a candidate in the middle of a company's follow-up: the recruiter works on a
// client's card, writes to a candidate from the candidate card and prints the letter, or sends
// her an SMS and calls her, then goes back to the client. What was done is noted on the
// candidate; the company screen still shows the client, and the next quick entry or quote goes
// to the client. A letter made from a word-processing template whose tokens were typed as
// text shows them filled on screen and in its PDF.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QPushButton>
#include <QToolBar>

#include "campaigns/ui/FormAppelTel.h"
#include "campaigns/ui/FormEnvoiSMS.h"
#include "candidates/card/ui/FicheCVWidget.h"
#include "companies/ui/CadreFinance.h"
#include "platform/TextControl.h"
#include "reports/ui/FormDetailFinance.h"
#include "shared/ui/BoutonOrv.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
#include "database/SharedDatabase.h"
#include "shared/Files.h"
#include "shared/ProgramState.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"
#include "templates/ui/FormNewModeles.h"
#include "templates/ui/FormPrintPreview.h"

using namespace orv;

namespace {

class CourrierCandidat : public test::Parcours {
protected:
    void TearDown() override
    {
        FormPrintPreview::printDialog() = imprimerAvant_;
        test::Parcours::TearDown();
    }
    // The print dialog answered as a person without a printer does: into a PDF file.
    void imprimerDans(const QString& fichier)
    {
        imprimerAvant_ = FormPrintPreview::printDialog();
        FormPrintPreview::printDialog() = [fichier](QPrinter& p, QWidget*, int, int&, int&) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(fichier);
            return true;
        };
    }
    int compte(const QString& sql, const QVariantList& valeurs)
    {
        return base().scalar(sql, valeurs).toInt();
    }
    // A client with its contact, and a candidate (her company row, contact row and CV), as the
    // program keeps them; the numbers in `client`, `candidat`, `cv`.
    void bureau(const QString& telephoneCandidat, const QString& mobileCandidat)
    {
        Database db = base();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) values ('ACME Industrie', 'CLIENTS', '69002', 'Lyon')")));
        client = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'ROY', 'Marc')"), {client}));
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                              "values ('PARTICULIER Océane GIRARD', 'CANDIDATS', '7 allée des Pins', '35000', 'Rennes')")));
        candidat = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email, Telephone, Mobile) values "
                                              "(?, 'GIRARD', 'Océane', 'oceane.girard@exemple.fr', ?, ?)"),
                               {candidat, telephoneCandidat, mobileCandidat}));
        const qint32 contact = db.scalar(QStringLiteral("select max(Num) from Contacts")).toInt();
        ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Sexe, Fonction, StatutCV, CP, ContenuCV) "
                                              "values (?, ?, 'GIRARD', 'Océane', 'F', 'Comptable', 'A traiter', '35000', ?)"),
                               {candidat, contact, QStringLiteral("Comptable|||||||Océane GIRARD\r\nComptable confirmée.|Océane GIRARD Comptable")}));
        cv = db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
    }
    // The client on the company card, then the candidate's card on the candidate screen.
    void clientPuisCandidat()
    {
        ASSERT_TRUE(ouvrirSociete(QStringLiteral("ACME Industrie")));
        ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(client); }));
        // The candidate screen in front of the company screen, through its icon.
        cliquer(principale()->icone(5));
        FormCV* ecranCV = attendreFenetre<FormCV>();
        ASSERT_TRUE(ecranCV);
        ASSERT_TRUE(cliquerCandidat(ecranCV, cv));
    }
    // Back to the client: the company card shows it, and its quick entry goes to it.
    void retourAuClient(const QString& saisieRapide)
    {
        cliquer(principale()->icone(0));
        FormProspect* carte = attendreFenetre<FormProspect>();
        ASSERT_TRUE(carte);
        EXPECT_EQ(state().fieldText(QStringLiteral("FormProspect.Num")), QString::number(client));
        EXPECT_TRUE(state().fieldText(QStringLiteral("FormProspect.RaisonSociale")).contains(QStringLiteral("ACME")))
            << state().fieldText(QStringLiteral("FormProspect.RaisonSociale")).toStdString();
        auto* saisie = enfant<QLineEdit>(carte, QStringLiteral("TexteSaisi"));
        ASSERT_TRUE(saisie && saisie->isVisible());
        taper(saisie, saisieRapide);
        touche(saisie, Qt::Key_Return);
        pomper(300);
        const QString note = QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like ?");
        EXPECT_EQ(compte(note, {client, QStringLiteral("%") + saisieRapide + QStringLiteral("%")}), 1);
        EXPECT_EQ(compte(note, {candidat, QStringLiteral("%") + saisieRapide + QStringLiteral("%")}), 0);
    }
    static QString texteDuPdf(const QString& pdf)
    {
        QProcess p;
        p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {QStringLiteral("-raw"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput()).simplified();
    }

    qint32 client = 0, candidat = 0, cv = 0;

    FormPrintPreview::PrintDialog imprimerAvant_;
};

TEST_P(CourrierCandidat, TheCompanyScreenKeepsTheClientAfterALetterToACandidate)
{
    demarrer();
    bureau(QString(), QString());
    redemarrer();
    clientPuisCandidat();

    // The candidate's letter button.
    QPushButton* lettre = ficheCV()->Bouton(4);
    ASSERT_TRUE(attendre([&] { return lettre->isVisible(); })) << "the card offers a letter to a candidate with a postcode";
    cliquer(lettre);
    FormNewModeles* editeur = nullptr;
    ASSERT_TRUE(attendre([&] { return (editeur = FormNewModeles::existing()) && editeur->isVisible(); }));
    EXPECT_EQ(editeur->gestion().fNumSoc, candidat);
    capture(editeur, QStringLiteral("courrier_candidat"));

    // Printed from the preview, into a PDF file.
    const QString fichier = test::freshFolder(QStringLiteral("courriers")) + QStringLiteral("/Courrier GIRARD.pdf");
    imprimerDans(fichier);
    QWidget* apercu = editeur->TbTX->widgetForAction(editeur->findChild<QAction*>(QStringLiteral("PrintPreview")));
    ASSERT_TRUE(apercu);
    cliquer(apercu);
    FormPrintPreview* preview = nullptr;
    ASSERT_TRUE(attendre([&] { return (preview = FormPrintPreview::instance()) && preview->isVisible(); }));
    cliquer(preview->findChild<QPushButton*>(QStringLiteral("btnPrint")));
    ASSERT_TRUE(attendre([&] { return !preview->isVisible(); }, 15000)) << messages.join(QStringLiteral(" | ")).toStdString();
    const QString note = QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like 'Impression courrier postal%'");
    EXPECT_EQ(compte(note, {candidat}), 1) << "the letter is noted on the candidate";
    EXPECT_EQ(compte(note, {client}), 0);
    editeur->close();

    retourAuClient(QStringLiteral("Devis envoyé à M. Roy"));
    capture(principale(), QStringLiteral("societe_apres_courrier_candidat"));
}

// The SMS and call windows from the candidate card: the SMS window finds the mobile number
// the candidate's CV put in her telephone (the call window lists it as her mobile), the call
// is written on her; the company screen still shows the client, and the quote made there
// next is the client's.
TEST_P(CourrierCandidat, TheCompanyScreenKeepsTheClientAfterAnSmsAndACallToACandidate)
{
    demarrer();
    bureau(QStringLiteral("06 12 34 56 78"), QString());
    redemarrer();
    clientPuisCandidat();

    QPushButton* sms = ficheCV()->Bouton(3);
    ASSERT_TRUE(attendre([&] { return sms->isVisible(); })) << "the card offers an SMS to a candidate with a mobile";
    cliquer(sms);
    campagnes::FormEnvoiSMS* fenetreSms = nullptr;
    ASSERT_TRUE(attendre([&] { return (fenetreSms = campagnes::formEnvoiSMS()) && fenetreSms->isVisible(); }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(fenetreSms->windowTitle(), QStringLiteral("Envoi SMS à Océane GIRARD (0612345678)"));
    capture(fenetreSms, QStringLiteral("sms_candidat"));
    cliquer(fenetreSms->Annuler());
    ASSERT_TRUE(attendre([&] { return !campagnes::formEnvoiSMS() || !campagnes::formEnvoiSMS()->isVisible(); }));

    cliquer(ficheCV()->Bouton(2));
    campagnes::FormAppelTel* appel = nullptr;
    ASSERT_TRUE(attendre([&] { return (appel = campagnes::formAppelTel()) && appel->isVisible(); }));
    EXPECT_EQ(appel->NumTel(1)->text(), QStringLiteral("+33(0)6 12 34 56 78")) << "the mobile the SMS window sends to";
    taper(appel->TexteSaisi(), QStringLiteral("Disponible en avril"));
    capture(appel, QStringLiteral("appel_candidat"));
    cliquer(appel->Ok());
    ASSERT_TRUE(attendre([&] { return !campagnes::formAppelTel() || !campagnes::formAppelTel()->isVisible(); }));
    const QString appels = QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like 'Appel t%Disponible en avril%'");
    EXPECT_EQ(compte(appels, {candidat}), 1) << "the call is noted on the candidate";
    EXPECT_EQ(compte(appels, {client}), 0);

    retourAuClient(QStringLiteral("Devis demandé par M. Roy"));
    // A quote of the company card's finance list: the client's.
    FormProspect* carte = attendreFenetre<FormProspect>();
    ASSERT_TRUE(carte);
    cliquer(enfant<BoutonOrv>(carte, QStringLiteral("BoutonFinance")));
    CadreFinance* cadre = nullptr;
    ASSERT_TRUE(attendre([&] { return (cadre = cadreFinance()) && cadre->isVisible(); }));
    cliquer(cadre->nouvelElement());
    reports::FormDetailFinance* devis = nullptr;
    ASSERT_TRUE(attendre([&] { return (devis = reports::FormDetailFinance::instance()) && devis->isVisible(); }));
    remplir(devis->champ(QStringLiteral("TypeDocument")), QStringLiteral("Devis"));
    remplir(devis->champ(QStringLiteral("Article1")), QStringLiteral("Recrutement comptable"));
    cliquer(devis->valider());
    ASSERT_TRUE(attendre([&] { return compte(QStringLiteral("select count(*) from Finance"), {}) == 1; }))
        << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(compte(QStringLiteral("select NumSoc from Finance"), {}), client) << "the quote is the client's";
    capture(principale(), QStringLiteral("societe_apres_sms_appel_candidat"));
}

// A postal letter from the card, made from a word-processing template whose tokens were typed
// as text (the editor's list of variables shows them so): on screen and in its PDF the
// candidate's values stand in their place. The next candidate's blank letter shows neither
// the template nor the file name of the one before.
TEST_P(CourrierCandidat, APostalLetterFromTheCardIsMergedOnScreenAndInItsPdf)
{
    demarrer();
    bureau(QString(), QStringLiteral("06 12 34 56 78"));
    platform::TextControl modele;
    modele.setSelText(QStringLiteral("#titrelong# #Prenom# #Nom#\n#adresse1#\n#cp# #ville#\nObjet : convocation de #nommaj#"));
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu) values "
                                              "('Convocation entretien', '4', 'Convocation', ?)"),
                               {QString::fromUtf8(modele.saveToMemory(platform::TextControl::Rtf))}));
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) "
                                              "values ('PARTICULIER Nicolas GAUTHIER', 'CANDIDATS', '44000', 'Nantes')")));
    const qint32 socAutre = base().scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    ASSERT_TRUE(base().execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'GAUTHIER', 'Nicolas')"), {socAutre}));
    const qint32 contactAutre = base().scalar(QStringLiteral("select max(Num) from Contacts")).toInt();
    ASSERT_TRUE(base().execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Fonction, StatutCV, CP, ContenuCV) "
                                              "values (?, ?, 'GAUTHIER', 'Nicolas', 'Magasinier', 'A traiter', '44000', 'Magasinier||||||||')"),
                               {socAutre, contactAutre}));
    const qint32 cvAutre = base().scalar(QStringLiteral("select max(Num) from CV")).toInt();
    redemarrer();

    // Nicolas's letter first, with the template.
    FormCV* ecranCV = ecranCandidats();
    ASSERT_TRUE(ecranCV);
    ASSERT_TRUE(cliquerCandidat(ecranCV, cvAutre));
    ASSERT_TRUE(attendre([&] { return ficheCV()->Bouton(4)->isVisible(); }));
    cliquer(ficheCV()->Bouton(4));
    FormNewModeles* editeur = nullptr;
    ASSERT_TRUE(attendre([&] { return (editeur = FormNewModeles::existing()) && editeur->isVisible(); }));
    ASSERT_TRUE(cliquerLigne(editeur->ListeModelesGen, QStringLiteral("Convocation entretien")));
    ASSERT_TRUE(attendre([&] { return editeur->gestion().tx().text().contains(QStringLiteral("GAUTHIER")); }));
    editeur->close();

    // Océane's: a blank letter of her own, then the template filled for her.
    ASSERT_TRUE(cliquerCandidat(ecranCV, cv));
    cliquer(ficheCV()->Bouton(4));
    ASSERT_TRUE(attendre([&] { return (editeur = FormNewModeles::existing()) && editeur->isVisible(); }));
    EXPECT_EQ(editeur->lblNomModele->text(), QString());
    EXPECT_TRUE(editeur->txtNomFichier->text().startsWith(QStringLiteral("Courrier GIRARD Océane ")))
        << editeur->txtNomFichier->text().toStdString();
    ASSERT_TRUE(cliquerLigne(editeur->ListeModelesGen, QStringLiteral("Convocation entretien")));
    ASSERT_TRUE(attendre([&] { return editeur->lblNomModele->text() == QStringLiteral("Convocation entretien"); }));
    const QString attendu = QStringLiteral("Madame Océane Girard\n7 Allée des Pins\n35000 Rennes\nObjet : convocation de GIRARD");
    EXPECT_EQ(editeur->gestion().tx().text().trimmed(), attendu);
    EXPECT_TRUE(editeur->txtNomFichier->text().startsWith(QStringLiteral("Convocation entretien Courrier GIRARD Océane ")))
        << editeur->txtNomFichier->text().toStdString();
    // The template stays picked in the list: a print from "Imprimer" is noted under its name.
    ASSERT_TRUE(editeur->ListeModelesGen->currentItem());
    EXPECT_EQ(editeur->ListeModelesGen->currentItem()->text(), QStringLiteral("Convocation entretien"));
    capture(editeur, QStringLiteral("courrier_candidat_fusionne"));

    // "PDF": the candidate's document, merged.
    cliquer(editeur->ImgSavePdf);
    const QDir dossier(EstMySQL() ? DossierSpecial(5) : donnees() + QStringLiteral("/PJ/S%1").arg(candidat));
    QString pdf;
    ASSERT_TRUE(attendre([&] {
        const QStringList l = dossier.entryList({QStringLiteral("Convocation entretien Courrier GIRARD*.pdf")}, QDir::Files);
        return !l.isEmpty() && !(pdf = dossier.filePath(l.first())).isEmpty();
    }, 15000)) << messages.join(QStringLiteral(" | ")).toStdString();
    const QString texte = texteDuPdf(pdf);
    for (const QString& ligne : attendu.split(u'\n'))
        EXPECT_TRUE(texte.contains(ligne.simplified())) << ligne.toStdString() << " / " << texte.toStdString();
    EXPECT_FALSE(texte.contains(u'#')) << texte.toStdString();
}

ORV_BOTH_ENGINES(CourrierCandidat);

}
