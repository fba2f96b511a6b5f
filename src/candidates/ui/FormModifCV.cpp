/*
 * Shows one CV record for editing and keeps the widgets in step with edition_, which holds the
 * data and does the loading, analysis and saving. depuisEcran copies the widgets into edition_ and
 * versEcran copies them back, so an action reads the screen first, changes edition_, then redraws.
 * chargement_ is raised while code fills the widgets, so that their change handlers ignore it. A
 * repeating timer watches the original text and has it analysed again once typing pauses, unless
 * the record is marked as edited by hand.
 */
#include "candidates/ui/FormModifCV.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QVBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "cvanalysis/FormModifCVFields.h"
#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shell/ShellServices.h"

namespace orv {

namespace {
// Each name serves as the widget's object name, its row caption, its key in champs_ and the field
// name passed to edition_, so it must be spelled as edition_ expects. Several methods look up
// entries such as Num, Email or CPays without a null check, so those must stay in the list.
const char* const kChamps[] = {"Num", "NumSoc", "Nom", "Prenom", "Adresse1", "Adresse2", "CP", "Ville",
                               "CPays", "Nationalite", "Telephone", "Mobile", "Email", "DateNaissance",
                               "LieuNaissance", "Sexe", "Situation", "NbEnfants", "Fonction", "NiveauBac",
                               "NbExp", "OrigineCV", "DateIntegration", "DateModification", "NomFichier"};
// Typing in these marks the record as edited by hand (Email does more, see the key filter).
const QStringList kChampsMarquants = {QStringLiteral("Nom"), QStringLiteral("Prenom"), QStringLiteral("Adresse1"),
                                      QStringLiteral("CP"), QStringLiteral("Ville")};
// Fields whose value another field's change may rewrite.
const char* const kChampsReactifs[] = {"CPays", "Situation", "Fonction"};
// Pairs of edition_ field name and caption. These are shown as labels, so they are refreshed from
// edition_ but never read back by depuisEcran.
const char* const kEtiquettes[][2] = {{"Age", "Age"}, {"LSituation", ""}, {"NbCar", "Nb caractères"},
                                      {"LangueDoc", "Langue de rédaction"}, {"TypeDoc", "Type de document "}};
// Indexed by section number, 0 to 6. The caption is used only where EditionCV::aIndicateur accepts
// that section.
const char* const kLibellesIndicateurs[] = {"Fonction", "Compétences", "Expériences", "Etudes / Formations",
                                            "Langues", "", "Divers"};
// Indexed like contenu_: 7 is the box for unclassified lines and 8 the original text, and the code
// treats both apart from 0 to 6.
const char* const kLibelles[] = {"Fonction", "Compétences", "Expérience professionnelle", "Formation", "Langues",
                                 "Objectifs", "Divers", "Lignes non classifiées", "Texte original"};
}

FormModifCV::FormModifCV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormModifCV"));
    setWindowTitle(QStringLiteral(" Modification du CV"));
    auto* grille = new QGridLayout(this);
    auto* fiche = new QFormLayout;
    for (const char* n : kChamps) {
        auto* e = new QLineEdit(this);
        const QString nom = QString::fromLatin1(n);
        e->setObjectName(nom);
        champs_.insert(nom, e);
        fiche->addRow(nom, e);
        if (kChampsMarquants.contains(nom))
            connect(e, &QLineEdit::textEdited, this, [this] {
                // The screen is read before marking because versEcran then rewrites every box that
                // differs from edition_; without this step the letters just typed could be
                // overwritten.
                depuisEcran();
                edition_.marquerModifie();
                versEcran();
            });
        // textChanged also fires when code calls setText, hence the chargement_ test: without it,
        // filling one box would write to edition_ and start reactionsChamps in the middle of a
        // refresh.
        connect(e, &QLineEdit::textChanged, this, [this, nom](const QString& t) {
            if (chargement_)
                return;
            edition_.setChamp(nom, t);
            reactionsChamps();
        });
    }
    champs_.value(QStringLiteral("Email"))->installEventFilter(this);
    champs_.value(QStringLiteral("CPays"))->setLayoutDirection(Qt::RightToLeft);
    for (const auto& et : kEtiquettes) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(et[0]));
        etiquettes_.insert(l->objectName(), l);
        fiche->addRow(QString::fromUtf8(et[1]), l);
    }
    fiche->addRow(new QLabel(QStringLiteral("Résultat de l'analyse"), this));
    // indicateurs_ is keyed by section number and may have gaps. Entry 0 must exist, since
    // reactionsChamps uses it directly.
    for (int i = 0; i < 7; ++i) {
        if (!EditionCV::aIndicateur(i))
            continue;
        auto* l = new QLabel(this);
        l->setObjectName(QStringLiteral("ImageAV%1").arg(i));
        indicateurs_.insert(i, l);
        fiche->addRow(QString::fromUtf8(kLibellesIndicateurs[i]), l);
    }
    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* invite = new QVBoxLayout(frame1_);
    invite->addWidget(new QLabel(QStringLiteral("Faire un copier du texte du CV puis"), frame1_));
    label3_ = new QLabel(QStringLiteral("Cliquer ici pour coller"), frame1_);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setCursor(Qt::PointingHandCursor);
    label3_->installEventFilter(this);
    invite->addWidget(label3_);
    frame1_->hide();
    champs_.value(QStringLiteral("Num"))->setReadOnly(true);
    champs_.value(QStringLiteral("NumSoc"))->setReadOnly(true);
    grille->addLayout(fiche, 0, 0, 9, 1);
    for (int i = 0; i < 9; ++i) {
        grille->addWidget(new QLabel(QString::fromUtf8(kLibelles[i]), this), i, 1);
        auto* t = new QPlainTextEdit(this);
        t->setObjectName(QStringLiteral("Contenu%1").arg(i));
        contenu_ << t;
        grille->addWidget(t, i, 2);
        if (i < 8)
            connect(t, &QPlainTextEdit::textChanged, this, [this, t, i] {
                // Only typing in the focused box counts as a manual edit; text set by code must
                // not mark the record as modified.
                if (chargement_ || !t->hasFocus())
                    return;
                // "|" separates the stored sections: a typed one becomes "/".
                if (t->toPlainText().contains(u'|')) {
                    // Signals are blocked so that setPlainText does not re-enter this handler. The
                    // replacement is one character for one, so the saved cursor position stays
                    // valid: "a|b" with the cursor at 2 becomes "a/b", still at 2.
                    QSignalBlocker b(t);
                    const int pos = t->textCursor().position();
                    t->setPlainText(t->toPlainText().replace(u'|', u'/'));
                    QTextCursor c = t->textCursor();
                    c.setPosition(pos);
                    t->setTextCursor(c);
                }
                edition_.setSection(i, t->toPlainText());
                edition_.marquerModifie();
                chargement_ = true;
                // Box 7 is redrawn from edition_ after the marking, except when it is the box
                // being typed in, where a rewrite would move the cursor.
                if (i != 7)
                    contenu_[7]->setPlainText(edition_.section(7));
                // Once a section is edited by hand the original text is locked, the same rule
                // versEcran applies through estModifie().
                contenu_[8]->setEnabled(false);
                chargement_ = false;
                reactionsChamps();
            });
    }
    contenu_[8]->installEventFilter(this);
    connect(contenu_[8], &QPlainTextEdit::textChanged, this, [this] {
        if (!chargement_)
            compteurSaisie_ = 0;
    });
    grille->addWidget(frame1_, 8, 1);
    valider_ = new BoutonOrv(QStringLiteral("Valider"), this);
    deverrouiller_ = new BoutonOrv(QStringLiteral("Déverrouiller"), this);
    analAlt_ = new BoutonOrv(QStringLiteral("Ré-analyser CV (smart)"), this);
    analAlt_->hide();
    deverrouiller_->hide();
    annuler_ = new BoutonOrv(QStringLiteral("Fermer"), this);
    connect(annuler_, &BoutonOrv::Click, this, &FormModifCV::Annuler_Click);
    grille->addWidget(annuler_, 10, 2);
    connect(analAlt_, &BoutonOrv::Click, this, &FormModifCV::AnalAlt_Click);
    grille->addWidget(analAlt_, 9, 0);
    grille->addWidget(deverrouiller_, 9, 1);
    grille->addWidget(valider_, 9, 2);
    connect(valider_, &BoutonOrv::Click, this, [this] { Valider_Click(); });
    connect(deverrouiller_, &BoutonOrv::Click, this, [this] {
        depuisEcran();
        if (!edition_.estModifie())
            return;
        edition_.deverrouiller();
        versEcran();
        compteurSaisie_ = 0;
        deverrouiller_->hide();
    });
    timer1_ = new QTimer(this);
    // Ten ticks a second; the typing pause in tic is counted in these ticks.
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, &FormModifCV::tic);
    timer1_->start();
    state().setField(fields::FormModifCV::Visible, true);
    versEcran();
}

