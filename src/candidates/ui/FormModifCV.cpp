#include "candidates/ui/FormModifCV.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"

namespace orv {

namespace {
const char* const kChamps[] = {"Num", "NumSoc", "Nom", "Prenom", "Adresse1", "Adresse2", "CP", "Ville",
                               "CPays", "Nationalite", "Telephone", "Mobile", "Email", "DateNaissance",
                               "LieuNaissance", "Sexe", "Situation", "NbEnfants", "Fonction", "NiveauBac",
                               "NbExp", "OrigineCV", "DateIntegration", "DateModification", "NomFichier"};
// Typing in these marks the record as edited by hand.
const QStringList kChampsMarquants = {QStringLiteral("Nom"), QStringLiteral("Prenom"), QStringLiteral("Adresse1"),
                                      QStringLiteral("CP"), QStringLiteral("Ville"), QStringLiteral("Email")};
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
                edition_.marquerModifie();
                depuisEcran();
                versEcran();
            });
    }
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
                if (chargement_ || !t->hasFocus())
                    return;
                // "|" separates the stored sections: a typed one becomes "/".
                if (t->toPlainText().contains(u'|')) {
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
                contenu_[7]->setPlainText(edition_.section(7));
                contenu_[8]->setEnabled(false);
                chargement_ = false;
            });
    }
    contenu_[8]->installEventFilter(this);
    connect(contenu_[8], &QPlainTextEdit::textChanged, this, [this] {
        if (!chargement_)
            compteurSaisie_ = 0;
    });
    valider_ = new BoutonOrv(QStringLiteral("Valider"), this);
    deverrouiller_ = new BoutonOrv(QStringLiteral("Déverrouiller"), this);
    analAlt_ = new BoutonOrv(QStringLiteral("Ré-analyser CV (smart)"), this);
    analAlt_->hide();
    connect(analAlt_, &BoutonOrv::Click, this, &FormModifCV::AnalAlt_Click);
    grille->addWidget(analAlt_, 9, 0);
    grille->addWidget(deverrouiller_, 9, 1);
    grille->addWidget(valider_, 9, 2);
    connect(valider_, &BoutonOrv::Click, this, [this] { Valider_Click(); });
    connect(deverrouiller_, &BoutonOrv::Click, this, [this] {
        depuisEcran();
        edition_.deverrouiller();
        versEcran();
        compteurSaisie_ = 0;
    });
    timer1_ = new QTimer(this);
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, &FormModifCV::tic);
    timer1_->start();
    state().setField(QStringLiteral("FormModifCV.Visible"), true);
    versEcran();
}

FormModifCV::~FormModifCV()
{
    state().setField(QStringLiteral("FormModifCV.Visible"), false);
}

bool FormModifCV::ouvrir(qint64 numCV)
{
    Database db = OuvrirBase();
    const bool ok = !db.isNull() && edition_.charger(db, numCV);
    versEcran();
    return ok;
}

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
    for (int i = 0; i < 9; ++i)
        if (i != 7 || !edition_.estModifie())
            edition_.setSection(i, contenu_[i]->toPlainText());
}

void FormModifCV::publier()
{
    for (const char* c : {"Num", "Nom", "Prenom", "Email", "CP"})
        state().setField(QStringLiteral("FormModifCV.") + QString::fromLatin1(c),
                         champs_.value(QString::fromLatin1(c))->text());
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
    return QWidget::eventFilter(o, e);
}

void FormModifCV::tic()
{
    if (compteurSaisie_ < 0)
        return;
    // The analysis runs on the twelfth tick after the last key released in the CV text.
    if (++compteurSaisie_ < 12)
        return;
    compteurSaisie_ = -1;
    depuisEcran();
    if (edition_.reanalyser())
        versEcran();
}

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
    if (!r.ok)
        return false;  // the window stays open with what the user typed
    versEcran();
    emit enregistre(edition_.champ(QStringLiteral("Num")).toLongLong());
    hide();
    state().setField(QStringLiteral("FormModifCV.Visible"), false);
    return true;
}

}
