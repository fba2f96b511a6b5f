/*
 * Lets the user pick a data file, see what its analysis found, match its columns to fields and run
 * the import. def_ is the state all steps share: analyser fills it from the boxes and calls
 * AnalyserFichier, montrerAnalyse writes it back to the widgets, a choice in the field list edits
 * it, and lancer hands it to IntegrerImport. The run is synchronous but processes events through
 * its callbacks, so enCours_ and the disabled controls keep the user from changing that state or
 * closing the window midway. amenerRepriseCSV creates or brings forward the single window, and
 * installFormRepriseCSV registers it.
 */
#include "import/ui/FormRepriseCSV.h"

#include "candidates/intake/AssistImport.h"
#include "candidates/ui/FormCV.h"
#include "database/SharedDatabase.h"
#include "import/Analyse.h"
#include "import/CategoriesImport.h"
#include "import/Colonnes.h"
#include "import/Execution.h"
#include "import/LignesCandidats.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/GridPlacer.h"
#include "shell/FormAssistImportFields.h"
#include "shell/NomsFenetres.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace orv::import {

namespace {

// Serves both as the window's object name and as the name it is registered under, so the two
// cannot drift apart.
const QString& kFenetreRepriseCSV = fenetre::RepriseCSV;

QPointer<FormRepriseCSV>& instanceRepriseCSV()
{
    // Empties itself when the window is destroyed on closing, which is how amenerRepriseCSV knows
    // to build a new one.
    static QPointer<FormRepriseCSV> fenetre;
    return fenetre;
}

QLabel* titreRepriseCSV(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

}

FormRepriseCSV::FormRepriseCSV(QWidget* parent) : QWidget(parent)
{
    setObjectName(kFenetreRepriseCSV);
    // The field choices are in def_ from the start, but the list widget stays empty until
    // montrerAnalyse copies them in.
    def_.listeChamps = champsImportInitiaux();
    setWindowTitle(QStringLiteral("Reprise Historique"));
    auto* racine = new QVBoxLayout(this);

    // The order of these calls is the order of the sections from top to bottom. relier comes after
    // them because it connects widgets they create.
    construireEntete(racine);
    construireFichier(racine);
    construireCorrespondance(racine);
    construireCategories(racine);
    construireBoutons(racine);
    relier();
    resize(1000, 820);
}

// The window's title and what it does.
void FormRepriseCSV::construireEntete(QVBoxLayout* racine)
{
    auto* resume = titreRepriseCSV(QStringLiteral("Reprise des données depuis un fichier Excel ou CSV"), this);
    resume->setObjectName(QStringLiteral("Resume"));
    racine->addWidget(resume);
    auto* explication = new QLabel(QStringLiteral("Analyse et intégration des données contacts et sociétés à partir d'un "
                                                  "fichier texte organisé au format CSV."),
                                   this);
    explication->setWordWrap(true);
    racine->addWidget(explication);
}

// The file, its column separator, and what its analysis found.
void FormRepriseCSV::construireFichier(QVBoxLayout* racine)
{
    auto* grille = new QGridLayout;
    racine->addLayout(grille);
    grille->addWidget(titreRepriseCSV(QStringLiteral("Fichier à intégrer"), this), 0, 0);
    fic_ = new QLineEdit(this);
    fic_->setObjectName(QStringLiteral("Fic"));
    grille->addWidget(fic_, 0, 1, 1, 3);
    parcourir_ = new BoutonOrv(QStringLiteral("Parcourir.."), this);
    parcourir_->setObjectName(QStringLiteral("BoutonOrv1"));
    grille->addWidget(parcourir_, 0, 4);
    grille->setColumnStretch(3, 1);

    grille->addWidget(titreRepriseCSV(QStringLiteral("Caractère de séparation"), this), 1, 0);
    sepaCols_ = new QLineEdit(QStringLiteral(";"), this);
    sepaCols_->setObjectName(QStringLiteral("SepaCols"));
    sepaCols_->setMaximumWidth(80);
    grille->addWidget(sepaCols_, 1, 1);
    valideSepa_ = new BoutonOrv(QStringLiteral("OK"), this);
    valideSepa_->setObjectName(QStringLiteral("ValideSepa"));
    // Appears only once the user edits the separator; see relier.
    valideSepa_->hide();
    grille->addWidget(valideSepa_, 1, 2);
    label3_ = new QLabel(QStringLiteral("(tabulation = tab; retour chariot = rc)"), this);
    grille->addWidget(label3_, 1, 3);

    grille->addWidget(titreRepriseCSV(QStringLiteral("Caractéristiques du fichier"), this), 2, 0);
    // Puts a caption in column 1 and an empty value label in column 2. The label pointer is taken
    // by reference so that the member is set for montrerAnalyse to fill.
    auto resultat = [&](int ligne, const QString& texte, QLabel*& valeur, const char* nom) {
        GridPlacer{grille, this}.caption(texte, ligne, 1);
        valeur = new QLabel(this);
        valeur->setObjectName(QString::fromLatin1(nom));
        grille->addWidget(valeur, ligne, 2);
    };
    resultat(3, QStringLiteral("Séparateur de colonnes"), sepColsLabel_, "SepCols");
    resultat(4, QStringLiteral("Nombre de colonnes"), nbColsLabel_, "NbCols");
    resultat(5, QStringLiteral("Entête de colonnes"), enteteColsLabel_, "EnteteCols");
    resultat(6, QStringLiteral("Format DOS - Windows"), formatColsLabel_, "FormatCols");
}

// The file's first lines, then each of its columns and the field it goes to.
void FormRepriseCSV::construireCorrespondance(QVBoxLayout* racine)
{
    // The mapping lines and the hover box line up their parts with spaces, which only works with a
    // fixed-width font.
    const QFont fixe = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    previsu_ = new QPlainTextEdit(this);
    previsu_->setObjectName(QStringLiteral("Previsu"));
    previsu_->setReadOnly(true);
    previsu_->setFont(fixe);
    previsu_->setLineWrapMode(QPlainTextEdit::NoWrap);
    racine->addWidget(previsu_, 2);

    racine->addWidget(titreRepriseCSV(QStringLiteral("Correspondance des champs"), this));
    racine->addWidget(new QLabel(QStringLiteral(" Colonnes du fichier soumis                        Correspondance Lumacontact"), this));
    auto* zone = new QHBoxLayout;
    racine->addLayout(zone, 3);
    mappage_ = new QListWidget(this);
    mappage_->setObjectName(QStringLiteral("Mappage"));
    mappage_->setFont(fixe);
    // Without tracking, moves would be reported only while a button is held, and the hover box
    // would not follow the pointer.
    mappage_->setMouseTracking(true);
    // A list's mouse events go to its viewport, so the filter is set there and not on the list
    // itself.
    mappage_->viewport()->installEventFilter(this);
    zone->addWidget(mappage_, 3);
    listeChamps_ = new QListWidget(this);
    listeChamps_->setObjectName(QStringLiteral("ListeChamps"));
    listeChamps_->hide();
    zone->addWidget(listeChamps_, 1);

    // The hover box: drawn over the mapping line under the pointer.
    frame1_ = new QFrame(mappage_->viewport());
    frame1_->setObjectName(QStringLiteral("Frame1"));
    frame1_->setFrameShape(QFrame::Box);
    frame1_->setAutoFillBackground(true);
    // The box lies right under the pointer. If it took the mouse, the list would stop receiving
    // moves and the double click that chooses a line.
    frame1_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* cadre = new QHBoxLayout(frame1_);
    cadre->setContentsMargins(4, 0, 4, 0);
    label2_ = new QLabel(frame1_);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->setFont(fixe);
    cadre->addWidget(label2_);
    frame1_->hide();
}

// The category the imported companies get, and the update option.
void FormRepriseCSV::construireCategories(QVBoxLayout* racine)
{
    auto* categories = new QGridLayout;
    racine->addLayout(categories);
    const GridPlacer grille{categories, this};
    grille.caption(QStringLiteral("Catégorie trouvée"), 0, 0);
    categorieTrouvee_ = new QLineEdit(this);
    categorieTrouvee_->setObjectName(QStringLiteral("CategorieTrouvee"));
    categories->addWidget(categorieTrouvee_, 0, 1);
    grille.caption(QStringLiteral("sinon, saisir ou sélectionner :"), 1, 0);
    categorie_ = new QLineEdit(this);
    categorie_->setObjectName(QStringLiteral("Categorie"));
    categories->addWidget(categorie_, 1, 1);
    image2_ = new QPushButton(QStringLiteral("▾"), this);
    image2_->setObjectName(QStringLiteral("Image2"));
    image2_->setToolTip(QStringLiteral("Catégories existantes"));
    image2_->setFixedWidth(28);
    categories->addWidget(image2_, 1, 2);
    categories->setColumnStretch(1, 1);
    categories->setColumnStretch(3, 2);
    // The list drops down over the window, under the category box.
    listeCategories_ = new QListWidget(this);
    listeCategories_->setObjectName(QStringLiteral("ListeCategories"));
    // Belongs to no layout: placerListeCategories sets its geometry by hand each time it is shown.
    listeCategories_->hide();
    majI_ = new QCheckBox(QStringLiteral("Mettre à jour les informations société ou contact si déjà présent"), this);
    majI_->setObjectName(QStringLiteral("MajI"));
    racine->addWidget(majI_);
}

// The progress line and the buttons.
void FormRepriseCSV::construireBoutons(QVBoxLayout* racine)
{
    auto* boutons = new QHBoxLayout;
    racine->addLayout(boutons);
    label1_ = new QLabel(this);
    label1_->setObjectName(QStringLiteral("Label1"));
    boutons->addWidget(label1_, 1);
    integrer_ = new BoutonOrv(QStringLiteral("Intégrer"), this);
    integrer_->setObjectName(QStringLiteral("Integrer"));
    interrompre_ = new BoutonOrv(QStringLiteral("Interrompre"), this);
    interrompre_->setObjectName(QStringLiteral("Interrompre"));
    annuler_ = new BoutonOrv(QStringLiteral("Fermer"), this);
    annuler_->setObjectName(QStringLiteral("Annuler"));
    for (BoutonOrv* b : {integrer_, interrompre_, annuler_}) {
        b->setMinimumWidth(130);
        boutons->addWidget(b);
    }
    // Shown by the run.
    interrompre_->hide();
}

// The buttons, boxes and lists to what they do.
void FormRepriseCSV::relier()
{
    connect(parcourir_, &BoutonOrv::Click, this, [this] {
        // A path naming a "RepriseCSV" file already typed in the box is used as it stands.
        if (fic_->text().contains(QStringLiteral("RepriseCSV"))) {
            analyser();
            return;
        }
        const QString chemin = QFileDialog::getOpenFileName(this, QStringLiteral("Sélection d'un fichier à intégrer"),
                                                            QDir::homePath(),
                                                            QStringLiteral("Fichier de données (*.csv *.txt *.xls *.xlsx)"));
        fic_->setText(chemin);
        analyser();
    });
    // textEdited answers only to typing, so the OK button does not come back when montrerAnalyse
    // writes the separator into the box.
    connect(sepaCols_, &QLineEdit::textEdited, this, [this] {
        valideSepa_->show();
        label3_->setIndent(10);
    });
    connect(valideSepa_, &BoutonOrv::Click, this, [this] {
        valideSepa_->hide();
        label3_->setIndent(0);
        analyser();
    });
    // The line is remembered because the field is picked later, in another list.
    connect(mappage_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        ligneChoisie_ = mappage_->row(item);
        listeChamps_->show();
        listeChamps_->setFocus();
    });
    connect(listeChamps_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // With no mapping line chosen, the click only hides the list.
        if (ligneChoisie_ >= 0) {
            choisirChamp(def_, ligneChoisie_, item->text());
            // Clears and refills both lists. This destroys the clicked item, whose text is
            // therefore read beforehand, and loses the current line of the mapping, which is set
            // again just after.
            montrerAnalyse();
            mappage_->setCurrentRow(ligneChoisie_);
        }
        listeChamps_->hide();
    });
    // textChanged answers to typing and to setText alike, so the list goes away whichever way the
    // category changes.
    connect(categorie_, &QLineEdit::textChanged, listeCategories_, &QWidget::hide);
    connect(image2_, &QPushButton::clicked, this, [this] { basculerListeCategories(); });
    connect(listeCategories_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        categorie_->setText(item->text());
        listeCategories_->hide();
    });
    connect(integrer_, &BoutonOrv::Click, this, [this] { lancer(); });
    // Only raises a flag. The run sees it the next time it calls the interruption callback set up
    // in lancer, which also lets this click be delivered.
    connect(interrompre_, &BoutonOrv::Click, this, [this] { def_.interrompu = true; });
    connect(annuler_, &BoutonOrv::Click, this, [this] {
        if (!enCours_)
            close();
    });
}