FormModifCV::~FormModifCV()
{
    state().setField(fields::FormModifCV::Visible, false);
}

// Returns true when the record is loaded or already shown. When the database cannot be opened,
// charger is skipped, edition_ keeps what it held and the result is false.
bool FormModifCV::ouvrir(qint64 numCV)
{
    // Writing the number already shown does not reload.
    if (numCV > 0 && edition_.champ(QStringLiteral("Num")) == QString::number(numCV))
        return true;
    frame1_->hide();
    Database db = OuvrirBase();
    const bool ok = !db.isNull() && edition_.charger(db, numCV);
    versEcran();
    deverrouiller_->setVisible(edition_.estModifie());
    compteurSaisie_ = 0;
    return ok;
}

QString FormModifCV::imageIndicateur(int section) const
{
    switch (edition_.indicateur(section)) {
    case Indicateur::Valider: return QStringLiteral("ImageValider");
    case Indicateur::Point: return QStringLiteral("ImagePoint");
    default: return QStringLiteral("ImageAnnuler");
    }
}

// Redraws only what a field change can affect, which is lighter than versEcran and leaves the
// other boxes alone.
void FormModifCV::reactionsChamps()
{
    chargement_ = true;
    for (const char* c : kChampsReactifs) {
        QLineEdit* e = champs_.value(QString::fromLatin1(c));
        const QString v = edition_.champ(QString::fromLatin1(c));
        // An unchanged box is not rewritten, so typing in the middle of it keeps the cursor where
        // it was.
        if (e->text() != v) {
            e->setText(v);
            e->setCursorPosition(v.size());
        }
    }
    for (auto it = etiquettes_.cbegin(); it != etiquettes_.cend(); ++it)
        it.value()->setText(edition_.champ(it.key()));
    chargement_ = false;
    // This can only turn the mark of section 0 on; versEcran recomputes it from the indicator in
    // both directions.
    if (!edition_.section(0).isEmpty()) {
        indicateurs_.value(0)->setProperty("image", QStringLiteral("ImageValider"));
        indicateurs_.value(0)->setText(QStringLiteral("✔"));
    }
}

