#include "candidates/card/ui/FormModifCV.h"
#include "candidates/ui/FormCV.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>

#include <algorithm>

#include "candidates/intake/FormesStockees.h"
#include "cvanalysis/FormModifCVFields.h"
#include "database/ColonnesCV.h"
#include "database/ui/LargeurChamps.h"
#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/FramedPanels.h"
#include "shared/ui/GridPlacer.h"
#include "shell/ShellServices.h"

namespace orv {

namespace {
const char* const kChamps[] = {"Num", "NumSoc", "Nom", "Prenom", "Adresse1", "Adresse2", "CP", "Ville",
                               "CPays", "Nationalite", "Telephone", "Mobile", "Email", "DateNaissance",
                               "LieuNaissance", "Sexe", "Situation", "NbEnfants", "Fonction", "NiveauBac",
                               "NbExp", "OrigineCV", "DateIntegration", "DateModification", "NomFichier"};
// The boxes of the columns the window reads from the row that the sheet does not place by
// hand: each goes under the job fields, captioned with the field's name.
QStringList champsSansPlace()
{
    QStringList l;
    for (const QString& nom : cv::colonnesSelon(&cv::ColonneCV::edition))
        if (std::none_of(std::begin(kChamps), std::end(kChamps), [&](const char* n) { return nom == QLatin1String(n); }))
            l << nom;
    return l;
}
// Typing in these marks the record as edited by hand (Email does more, see the key filter).
const QStringList kChampsMarquants = {QStringLiteral("Nom"), QStringLiteral("Prenom"), QStringLiteral("Adresse1"),
                                      QStringLiteral("CP"), QStringLiteral("Ville")};
// Fields whose value another field's change may rewrite.
const char* const kChampsReactifs[] = {"CPays", "Situation", "Fonction"};
const char* const kEtiquettes[] = {"Age", "LSituation", "NbCar", "LangueDoc", "TypeDoc"};
const char* const kLibellesIndicateurs[] = {"Fonction", "Compétences", "Expériences", "Etudes / Formations",
                                            "Langues", "", "Divers"};
const char* const kLibellesContenu[] = {"", "Compétences", "Expérience professionnelle", "Formation", "Langues",
                                        "Objectifs", "Divers", "Lignes non classifiées"};

// What a label without a column shows: the age reads as an age.
QString texteEtiquette(const QString& nom, const QString& valeur)
{
    return nom == u"Age" && !valeur.isEmpty() ? u'(' + valeur + QStringLiteral(" ans)") : valeur;
}

QLabel* titre(const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #24345C;"));
    return l;
}
}

FormModifCV::FormModifCV(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormModifCV"));
    setWindowTitle(QStringLiteral(" Modification du CV"));
    creerChamps();

    // The sheet of identity fields, job fields and sections scrolls inside its viewport, so
    // that the window fits a small screen.
    frame3_ = new QScrollArea(this);
    frame3_->setObjectName(QStringLiteral("Frame3"));
    frame3_->setWidgetResizable(true);
    frame3_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    frame3_->setFrameShape(QFrame::NoFrame);
    auto* frame2 = new QWidget;
    frame2->setObjectName(QStringLiteral("Frame2"));
    auto* feuille = new QVBoxLayout(frame2);
    construireIdentite(feuille, frame2);
    construireMetier(feuille, frame2);
    construireContenu(feuille, frame2);
    feuille->addStretch(1);
    frame3_->setWidget(frame2);

    auto* droite = new QVBoxLayout;
    construireTexteCV(droite);
    construireResultat(droite);

    auto* corps = new QHBoxLayout;
    corps->addWidget(frame3_, 3);
    corps->addLayout(droite, 2);

    QHBoxLayout* boutons = construireBoutons();

    auto* racine = new QVBoxLayout(this);
    racine->addLayout(corps, 1);
    racine->addLayout(boutons);

    timer1_ = new QTimer(this);
    timer1_->setInterval(100);
    connect(timer1_, &QTimer::timeout, this, &FormModifCV::tic);
    timer1_->start();
    state().setField(fields::FormModifCV::Visible, true);
    versEcran();
    // A new record invites a paste from the start, as the timer's first tick would.
    frame1_->setVisible(edition_.invitationCollage());
    ajusterALEcran();
}

QLabel* FormModifCV::texte(const char* t) { return new QLabel(QString::fromUtf8(t), this); }

// The boxes, by the names the record and the tests know them by, and the labels the window fills.
void FormModifCV::creerChamps()
{
    QStringList noms;
    for (const char* n : kChamps)
        noms << QString::fromLatin1(n);
    noms << champsSansPlace();
    for (const QString& nom : std::as_const(noms)) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nom);
        champs_.insert(nom, e);
        connect(e, &QLineEdit::textEdited, this, [this, nom] { edition_.noterSaisie(nom); });
        if (kChampsMarquants.contains(nom))
            connect(e, &QLineEdit::textEdited, this, [this] {
                depuisEcran();
                edition_.marquerModifie();
                versEcran();
            });
        connect(e, &QLineEdit::textChanged, this, [this, nom](const QString& t) {
            if (chargement_)
                return;
            edition_.setChamp(nom, t);
            reactionsChamps();
        });
    }
    // Each box takes no more than its row's column holds (the country box takes a country's
    // name, which the save turns into its code).
    for (const auto& [n, table] : {std::pair{"Nom", u"CV"}, {"Prenom", u"CV"}, {"LieuNaissance", u"CV"},
                                   {"Adresse1", u"Societes"}, {"Adresse2", u"Societes"}, {"CP", u"Societes"},
                                   {"Ville", u"Societes"}})
        limiterALaColonne(champ(n), table, QString::fromLatin1(n));
    limiterLongueur(champ("Nationalite"), 20);
    limiterLongueur(champ("OrigineCV"), 20);
    limiterLongueur(champ("Email"), kLargeurEmailContact);
    champ("Email")->installEventFilter(this);
    champ("CPays")->setLayoutDirection(Qt::RightToLeft);
    champ("CPays")->setToolTip(QStringLiteral("Code pays"));
    champ("LieuNaissance")->setToolTip(QStringLiteral("Lieu de naissance"));
    // The record's numbers are bookkeeping: kept, not shown.
    for (const char* n : {"Num", "NumSoc"}) {
        champ(n)->setReadOnly(true);
        champ(n)->hide();
    }
    for (const char* n : {"CP", "Sexe", "Situation", "NbEnfants", "NiveauBac", "NbExp"})
        champ(n)->setMaximumWidth(n[0] == 'C' ? 80 : 44);
    champ("CPays")->setMaximumWidth(36);
    for (const char* n : kEtiquettes) {
        auto* l = new QLabel(this);
        l->setObjectName(QString::fromLatin1(n));
        etiquettes_.insert(l->objectName(), l);
    }
}