// Same path as the browse button without the dialog. The box is set first because analyser reads
// the file name from it.
void FormRepriseCSV::choisirFichier(const QString& chemin)
{
    fic_->setText(chemin);
    analyser();
}

// Copies the boxes into def_, analyses the file, then shows whatever def_ holds, whether or not
// the analysis gave a preview.
void FormRepriseCSV::analyser()
{
    def_.fic = fic_->text();
    def_.sepaCols = sepaCols_->text();
    def_.categorie = categorie_->text();
    // Asked again at each analysis, since the choice made in the assistant may have changed in
    // between.
    def_.modeCandidats = modeCandidatsAssistant();
    // Override cursors are stacked, so each one set needs exactly one restore.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool apercu = AnalyserFichier(def_);
    QApplication::restoreOverrideCursor();
    montrerAnalyse();
    // A completed run put Intégrer away until a file is analysed again.
    if (apercu)
        integrer_->show();
}

// Redraws the analysis part of the window from def_. It is called after an analysis and after a
// change of target field, so def_ must be up to date before the call.
void FormRepriseCSV::montrerAnalyse()
{
    fic_->setText(def_.fic);
    sepaCols_->setText(def_.sepaCols);
    sepColsLabel_->setText(def_.sepCols);
    // Without a preview the count is left blank rather than showing a number that describes no
    // file.
    nbColsLabel_->setText(def_.previsu.isEmpty() ? QString() : QString::number(def_.nbCols));
    enteteColsLabel_->setText(def_.enteteCols);
    formatColsLabel_->setText(def_.formatCols);
    previsu_->setPlainText(def_.previsu);
    mappage_->clear();
    mappage_->addItems(def_.mappage);
    listeChamps_->clear();
    listeChamps_->addItems(def_.listeChamps);
    categorieTrouvee_->setText(def_.categorieTrouvee);
    // An empty category in def_ does not wipe what is in the box.
    if (!def_.categorie.isEmpty())
        categorie_->setText(def_.categorie);
    // The lines have just been rebuilt, so the hover box may lie over a different one.
    frame1_->hide();
}