// Boxes are written only when their text differs, which preserves cursor and scroll position. It
// ends by publishing the main fields, so the shared state follows each full redraw.
void FormModifCV::versEcran()
{
    chargement_ = true;
    for (auto it = champs_.cbegin(); it != champs_.cend(); ++it)
        if (it.value()->text() != edition_.champ(it.key()))
            it.value()->setText(edition_.champ(it.key()));
    for (int i = 0; i < 9; ++i)
        if (contenu_[i]->toPlainText() != edition_.section(i))
            contenu_[i]->setPlainText(edition_.section(i));
    contenu_[8]->setEnabled(!edition_.estModifie());
    for (auto it = etiquettes_.cbegin(); it != etiquettes_.cend(); ++it)
        it.value()->setText(edition_.champ(it.key()));
    for (auto it = indicateurs_.cbegin(); it != indicateurs_.cend(); ++it) {
        const QString image = imageIndicateur(it.key());
        it.value()->setProperty("image", image);
        it.value()->setText(image == u"ImageValider" ? QStringLiteral("✔")
                            : image == u"ImagePoint" ? QStringLiteral("•") : QStringLiteral("✘"));
    }
    if (!edition_.libelleAnalAlt.isEmpty())
        analAlt_->setLibelle(edition_.libelleAnalAlt);
    analAlt_->setVisible(edition_.boutonAnalAltVisible);
    chargement_ = false;
    publier();
}

void FormModifCV::depuisEcran()
{
    for (auto it = champs_.cbegin(); it != champs_.cend(); ++it)
        edition_.setChamp(it.key(), it.value()->text());
    // While the record is marked modified, section 7 is not read back, so edition_ keeps its own
    // value for it instead of the box's.
    for (int i = 0; i < 9; ++i)
        if (i != 7 || !edition_.estModifie())
            edition_.setSection(i, contenu_[i]->toPlainText());
}

// Copies the text of the boxes, not edition_, into the shared state under keys such as
// "FormModifCV.Nom".
void FormModifCV::publier()
{
    for (const char* c : {"Num", "Nom", "Prenom", "Email", "CP"})
        state().setField(QStringLiteral("FormModifCV.") + QString::fromLatin1(c),
                         champs_.value(QString::fromLatin1(c))->text());
}

// Does nothing beyond reading the screen unless the record is marked modified.
void FormModifCV::MAJcvFic()
{
    depuisEcran();
    if (!edition_.estModifie())
        return;
    edition_.MAJcvFic();
    versEcran();
    compteurSaisie_ = 0;
    deverrouiller_->hide();
}

void FormModifCV::AnalAlt_Click()
{
    depuisEcran();
    QString message;
    if (!edition_.AnalAlt_Click(message))
        AfficherMessage(message, 0);
    versEcran();
    compteurSaisie_ = 0;  // the new text is analysed after the usual pause
}

