/*
 * Builds the vacancy card and carries its data between the widgets and the record `fiche_`, on
 * which the card's rules and database functions work. An action usually makes one round:
 * `lireChamps` copies the widgets into the record, a function of the card's logic works on it, and
 * `ecrireChamps` copies the result back and publishes the keys for other windows. Boxes and labels
 * are found by column name in two tables, so they must be built before the rules and helpers that
 * look them up. One card is current at a time, held by a guarded pointer; `installFormAO` gives
 * the other screens their ways to reach it.
 */
#include "vacancies/ui/FormAO.h"
#include "database/ui/LargeurChamps.h"

#include "candidates/ui/FormCV.h"
#include "database/SharedDatabase.h"
#include "platform/Launcher.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/ReportHooks.h"
#include "shared/Seams.h"
#include "shared/VacancyCardHook.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/GridPlacer.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Navigation.h"
#include "vacancies/AnalyseAnnonce.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/EnregistrementAO.h"
#include "vacancies/ui/CablageFormAO.h"
#include "vacancies/ui/CadreAO.h"
#include "vacancies/ui/ListeCandidatsAO.h"
#include "vacancies/ui/CollageAnnonceAO.h"
#include "vacancies/ui/DocumentsAOPanel.h"
#include "vacancies/ui/ImageVCardAO.h"
#include "vacancies/ui/ListeValeursAO.h"
#include "shared/FormAOFields.h"
#include "vacancies/NomsFenetres.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace orv {

namespace {

// The shared database object the card reads and writes through, opened when nothing opened
// it yet (a card opened first thing after the start).
Database& baseCarte()
{
    Database& db = BaseCommune();
    // The reference is assigned to, so the connection opened here becomes the shared one and later
    // callers find it open.
    if (!db.isOpen())
        db = OuvrirBase();
    return db;
}

}

namespace {

const QString& kFenetreFormAO = fenetre::AO;

QPointer<FormAO>& instanceFormAO()
{
    // The guarded pointer turns null when the window is destroyed, so a deleted card is never
    // returned.
    static QPointer<FormAO> f;
    return f;
}

// Runs `f` on each key released in a field.
class RelacheTouche : public QObject {
public:
    RelacheTouche(QObject* parent, std::function<void()> f) : QObject(parent), f_(std::move(f)) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // A key held down sends repeated releases; these are skipped, and the rule runs once, when
        // the key really comes up.
        if (e->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(e)->isAutoRepeat())
            f_();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> f_;
};

// Without a value list the analysis gets an empty vocabulary.
ContexteAnalyse contexteFormAO(const ListeValeursAO* v) { return contexteAnalyseProgramme(v ? v->termesCompetences() : QString()); }

}  // namespace

FormAO* formAO() { return instanceFormAO().data(); }

FormAO::FormAO(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(kFenetreFormAO);
    // An accepted close also deletes the window, which is why the card is held through a QPointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Poste à pourvoir"));
    // Must come before the helpers below: the paste side looks up the `TexteOriginal` box in its
    // constructor.
    construire();
    valeurs_ = new ListeValeursAO(this);
    collage_ = new CollageAnnonceAO(this, [this] { return valeurs_->termesCompetences(); });
    // The company picture, the age marker's timeline and the load check.
    cablerFormAO(this);
    // A new card has no number yet, so Supprimer, Publier and Imprimer start hidden.
    afficherBoutons(false);
    ProgramState& s = state();
    s.setField(fiche_ao::ChampVisible, true);
    s.setField(fiche_ao::ChampNum, QString());
    s.setField(fiche_ao::ChampNumSoc, QString());
}

FormAO::~FormAO()
{
    ProgramState& s = state();
    s.setField(fiche_ao::ChampVisible, false);
    s.setField(fiche_ao::ChampNum, QString());
    s.setField(fiche_ao::ChampNumSoc, QString());
}

void FormAO::construire()
{
    auto* racine = new QVBoxLayout(this);

    construireTitre(racine);

    auto* milieu = new QHBoxLayout;
    racine->addLayout(milieu, 1);

    // The order of these steps counts: construireChamps makes `listeCandidats_`, which
    // construireBarre asks to place its buttons, and relierRegles looks up boxes that the earlier
    // steps put in `champs_`.
    construireChamps(milieu);
    construireEmetteurEtTexte(milieu);
    construireChampsCaches();
    construireBarre(racine);
    relierRegles();

    // The company's name opens it on the companies screen; the link opens the advertisement.
    etiquettes_.value(QStringLiteral("RaisonSociale"))->installEventFilter(this);
    lienAdrUrl_->installEventFilter(this);

    resize(1200, 720);
    setMinimumSize(900, 560);
}

