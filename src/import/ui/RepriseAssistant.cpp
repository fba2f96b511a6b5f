/*
 * Adds to the CV import assistant the takeover of data from an older Orvelle base, driven by one
 * button pressed in two stages. The first press asks for the base file, stores its path as a
 * setting and shows a frame of step boxes; the next press reads that setting and the boxes into
 * options and runs the takeover. The run occupies the interface thread and stays responsive by
 * processing pending events in its callbacks, so clicks and a window close arrive in the middle of
 * it. The flags enCours_, InterruptionDemandee and fermerApres_ settle what those events may do.
 */
#include "import/ui/RepriseAssistant.h"

#include "candidates/intake/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "database/SharedDatabase.h"
#include "events/EventParsers.h"
#include "import/RepriseVersion.h"
#include "shared/Files.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace orv::import {

namespace {
// The order is a contract: lancer() reads the boxes by index, so moving a label here without
// moving its option would run another step than the one ticked.
const char* const kCasesReprise[] = {"Candidats", "Appels d'offres", "Affectations", "Recalcul des affectations",
                                     "Modèles de messages"};
const QString kNomRepriseAssistant = QStringLiteral("RepriseVersionPrecedente");
}

// The object is found again by its name among the window's direct children, so each assistant
// window has its own. A new one is owned by the window through its QObject parent, and nobody else
// deletes it.
RepriseAssistant& RepriseAssistant::de(FormAssistImport& w)
{
    if (auto* r = w.findChild<RepriseAssistant*>(kNomRepriseAssistant, Qt::FindDirectChildrenOnly))
        return *r;
    return *new RepriseAssistant(w);
}

RepriseAssistant::RepriseAssistant(FormAssistImport& w) : QObject(&w), w_(w)
{
    setObjectName(kNomRepriseAssistant);
    frame_ = new QGroupBox(QStringLiteral("Reprise des données d'une base de Orvelle V4"), &w);
    frame_->setObjectName(QStringLiteral("Frame1"));
    auto* l = new QVBoxLayout(frame_);
    for (int i = 0; i < 5; ++i) {
        boites_[i] = new QCheckBox(QString::fromUtf8(kCasesReprise[i]), frame_);
        boites_[i]->setObjectName(QStringLiteral("RepriseOrv4_%1").arg(i));
        l->addWidget(boites_[i]);
    }
    l->addStretch(1);
    frame_->hide();
    if (auto* haut = qobject_cast<QVBoxLayout*>(w.layout()))
        haut->insertWidget(1, frame_, 1);
    // Never shown: the list holds the status names between runs. lancer() copies them into the
    // takeover's values and writes back those it returns.
    statuts_ = new QListWidget(&w);
    statuts_->setObjectName(QStringLiteral("ListeStatuts"));
    statuts_->addItems(statutsPrecedentsParDefaut());
    statuts_->hide();
    connect(w.boutonInterrompre(), &BoutonOrv::Click, this, &RepriseAssistant::interrompre);
    connect(w.boutonPrecedent(), &BoutonOrv::Click, this, &RepriseAssistant::retour);
    w.installEventFilter(this);
}

bool RepriseAssistant::eventFilter(QObject* o, QEvent* e)
{
    // Closing the assistant during the run stops it; the window goes once the run has ended.
    if (o == &w_ && e->type() == QEvent::Close && enCours_) {
        InterruptionDemandee = true;
        fermerApres_ = true;
        w_.hide();
        // A close event starts out accepted, and stopping it here would not change that: without
        // ignore(), Qt would go on to close the window under the running takeover.
        e->ignore();
        return true;
    }
    return QObject::eventFilter(o, e);
}

// The frame's own hidden flag is the stage: hidden means no base has been chosen for this run,
// shown means the boxes are ready to be read.
void RepriseAssistant::appuyer()
{
    if (enCours_)
        return;
    // Cleared here and not in lancer(), so a stop asked during an earlier run does not end the
    // next one at once.
    InterruptionDemandee = false;
    if (frame_->isHidden())
        choisirLaBase();
    else
        lancer();
}

void RepriseAssistant::choisirLaBase()
{
    QString depart = CheminBasePrecedente();
    // A base found on this workstation: the dialog opens in its folder.
    if (QFileInfo(depart).isFile())
        depart = QFileInfo(depart).absolutePath();
    if (!depart.isEmpty() && !depart.endsWith(QLatin1Char('/')) && !depart.endsWith(QLatin1Char('\\')))
        depart += QLatin1Char('/');
    depart += QStringLiteral("*.mde");
    const QString choisi = choisirBase
        ? choisirBase(depart)
        : QFileDialog::getOpenFileName(&w_, QStringLiteral("Sélection d'une base de Orvelle"), depart,
                                       QStringLiteral("Fichier de type Orvelle (Orvelle.mde)"));
    // Empty means the choice was cancelled, and a star means the starting pattern came back in
    // place of a file. The frame stays hidden, so the next press asks again.
    if (choisi.isEmpty() || choisi.contains(QLatin1Char('*')))
        return;
    state().setSetting(keys::CheminOrv, choisi);
    w_.pageSources()->hide();
    w_.Resultat()->hide();
    frame_->show();
}

