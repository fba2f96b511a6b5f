/*
 * Runs the window that places a candidate on a mission. The ChargementAffectation object m_ holds
 * the fields, numbers and label texts; the widgets are a copy that lireSaisie() reads into it and
 * afficher() writes back from it. Most number setters go through the same cycle of read, loading
 * step, display, so typing survives a step that changes other fields. Validating or deleting goes
 * through m_ too, and the window closes only on success. formAffectation() keeps at most one
 * window at a time.
 */
#include "vacancies/ui/FormAffectation.h"

#include "database/SharedDatabase.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "vacancies/FicheAO.h"
#include "shared/FormAOFields.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace orv {

namespace {
// A QPointer turns null by itself when the window is destroyed. As closing deletes the window,
// instance() then gives null instead of a dangling pointer.
QPointer<FormAffectation>& fenetreAffectation()
{
    static QPointer<FormAffectation> p;
    return p;
}
}

FormAffectation* FormAffectation::instance()
{
    return fenetreAffectation().data();
}

FormAffectation::FormAffectation(QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_([] { return OuvrirBase(); })
{
    setObjectName(QStringLiteral("FormAffectation"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(fenetre_affectation::Titre);

    // The object name matters beyond styling: champ() finds a field by this exact text, so
    // renaming one here breaks its callers.
    auto ligne = [this](const char* nom) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nom));
        return e;
    };
    typeContrat_ = ligne("TypeContrat");
    fonction_ = ligne("Fonction");
    dateDeb_ = ligne("DateDeb");
    dateFin_ = ligne("DateFin");
    raisonSociale_ = ligne("RaisonSociale");
    lieu_ = ligne("Lieu");
    montant_ = ligne("Montant");
    referenceAO_ = ligne("ReferenceAO");
    dateDeb_->setPlaceholderText(QStringLiteral("jj/mm/aaaa"));
    dateFin_->setPlaceholderText(QStringLiteral("Laisser à blanc pour un CDI"));
    renouvelable_ = new QCheckBox(QStringLiteral("Renouvelable par tacite reconduction"), this);
    renouvelable_->setObjectName(QStringLiteral("Renouvelable"));
    nomContrat_ = new QLabel(this);
    nomContrat_->setObjectName(QStringLiteral("NomContrat"));
    for (size_t i = 0; i < labels_.size(); ++i) {
        labels_[i] = new QLabel(this);
        labels_[i]->setObjectName(QStringLiteral("Label1_%1").arg(i));
        labels_[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
    }

    auto* concernant = new QGroupBox(QStringLiteral("Concernant"), this);
    concernant->setObjectName(QStringLiteral("NouveauCadre1"));
    auto* vc = new QVBoxLayout(concernant);
    // The label index decides the frame: 0 to 3 go under "Concernant", 4 to 7 under "Pour le
    // compte de". Labels 0 and 4 head their frame and are set in bold below.
    for (int i = 0; i < 4; ++i)
        vc->addWidget(labels_[size_t(i)]);
    auto* pour = new QGroupBox(QStringLiteral("Pour le compte de"), this);
    pour->setObjectName(QStringLiteral("NouveauCadre2"));
    auto* vp = new QVBoxLayout(pour);
    for (int i = 4; i < 8; ++i)
        vp->addWidget(labels_[size_t(i)]);
    QFont gras = labels_[0]->font();
    gras.setBold(true);
    labels_[0]->setFont(gras);
    labels_[4]->setFont(gras);

    auto* f = new QFormLayout;
    auto* contrat = new QHBoxLayout;
    contrat->addWidget(typeContrat_);
    contrat->addWidget(nomContrat_, 1);
    f->addRow(QStringLiteral("Type de contrat"), contrat);
    f->addRow(QStringLiteral("Nature des travaux\n(fonction)"), fonction_);
    auto* periode = new QHBoxLayout;
    periode->addWidget(new QLabel(QStringLiteral("Début"), this));
    periode->addWidget(dateDeb_);
    periode->addWidget(new QLabel(QStringLiteral("Fin"), this));
    periode->addWidget(dateFin_);
    f->addRow(QStringLiteral("Période - Dates"), periode);
    f->addRow(QString(), renouvelable_);
    f->addRow(QStringLiteral("Lieu d'affectation\n(raison sociale)"), raisonSociale_);
    f->addRow(QStringLiteral("Lieu d'exécution"), lieu_);
    f->addRow(QStringLiteral("Cond. financières\n(Salaire négocié ou tarif journalier)"), montant_);
    f->addRow(QStringLiteral("Référence mission"), referenceAO_);

    valider_ = new QPushButton(QStringLiteral("Valider et fermer"), this);
    valider_->setObjectName(QStringLiteral("Valider"));
    supprimer_ = new QPushButton(QStringLiteral("Supprimer"), this);
    supprimer_->setObjectName(QStringLiteral("Supprimer"));
    auto* bas = new QHBoxLayout;
    bas->addStretch(1);
    bas->addWidget(supprimer_);
    bas->addWidget(valider_);

    auto* cadres = new QHBoxLayout;
    cadres->addWidget(concernant, 1);
    cadres->addWidget(pour, 1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(cadres);
    v->addLayout(f);
    v->addStretch(1);
    v->addLayout(bas);
    resize(680, 520);

    // textChanged also fires when afficher() sets the text by code, which is the only way the
    // contract name follows a loaded type; afficher() itself does not write nomContrat_.
    connect(typeContrat_, &QLineEdit::textChanged, this,
            [this](const QString& t) { nomContrat_->setText(nomContratAffectation(t)); });
    connect(valider_, &QPushButton::clicked, this, [this] { Valider_Click(); });
    connect(supprimer_, &QPushButton::clicked, this, [this] { Supprimer_Click(); });
}

FormAffectation::~FormAffectation() = default;

// Replaces the whole model, so numbers, fields and labels loaded from the former base are dropped.
// Call it before the number setters.
void FormAffectation::setBase(std::function<Database()> base)
{
    m_ = ChargementAffectation(std::move(base));
    afficher();
}

// Gives null when no line edit bears the name. "Renouvelable" is a check box, so asking for it
// here also gives null.
QLineEdit* FormAffectation::champ(const QString& nom) const
{
    return findChild<QLineEdit*>(nom);
}

// What the user typed goes into the fields before a loading step changes some of them.
void FormAffectation::lireSaisie()
{
    ChampsAffectation& c = m_.champs();
    c.typeContrat = typeContrat_->text();
    c.fonction = fonction_->text();
    c.dateDeb = dateDeb_->text();
    c.dateFin = dateFin_->text();
    c.renouvelable = renouvelable_->isChecked();
    c.raisonSociale = raisonSociale_->text();
    c.lieu = lieu_->text();
    c.montant = montant_->text();
    c.referenceAO = referenceAO_->text();
}

void FormAffectation::afficher()
{
    const ChampsAffectation& c = m_.champs();
    typeContrat_->setText(c.typeContrat);
    fonction_->setText(c.fonction);
    dateDeb_->setText(c.dateDeb);
    dateFin_->setText(c.dateFin);
    renouvelable_->setChecked(c.renouvelable);
    raisonSociale_->setText(c.raisonSociale);
    lieu_->setText(c.lieu);
    montant_->setText(c.montant);
    referenceAO_->setText(c.referenceAO);
    for (int i = 0; i < 8; ++i)
        labels_[size_t(i)]->setText(m_.etiquette(i));
}

// The read must come first: afficher() rewrites every field from m_, so text typed since the last
// read would otherwise be replaced by the older value. The other setters with these three steps
// rely on the same order.
void FormAffectation::setNumCV(const QString& t)
{
    lireSaisie();
    m_.setNumCV(t);
    afficher();
}

void FormAffectation::setNumContact(const QString& t)
{
    lireSaisie();
    m_.setNumContact(t);
    afficher();
}

// Only passes the number to the model. With no display step after it, no lireSaisie() is needed to
// protect the typed text.
void FormAffectation::setNumSoc(const QString& t)
{
    m_.setNumSoc(t);
}

void FormAffectation::setNumSocDest(const QString& t)
{
    lireSaisie();
    m_.setNumSocDest(t);
    afficher();
}

void FormAffectation::setNumAO(const QString& t)
{
    lireSaisie();
    m_.setNumAO(t, Clock::today());
    afficher();
}

void FormAffectation::setNumEvt(const QString& t)
{
    lireSaisie();
    m_.setNumEvt(t);
    afficher();
}

void FormAffectation::setEtiquette(int i, const QString& t)
{
    m_.setEtiquette(i, t);
    afficher();
}

// Each setter reads back what the one before displayed, so the three steps build on each other in
// this order. The start date is tested last, once the steps have had their chance to fill it. It
// goes into the widget only and reaches the model at the next lireSaisie(). On 5 March 2024 it
// reads 05/03/2024.
void FormAffectation::nouvellePlacementAO(const QString& numCV, const QString& numSocDest, const QString& numAO)
{
    setNumCV(numCV);
    setNumSocDest(numSocDest);
    setNumAO(numAO);
    if (dateDeb_->text().isEmpty())
        dateDeb_->setText(Clock::today().toString(QStringLiteral("dd/MM/yyyy")));
}

// The display after valider() runs whatever the result, so the widgets match the model even when
// the window stays open. The candidate list is rebuilt only if the vacancy card is visible, shows
// the same company number once both are trimmed, and has set its hook; calling an empty
// std::function would throw.
void FormAffectation::Valider_Click()
{
    lireSaisie();
    const IssueAffectation r = m_.valider(Clock::today());
    afficher();
    if (r != IssueAffectation::Enregistree)
        return;
    // The card showing the client company rebuilds its candidate tree.
    if (FormVisible(fenetre::AO)
        && state().field(fiche_ao::ChampNumSoc).toString().trimmed() == m_.numSocDest().trimmed() && crochetsFicheAO().InitListeCandidats)
        crochetsFicheAO().InitListeCandidats();
    close();
}

// Any answer other than ReponseOui leaves everything as it is. When the deletion fails, the
// message ends with the event number and the window stays open.
void FormAffectation::Supprimer_Click()
{
    if (AfficherMessage(fenetre_affectation::ConfirmerSuppression, 4) != ReponseOui)
        return;
    if (!m_.supprimer()) {
        AfficherMessage(QStringLiteral("La suppression n'a pas pu se faire : ") + m_.numEvt(), 0);
        return;
    }
    AfficherMessage(fenetre_affectation::Supprime, 0);
    close();
}

// A window already loaded is returned as it stands, neither moved nor raised. A new one has no
// parent and is owned by nobody here: it deletes itself on closing.
FormAffectation* formAffectation(QWidget* principale)
{
    if (FormAffectation* f = fenetreAffectation().data())
        return f;
    auto* f = new FormAffectation;
    fenetreAffectation() = f;
    QWidget* p = principale ? principale : QApplication::activeWindow();
    const QRect ecran = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                         : QRect(0, 0, 1024, 768);
    // Example: a main window 1400 wide and a screen 900 high put this 680 by 520 window at 700 -
    // 340 = 360 and 450 - 260 = 190. On a screen 400 high, 200 - 260 gives -60, which the max
    // turns into 0 so the title bar stays reachable.
    const int largeur = p ? p->width() : ecran.width();
    f->move(std::max(0, largeur / 2 - f->width() / 2), std::max(0, ecran.height() / 2 - f->height() / 2));
    f->show();
    f->raise();
    return f;
}

}