// Only watches the mapping list: the event goes on to the base class, and the list still handles
// it.
bool FormRepriseCSV::eventFilter(QObject* objet, QEvent* evenement)
{
    if (objet == mappage_->viewport()) {
        if (evenement->type() == QEvent::MouseMove) {
            const auto* m = static_cast<QMouseEvent*>(evenement);
            QListWidgetItem* item = mappage_->itemAt(m->position().toPoint());
            // itemAt gives null below the last line, which becomes -1 and hides the box.
            survoler(item ? mappage_->row(item) : -1);
        } else if (evenement->type() == QEvent::Leave) {
            survoler(-1);
        }
    }
    return QWidget::eventFilter(objet, evenement);
}

// Shows the hover box over a mapping line; any row outside the list, such as -1, hides it.
void FormRepriseCSV::survoler(int ligne)
{
    if (ligne < 0 || ligne >= mappage_->count()) {
        frame1_->hide();
        return;
    }
    // The line again, highlighted, with its whole target: a long target is cut in the list.
    const QRect r = mappage_->visualItemRect(mappage_->item(ligne));
    // A row of the list is also the index used in def_, so the two must keep the same order.
    const QString cible = def_.cible(ligne);
    // Cut, then padded, to exactly 28 characters so that the target starts in the same place on
    // every line: a text of 40 loses 12, one of 20 gains 8 spaces.
    label2_->setText(mappage_->item(ligne)->text().left(28).leftJustified(28)
                     + (cible.isEmpty() ? QStringLiteral("(non importée)") : cible));
    frame1_->adjustSize();
    // At least as wide as the line, wider if the target needs it: with a line of 400 and a hint of
    // 520 the box is 520 wide. The height stays that of the line.
    frame1_->setGeometry(r.x(), r.y(), qMax(r.width(), frame1_->sizeHint().width()), r.height());
    frame1_->show();
    frame1_->raise();
}