// With 51 lines, line index 32 goes to the top, which leaves the last 19 lines from there down.
void RepriseAssistant::ajouterLigne(const QString& texte)
{
    QListWidget* r = w_.Resultat();
    r->addItem(texte);
    // The last lines stay in view.
    if (r->count() > 50)
        r->scrollToItem(r->item(r->count() - 19), QAbstractItemView::PositionAtTop);
}

void RepriseAssistant::lancer()
{
    // Hiding the frame also resets the stage: once this run has ended, the next press chooses a
    // base again.
    frame_->hide();
    w_.Resultat()->show();
    enCours_ = true;
    fermerApres_ = false;
    w_.boutonSuivant()->setEnabled(false);
    w_.boutonPrecedent()->setEnabled(false);
    w_.boutonInterrompre()->setEnabled(true);

    OptionsReprise o;
    o.cheminOrv = readSetting(keys::CheminOrv);
    o.chemin = state().Chemin;
    o.candidats = boites_[0]->isChecked();
    o.appelsOffres = boites_[1]->isChecked();
    o.affectations = boites_[2]->isChecked();
    o.recalcul = boites_[3]->isChecked();
    o.modeles = boites_[4]->isChecked();
    if (FormCV* cv = formCV())
        o.reference = cv->RechercheCV()->text();
    o.cleParametres = cleParametresPrecedents();
    o.interactif = state().isInteractive();
    o.heure = [](const QString& t) { return HeureDepuisTexte(t); };

    ParametresPrecedents valeurs;
    for (int i = 0; i < statuts_->count() && i < valeurs.statuts.size(); ++i)
        valeurs.statuts[i] = statuts_->item(i)->text();
    // Four labels or none: "A|B|C" gives three parts and all four defaults replace them, while
    // "A||C|D" gives four and keeps its empty second label.
    valeurs.libellesFree = readSetting(keys::LibelleFree).split(QLatin1Char('|'));
    if (valeurs.libellesFree.size() != 4)
        valeurs.libellesFree = QStringList{"Free1", "Free2", "Free3", "Free4"};

    // The callbacks that show text also process pending events; without that, neither a click on
    // the interrupt button nor a window close would be handled before the takeover returned.
    SuiviReprise suivi;
    QLabel* label = w_.Label1();
    suivi.legende = [label](const QString& t) {
        label->setText(t);
        label->repaint();
        processPendingEvents();
    };
    suivi.ligne = [this](const QString& t) {
        ajouterLigne(t);
        processPendingEvents();
    };
    suivi.interrompu = [this] { return InterruptionDemandee; };
    // Override cursors stack up, so each call with true needs its call with false, or the wait
    // cursor stays.
    suivi.occupe = [](bool oui) {
        if (oui)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    };

    // When the base cannot be opened the takeover is skipped with an empty result, but the code
    // below still runs and gives the buttons back.
    Database db = OuvrirBase();
    BilanVersionPrecedente b;
    if (db)
        b = ReprendreVersionPrecedente(db, o, suivi, valeurs);
    for (int i = 0; i < statuts_->count() && i < b.valeurs.statuts.size(); ++i)
        statuts_->item(i)->setText(b.valeurs.statuts[i]);
    // The labels the old parameters named, for this session (not saved).
    if (o.interactif && b.parametres == LectureParametres::Lu) {
        state().setSetting(keys::LibelleFree, b.valeurs.libellesFree.join(QLatin1Char('|')));
        // The candidate card on screen shows them at once.
        if (FormCV* cv = formCV())
            for (int i = 1; i <= 4 && i <= b.valeurs.libellesFree.size(); ++i)
                if (auto* l = cv->findChild<QLabel*>(QStringLiteral("LibelleFree%1").arg(i)))
                    l->setText(b.valeurs.libellesFree[i - 1]);
    }
    ViderCacheCV();
    if (state().isInteractive())
        if (FormCV* cv = formCV()) {
            cv->InitListeCV();
            // A base that held no company until now counts the candidates just taken.
            if (state().fieldText(fields::Principale::NbSoc) == QLatin1String("0") && cv->ListeCV())
                state().setField(fields::Principale::NbSoc, QString::number(cv->ListeCV()->count()));
        }

    // Must come before the close() below: while it is true, eventFilter() would catch that close
    // as well and the window would stay hidden without closing.
    enCours_ = false;
    w_.boutonInterrompre()->setEnabled(false);
    w_.boutonSuivant()->setEnabled(true);
    w_.boutonPrecedent()->setEnabled(true);
    if (fermerApres_)
        w_.close();
}

// Runs inside lancer(), from its event processing. It only raises the flag and tells the user; the
// run itself reads the flag through suivi.interrompu.
void RepriseAssistant::interrompre()
{
    if (!enCours_)
        return;
    InterruptionDemandee = true;
    for (const char* l : {" ", " ------- Interruption demandée ---------", "  Orvelle termine l'intégration du CV",
                          " ---------------------------------------"})
        ajouterLigne(QString::fromUtf8(l));
    ViderCacheSocietes();
}

void RepriseAssistant::retour()
{
    if (enCours_)
        return;
    // Back on the source page, the next press chooses the base again.
    frame_->hide();
}

// The takeover object is made at the first press on this source, not when the assistant opens.
void installRepriseVersionPrecedente()
{
    FormAssistImport::repriseVersionPrecedente = [](FormAssistImport& w) { RepriseAssistant::de(w).appuyer(); };
}

}