// The identity fields, two to a row, and the rows of small boxes.
void FormModifCV::construireIdentite(QVBoxLayout* feuille, QWidget* frame2)
{
    feuille->addWidget(titre(QStringLiteral("Informations identitaires"), frame2));
    auto* identite = new QGridLayout;
    const GridPlacer placeIdentite{identite, this};
    identite->setColumnStretch(1, 1);
    identite->setColumnStretch(3, 1);
    auto ligne = [&](int r, std::initializer_list<QWidget*> ws) {
        auto* h = new QHBoxLayout;
        for (QWidget* w : ws)
            h->addWidget(w);
        identite->addLayout(h, r, 1, 1, 3);
    };
    placeIdentite.field(0, QStringLiteral("Nom"), champ("Nom"));
    placeIdentite.field(0, QStringLiteral("Prénom"), champ("Prenom"), 2);
    placeIdentite.field(1, QStringLiteral("Adresse"), champ("Adresse1"), 0, 3);
    identite->addWidget(champ("Adresse2"), 2, 1, 1, 3);
    ligne(3, {champ("CP"), texte("à"), champ("Ville"), champ("CPays")});
    placeIdentite.field(4, QStringLiteral("Téléphone"), champ("Telephone"));
    placeIdentite.field(4, QStringLiteral("Mobile"), champ("Mobile"), 2);
    placeIdentite.field(5, QStringLiteral("Email"), champ("Email"), 0, 3);
    placeIdentite.caption(QStringLiteral("Né(e) le"), 6, 0);
    ligne(6, {champ("DateNaissance"), etiquette("Age"), texte("à"), champ("LieuNaissance"), texte("Nat."),
              champ("Nationalite")});
    placeIdentite.caption(QStringLiteral("Sexe"), 7, 0);
    ligne(7, {champ("Sexe"), texte("Situation"), champ("Situation"), etiquette("LSituation"),
              texte("Nb enfants"), champ("NbEnfants")});
    feuille->addLayout(identite);
}