// Title line: the job title, no caption.
void FormAO::construireTitre(QVBoxLayout* racine)
{
    auto* fonction = new QLineEdit(this);
    fonction->setObjectName(QStringLiteral("Fonction"));
    fonction->setPlaceholderText(QStringLiteral("Fonction"));
    QFont f = fonction->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    fonction->setFont(f);
    champs_.insert(QStringLiteral("Fonction"), fonction);
    // The save keeps 50 characters of the title; the other boxes, what their column holds.
    limiterLongueur(fonction, 50);
    racine->addWidget(fonction);
}

// The vacancy's fields two to a row, the skills, the remarks and the candidates' list.
void FormAO::construireChamps(QHBoxLayout* milieu)
{
    auto* gauche = new QGridLayout;
    const GridPlacer grille{gauche, this};
    int ligne = 0;
    for (const auto& [nom, legende] : fiche_ao::legendes()) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nom);
        champs_.insert(nom, e);
        limiterALaColonne(e, u"AO", nom);
        // Each field takes two grid columns, caption then box, and each row holds two fields.
        // Field 0 goes to row 0, column 0; field 1 to row 0, column 2; field 5 to row 2, column 2.
        grille.field(ligne / 2, legende, e, (ligne % 2) * 2)->setBuddy(e);
        ++ligne;
    }
    // Rounded up to the first free row: 7 fields fill rows 0 to 3, the last one half, and `bas` is
    // 4, as it is for 8 fields.
    int bas = (ligne + 1) / 2;
    auto* competences = new QPlainTextEdit(this);
    competences->setObjectName(QStringLiteral("Competences"));
    competences->setMaximumHeight(70);
    champs_.insert(QStringLiteral("Competences"), competences);
    grille.field(bas, QStringLiteral("Compétences"), competences, 0, 3);
    ++bas;
    titreRemarques_ = new QLabel(fiche_ao::TitreRemarques, this);
    titreRemarques_->setObjectName(QStringLiteral("TitreRemarques"));
    auto* remarques = new QPlainTextEdit(this);
    remarques->setObjectName(QStringLiteral("Remarques"));
    champs_.insert(QStringLiteral("Remarques"), remarques);
    gauche->addWidget(titreRemarques_, bas, 0, Qt::AlignTop);
    gauche->addWidget(remarques, bas, 1, 1, 3);
    gauche->setRowStretch(bas, 1);
    ++bas;
    // The list gets two ways to the record: `fiche()` reads the widgets again first, while
    // `ficheEnCours()` gives the record as last read or written and leaves it untouched.
    listeCandidats_ = new ListeCandidatsAO({this, [this]() -> FicheAO& { return fiche(); },
                                            [this]() -> const FicheAO& { return ficheEnCours(); }});
    gauche->addWidget(listeCandidats_, bas, 0, 1, 4);
    gauche->setRowStretch(bas, 2);
    milieu->addLayout(gauche, 3);

    // Tab goes on to the next field from the text boxes too, so that a card can be filled
    // from the keyboard (a tab inside these texts is of no use).
    for (QPlainTextEdit* t : {competences, remarques})
        t->setTabChangesFocus(true);
    connect(remarques, &QPlainTextEdit::textChanged, this, [this] { Remarques_Change(); });
}