void FormRepriseCSV::basculerListeCategories()
{
    // The categories are read on the first opening and kept. If none were found, the next click
    // reads them again.
    if (listeCategories_->count() == 0) {
        // The shared base is opened only when the window has no db_ of its own.
        Database commune = db_ ? Database() : OuvrirBase();
        listeCategories_->addItems(categoriesExistantes(db_ ? *db_ : commune));
    }
    // A click while the list is open closes it.
    if (listeCategories_->isVisible()) {
        listeCategories_->hide();
        return;
    }
    placerListeCategories();
    listeCategories_->show();
    listeCategories_->raise();
}

void FormRepriseCSV::placerListeCategories()
{
    // Under the category box, as wide as the box and its button, up to ten lines high; it
    // opens upwards when the window has no room for it below the box.
    const QRect boite(categorie_->mapTo(this, QPoint(0, 0)), categorie_->size());
    // sizeHintForRow gives -1 for an empty list, so the font height stands in for a row.
    const int ligne = qMax(listeCategories_->sizeHintForRow(0), listeCategories_->fontMetrics().height());
    // Room for three to ten rows. With rows of 20, 25 categories and a frame of 1, this gives 10 *
    // 20 + 2 + 4 = 206.
    const int voulue = ligne * qBound(3, int(listeCategories_->count()), 10) + 2 * listeCategories_->frameWidth() + 4;
    const int dessous = height() - boite.bottom() - 4;
    const int dessus = boite.top() - 4;
    // The height is trimmed to the larger of the two spaces when neither can hold it. In a window
    // 820 high with the box from 758 to 780, 36 are left below and 754 above: a list of 206 keeps
    // its height and opens upwards at 758 - 206 = 552.
    const int hauteur = qMin(voulue, qMax(dessous, dessus));
    const int haut = hauteur <= dessous ? boite.bottom() + 1 : boite.top() - hauteur;
    listeCategories_->setGeometry(boite.left(), haut, boite.width() + image2_->width() + 6, hauteur);
}