// The job fields, then a box for every candidate column the sheet does not place by hand.
void FormModifCV::construireMetier(QVBoxLayout* feuille, QWidget* frame2)
{
    feuille->addWidget(titre(QStringLiteral("Informations métier"), frame2));
    auto* metier = new QGridLayout;
    const GridPlacer placeMetier{metier, this};
    placeMetier.field(0, QStringLiteral("Fonction"), champ("Fonction"), 0, 5);
    placeMetier.field(1, QStringLiteral("Niveau BAC"), champ("NiveauBac"));
    placeMetier.field(1, QStringLiteral("Nb années d'expé pro"), champ("NbExp"), 2);
    int rangMetier = 2;
    for (const QString& nom : champsSansPlace()) {
        const cv::ColonneCV* col = cv::colonneCV(nom);
        QLineEdit* e = champs_.value(nom);
        if (col->kind == ColumnKind::Text)
            limiterLongueur(e, cv::coupeSaisie(*col));
        placeMetier.field(rangMetier, col->libelleConflit ? QString::fromUtf8(col->libelleConflit) : nom, e, 0, 5);
        ++rangMetier;
    }
    metier->setColumnStretch(5, 1);
    feuille->addLayout(metier);
}

// The sections of the CV, each with its content light.
void FormModifCV::construireContenu(QVBoxLayout* feuille, QWidget* frame2)
{
    feuille->addWidget(titre(QStringLiteral("Contenu"), frame2));
    auto* voyants = new QGridLayout;
    for (int i = 0, k = 0; i < 7; ++i) {
        if (!EditionCV::aIndicateur(i))
            continue;
        auto* l = new QLabel(frame2);
        l->setObjectName(QStringLiteral("ImageAV%1").arg(i));
        indicateurs_.insert(i, l);
        voyants->addWidget(l, k / 3, (k % 3) * 2);
        voyants->addWidget(new QLabel(QString::fromUtf8(kLibellesIndicateurs[i]), frame2), k / 3, (k % 3) * 2 + 1);
        ++k;
    }
    voyants->setColumnStretch(5, 1);
    feuille->addLayout(voyants);
    for (int i = 0; i < 9; ++i) {
        auto* t = new QPlainTextEdit(frame2);
        t->setObjectName(QStringLiteral("Contenu%1").arg(i));
        contenu_ << t;
        if (i >= 1 && i <= 7) {
            auto* l = new QLabel(QString::fromUtf8(kLibellesContenu[i]), frame2);
            l->setObjectName(QStringLiteral("LabelContenu%1").arg(i));
            feuille->addWidget(l);
            feuille->addWidget(t);
        }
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
                if (i != 7)
                    contenu_[7]->setPlainText(edition_.section(7));
                contenu_[8]->setEnabled(false);
                chargement_ = false;
                reactionsChamps();
            });
    }
    // The title section shows through the job title box.
    contenu_[0]->hide();
}

