/*
 * Shows two records that stand for one and lets the user choose the direction of their merge.
 * ouvrirFormFusion drops any earlier window, loads a hidden one, sets the pair and the table, then
 * shows it only if configfusion accepts them. The option buttons write the chosen direction into
 * etat_, and the Valider click passes that state to the database before closing. One static
 * QPointer holds the current window and empties itself when that window is destroyed.
 * installFormFusion ties this path to the company screen, the candidate screen and the window
 * registry.
 */
#include "import/ui/FormFusion.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/ui/FormCV.h"
#include "companies/FenetresSocietes.h"
#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/ControlSupport.h"
#include "shared/ui/WindowHelpers.h"
#include "shell/ui/Navigation.h"
#include "import/NomsFenetres.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QResizeEvent>

namespace orv::import {

namespace {
QPointer<FormFusion>& instanceFormFusion()
{
    static QPointer<FormFusion> f;
    return f;
}

QLabel* labelFormFusion(QWidget* parent, const char* nom, const QRect& place)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QLatin1String(nom));
    l->setGeometry(place);
    l->setWordWrap(true);
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// An option button whose text wraps over its two lines: the text is a label laid over the
// button, and a click anywhere on the button chooses it.
class OptionFormFusion : public QRadioButton {
public:
    explicit OptionFormFusion(QWidget* parent) : QRadioButton(parent)
    {
        texte_ = new QLabel(this);
        texte_->setWordWrap(true);
        texte_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        // Lets the mouse pass through the text to the button beneath it.
        texte_->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    QLabel* texte() const { return texte_; }

protected:
    // A plain QRadioButton only accepts clicks on its indicator and its own text, and that text is
    // empty here, so the whole rectangle is accepted instead.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void resizeEvent(QResizeEvent* e) override
    {
        QRadioButton::resizeEvent(e);
        const int gauche = 30;
        // The left 30 pixels stay free for the indicator: a button 500 wide gives a label 470
        // wide.
        texte_->setGeometry(gauche, 0, width() - gauche, height());
    }

private:
    QLabel* texte_;
};
}  // namespace

FormFusion* formFusion() { return instanceFormFusion(); }

// The cast holds because the constructor builds both options as OptionFormFusion. The button's own
// text() stays empty.
QString FormFusion::texteOption1() const { return static_cast<OptionFormFusion*>(Option1_)->texte()->text(); }
QString FormFusion::texteOption2() const { return static_cast<OptionFormFusion*>(Option2_)->texte()->text(); }

FormFusion::FormFusion(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("FormFusion"));
    // Closing posts the deletion rather than running it at once, so code after close() in a method
    // can still finish.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    QPalette fond = palette();
    fond.setColor(QPalette::Window, palette().color(QPalette::Base));
    setPalette(fond);
    setFixedSize(twipsToPixels(9090), twipsToPixels(4995));

    Label1_ = labelFormFusion(this, "Label1", ui::twipsRect(120, 120, 2775, 375));
    Label1_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    Label2_ = labelFormFusion(this, "Label2", ui::twipsRect(120, 720, 8775, 615));
    Label3_ = labelFormFusion(this, "Label3", ui::twipsRect(120, 1560, 8775, 615));
    Label4_ = labelFormFusion(this, "Label4", ui::twipsRect(120, 2400, 8655, 375));
    Label4_->setText(QStringLiteral("Sélectionner le sens de la fusion :"));
    Option1_ = new OptionFormFusion(this);
    Option1_->setObjectName(QStringLiteral("Option1"));
    Option1_->setGeometry(ui::twipsRect(0, 3000, 8775, 495));
    Option2_ = new OptionFormFusion(this);
    Option2_->setObjectName(QStringLiteral("Option2"));
    Option2_->setGeometry(ui::twipsRect(0, 3720, 8775, 615));
    for (QRadioButton* o : {Option1_, Option2_})
        o->setStyleSheet(QStringLiteral("QRadioButton { padding-left: 8px; }"));
    // Runs before the toggled connection below exists, so it leaves etat_.option1 at its starting
    // value, which has to agree with this choice.
    Option1_->setChecked(true);
    Valider_ = new BoutonOrv(this);
    Valider_->setObjectName(QStringLiteral("Valider"));
    Valider_->setGeometry(ui::twipsRect(4800, 4560, 2055, 300));
    Valider_->setLibelle(QStringLiteral("Valider"));
    Annuler_ = new BoutonOrv(this);
    Annuler_->setObjectName(QStringLiteral("Annuler"));
    Annuler_->setGeometry(ui::twipsRect(6960, 4560, 1935, 300));
    Annuler_->setLibelle(QStringLiteral("Annuler"));