void FormRepriseCSV::resizeEvent(QResizeEvent* evenement)
{
    QWidget::resizeEvent(evenement);
    // A hidden list needs no move here: it is placed again before each showing.
    if (listeCategories_->isVisible())
        placerListeCategories();
}

// A new input added to the window has to join this list, or it stays usable while the run reads
// def_.
void FormRepriseCSV::activerControles(bool actifs)
{
    // During a run only Interrompre answers: the run reads the window's state as it goes.
    for (QWidget* c : std::initializer_list<QWidget*>{fic_, parcourir_, sepaCols_, valideSepa_, mappage_, listeChamps_,
                                                      categorieTrouvee_, categorie_, image2_, listeCategories_, majI_,
                                                      integrer_, annuler_})
        c->setEnabled(actifs);
}

void FormRepriseCSV::closeEvent(QCloseEvent* evenement)
{
    // The run works on this window's state: the window stays until the run has ended.
    if (enCours_) {
        // Refusing the event also prevents the deletion that follows an accepted close.
        evenement->ignore();
        return;
    }
    QWidget::closeEvent(evenement);
}

// Runs the import from start to end in one call. The callbacks in suivi are its only contact with
// the user meanwhile: they show progress, let events through and report an interruption.
void FormRepriseCSV::lancer()
{
    // Events are processed during the run, so this method could otherwise be entered a second time
    // before the first call ends.
    if (enCours_)
        return;
    // The boxes may have been edited since the analysis, so they are read again. The separator is
    // not: the run keeps the one last analysed.
    def_.fic = fic_->text();
    def_.categorie = categorie_->text();
    def_.categorieTrouvee = categorieTrouvee_->text();
    def_.majI = majI_->isChecked() ? 1 : 0;
    // The shared base, opened again when it was closed.
    Database commune = db_ ? Database() : OuvrirBase();
    Database& db = db_ ? *db_ : commune;
    BlocsLignesImport blocs;
    SuiviImport suivi;
    // The callbacks test this pointer rather than rely on the window: if it is gone, progress is
    // dropped and the interruption callback answers true.
    QPointer<FormRepriseCSV> moi(this);
    suivi.progression = [moi](const QString& t) {
        if (moi)
            moi->label1_->setText(t);
    };
    suivi.interruption = [moi] {
        // Events come first, so that a click on Interrompre waiting in the queue is delivered and
        // counts in this very answer.
        QCoreApplication::processEvents();
        return moi ? moi->def_.interrompu : true;
    };
    suivi.rafraichirFin = [] { rafraichirFinImport(); };
    suivi.rafraichirInterruption = [] { rafraichirInterruptionImport(); };
    bool attente = false;
    // Remembers whether the wait cursor is set, so repeated calls stay balanced: true, true, false
    // sets it once and restores it once.
    suivi.pointeurAttente = [&attente](bool oui) {
        if (oui && !attente)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else if (!oui && attente)
            QApplication::restoreOverrideCursor();
        attente = oui;
    };
    // Set before the run and cleared after it; closeEvent, the Fermer button and this method all
    // test it.
    enCours_ = true;
    // Without a category the run only says so: the window is left as it stands.
    const bool sansCategorie = def_.categorie.isEmpty() && def_.categorieTrouvee.isEmpty();
    if (!sansCategorie) {
        listeCategories_->hide();
        interrompre_->show();
        activerControles(false);
    }
    const BilanImport bilan = IntegrerImport(def_, db, blocs, suivi);
    // Takes off the wait cursor if the run ended without doing so itself.
    if (attente)
        QApplication::restoreOverrideCursor();
    enCours_ = false;
    activerControles(true);
    // The run refused to start. The category list is offered again if it was already loaded, and
    // the category box gets the focus.
    if (bilan.fin == BilanImport::Precondition) {
        if (listeCategories_->count() > 0) {
            placerListeCategories();
            listeCategories_->show();
            listeCategories_->raise();
        }
        categorie_->setFocus();
        return;
    }
    // The boxes are set again from def_, so they show the values the run ended with.
    fic_->setText(def_.fic);
    categorie_->setText(def_.categorie);
    // A completed run asks for a new file before the next one.
    if (bilan.fin == BilanImport::Terminee)
        integrer_->hide();
}

