// The candidate card showing a CV found on the web, and importing it: the card window's
// side of ModCVWeb (CVWebImport).
#include "candidates/card/ui/FicheCVWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>
#include <QUrl>

#include "candidates/web/CVWebImport.h"
#include "candidates/web/CVWebTexte.h"
#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/card/DrapeauxCV.h"
#include "candidates/card/ui/ActionsCarteCV.h"
#include "candidates/card/ui/PagesCV.h"
#include "candidates/card/VueCV.h"
#include "candidates/ui/FormCV.h"
#include "cvanalysis/HtmlCV.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "platform/ui/HtmlView.h"
#include "platform/ui/TextControlView.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"

namespace orv {

using namespace cv_web;

namespace {

// Marks the browser whose web links already open in the desktop browser.
const char* const kLiensWebBranches = "orvLiensWebBranches";

// Window events run while a page downloads: a second click on a result or on the import
// link meanwhile is ignored, so one CV is read or imported at a time.
bool g_occupe = false;

struct Occupation {
    Occupation() { g_occupe = true; }
    ~Occupation() { g_occupe = false; }
};

QString cheminPageWeb()
{
    return platform::privateTempFolder() + u'/' + FichierPageVue;
}

}

void FicheCVWidget::installerCVWeb()
{
    installSeam(crochetsCarteCV().importerCVWeb, [this]() -> qint64 {
        if (g_occupe)
            return 0;
        const Occupation occupation;
        TreeNodes* arbre = form_ ? &form_->liste().arbre() : nullptr;
        KeyedTree* vue = form_ ? form_->ListeCV() : nullptr;
        modCVWeb().setBase([this] { return base(); });
        return modCVWeb().ImporterCVWeb(fiche_.champ(QStringLiteral("Prenom")), fiche_.champ(QStringLiteral("Nom")),
                                        fiche_.Identite[1], arbre, [vue] {
                                            // The node flashes: each step is drawn, then held 100 ms.
                                            if (vue)
                                                vue->viewport()->repaint();
                                            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                                            QThread::msleep(100);
                                        });
    });
}

void FicheCVWidget::AfficherCVWeb(const QString& cle, const QString& legende)
{
    if (g_occupe)
        return;
    const Occupation occupation;
    testerChangement();
    // The caption of the result names the person and the job.
    const IdentiteLegende id = lireLegende(legende);
    if (id.nom) {
        fiche_.setChamp(QStringLiteral("Prenom"), id.prenom);
        fiche_.setChamp(QStringLiteral("Nom"), id.nomFamille);
        if (id.titre)
            fiche_.Identite[1] = id.intitule;
    }
    ModCVWeb::ViderChampsPrecedents(fiche_);
    nom_->setText(fiche_.champ(QStringLiteral("Nom")) + u' ' + fiche_.champ(QStringLiteral("Prenom")));
    identite_[1]->setText(fiche_.Identite[1]);

    platform::HtmlView* web = WebBrowser1();
    if (!web->property(kLiensWebBranches).toBool()) {
        web->setProperty(kLiensWebBranches, true);
        // The web CV's page links to its page of origin: opened in the desktop browser,
        // never inside the card's view, and only as a web address.
        connect(web, &platform::HtmlView::linkClicked, this, [this](const QUrl& u) {
            if (fiche_.champ(QStringLiteral("Num")) != QLatin1String("-1") || u.isLocalFile() || u.scheme().isEmpty())
                return;
            const QString adresse = u.toString();
            if (AdresseWebSure(adresse))
                platform::openUrl(adresse);
        });
    }
    // The CV view takes the place of the follow-up and documents pages.
    if (actions_)
        actions_->pages()->hide();
    if (vueFichier_)
        vueFichier_->hide();
    ttView_->hide();
    web->show();
    pageAffichee_ = PageChargement;
    web->setHtml(PageChargement);

    ModCVWeb& m = modCVWeb();
    if (!m.LirePageCV(cle, fiche_)) {
        pageAffichee_ = PageErreurChargement;
        web->setHtml(PageErreurChargement);
        return;
    }
    identite_[2]->setText(fiche_.Identite[2]);

    const QString photo = m.CopiePhotoLocale();
    const QString urlPhoto = photo.isEmpty() ? QString() : QUrl::fromLocalFile(photo).toString();
    const QString cv = FormaterCVHtml(m.TexteCVWeb, true, ContexteRenduCV::programme());
    const QString chemin = cheminPageWeb();
    QString page = PageCVWeb(cle, urlPhoto, cv);
    if (ecrirePage(chemin, page) == EcriturePage::Ecrite) {
        pageAffichee_ = page;
        web->loadFile(chemin);
    }

    m.RemplirCarteWeb(fiche_);
    const qint64 similaire = ModCVWeb::CandidatSimilaire(base(), fiche_.champ(QStringLiteral("Nom")),
                                                        fiche_.champ(QStringLiteral("Prenom")),
                                                        fiche_.champ(QStringLiteral("CP")));
    if (similaire > 0) {
        page = PageCVWebSimilaire(cle, urlPhoto, cv, similaire);
        if (ecrirePage(chemin, page) == EcriturePage::Ecrite) {
            pageAffichee_ = page;
            web->loadFile(chemin);
        }
    }

    // The card mirrors what the analyses found.
    remplirChamps();
    {
        const QSignalBlocker b(free4_);
        free4_->setPlainText(fiche_.champ(QStringLiteral("Free4")));
    }
    statut_->hide();
    libDiplome_[0]->setText(fiche_.LibDiplome[0]);
    montrerJauges();
    for (int i = 0; i < 4; ++i) {
        libLangue_[i]->setText(fiche_.LibLangue[i]);
        const QString image = cheminDrapeau(fiche_.Drapeau[i]);
        drapeau_[i]->setPixmap(image.isEmpty() ? QPixmap() : QPixmap(image));
        drapeau_[i]->setVisible(!fiche_.Drapeau[i].isEmpty());
    }
    for (int i = 0; i < fiche_cv::NbBoutons; ++i)
        boutons_[i]->hide();
    // The answers that other windows read of the card (the panel is not this person's).
    fiche_.AutresInfosInitiales = fiche_.texteInstantane();
}

}