// The CV text on its white panel, with the paste prompt while a new record has none.
void FormModifCV::construireTexteCV(QVBoxLayout* droite)
{
    droite->addWidget(titre(QStringLiteral("Texte original"), this));
    frame1_ = new QFrame(this);
    frame1_->setObjectName(QStringLiteral("Frame1"));
    auto* invite = new QHBoxLayout(frame1_);
    invite->setContentsMargins(0, 0, 0, 0);
    auto* label4 = new QLabel(QStringLiteral("Faire un copier du texte du CV puis"), frame1_);
    label4->setObjectName(QStringLiteral("Label4"));
    invite->addWidget(label4);
    label3_ = new QLabel(QStringLiteral("Cliquer ici pour coller"), frame1_);
    label3_->setObjectName(QStringLiteral("Label3"));
    label3_->setStyleSheet(QStringLiteral("color: #0050C0; text-decoration: underline;"));
    label3_->setCursor(Qt::PointingHandCursor);
    label3_->installEventFilter(this);
    invite->addWidget(label3_);
    invite->addStretch(1);
    frame1_->hide();
    droite->addWidget(frame1_);
    // The white panel lies behind the text box (it takes no input of its own).
    auto* zoneTexte = new QGridLayout;
    auto* cadreBlanc = new CadreBlanc(this);
    cadreBlanc->setObjectName(QStringLiteral("CadreBlanc1"));
    zoneTexte->addWidget(cadreBlanc, 0, 0);
    auto* marge = new QWidget(this);
    auto* dansCadre = new QVBoxLayout(marge);
    dansCadre->setContentsMargins(8, 8, 8, 8);
    contenu_[8]->setParent(marge);
    contenu_[8]->setFrameShape(QFrame::NoFrame);
    dansCadre->addWidget(contenu_[8]);
    zoneTexte->addWidget(marge, 0, 0);
    droite->addLayout(zoneTexte, 1);
    contenu_[8]->installEventFilter(this);
    connect(contenu_[8], &QPlainTextEdit::textChanged, this, [this] {
        if (!chargement_)
            compteurSaisie_ = 0;
    });
}

// What the analysis found, and the record's origin and dates.
void FormModifCV::construireResultat(QVBoxLayout* droite)
{
    droite->addWidget(titre(QStringLiteral("Résultat de l'analyse"), this));
    auto* resultat = new QGridLayout;
    const GridPlacer placeResultat{resultat, this};
    placeResultat.field(0, QStringLiteral("Nb caractères"), etiquette("NbCar"));
    placeResultat.field(1, QStringLiteral("Langue de rédaction"), etiquette("LangueDoc"));
    placeResultat.field(2, QStringLiteral("Type de document "), etiquette("TypeDoc"));
    placeResultat.field(0, QStringLiteral("Origine"), champ("OrigineCV"), 2);
    placeResultat.field(1, QStringLiteral("Intégration"), champ("DateIntegration"), 2);
    placeResultat.field(2, QStringLiteral("Obsolescence"), champ("DateModification"), 2);
    auto* obsolescence = texte("(Date de dernière mise à jour du CV)");
    QFont petite = obsolescence->font();
    petite.setPointSizeF(petite.pointSizeF() * 0.85);
    obsolescence->setFont(petite);
    resultat->addWidget(obsolescence, 3, 3);
    placeResultat.field(4, QStringLiteral("Fichier"), champ("NomFichier"), 0, 3);
    resultat->setColumnStretch(1, 1);
    resultat->setColumnStretch(3, 1);
    droite->addLayout(resultat);
}

// Valider and Fermer; Déverrouiller and the smart re-analysis show only when they apply.
QHBoxLayout* FormModifCV::construireBoutons()
{
    valider_ = new BoutonOrv(QStringLiteral("Valider"), this);
    valider_->setObjectName(QStringLiteral("Valider"));
    deverrouiller_ = new BoutonOrv(QStringLiteral("Déverrouiller"), this);
    deverrouiller_->setObjectName(QStringLiteral("BoutonOrv1"));
    analAlt_ = new BoutonOrv(QStringLiteral("Ré-analyser CV (smart)"), this);
    analAlt_->setObjectName(QStringLiteral("AnalAlt"));
    annuler_ = new BoutonOrv(QStringLiteral("Fermer"), this);
    annuler_->setObjectName(QStringLiteral("Annuler"));
    analAlt_->hide();
    deverrouiller_->hide();
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(analAlt_);
    boutons->addWidget(deverrouiller_);
    boutons->addStretch(1);
    boutons->addWidget(valider_);
    boutons->addWidget(annuler_);
    connect(annuler_, &BoutonOrv::Click, this, &FormModifCV::Annuler_Click);
    connect(analAlt_, &BoutonOrv::Click, this, &FormModifCV::AnalAlt_Click);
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
    return boutons;
}