bool modeCandidatsAssistant()
{
    // Tested first, so a source still selected in an assistant that is no longer on screen does
    // not count.
    if (!FormVisible(fields::FormAssistImport::Window))
        return false;
    const int source = assistImport().SourceChoisie;
    return source == SourceRepriseV5 || source == SourceIdentitesCSV;
}

// What a run that reaches its end refreshes. Each screen is touched only if it, or its hook, is
// present.
void rafraichirFinImport()
{
    // The campaign screen's recipients may have changed under it: it is unloaded, not shown again.
    if (const EcranPrincipal* e = ecranPrincipal(2); e && e->decharger)
        e->decharger();
    // Emptied before the company refresh, so that the refresh cannot draw on entries cached before
    // the import.
    ViderCacheSocietes();
    if (shellServices().rafraichirSocietes)
        shellServices().rafraichirSocietes();
    if (FormCV* f = formCV())
        f->InitListeCV();
}

// Lighter than rafraichirFinImport: only the company refresh is asked for, while the campaign
// screen, the company cache and the candidate list are left as they are.
void rafraichirInterruptionImport()
{
    if (shellServices().rafraichirSocietes)
        shellServices().rafraichirSocietes();
}

FormRepriseCSV* formRepriseCSV() { return instanceRepriseCSV(); }