// The company box and the advertisement text.
void FormAO::construireEmetteurEtTexte(QHBoxLayout* milieu)
{
    auto* droite = new QVBoxLayout;
    auto* boite = new QGroupBox(QStringLiteral("Emetteur, interlocuteur"), this);
    auto* lb = new QVBoxLayout(boite);
    // The label names are the record's own, so lireChamps and ecrireChamps reach the labels with
    // the same names as the boxes.
    for (const QString& nom : FicheAO::etiquettes()) {
        auto* l = new QLabel(boite);
        l->setObjectName(nom);
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        etiquettes_.insert(nom, l);
        lb->addWidget(l);
    }
    QFont fs = etiquettes_.value(QStringLiteral("RaisonSociale"))->font();
    fs.setBold(true);
    fs.setUnderline(true);
    etiquettes_.value(QStringLiteral("RaisonSociale"))->setFont(fs);
    etiquettes_.value(QStringLiteral("RaisonSociale"))->setCursor(Qt::PointingHandCursor);
    droite->addWidget(boite);
    poserImageVCardAO(boite);

    label2_ = new QLabel(QStringLiteral("Offre de poste provenant d'Internet."), this);
    label2_->setObjectName(QStringLiteral("Label2"));
    label2_->hide();
    lienAdrUrl_ = new QLabel(this);
    lienAdrUrl_->setObjectName(QStringLiteral("LienAdrUrl"));
    lienAdrUrl_->setStyleSheet(QStringLiteral("color: blue; text-decoration: underline;"));
    lienAdrUrl_->setCursor(Qt::PointingHandCursor);
    lienAdrUrl_->hide();
    droite->addWidget(label2_);
    droite->addWidget(lienAdrUrl_);
    droite->addWidget(new QLabel(QStringLiteral("Texte initial - Texte descriptif complet"), this));
    auto* texteOriginal = new QPlainTextEdit(this);
    texteOriginal->setObjectName(QStringLiteral("TexteOriginal"));
    champs_.insert(QStringLiteral("TexteOriginal"), texteOriginal);
    droite->addWidget(texteOriginal, 1);
    // The number is read when the panel asks for it, not now: the `Num` box is only built
    // afterwards, in construireChampsCaches.
    documents_ = new DocumentsAOPanel([this] { return texte(QStringLiteral("Num")); }, this);
    droite->addWidget(documents_, 1);
    milieu->addLayout(droite, 2);
    texteOriginal->setTabChangesFocus(true);
}

// Hidden fields: the keys.
void FormAO::construireChampsCaches()
{
    // The keys are kept in hidden boxes so that they pass through `texte`, `setTexte` and the
    // record like the visible fields.
    for (const QString& nom : {QStringLiteral("Num"), QStringLiteral("NumSoc"), QStringLiteral("NumContact")}) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nom);
        e->hide();
        champs_.insert(nom, e);
    }
}

// The button bar, the candidates' list buttons among its own.
void FormAO::construireBarre(QVBoxLayout* racine)
{
    auto* barre = new QWidget(this);
    barre->setObjectName(QStringLiteral("Frame1"));
    auto* lbarre = new QHBoxLayout(barre);
    lbarre->setContentsMargins(0, 0, 0, 0);
    // Buttons line up in the order of the calls, so moving a call moves its button.
    auto bouton = [&](const QString& nom, const QString& legende) {
        auto* b = new BoutonOrv(legende, barre);
        b->setObjectName(nom);
        lbarre->addWidget(b);
        return b;
    };
    sauvegarder_ = bouton(QStringLiteral("BoutonOrv1"), QStringLiteral("Sauvegarder"));
    supprimer_ = bouton(QStringLiteral("Supprimer"), QStringLiteral("Supprimer"));
    publier_ = bouton(QStringLiteral("Publier"), QStringLiteral("Publier"));
    imprimer_ = bouton(QStringLiteral("Imprimer"), QStringLiteral("Imprimer"));
    listeCandidats_->placerBoutons(lbarre);
    // The stretch takes the free width, which keeps the buttons above it on the left and Fermer
    // alone at the right end.
    lbarre->addStretch(1);
    fermer_ = bouton(QStringLiteral("BoutonOrv2"), QStringLiteral("Fermer"));
    racine->addWidget(barre);

    connect(sauvegarder_, &BoutonOrv::Click, this, &FormAO::BoutonOrv1_Click);
    connect(fermer_, &BoutonOrv::Click, this, &FormAO::BoutonOrv2_Click);
    connect(supprimer_, &BoutonOrv::Click, this, &FormAO::Supprimer_Click);
    connect(publier_, &BoutonOrv::Click, this, [] {
        // An installed hook replaces the opening of the publication window.
        if (crochetsCommandesAO().FormPublicationAO)
            crochetsCommandesAO().FormPublicationAO();
        else
            ouvrirFenetre(fenetre::PublicationAO);
    });
    connect(imprimer_, &BoutonOrv::Click, this, [this] {
        // An empty number, or one that can't be read, is passed on as 0; with no hook installed
        // the button does nothing.
        if (reportHooks().ImprimerSituationAO)
            reportHooks().ImprimerSituationAO(static_cast<qint32>(this->texte(QStringLiteral("Num")).trimmed().toLongLong()));
    });
}