bool FormModifCV::eventFilter(QObject* o, QEvent* e)
{
    if (o == contenu_.value(8) && e->type() == QEvent::KeyRelease)
        compteurSaisie_ = 0;
    else if (o == champs_.value(QStringLiteral("Email")) && e->type() == QEvent::KeyPress) {
        // The filter runs before the box receives the key, so this reads the address as it was;
        // the key itself then arrives through textChanged. Every key press in the box triggers
        // this, arrows included.
        depuisEcran();
        edition_.marquerContenuModifie();
        versEcran();
        deverrouiller_->show();
        raise();
    } else if (o == label3_ && e->type() == QEvent::MouseButtonRelease)
        Label3_Click();
    return QWidget::eventFilter(o, e);
}

void FormModifCV::Label3_Click()
{
    frame1_->hide();
    depuisEcran();
    const QClipboard* presse = QGuiApplication::clipboard();
    edition_.coller(presse ? presse->text() : QString());
    // The flag silences the change handler of box 8, so the pause counter is reset by hand below.
    chargement_ = true;
    contenu_[8]->setPlainText(edition_.section(8));
    chargement_ = false;
    compteurSaisie_ = 0;
}

// Runs on each timer tick, and the order of the tests matters: unloading, then the marker in the
// original text, then the paste prompt, then the typing pause, and only then the analysis.
void FormModifCV::tic()
{
    // A window hidden by its save is unloaded at the next tick.
    if (isHidden() && testAttribute(Qt::WA_DeleteOnClose)) {
        timer1_->stop();
        deleteLater();
        return;
    }
    const QString texte = contenu_[8]->toPlainText();
    if (texte.contains(kContenuModifie))
        return;
    // The paste prompt appears only for a record with neither text nor number, and goes away by
    // itself once either is present.
    frame1_->setVisible(texte.isEmpty() && champs_.value(QStringLiteral("Num"))->text().isEmpty());
    const bool differe = edition_.texteDiffere(texte);
    // The analysis runs on the twelfth tick after the last key released in the CV text.
    if (compteurSaisie_ <= 10) {
        // The counter moves only while the text differs from what edition_ knows. From 0, eleven
        // ticks bring it to 11 and the next one goes past this test, a little over a second in
        // all.
        if (differe)
            ++compteurSaisie_;
        return;
    }
    // A marked record is not analysed again, which would replace the manual edits; the unlock
    // button is offered instead.
    if (contenu_[7]->toPlainText().contains(kContenuModifie)) {
        deverrouiller_->show();
        return;
    }
    deverrouiller_->hide();
    if (!differe)
        return;
    frame1_->hide();
    // The other boxes are read too, so that reanalyser starts from what is on screen and versEcran
    // does not bring back older values.
    depuisEcran();
    edition_.reanalyser();
    compteurSaisie_ = 0;
    versEcran();
    raise();
}

// Returns true when the window has been hidden, which happens on success or when the result asks
// for it through masquer. Only a successful save redraws, emits enregistre and may refresh the
// candidate list.
bool FormModifCV::Valider_Click()
{
    depuisEcran();
    publier();
    Database db = OuvrirBase();
    const ResultatEnregistrement r = db.isNull()
        ? ResultatEnregistrement{false, QStringLiteral("Erreur d'accès à la base")}
        : edition_.enregistrer(db);
    if (!r.message.isEmpty())
        AfficherMessage(r.message, 0);
    if (!r.ok && !r.masquer)
        return false;  // the window stays open with what the user typed
    if (r.ok) {
        // Redrawn before the signal, so that listeners find the screen and the shared state
        // already showing the saved record.
        versEcran();
        emit enregistre(edition_.champ(QStringLiteral("Num")).toLongLong());
        // The candidate list shows the new or changed candidate.
        if (state().isInteractive() && shellServices().rafraichirCandidats)
            shellServices().rafraichirCandidats(QString());
    }
    if (!state().isInteractive())
        ramenerAssistant();
    hide();
    state().setField(fields::FormModifCV::Visible, false);
    return true;
}

void FormModifCV::ramenerAssistant()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == u"FormAssistImport" && w->isVisible()) {
            // A minimised window still counts as visible in Qt, so it has to be restored before
            // raise() can bring it to the front.
            w->showNormal();
            w->raise();
        }
}

void FormModifCV::Annuler_Click()
{
    depuisEcran();
    // The conditions run left to right: the question is asked only if edition_ requires it, and
    // the save is tried only on answer 6. Any other answer closes without saving.
    if (edition_.demanderAvantFermeture()
        && AfficherMessage(QStringLiteral("Des modifications ont été apportées aux données. "
                                          "Souhaitez-vous les enregistrer ?"), 4) == 6
        && !Valider_Click())
        return;  // a failed save keeps the window and what was typed
    ramenerAssistant();
    hide();
    state().setField(fields::FormModifCV::Visible, false);
    // hide() alone does not delete a window set to delete on close; close() does. After
    // Valider_Click by itself, which only hides, tic takes care of the deletion.
    close();
}

}