void FormModifCV::ajusterALEcran()
{
    // The main window's size less a margin (2000 twips wide, 1000 high), at most 20000 by
    // 13000 twips, and never more than the screen can show.
    const QScreen* ecran = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!ecran)
        return;
    const QRect zone = ecran->availableGeometry();
    const int cadreTitre = 40;  // the title bar and borders the window manager adds
    const int largeur = qMin(zone.width() - twipsToPixels(2000), twipsToPixels(20000));
    const int hauteur = qMin(zone.height() - twipsToPixels(1000), twipsToPixels(13000)) - cadreTitre;
    setMinimumSize(qMin(640, largeur), qMin(420, hauteur));
    resize(largeur, hauteur);
    move(zone.x() + (zone.width() - largeur) / 2, zone.y() + (zone.height() - hauteur - cadreTitre) / 2);
}

void FormModifCV::disposerSections()
{
    // Sections of up to four lines are 800 twips high; longer ones grow by 250 twips a line,
    // up to 6000.
    for (int i = 1; i <= 7; ++i) {
        const int dernier = int(contenu_[i]->toPlainText().count(u'\n'));
        const int twips = dernier > 3 ? qMin(dernier * 250 + 300, 6000) : 800;
        contenu_[i]->setFixedHeight(twipsToPixels(twips));
    }
}

FormModifCV::~FormModifCV()
{
    state().setField(fields::FormModifCV::Visible, false);
}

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

void FormModifCV::reactionsChamps()
{
    chargement_ = true;
    for (const char* c : kChampsReactifs) {
        QLineEdit* e = champs_.value(QString::fromLatin1(c));
        const QString v = edition_.champ(QString::fromLatin1(c));
        if (e->text() != v) {
            e->setText(v);
            e->setCursorPosition(v.size());
        }
    }
    for (auto it = etiquettes_.cbegin(); it != etiquettes_.cend(); ++it)
        it.value()->setText(texteEtiquette(it.key(), edition_.champ(it.key())));
    chargement_ = false;
    if (!edition_.section(0).isEmpty()) {
        indicateurs_.value(0)->setProperty("image", QStringLiteral("ImageValider"));
        indicateurs_.value(0)->setText(QStringLiteral("✔"));
    }
}

void FormModifCV::versEcran()
{
    chargement_ = true;
    for (auto it = champs_.cbegin(); it != champs_.cend(); ++it)
        if (it.value()->text() != edition_.champ(it.key()))
            it.value()->setText(texteEtiquette(it.key(), edition_.champ(it.key())));
    for (int i = 0; i < 9; ++i)
        if (contenu_[i]->toPlainText() != edition_.section(i))
            contenu_[i]->setPlainText(edition_.section(i));
    contenu_[8]->setEnabled(!edition_.estModifie());
    for (auto it = etiquettes_.cbegin(); it != etiquettes_.cend(); ++it)
        it.value()->setText(texteEtiquette(it.key(), edition_.champ(it.key())));
    for (auto it = indicateurs_.cbegin(); it != indicateurs_.cend(); ++it) {
        const QString image = imageIndicateur(it.key());
        it.value()->setProperty("image", image);
        it.value()->setText(image == u"ImageValider" ? QStringLiteral("✔")
                            : image == u"ImagePoint" ? QStringLiteral("•") : QStringLiteral("✘"));
    }
    if (!edition_.libelleAnalAlt.isEmpty())
        analAlt_->setLibelle(edition_.libelleAnalAlt);
    analAlt_->setVisible(edition_.boutonAnalAltVisible);
    disposerSections();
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
        depuisEcran();
        edition_.marquerContenuModifie();
        versEcran();
        deverrouiller_->show();
        raise();
    } else if (o == label3_ && e->type() == QEvent::MouseButtonPress) {
        // A label lets a press through to its parents: taking it keeps the release here.
        return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
    } else if (o == label3_ && e->type() == QEvent::MouseButtonRelease) {
        auto* m = static_cast<QMouseEvent*>(e);
        if (m->button() == Qt::LeftButton && label3_->rect().contains(m->position().toPoint()))
            Label3_Click();
        return true;
    }
    return QWidget::eventFilter(o, e);
}