// Key rules of the duration and the end date; the creation date.
void FormAO::relierRegles()
{
    // Key releases start these two rules, not textChanged, so what a rule writes back can't start
    // it again. The whole card is read and written, which lets a rule on one box use and change
    // others.
    champs_.value(QStringLiteral("Duree"))->installEventFilter(new RelacheTouche(this, [this] {
        lireChamps();
        orv::Duree_KeyUp(fiche_);
        ecrireChamps();
    }));
    champs_.value(QStringLiteral("DateFin"))->installEventFilter(new RelacheTouche(this, [this] {
        lireChamps();
        orv::DateFin_KeyUp(fiche_);
        ecrireChamps();
    }));
    connect(static_cast<QLineEdit*>(champs_.value(QStringLiteral("DateCreation"))), &QLineEdit::textChanged, this,
            [this] { DateCreation_Change(); });
}


QString FormAO::texte(const QString& nom) const
{
    QWidget* w = champs_.value(nom);
    // A name that is not in `champs_` gives a null widget; both casts then fail and the labels are
    // tried.
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        return p->toPlainText();
    if (QLabel* l = etiquettes_.value(nom))
        return l->text();
    return {};
}

void FormAO::setTexte(const QString& nom, const QString& t)
{
    QWidget* w = champs_.value(nom);
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // An equal text is not set again: setText would move the cursor to the end while the user
        // types. For the text boxes, setPlainText would also send textChanged and so restart the
        // wait for the analysis.
        if (e->text() != t)
            e->setText(t);
    } else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) {
        if (p->toPlainText() != t)
            p->setPlainText(t);
    } else if (QLabel* l = etiquettes_.value(nom)) {
        l->setText(t);
    }
}

void FormAO::lireChamps()
{
    // Between two actions the widgets hold the current values and `fiche_` may be behind, so this
    // runs before the record is handed to the card's logic.
    for (const QString& nom : FicheAO::champs())
        fiche_.setValeur(nom, texte(nom));
    for (const QString& nom : FicheAO::etiquettes())
        fiche_.setValeur(nom, texte(nom));
}

void FormAO::ecrireChamps()
{
    // The flag silences DateCreation_Change during the write. Otherwise its lireChamps would copy
    // back into the record the old texts of boxes not yet written, and their new values would be
    // lost. The former value is restored, not false, so that a nested call doesn't lift the flag
    // too early.
    const bool avant = ecriture_;
    ecriture_ = true;
    for (const QString& nom : FicheAO::champs())
        setTexte(nom, fiche_[nom]);
    for (const QString& nom : FicheAO::etiquettes())
        setTexte(nom, fiche_[nom]);
    ecriture_ = avant;
    // Published after the write, because the keys are read from the hidden boxes and not from the
    // record.
    publier();
}

FicheAO& FormAO::fiche()
{
    // The reference is to the card's own record, which the next read overwrites; a caller that
    // needs stable values while it writes fields takes a copy, as CollageAnnonceAO does.
    lireChamps();
    return fiche_;
}

bool FormAO::EstAOModifie() { return fiche().EstAOModifie(); }

void FormAO::publier()
{
    ProgramState& s = state();
    s.setField(fiche_ao::ChampNum, texte(QStringLiteral("Num")));
    s.setField(fiche_ao::ChampNumSoc, texte(QStringLiteral("NumSoc")));
}

void FormAO::afficherBoutons(bool imprimer)
{
    const bool existe = !texte(QStringLiteral("Num")).trimmed().isEmpty();
    supprimer_->setVisible(existe);
    publier_->setVisible(existe);
    // With `imprimer` false the button keeps its state. A new card saved for the first time gets
    // Supprimer and Publier but not Imprimer; a stored vacancy, shown with true, keeps Imprimer
    // after a save. isVisibleTo answers for the button itself even while the card is hidden, when
    // isVisible would be false.
    imprimer_->setVisible(existe && (imprimer || imprimer_->isVisibleTo(this)));
    listeCandidats_->afficherRechercheEtReponse(existe);
}

