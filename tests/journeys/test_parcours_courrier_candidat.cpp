// A letter to a candidate in the middle of a company's follow-up: the recruiter works on a
// client's card, writes to a candidate from the candidate card and prints the letter, then
// goes back to the client. The letter is noted on the candidate; the company screen still
// shows the client, and the next quick entry goes to the client.
#include "ParcoursSupport.h"
#include "WindowInput.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QToolBar>

#include "candidates/card/ui/FicheCVWidget.h"
#include "candidates/ui/FormCV.h"
#include "companies/ui/FormProspect.h"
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

    FormPrintPreview::PrintDialog imprimerAvant_;
};

TEST_P(CourrierCandidat, TheCompanyScreenKeepsTheClientAfterALetterToACandidate)
{
    demarrer();
    Database db = base();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, CP, Ville) values ('ACME Industrie', 'CLIENTS', '69002', 'Lyon')")));
    const qint32 client = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom) values (?, 'ROY', 'Marc')"), {client}));
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville) "
                                          "values ('PARTICULIER Jean DURAND', 'CANDIDATS', '3 rue Neuve', '69003', 'Lyon')")));
    const qint32 candidat = db.scalar(QStringLiteral("select max(Num) from Societes")).toInt();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Email) values (?, 'DURAND', 'Jean', 'jean.durand@exemple.fr')"),
                           {candidat}));
    const qint32 contact = db.scalar(QStringLiteral("select max(Num) from Contacts")).toInt();
    ASSERT_TRUE(db.execute(QStringLiteral("insert into CV (NumSoc, NumContact, Nom, Prenom, Fonction, StatutCV, CP, ContenuCV) "
                                          "values (?, ?, 'DURAND', 'Jean', 'Comptable', 'A traiter', '69003', ?)"),
                           {candidat, contact, QStringLiteral("Comptable|||||||Jean DURAND\r\nComptable confirmé.|Jean DURAND Comptable")}));
    const qint32 cv = db.scalar(QStringLiteral("select max(Num) from CV")).toInt();
    redemarrer();

    // The client on the company card.
    FormProspect* carte = ouvrirSociete(QStringLiteral("ACME Industrie"));
    ASSERT_TRUE(carte);
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormProspect.Num")) == QString::number(client); }));

    // The candidate's card, its letter button.
    cliquer(principale()->icone(5));
    auto* ecranCV = attendreFenetre<FormCV>();
    ASSERT_TRUE(ecranCV);
    KeyedTree* liste = ecranCV->ListeCV();
    const QString cle = QStringLiteral("s%1").arg(cv);
    ASSERT_TRUE(attendre([&] { return liste->contains(cle); }));
    liste->scrollToItem(liste->item(cle));
    cliquer(liste->viewport(), Qt::LeftButton, liste->centreNoeud(cle));
    ASSERT_TRUE(attendre([&] { return state().fieldText(QStringLiteral("FormCV.Num")) == QString::number(cv); }));
    QPushButton* lettre = ficheCV()->Bouton(4);
    ASSERT_TRUE(attendre([&] { return lettre->isVisible(); })) << "the card offers a letter to a candidate with a postcode";
    cliquer(lettre);
    FormNewModeles* editeur = nullptr;
    ASSERT_TRUE(attendre([&] { return (editeur = FormNewModeles::existing()) && editeur->isVisible(); }));
    EXPECT_EQ(editeur->gestion().fNumSoc, candidat);
    capture(editeur, QStringLiteral("courrier_candidat"));

    // Printed from the preview, into a PDF file.
    const QString fichier = test::freshFolder(QStringLiteral("courriers")) + QStringLiteral("/Courrier DURAND.pdf");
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

    // Back to the client: the company card shows it, and the quick entry goes to it.
    cliquer(principale()->icone(0));
    carte = attendreFenetre<FormProspect>();
    ASSERT_TRUE(carte);
    EXPECT_EQ(state().fieldText(QStringLiteral("FormProspect.Num")), QString::number(client));
    EXPECT_TRUE(state().fieldText(QStringLiteral("FormProspect.RaisonSociale")).contains(QStringLiteral("ACME")))
        << state().fieldText(QStringLiteral("FormProspect.RaisonSociale")).toStdString();
    auto* saisie = enfant<QLineEdit>(carte, QStringLiteral("TexteSaisi"));
    ASSERT_TRUE(saisie && saisie->isVisible());
    taper(saisie, QStringLiteral("Devis envoyé à M. Roy"));
    touche(saisie, Qt::Key_Return);
    pomper(300);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like '%Devis envoy%'"), {client}), 1);
    EXPECT_EQ(compte(QStringLiteral("select count(*) from Evenements where NumSoc = ? and Detail like '%Devis envoy%'"), {candidat}), 0);
    capture(principale(), QStringLiteral("societe_apres_courrier_candidat"));
}

ORV_BOTH_ENGINES(CourrierCandidat);

}