// Takes 95 % of the free area, in whole pixels, but no more than 1000 by 820. An area of 1920 by
// 1040 gives 1000 by 820; one of 1024 by 740 gives 972 by 703.
QSize tailleRepriseCSV(const QSize& zoneLibre)
{
    return {qMin(1000, zoneLibre.width() * 95 / 100), qMin(820, zoneLibre.height() * 95 / 100)};
}

FormRepriseCSV* amenerRepriseCSV()
{
    QPointer<FormRepriseCSV>& fenetre = instanceRepriseCSV();
    // Size and position are worked out only for a new window; one already open stays where the
    // user put it.
    if (!fenetre) {
        fenetre = new FormRepriseCSV;
        fenetre->setAttribute(Qt::WA_DeleteOnClose);
        // As large as it was drawn for, within the screen, centred on the main window.
        const QWidget* p = principale();
        // The main window's screen is used only while that window is visible, otherwise the
        // primary one. Without any screen, a fixed rectangle takes over below.
        QScreen* ecran = p && p->isVisible() ? p->screen() : QGuiApplication::primaryScreen();
        const QRect dispo = ecran ? ecran->availableGeometry() : QRect(0, 0, 1000, 820);
        fenetre->resize(tailleRepriseCSV(dispo.size()));
        const QRect autour = p && p->isVisible() ? p->frameGeometry() : dispo;
        // Uses the size just set by the resize above, so that call has to come first.
        QRect cadre(QPoint(0, 0), fenetre->size());
        cadre.moveCenter(autour.center());
        // Keeps the window inside the screen. With a free area from 0 to 1919 and a width of 1000,
        // the left edge may go from 0 to 919, so 1100 becomes 919. The qMax keeps the upper bound
        // from falling under the lower one, which qBound requires.
        cadre.moveLeft(qBound(dispo.left(), cadre.left(), qMax(dispo.left(), dispo.right() - cadre.width())));
        cadre.moveTop(qBound(dispo.top(), cadre.top(), qMax(dispo.top(), dispo.bottom() - cadre.height())));
        fenetre->move(cadre.topLeft());
    }
    fenetre->show();
    fenetre->raise();
    fenetre->activateWindow();
    return fenetre;
}

namespace {

// The main window brings the import window back in front of itself when it is activated.
class ActivationPrincipaleRepriseCSV : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objet, QEvent* evenement) override
    {
        // Installed on the application, this filter sees the events of every object, so the type
        // is compared first. The name is needed because the widgets inside a window receive
        // WindowActivate too.
        if (evenement->type() == QEvent::WindowActivate && objet->isWidgetType()
            && objet->objectName() == u"Principale") {
            FormRepriseCSV* f = instanceRepriseCSV();
            // Raised but not activated, so the main window keeps the keyboard.
            if (f && f->isVisible())
                f->raise();
        }
        // False lets the event go on to its target.
        return false;
    }
};

}

void installFormRepriseCSV()
{
    // The companies panel's entry brings the company screen forward first.
    enregistrerFenetre(kFenetreRepriseCSV, [] { amenerRepriseCSV(); },
                       panneaux::EntreePanneau(QStringLiteral("integrer-contacts"), 0, QStringLiteral("Intégrer un fichier de contacts"))
                           .avecNumero(0)
                           .avant(QStringLiteral("creer-societe"))
                           .avecEcran(0));
    // Ensures a single filter however often this function is called. The application owns the
    // object, and the pointer empties when it is destroyed.
    static QPointer<QObject> activation;
    if (!activation && qApp) {
        activation = new ActivationPrincipaleRepriseCSV(qApp);
        qApp->installEventFilter(activation);
    }
}

}