void FormModifCV::Label3_Click()
{
    frame1_->hide();
    depuisEcran();
    const QClipboard* presse = QGuiApplication::clipboard();
    edition_.coller(presse ? presse->text() : QString());
    chargement_ = true;
    contenu_[8]->setPlainText(edition_.section(8));
    chargement_ = false;
    compteurSaisie_ = 0;
}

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
    frame1_->setVisible(texte.isEmpty() && champs_.value(QStringLiteral("Num"))->text().isEmpty());
    const bool differe = edition_.texteDiffere(texte);
    // The analysis runs on the twelfth tick after the last key released in the CV text.
    if (compteurSaisie_ <= 10) {
        if (differe)
            ++compteurSaisie_;
        return;
    }
    if (contenu_[7]->toPlainText().contains(kContenuModifie)) {
        deverrouiller_->show();
        return;
    }
    deverrouiller_->hide();
    if (!differe)
        return;
    frame1_->hide();
    depuisEcran();
    edition_.reanalyser();
    compteurSaisie_ = 0;
    versEcran();
    raise();
}

bool FormModifCV::Valider_Click()
{
    depuisEcran();
    // A CV text still waiting for its analysis is analysed now, as the timer would have done,
    // without touching a box the user typed in: what is saved is what the boxes then show.
    if (!contenu_[8]->toPlainText().contains(kContenuModifie) && edition_.reanalyser(true)) {
        compteurSaisie_ = 0;
        versEcran();
    }
    publier();
    Database db = OuvrirBase();
    // A base that cannot be opened was told by the opening (a server that does not answer is
    // told once): the window keeps what was typed.
    const ResultatEnregistrement r = db.isNull()
        ? ResultatEnregistrement(Outcome::refusal(serveurInjoignable() ? QString() : QStringLiteral("Erreur d'accès à la base")))
        : edition_.enregistrer(db);
    if (!r.message.isEmpty())
        AfficherMessage(r.message, 0);
    if (!r.ok && !r.masquer)
        return false;  // the window stays open with what the user typed
    if (r.ok) {
        versEcran();
        emit enregistre(edition_.champ(QStringLiteral("Num")).toLongLong());
        // The candidate list shows the new or changed candidate.
        if (state().isInteractive() && shellServices().rafraichirCandidats)
            shellServices().rafraichirCandidats(QString());
        // The card shows what was just saved, not the values it read before the edit.
        const qint64 num = edition_.champ(QStringLiteral("Num")).toLongLong();
        if (state().isInteractive() && num > 0 && FormCV::crochets().AfficherItem)
            FormCV::crochets().AfficherItem(num);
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
            w->showNormal();
            w->raise();
        }
}

bool FormModifCV::fermer()
{
    depuisEcran();
    if (edition_.demanderAvantFermeture()
        && AfficherMessage(QStringLiteral("Des modifications ont été apportées aux données. "
                                          "Souhaitez-vous les enregistrer ?"), 4) == 6
        && !Valider_Click())
        return false;  // a failed save keeps the window and what was typed
    ramenerAssistant();
    hide();
    state().setField(fields::FormModifCV::Visible, false);
    return true;
}

void FormModifCV::Annuler_Click()
{
    if (!fermer())
        return;
    fermetureAcceptee_ = true;
    close();
}

void FormModifCV::closeEvent(QCloseEvent* e)
{
    // Closed from the title bar: the same question and the same return to the assistant as
    // "Fermer". A window already hidden by its save just goes.
    if (!fermetureAcceptee_ && !isHidden() && !fermer()) {
        e->ignore();
        return;
    }
    fermetureAcceptee_ = true;
    QWidget::closeEvent(e);
}

}