    // The two options share a parent and so exclude each other: choosing Option2 unchecks Option1,
    // which sends false here. One connection therefore covers both directions.
    connect(Option1_, &QRadioButton::toggled, this, [this](bool coche) { etat_.option1 = coche; });
    connect(Valider_, &BoutonOrv::Click, this, &FormFusion::valider);
    connect(Annuler_, &BoutonOrv::Click, this, &QWidget::close);
    TraduireFormulaire(this);
}

bool FormFusion::configfusion()
{
    Database db = OuvrirBase();
    // The texts are read from the state only after it has accepted the pair.
    if (!etat_.configfusion(db)) {
        close();
        return false;
    }
    const TextesFusion& t = etat_.textes();
    setWindowTitle(t.titre);
    Label1_->setText(t.label1);
    Label2_->setText(t.label2);
    Label3_->setText(t.label3);
    static_cast<OptionFormFusion*>(Option1_)->texte()->setText(t.option1);
    static_cast<OptionFormFusion*>(Option2_)->texte()->setText(t.option2);
    return true;
}

// The table, the pair and the direction are already in etat_, so the click has only a database to
// supply.
void FormFusion::valider()
{
    // The window goes whatever the outcome: a merge that could not be written was told to the
    // user and changed nothing, and a second try would meet the same pair.
    Database db = OuvrirBase();
    etat_.valider(db);
    close();
}

FormFusion* chargerFormFusion()
{
    // A window already loaded comes back with its state untouched; nothing is reset here.
    FormFusion* f = instanceFormFusion();
    if (!f) {
        f = new FormFusion;
        instanceFormFusion() = f;
    }
    return f;
}

FormFusion* ouvrirFormFusion(const QString& tableOri, const QString& num1, const QString& num2)
{
    // A window left open on another pair is set up afresh, as a new load would be.
    if (FormFusion* ancienne = instanceFormFusion())
        delete ancienne;
    // The delete above empties the instance pointer at once, so this makes a new window; close()
    // would leave the old one to be returned. The local QPointer shows whether the window is still
    // there after configfusion.
    QPointer<FormFusion> f(chargerFormFusion());
    // These three write straight into etat_ and must come before configfusion, which checks them.
    f->Num1() = num1;
    f->Num2() = num2;
    f->TableOri() = tableOri;
    if (!f->configfusion())
        return nullptr;
    if (!f)
        return nullptr;
    f->show();
    f->raise();
    f->activateWindow();
    return f;
}

void installFormFusion()
{
    installSeam(fenetresSocietes().FormFusion, [](const QString& num1, const QString& num2) {
        ouvrirFormFusion(QStringLiteral("Societes"), num1, num2);
    });
    // Candidate numbers arrive as integers and are turned into text, 42 becoming "42", so both
    // kinds of record follow the same path.
    installSeam(crochetsCarteCV().fusionner, [](qint64 num1, qint64 num2) {
        ouvrirFormFusion(QStringLiteral("CV"), QString::number(num1), QString::number(num2));
    });
    // Does nothing when the candidate screen is not loaded.
    installSeam(crochetsFusion().initListeCV, [] {
        if (FormCV* cv = formCV())
            cv->InitListeCV();
    });
    installSeam(crochetsFusion().afficherCandidat, [](qint64 numCV) {
        if (FormCV* cv = formCV())
            cv->AfficherItem(numCV);
    });
    // The fields are read each time the window is opened, not when it is registered.
    enregistrerFenetre(fenetre::Fusion, [] {
        ouvrirFormFusion(state().fieldText(QStringLiteral("FormFusion.TableOri")),
                         state().fieldText(QStringLiteral("FormFusion.Num1")),
                         state().fieldText(QStringLiteral("FormFusion.Num2")));
    });
}

}