void FormAO::DateCreation_Change()
{
    if (ecriture_)
        return;
    lireChamps();
    const QString avant = fiche_[QStringLiteral("DateCreation")];
    // Only the date is written back, and only if the rule changed it. That write comes through
    // this handler a second time, which ends once the rule leaves the date as it is.
    orv::DateCreation_Change(fiche_, Clock::today());
    if (fiche_[QStringLiteral("DateCreation")] != avant) {
        // Today's date put back at once: the cursor stays at the end of the text.
        setTexte(QStringLiteral("DateCreation"), fiche_[QStringLiteral("DateCreation")]);
    }
}

void FormAO::Remarques_Change()
{
    // Not held back by `ecriture_`, so the link also appears when the card itself writes the
    // remarks, as for a stored vacancy or a web offer.
    const QString lien = lienAnnonce(texte(QStringLiteral("Remarques")));
    if (lien.isEmpty())
        return;  // nothing is undone when the address goes
    titreRemarques_->setText(fiche_ao::TitreAnnonceWeb);
    lienAdrUrl_->setText(lien);
    label2_->show();
    lienAdrUrl_->show();
}

bool FormAO::AfficherAO(qint64 numAO)
{
    // The widgets are read first so that the function below receives the card with what the user
    // has typed since the last read.
    lireChamps();
    // The `orv::` is needed: inside the class, the member of the same name hides the free
    // function.
    const AffichageAO r = orv::AfficherAO(baseCarte(), fiche_, numAO);
    // A refused card is hidden, not closed: it still exists and `formAO()` still returns it for
    // the next opening.
    if (r == AffichageAO::Refusee) {
        hide();
        state().setField(fiche_ao::ChampVisible, false);
        return false;
    }
    // Nothing is written to the widgets, so texts being edited stay as they are.
    if (r == AffichageAO::DejaAffichee)
        return true;
    ecrireChamps();
    // Must follow ecrireChamps: writing `TexteOriginal` counts as a change of text and would lead
    // to an analysis of the stored vacancy.
    collage_->affichee();
    afficherBoutons(true);
    state().setField(fiche_ao::ChampVisible, true);
    show();
    raise();
    activateWindow();
    return true;
}

void FormAO::BoutonOrv1_Click()
{
    lireChamps();
    const IssueSauvegarde r = BoutonSauvegarder(baseCarte(), fiche_, contexteFormAO(valeurs_));
    // Written back before the result is looked at, so that whatever the save changed in the record
    // is shown. afficherBoutons below also needs it, since it reads the number from the `Num` box.
    ecrireChamps();
    // Without a job title the cursor goes to that box, and the buttons stay as they were.
    if (r == IssueSauvegarde::SansFonction) {
        champs_.value(QStringLiteral("Fonction"))->setFocus();
        return;
    }
    // False leaves Imprimer as it was; Supprimer and Publier appear if the card now has a number.
    afficherBoutons(false);
    if (r == IssueSauvegarde::Cree || r == IssueSauvegarde::MisAJour) {
        raise();
        activateWindow();
    }
}

void FormAO::BoutonOrv2_Click()
{
    lireChamps();
    FermerFiche(baseCarte(), fiche_, contexteFormAO(valeurs_), true);
    // Set before close(), which calls closeEvent at once; otherwise FermerFiche would run a second
    // time there.
    fermeture_ = true;
    close();
}

void FormAO::Supprimer_Click()
{
    lireChamps();
    // False leaves the card open, with its boxes untouched.
    if (!SupprimerAO(baseCarte(), fiche_))
        return;
    // The card was emptied: the unload asks nothing.
    fermeture_ = true;
    close();
}

void FormAO::closeEvent(QCloseEvent* event)
{
    if (!fermeture_) {
        // Closed by the window's own frame: the unload question only.
        lireChamps();
        FermerFiche(baseCarte(), fiche_, contexteFormAO(valeurs_), false);
    }
    state().setField(fiche_ao::ChampVisible, false);
    // Accepted in both cases, and the window is then deleted because of WA_DeleteOnClose.
    event->accept();
}

bool FormAO::eventFilter(QObject* o, QEvent* e)
{
    // The event is passed on, not consumed, so the company label can still finish a text selection
    // made with the mouse.
    if (e->type() == QEvent::MouseButtonRelease) {
        if (o == etiquettes_.value(QStringLiteral("RaisonSociale")))
            RaisonSociale_Click();
        else if (o == lienAdrUrl_)
            LienAdrUrl_Click();
    }
    return QWidget::eventFilter(o, e);
}

void FormAO::RaisonSociale_Click()
{
    const QString nom = texte(QStringLiteral("RaisonSociale"));
    if (nom.isEmpty())
        return;
    Database& db = baseCarte();
    // The name is bound as a parameter, so an apostrophe in it needs no escaping. A name that
    // matches no stored company ends the click with nothing changed.
    const QVariant n = db.scalar(QStringLiteral("select Num from Societes where RaisonSociale = ?"), {nom});
    if (!n.isValid() || n.isNull())
        return;
    // setTexte alone doesn't publish, so publier follows, and the company's number is up to date
    // for other windows before the hook opens the companies screen.
    setTexte(QStringLiteral("NumSoc"), n.toString());
    publier();
    state().setField(fields::Principale::EcranEnCours, QStringLiteral("0"));
    if (crochetsClicsAO().FormProspectAfficherItem)
        crochetsClicsAO().FormProspectAfficherItem(n.toLongLong());
}

void FormAO::LienAdrUrl_Click()
{
    const QString lien = lienAdrUrl_->text();
    if (lien.isEmpty())
        return;
    // A hook, when installed, takes the place of the platform's own opening of the address.
    if (crochetsClicsAO().ouvrirUrl)
        crochetsClicsAO().ouvrirUrl(lien);
    else
        platform::openUrl(lien);
}

FormAO* nouveauFormAO()
{
    if (FormAO* f = formAO()) {
        // The current card goes through the same path as its Fermer button, so its content is
        // dealt with by FermerFiche before a new card takes its place.
        f->BoutonOrv2_Click();
        // The window is deleted once control returns to the event loop; the next card is new.
        instanceFormAO() = nullptr;
    }
    // Opened from a menu, the active window is that menu: the card belongs to the main window.
    auto* f = new FormAO(nullptr);
    // Recorded before it is shown, so code that runs during the showing already finds it through
    // `formAO()`.
    instanceFormAO() = f;
    montrerDevant(f);
    return f;
}

namespace {

FormAO* ouvrirFormAO()
{
    // A card already open comes to the front with its content as it is; only without one is a new
    // card made.
    if (FormAO* f = formAO()) {
        montrerDevant(f);
        return f;
    }
    return nouveauFormAO();
}

}  // namespace

void installFormAO()
{
    // The list is looked up in the current card at each call, so the answer follows a change of
    // card and is null when none is open.
    installListeCandidatsAO([]() -> ListeCandidatsAO* {
        FormAO* f = formAO();
        return f ? f->findChild<ListeCandidatsAO*>() : nullptr;
    });
    enregistrerFenetre(kFenetreFormAO, [] { ouvrirFormAO(); });
    // The vacancy tree: open and left click on a vacancy, and "Nouveau poste".
    installSeam(crochetsClicsAO().FormAOAfficherAO, [](qint64 num) {
        FormAO* f = formAO();
        // An open card is reused here, unlike in the two hooks below, which start with a new one.
        if (!f)
            f = nouveauFormAO();
        f->AfficherAO(num);
    });
    installSeam(crochetsCommandesAO().NouveauFormAO, [](const QString& dateCreation) {
        FormAO* f = nouveauFormAO();
        // This write is not under `ecriture_`, so the creation date's rule runs on the date given.
        f->setTexte(QStringLiteral("DateCreation"), dateCreation);
    });
    // An advertisement read from the web: a new card with its text and its address.
    installSeam(crochetOffreWeb(), [](const QString& texteAnnonce, const QString& adresse) {
        FormAO* f = nouveauFormAO();
        // Writing the text hides the paste prompt and starts the wait for the analysis, just as a
        // paste by the user does. The address then goes to the remarks, where Remarques_Change
        // turns it into the link if it recognises one.
        f->setTexte(QStringLiteral("TexteOriginal"), texteAnnonce);
        f->setTexte(QStringLiteral("Remarques"), adresse);
    });
    // The card's logic reaches the candidate screen's vacancy tree and its menu.
    CrochetsFicheAO& h = crochetsFicheAO();
    installSeam(h.menuMissionX, [](const QString& legende) {
        // Without a candidate screen there is no menu to rename, and the call does nothing.
        if (CadreAO* c = cadreAO()) {
            c->MenuMissionX()->setTitle(legende);
            c->MenuMissionX()->setEnabled(true);
        }
    });
}

}
