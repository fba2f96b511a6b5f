/*
 * Builds the settings window from the controls an EditionParametres declares and keeps the two in
 * step. Edits in the widgets go to the edition through setTexte(), setEtat(), setIndice(),
 * setSelection() or cliquer(); the edition reports back by control name, and montrer() copies that
 * control's state into its widget. The flag synchronisation_ is up while the window writes into
 * widgets, so that their change signals are not taken for the user's. Pages are built first, then
 * the callbacks are set, then the values loaded. The free functions at the end hold the single
 * open window.
 */
#include "users/ui/FormParametres.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "shared/Dialing.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/Twips.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/WindowHelpers.h"
#include "users/Settings.h"
#include "users/SettingsTable.h"
#include "users/ui/LienParametres.h"
#include "users/ui/PageConnexionBase.h"
#include "users/ui/PageMySQL.h"

namespace orv {

namespace {

QString uf(const char* s) { return QString::fromUtf8(s); }

bool estSecret(const QString& nom)
{
    // These line edits show dots instead of characters; the edition still receives the text as
    // typed.
    return nom == QLatin1String("MotDePasse") || nom == QLatin1String("MotDePasseOut") || nom == QLatin1String("GooglePass");
}

// Texts the option buttons of their page set: the buttons show them.
bool valeurDesOptions(const QString& nom)
{
    // construirePage() passes over these names, so they have no widget and montrer() returns at
    // once for them.
    return nom == QLatin1String("TypeEnvoi") || nom == QLatin1String("Infobulles") || nom == QLatin1String("ChoixMEF")
           || nom == QLatin1String("StrategieWeb");
}

// The picture button that opens a field's list, shown beside the field.
QString boutonDuChamp(const QString& nom)
{
    if (nom == QLatin1String("AffichageInitialCV(0)"))
        return QStringLiteral("Image11");
    if (nom == QLatin1String("GoogleAgenda"))
        return QStringLiteral("Image15");
    return {};
}

// Fields of a few characters (ports, codes, rates) need no full row.
bool champCourt(const QString& nom)
{
    static const QStringList courts = {QStringLiteral("PorPOP"), QStringLiteral("PorSMTP"), QStringLiteral("CDOAuth"),
                                       QStringLiteral("CP"),     QStringLiteral("TVA"),     QStringLiteral("Devise"),
                                       QStringLiteral("PremierMois")};
    return courts.contains(nom);
}

bool multiligne(const QString& nom)
{
    // These fields become plain text boxes, whose line ends are LF while the edition's text has CR
    // LF; creerControle() and montrer() convert between the two.
    return nom == QLatin1String("MaSignature") || nom == QLatin1String("Text1") || nom == QLatin1String("Detail");
}

// The control names a layout names (its titles and notes left out).
QStringList nomsDeLaDisposition(const QStringList& disposition)
{
    // From "#Titre", "A+B" and "C" this gives A, B and C.
    QStringList noms;
    for (const QString& e : disposition)
        if (!e.startsWith(QLatin1Char('#')) && !e.startsWith(QLatin1Char('~')))
            noms += e.split(QLatin1Char('+'));
    return noms;
}

// The samples of the three CV paragraph layouts.
QString exempleMiseEnForme(const QString& nom)
{
    // The sample is the option button's own caption. It lasts because montrer() changes just the
    // tick of a button, not its text, and the CV colour is applied to the button as a style.
    const char* const taches = "\n      - Sourcing et présélection\n      - Entretiens\n      - Suivi des intégrations";
    if (nom == QLatin1String("OptionChoixMef(1)"))
        return QString::fromUtf8("2015 - 2019\nChargée de recrutement - Cabinet Martin") + QString::fromUtf8(taches);
    if (nom == QLatin1String("OptionChoixMef(2)"))
        return QString::fromUtf8("2015 - 2019 : Chargée de recrutement - Cabinet Martin") + QString::fromUtf8(taches);
    if (nom == QLatin1String("OptionChoixMef(3)"))
        return QString::fromUtf8("Chargée de recrutement - Cabinet Martin (2015 - 2019)") + QString::fromUtf8(taches);
    return {};
}

const char* const kGuideReseau =
    "Pour partager la base entre plusieurs postes, placez-la dans un dossier partagé du réseau, "
    "puis désignez ce nouvel emplacement sur chaque poste.";

const char* const kInfoLiens =
    "Mots clés utilisables : \n\n\t#raisonsociale#\n\t#adresse1#\n\t#adresse2#\n\t#cp#\n\t#ville#\n\t#nom#\n\t#prenom#";

// One caption column for the page's sections; a caption too long for it goes on two lines.
void colonneDesLegendes(const QList<QLabel*>& legendes)
{
    // With a limit of 280 and captions needing 104 and 354 pixels, the column is 280 wide and the
    // second caption wraps. When no caption passes the limit, the widest one sets the column and
    // nothing wraps.
    const int largeurMax = twipsToPixels(4200);
    int largeur = 0;
    for (QLabel* l : legendes)
        largeur = qMax(largeur, qMin(largeurMax, l->fontMetrics().horizontalAdvance(l->text()) + 4));
    for (QLabel* l : legendes) {
        if (l->fontMetrics().horizontalAdvance(l->text()) + 4 > largeur)
            l->setWordWrap(true);
        l->setFixedWidth(largeur);
    }
}

}

// The order of the steps matters: the pages must exist before the signals of pageBase_ and
// pageMySQL_ are connected, since construirePage() creates both, and the values are loaded last so
// that there are widgets to receive them.
FormParametres::FormParametres(QWidget* parent) : QWidget(parent, Qt::Window), edition_(std::make_unique<EditionParametres>())
{
    setObjectName(QStringLiteral("FormParametres"));
    setWindowTitle(uf("Paramètres et préférences"));
    // Closing deletes the window, unsaved edits included, and the QPointer behind formParametres()
    // turns null; the next opening starts from a fresh edition.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* racine = new QHBoxLayout(this);
    auto* gauche = new QWidget(this);
    gauche->setObjectName(QStringLiteral("ListePages"));
    auto* colonne = new QGridLayout(gauche);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setVerticalSpacing(twipsToPixels(60));
    imageSel_ = new QLabel(QStringLiteral("▶"), gauche);
    imageSel_->setObjectName(QStringLiteral("ImageSel"));
    // Drawn over the page list: the clicks go to the entry it marks.
    imageSel_->setAttribute(Qt::WA_TransparentForMouseEvents);
    int ligne = 0;
    for (int n = 0; n < EditionParametres::kPages; ++n) {
        // A page without a caption gets no entry, so an entry's row can differ from its page
        // number. The number is kept as the key in entrees_ and inside the object name, where
        // eventFilter() reads it back.
        const QString leg = EditionParametres::legende(n);
        if (leg.isEmpty())
            continue;
        auto* l = new QLabel(leg, gauche);
        l->setObjectName(QStringLiteral("Parametre(%1)").arg(n));
        l->setCursor(Qt::PointingHandCursor);
        // Without tracking, mouse moves would arrive only while a button is held, and the marker
        // could not follow the pointer.
        l->setMouseTracking(true);
        l->installEventFilter(this);
        entrees_.insert(n, l);
        colonne->addWidget(l, ligne++, 1);
    }
    // The marker is placed by hand beside the entry it marks, outside the layout.
    colonne->setColumnMinimumWidth(0, twipsToPixels(300));
    colonne->setRowStretch(ligne, 1);
    gauche->setFixedWidth(twipsToPixels(3600));
    racine->addWidget(gauche);

    auto* droite = new QVBoxLayout;
    titre_ = new QLabel(edition_->titre(), this);
    titre_->setObjectName(QStringLiteral("TitreParam"));
    QFont ft = titre_->font();
    ft.setPointSizeF(ft.pointSizeF() * 1.4);
    ft.setBold(true);
    titre_->setFont(ft);
    titre_->installEventFilter(this);
    droite->addWidget(titre_);
    pages_ = new QStackedWidget(this);
    // Each page gets a frame, even one without an entry in the list, so that the page number is at
    // once the index in frames_ and in the stack, as montrerPage() expects.
    for (int n = 0; n < EditionParametres::kPages; ++n) {
        auto* f = new QFrame;
        f->setObjectName(QStringLiteral("FrameParam(%1)").arg(n));
        frames_.push_back(f);
        auto* defil = new QScrollArea;
        defil->setWidgetResizable(true);
        defil->setFrameShape(QFrame::NoFrame);
        defil->setWidget(f);
        pages_->addWidget(defil);
    }
    droite->addWidget(pages_, 1);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch(1);
    fermer_ = new BoutonOrv(uf("Fermer"), this);
    fermer_->setObjectName(QStringLiteral("BoutonOrv1"));
    enregistrer_ = new BoutonOrv(uf("Enregistrer"), this);
    enregistrer_->setObjectName(QStringLiteral("BoutonOrv2"));
    boutons->addWidget(fermer_);
    boutons->addWidget(enregistrer_);
    droite->addLayout(boutons);
    racine->addLayout(droite, 1);

    for (int n = 0; n < EditionParametres::kPages; ++n)
        construirePage(n);

    EditionParametres& e = *edition_;
    e.changement = [this](const QString& nom) { montrer(nom); };
    e.pageAffichee = [this](int) { montrerPage(); };
    e.choisirCouleur = [this](int couleur) {
        // A colour is one number with red in the low byte, then green, then blue: red 10, green
        // 20, blue 30 is 10 + 5120 + 1966080 = 1971210. A cancelled dialog gives -1, which no
        // colour can equal.
        const QColor depart(couleur & 0xFF, (couleur >> 8) & 0xFF, (couleur >> 16) & 0xFF);
        const QColor c = QColorDialog::getColor(depart, this);
        if (!c.isValid())
            return -1;
        return c.red() + 256 * c.green() + 65536 * c.blue();
    };
    // The hourglass of the long operations: over the whole program for the window, or on the
    // control that started the work.
    e.sablier = [this](const QString& nom, bool occupe) {
        // An empty name, or one without a widget, puts the hourglass on the whole program. Each
        // start needs its matching end, because Qt stacks override cursors.
        QWidget* w = nom.isEmpty() ? nullptr : controle(nom);
        if (w) {
            if (occupe) {
                // The control's own cursor is kept under its name until the end of the work.
                // Starts on one control must not nest: the second would keep the hourglass as the
                // cursor to give back.
                curseursRetenus_.insert(nom, w->cursor());
                w->setCursor(Qt::WaitCursor);
            } else {
                w->setCursor(curseursRetenus_.take(nom));
            }
        } else if (occupe) {
            QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        } else {
            QGuiApplication::restoreOverrideCursor();
        }
    };
    e.choisirImage = [this] {
        // A cancelled file dialog returns an empty string, here as in the three choosers below.
        return QFileDialog::getOpenFileName(this, uf("Sélection du fichier image"), QDir::homePath(),
                                            uf("Fichier image (*.jpg *.png *.gif)"));
    };
    e.choisirCertificats = [this] {
        return QFileDialog::getOpenFileName(this, uf("Sélection des autorités de certification"), QDir::homePath(),
                                            uf("Certificats (*.pem *.crt *.cer);;Tous les fichiers (*)"));
    };
    e.choisirFichierCalendrier = [this] {
        // An existing calendar or the name of a new one: no question over an existing file.
        return QFileDialog::getSaveFileName(this, uf("Sélection du fichier du calendrier"), QDir::homePath(),
                                            uf("Calendrier (*.ics)"), nullptr, QFileDialog::DontConfirmOverwrite);
    };
    e.choisirDossierVcf = [this] {
        // The dialog opens on the folder the edition holds now, which may be one chosen in this
        // window and not saved yet.
        const QString actuel = edition_->texte(keys::ContactsVcf.text());
        return QFileDialog::getExistingDirectory(this, uf("Sélection du dossier des contacts"),
                                                 actuel.isEmpty() ? QDir::homePath() : actuel);
    };
    connect(fermer_, &BoutonOrv::Click, this, &QWidget::close);
    connect(enregistrer_, &BoutonOrv::Click, this, [this] { edition_->enregistrer(); });
    connect(pageBase_, &PageConnexionBase::afficherPage, this, [this](int p) { AfficherParam(p); });
    // The loop sees both pages as plain QObjects, so the signal is connected by its name. Once the
    // base has changed, the window closes, and its values, read from the former base, go with it.
    for (auto* source : {static_cast<QObject*>(pageBase_), static_cast<QObject*>(pageMySQL_)})
        connect(source, SIGNAL(baseChangee()), this, SLOT(close()));

    resize(twipsToPixels(16200), twipsToPixels(9600));
    TraduireFormulaire(this);
    e.ChargerDepuisPrincipale();
    // Each control is shown once from the loaded values, whether or not the load reported it
    // through changement.
    for (const QString& nom : e.noms())
        montrer(nom);
    montrerPage();
}

FormParametres::~FormParametres() = default;

// A page number out of range gives null.
QFrame* FormParametres::page(int n) const { return n >= 0 && n < frames_.size() ? frames_[n] : nullptr; }

// Pages 8, 14 and 19 have builders of their own. The others are laid out from the entries of
// ordreDeLaPage(): "#" opens a section, "~" is a note, and the rest name a control, with "+"
// joining those that share its row.
void FormParametres::construirePage(int n)
{
    QFrame* f = frames_[n];
    auto* v = new QVBoxLayout(f);
    if (n == 8) {
        construirePageBase(f, v);
        return;
    }
    if (n == 19) {
        construirePageMySQL(f, v);
        return;
    }
    if (n == 14) {
        construirePageGroupes(f, v);
        return;
    }
    // The guide text comes first, then the page goes on through the general layout below like the
    // others.
    if (n == 12) {
        auto* t = new QLabel(uf("Mise en réseau de l'application"), f);
        QFont gras = t->font();
        gras.setBold(true);
        t->setFont(gras);
        v->addWidget(t);
        auto* g = new QLabel(uf(kGuideReseau), f);
        g->setWordWrap(true);
        v->addWidget(g);
    }
    const QStringList ordre = ordreDeLaPage(n);
    QFormLayout* form = nullptr;
    QGridLayout* actions = nullptr;
    int colonne = 0, rangee = 0;
    // A section is a form for the fields with a grid below it for the links, so a link stands
    // under its section's fields even when the layout names it between two of them. The link
    // position starts again at the first cell.
    const auto nouvelleSection = [&] {
        form = new QFormLayout;
        form->setFieldGrowthPolicy(QFormLayout::ExpandingFieldsGrow);
        actions = new QGridLayout;
        colonne = rangee = 0;
        v->addLayout(form);
        v->addLayout(actions);
    };
    nouvelleSection();
    QList<QLabel*> legendes;
    for (const QString& entree : ordre) {
        if (entree.startsWith(QLatin1Char('#'))) {
            // A section: its title, then its own fields and links.
            auto* t = new QLabel(entree.mid(1), f);
            // Plain text keeps Qt from reading a title that looks like markup as rich text.
            t->setTextFormat(Qt::PlainText);
            QFont gras = t->font();
            gras.setBold(true);
            t->setFont(gras);
            t->setContentsMargins(0, twipsToPixels(120), 0, 0);
            v->addWidget(t);
            nouvelleSection();
            continue;
        }
        if (entree.startsWith(QLatin1Char('~'))) {
            auto* note = new QLabel(entree.mid(1), f);
            note->setTextFormat(Qt::PlainText);
            note->setWordWrap(true);
            note->setStyleSheet(QStringLiteral("color: rgb(96, 96, 96);"));
            form->addRow(note);
            continue;
        }
        // "A+B+C": controls sharing one row, the first one leading it.
        const QStringList membres = entree.split(QLatin1Char('+'));
        const QString nom = membres.first();
        // An unknown leading name drops the whole entry, the controls joined to it included.
        if (!edition_->existe(nom))
            continue;
        const Controle& c = edition_->controle(nom);
        // Hidden companions of the window: the settings texts its rows are built from.
        if (nom == QLatin1String("LibelleFree") || nom == QLatin1String("ListeGroupes"))
            continue;
        if (nom == QLatin1String("LabelAgenda"))
            continue;  // the calendar field's own label in the form
        // The option texts are shown by their buttons, and the two pictures are made as companions
        // of the field they serve, through boutonDuChamp().
        if (valeurDesOptions(nom) || nom == QLatin1String("Image11") || nom == QLatin1String("Image15"))
            continue;
        QWidget* w = creerControle(c, f);
        // The keys of widgets_ are case-folded, which is why the two special pages register theirs
        // in lower case.
        widgets_.insert(nom.toCaseFolded(), w);
        QStringList compagnons = membres.mid(1);
        if (const QString bouton = boutonDuChamp(nom); !bouton.isEmpty())
            compagnons += bouton;
        // Without companions this is w itself; otherwise it is a row widget that holds w and them.
        QWidget* champ = rangeeDeControles(w, c, compagnons, f);
        if (c.genre == GenreControle::Libelle && nom != QLatin1String("Version") && nom != QLatin1String("Label5(93)")
            && compagnons.isEmpty()) {
            if (n == 12) {
                // The guide's three links, one a line, as the steps they are.
                form->addRow(w);
                continue;
            }
            // Links fill the grid three to a row: the fifth one of a section lands in row 1,
            // column 1, counting from 0.
            actions->addWidget(w, rangee, colonne);
            if (++colonne == 3) {
                colonne = 0;
                ++rangee;
            }
        } else if (c.genre == GenreControle::Texte && nom != QLatin1String("Text1")) {
            // Captions are plain text: the signature's one names HTML tags.
            auto* legende = new QLabel(legendeDeclaree(nom), f);
            legende->setTextFormat(Qt::PlainText);
            legendes.push_back(legende);
            form->addRow(legende, champ);
            // montrer() hides a field together with its caption through the form that holds it.
            // The form knows the widget it was given, so when the field sits inside a row widget,
            // that row is remembered as well.
            formes_.insert(nom.toCaseFolded(), form);
            if (champ != w)
                lignes_.insert(nom.toCaseFolded(), champ);
        } else {
            form->addRow(champ);
        }
    }
    // The captions of all the page's sections are measured together, so that their fields start at
    // the same place.
    colonneDesLegendes(legendes);
    if (n == 17) {
        auto* info = new QLabel(uf(kInfoLiens), f);
        info->setObjectName(QStringLiteral("Textinfoliens"));
        v->addWidget(info);
    }
    v->addStretch(1);
}

// Page 8: the base connection page of its own.
void FormParametres::construirePageBase(QFrame* f, QVBoxLayout* v)
{
    pageBase_ = new PageConnexionBase(f);
    v->addWidget(pageBase_);
    // Registered here, the two controls are reached by montrer() like the generated ones, although
    // PageConnexionBase made them.
    widgets_.insert(QStringLiteral("modesynchro"), pageBase_->ModeSynchro());
    widgets_.insert(QStringLiteral("baseactuelle"), pageBase_->BaseActuelle());
    connect(pageBase_->ModeSynchro(), &QCheckBox::clicked, this,
            [this](bool on) { if (!synchronisation_) edition_->setEtat(QStringLiteral("ModeSynchro"), on ? 1 : 0); });
    v->addStretch(1);
}

// Page 19: the MySQL page of its own.
void FormParametres::construirePageMySQL(QFrame* f, QVBoxLayout* v)
{
    pageMySQL_ = new PageMySQL(f);
    v->addWidget(pageMySQL_);
    widgets_.insert(QStringLiteral("odbccheminpj"), pageMySQL_->champ(QStringLiteral("ODBCcheminPJ")));
    // Typed, picked or marked, the folder stays the window's until the save.
    connect(pageMySQL_->champ(QStringLiteral("ODBCcheminPJ")), &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!synchronisation_)
            edition_->setTexte(QStringLiteral("ODBCcheminPJ"), t);
    });
    v->addStretch(1);
}

// Page 14: the selection groups and their templates.
void FormParametres::construirePageGroupes(QFrame* f, QVBoxLayout* v)
{
    // One row per selection group: its name, its template and the button of the list.
    auto* grille = new QGridLayout;
    grille->addWidget(new QLabel(uf("Groupe de sélection"), f), 0, 0);
    grille->addWidget(new QLabel(uf("Modèle d'email proposé"), f), 0, 1);
    // Thirteen rows, from Groupe(0) to BoutonListe(12), go below the captions in grid row 0, hence
    // i + 1. The names are looked up without the existe() test of the general layout, so the
    // edition has to declare them.
    for (int i = 0; i < 13; ++i) {
        int colonne = 0;
        for (const char* tableau : {"Groupe", "ModeleEmail", "BoutonListe"}) {
            const QString nom = QStringLiteral("%1(%2)").arg(QLatin1String(tableau)).arg(i);
            QWidget* w = creerControle(edition_->controle(nom), f);
            widgets_.insert(nom.toCaseFolded(), w);
            grille->addWidget(w, i + 1, colonne++);
        }
    }
    grille->setColumnStretch(0, 2);
    grille->setColumnStretch(1, 3);
    v->addLayout(grille);
    v->addStretch(1);
    // The template list floats over the rows, under the button that opened it.
    const QString liste = QStringLiteral("ListeModelesMails");
    // The list is a child of the page frame but in no layout, so it can lie over the rows. It
    // stays hidden until the edition makes it visible; montrer() then has placerListeModeles() put
    // it under the open row.
    QWidget* w = creerControle(edition_->controle(liste), f);
    widgets_.insert(liste.toCaseFolded(), w);
    w->resize(twipsToPixels(4200), twipsToPixels(2400));
    w->hide();
}

    // The page's controls in the order its layout gives (its sections and the controls that
    // share a row), then any other control of the page in declaration order.
QStringList FormParametres::ordreDeLaPage(int n) const
{
    QStringList ordre = dispositionDeclaree(n);
    for (const QString& nom : edition_->noms()) {
        // Names inside a joined entry such as "A+B" count as placed, so no control is built twice.
        // The comparison heeds letter case, unlike the keys of widgets_.
        if (edition_->controle(nom).page != n || nomsDeLaDisposition(ordre).contains(nom))
            continue;
        ordre += nom;
    }
    return ordre;
}

// A control and the companions that share its row, in a row of their own; the control alone
// when it has none.
QWidget* FormParametres::rangeeDeControles(QWidget* w, const Controle& c, const QStringList& compagnons, QFrame* f)
{
    if (compagnons.isEmpty())
        return w;
    auto* champ = new QWidget(f);
    auto* ligne = new QHBoxLayout(champ);
    ligne->setContentsMargins(0, 0, 0, 0);
    // A text field takes the spare width; for the other kinds the stretch added at the end keeps
    // the row to the left.
    ligne->addWidget(w, c.genre == GenreControle::Texte ? 1 : 0);
    // Boxes side by side fall in columns.
    const int colonneCase = twipsToPixels(compagnons.size() > 1 ? 3600 : 5400);
    const auto enColonne = [&](QWidget* x, const Controle& cx, bool dernier) {
        if (!dernier && (cx.genre == GenreControle::Case || cx.genre == GenreControle::Option))
            x->setMinimumWidth(colonneCase);
    };
    enColonne(w, c, false);
    for (const QString& autre : compagnons) {
        if (!edition_->existe(autre))
            continue;
        QWidget* b = creerControle(edition_->controle(autre), f);
        // A companion can be shown, hidden and disabled by its own name, but it is not in formes_:
        // hiding a leading text field hides the entire row with it.
        widgets_.insert(autre.toCaseFolded(), b);
        enColonne(b, edition_->controle(autre), autre == compagnons.last());
        ligne->addWidget(b);
    }
    if (c.genre != GenreControle::Texte)
        ligne->addStretch(1);
    return champ;
}

// The kind of control picks the widget, and a few names get a variant. The values come later from
// montrer(). Signals that fire for program changes too are guarded by synchronisation_;
// textEdited, clicked and itemClicked are not raised by the setters montrer() uses.
QWidget* FormParametres::creerControle(const Controle& c, QWidget* parent)
{
    const QString nom = c.nom;
    QWidget* w = nullptr;
    switch (c.genre) {
    case GenreControle::Texte:
        if (nom == QLatin1String("Tri")) {
            auto* cb = new QComboBox(parent);
            cb->addItems(c.elements);
            connect(cb, &QComboBox::textActivated, this,
                    [this, nom](const QString& t) { if (!synchronisation_) edition_->setTexte(nom, t); });
            w = cb;
        } else if (multiligne(nom)) {
            auto* te = new QPlainTextEdit(parent);
            te->setMaximumHeight(twipsToPixels(nom == QLatin1String("Text1") ? 2400 : 1200));
            if (nom == QLatin1String("Text1")) {
                te->setReadOnly(true);
                // In a scrolling text box the viewport receives the mouse, not the box, so the
                // filter goes there; eventFilter() turns the click into cliquer("Text1").
                te->viewport()->installEventFilter(this);
            }
            // A line break typed as LF reaches the edition as CR LF. setPlainText() raises this
            // signal too, hence the guard.
            connect(te, &QPlainTextEdit::textChanged, this, [this, nom, te] {
                if (!synchronisation_)
                    edition_->setTexte(nom, te->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n")));
            });
            w = te;
        } else {
            auto* le = new QLineEdit(parent);
            if (champCourt(nom))
                le->setMaximumWidth(twipsToPixels(1500));
            if (estSecret(nom))
                le->setEchoMode(QLineEdit::Password);
            connect(le, &QLineEdit::textEdited, this, [this, nom](const QString& t) { edition_->setTexte(nom, t); });
            w = le;
        }
        break;
    case GenreControle::Case: {
        auto* cb = new QCheckBox(c.texte, parent);
        connect(cb, &QCheckBox::clicked, this, [this, nom](bool on) { edition_->setEtat(nom, on ? 1 : 0); });
        w = cb;
        break;
    }
    case GenreControle::Option: {
        const QString exemple = exempleMiseEnForme(nom);
        // The caption is the layout sample if there is one, else the control's text, else its
        // name.
        auto* rb = new QRadioButton(!exemple.isEmpty() ? exemple : c.texte.isEmpty() ? nom : c.texte, parent);
        // Qt would otherwise make all the radio buttons of one parent exclude each other, although
        // a page may hold several groups. Which button is ticked follows the edition's state
        // instead.
        rb->setAutoExclusive(false);
        connect(rb, &QRadioButton::clicked, this, [this, nom, rb] {
            if (nom.startsWith(QLatin1String("StrategieCVWeb")))
                return;  // taken when the button is released (below)
            edition_->setEtat(nom, 1);
            // A button that is not exclusive unticks when clicked again, so the tick is put back.
            rb->setChecked(true);
        });
        if (nom.startsWith(QLatin1String("StrategieCVWeb")))
            rb->installEventFilter(this);
        w = rb;
        break;
    }
    case GenreControle::Liste: {
        auto* lw = new QListWidget(parent);
        lw->setMaximumHeight(twipsToPixels(nom == QLatin1String("ListeDroits") ? 4200 : 2400));
        if (nom == QLatin1String("ListeDroits")) {
            // itemChanged fires for text, flags and ticks alike, and so also while montrer() fills
            // the list; without the guard the half-filled list would be written back to the
            // edition.
            connect(lw, &QListWidget::itemChanged, this, [this, nom, lw](QListWidgetItem* it) {
                if (!synchronisation_)
                    edition_->setSelection(nom, lw->row(it), it->checkState() == Qt::Checked);
            });
        } else {
            connect(lw, &QListWidget::itemClicked, this,
                    [this, nom, lw](QListWidgetItem* it) { edition_->setIndice(nom, lw->row(it)); });
        }
        w = lw;
        break;
    }
    case GenreControle::Libelle:
        if (nom == QLatin1String("Version") || nom == QLatin1String("Label5(93)") || nom == QLatin1String("LabelAgenda")) {
            w = new QLabel(c.texte, parent);
        } else {
            // The remaining labels act as links. Label10 goes through eventFilter(), which can
            // pass on the mouse button used. Label6 calls pageBase_, read at the click, so it does
            // not matter which of the two pages is built first.
            auto* lien = new LienParametres(c.texte, parent);
            if (nom == QLatin1String("Label10"))
                lien->installEventFilter(this);
            else if (nom == QLatin1String("Label6"))
                connect(lien, &LienParametres::clique, this, [this] { pageBase_->choisirBaseCollaborative(); });
            else
                connect(lien, &LienParametres::clique, this, [this, nom] { edition_->cliquer(nom); });
            w = lien;
        }
        break;
    }
    // eventFilter() recognises the controls by this name.
    w->setObjectName(nom);
    return w;
}

// Copies one control's state from the edition to its widget, and does nothing for a name without a
// widget. The flag is a plain bool and not a counter: a call nested in another guarded stretch
// would end that guard early.
void FormParametres::montrer(const QString& nom)
{
    QWidget* w = controle(nom);
    if (!w)
        return;
    const Controle& c = edition_->controle(nom);
    synchronisation_ = true;
    w->setEnabled(c.actif);
    // Whether these three show is left to the pages that made them.
    if (nom != QLatin1String("ModeSynchro") && nom != QLatin1String("BaseActuelle") && nom != QLatin1String("ODBCcheminPJ")) {
        if (QFormLayout* form = formes_.value(nom.toCaseFolded()))
            form->setRowVisible(lignes_.value(nom.toCaseFolded(), w), c.visible);  // the row's label goes with its field
        else
            w->setVisible(c.visible);
    }
    if (auto* le = qobject_cast<QLineEdit*>(w)) {
        // An edit can come back here through changement while the user is typing. Setting an equal
        // text again would move the cursor to the end, so it is written only when it differs.
        if (le->text() != c.texte)
            le->setText(c.texte);
    } else if (auto* te = qobject_cast<QPlainTextEdit*>(w)) {
        // Compared with LF line ends, as the box holds them; with CR LF a text of several lines
        // would look changed each time and be set again.
        const QString t = QString(c.texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (te->toPlainText() != t)
            te->setPlainText(t);
    } else if (auto* cb = qobject_cast<QComboBox*>(w)) {
        // The box is not editable, so a text that matches no element leaves the current choice as
        // it is.
        cb->setCurrentText(c.texte);
    } else if (auto* ab = qobject_cast<QAbstractButton*>(w)) {
        ab->setChecked(c.etat == 1);
    } else if (auto* lw = qobject_cast<QListWidget*>(w)) {
        const bool droits = nom == QLatin1String("ListeDroits");
        // With an unchanged number of rows the texts are replaced in place, which keeps the items
        // and the scroll position.
        if (lw->count() != c.elements.size()) {
            lw->clear();
            for (const QString& t : c.elements)
                lw->addItem(t);
        } else {
            for (int i = 0; i < c.elements.size(); ++i)
                lw->item(i)->setText(c.elements[i]);
        }
        for (int i = 0; i < lw->count(); ++i) {
            if (droits) {
                // The rights can be ticked but not selected. A right beyond the end of the
                // selection shows as not ticked.
                lw->item(i)->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
                lw->item(i)->setCheckState(c.selection.value(i) ? Qt::Checked : Qt::Unchecked);
            }
        }
        lw->setCurrentRow(c.indice);
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
        l->setText(c.texte);
    }
    if (nom == QLatin1String("ListeModelesMails") && c.visible)
        placerListeModeles();
    if (nom == QLatin1String("CouleurCV")) {
        // The text is the colour number with red in the low byte: 255 gives rgb(255, 0, 0) to the
        // three layout samples. A text that is not a number leaves their colour alone.
        bool ok = false;
        const int v = c.texte.toInt(&ok);
        if (ok)
            for (int i = 1; i <= 3; ++i)
                if (QWidget* s = controle(QStringLiteral("OptionChoixMef(%1)").arg(i)))
                    s->setStyleSheet(QStringLiteral("color: rgb(%1, %2, %3);").arg(v & 0xFF).arg((v >> 8) & 0xFF).arg((v >> 16) & 0xFF));
    }
    synchronisation_ = false;
}

// Run when the edition changes page: it brings the frame to the front, sets the title, and marks
// the current entry in bold and the refused ones in grey. The marker is not moved here; the
// callers of afficherPage() do that.
void FormParametres::montrerPage()
{
    const int n = edition_->page();
    pages_->setCurrentIndex(n);
    titre_->setText(edition_->titre());
    for (auto it = entrees_.cbegin(); it != entrees_.cend(); ++it) {
        QFont f = it.value()->font();
        f.setBold(it.key() == n);
        it.value()->setFont(f);
        it.value()->setStyleSheet(edition_->entreeGrisee(it.key()) ? QStringLiteral("color: rgb(160, 160, 160);") : QString());
    }
    // The page reads its data again at each display rather than keep what it read when built.
    if (n == 8 && pageBase_)
        pageBase_->charger();
    if (n == 19 && pageMySQL_) {
        // The page reads the connection again; its folder field is the window's (below).
        synchronisation_ = true;
        pageMySQL_->charger();
        synchronisation_ = false;
    }
    // charger() may have put another folder into the field; this writes the edition's value back,
    // so a folder chosen but not saved survives a change of page.
    montrer(QStringLiteral("ODBCcheminPJ"));
}

void FormParametres::placerListeModeles()
{
    QWidget* liste = controle(QStringLiteral("ListeModelesMails"));
    // The line whose list was opened last gives the button and the field to align with; if its
    // button is not found, the list stays where it is.
    QWidget* bouton = controle(QStringLiteral("BoutonListe(%1)").arg(edition_->ligneGroupeOuverte));
    if (!liste || !bouton)
        return;
    // Under the row, as a drop-down of its template field: from the field's left edge to the
    // button's right edge, its top one button height below the button's top.
    QWidget* champ = controle(QStringLiteral("ModeleEmail(%1)").arg(edition_->ligneGroupeOuverte));
    QWidget* cadre = liste->parentWidget();
    // Positions are taken in the page frame, the parent of the list, since setGeometry() works in
    // those coordinates.
    const QPoint haut = bouton->mapTo(cadre, QPoint(0, 0));
    // Without a template field the list keeps its width and ends at the button's right edge.
    const int gauche = champ ? champ->mapTo(cadre, QPoint(0, 0)).x() : haut.x() + bouton->width() - liste->width();
    const int y = haut.y() + qMax(twipsToPixels(255), bouton->height());
    // Near the foot of the page the list grows shorter rather than leave the page.
    const int hauteur = qBound(twipsToPixels(900), cadre->height() - y, twipsToPixels(2400));
    liste->setGeometry(qMax(0, gauche), y, haut.x() + bouton->width() - qMax(0, gauche), hauteur);
    liste->raise();
}

void FormParametres::placerMarqueur(int page)
{
    QLabel* l = entrees_.value(page);
    if (!l)
        return;
    // In no layout, the marker must be given its size by hand before it is centred: 12 high beside
    // an entry 20 high at y 40, it goes to 44. Entry and marker share a parent, so their
    // coordinates agree.
    imageSel_->adjustSize();
    imageSel_->move(0, l->y() + (l->height() - imageSel_->height()) / 2);
    imageSel_->raise();
}

void FormParametres::AfficherParam(int page)
{
    // Shown first, so that the layout has placed the entries before placerMarqueur() reads their
    // position. The marker moves only if the edition accepts the page.
    show();
    raise();
    if (edition_->afficherPage(page))
        placerMarqueur(page);
}

// Handles the mouse on controls without a fitting signal: the page entries, the title, the
// StrategieCVWeb options, the Text1 box and Label10. Returning true ends the event here; otherwise
// the control still gets it.
bool FormParametres::eventFilter(QObject* watched, QEvent* event)
{
    const QString nom = watched->objectName();
    if (event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (nom.startsWith(QLatin1String("Parametre("))) {
            // The number stands between the brackets: "Parametre(12)" has 13 characters, so 13 -
            // 11 = 2 of them are taken from position 10, giving 12.
            const int n = nom.mid(10, nom.size() - 11).toInt();
            if (edition_->afficherPage(n))
                placerMarqueur(n);
            return true;
        }
        if (watched == titre_)
            EffacerInfo();
        if (nom.startsWith(QLatin1String("StrategieCVWeb")) && me->button() == Qt::LeftButton) {
            edition_->setEtat(nom, 1);
            // The edition is told before the button handles the release, which still reaches it.
            return false;
        }
        // The cast relies on creerControle() making Text1 a QPlainTextEdit.
        if (controle(QStringLiteral("Text1")) && watched == static_cast<QPlainTextEdit*>(controle(QStringLiteral("Text1")))->viewport())
            edition_->cliquer(QStringLiteral("Text1"));
    } else if (event->type() == QEvent::MouseButtonPress && nom == QLatin1String("Label10")) {
        // Taken at the press, with the mouse button, which the edition receives for this control
        // only.
        edition_->cliquer(nom, static_cast<QMouseEvent*>(event)->button());
        return true;
    } else if (event->type() == QEvent::MouseMove && nom.startsWith(QLatin1String("Parametre("))) {
        const int n = nom.mid(10, nom.size() - 11).toInt();
        // Hovering moves the marker without changing the page; a greyed entry does not attract it.
        if (!edition_->entreeGrisee(n))
            placerMarqueur(n);
    }
    return QWidget::eventFilter(watched, event);
}

namespace {
// The pointer clears itself when the closed window is deleted, so a test for null is enough to
// know whether one is open.
QPointer<FormParametres>& fenetreParametres()
{
    static QPointer<FormParametres> f;
    return f;
}
}

FormParametres* formParametres() { return fenetreParametres().data(); }

void AfficherParam(int page)
{
    QPointer<FormParametres>& f = fenetreParametres();
    // A window already open is used again with its unsaved edits. For a new one the shared
    // settings must be read before the constructor, which loads its values from them.
    if (!f) {
        // The window shows what the team saved last, not what this copy read at its start.
        relireParametresPartages();
        f = new FormParametres;
    }
    f->AfficherParam(page);
    // In front of the main window, centred on it the first time.
    montrerDevant(f);
}

void AfficherParam(int page, const QString& champ)
{
    AfficherParam(page);
    FormParametres* f = formParametres();
    // The edition may have refused the page and stayed on another one; the focus is then left
    // alone.
    if (!f || champ.isEmpty() || f->edition().page() != page)
        return;
    // A field hidden within the window gets no focus; isVisibleTo() looks at the field's own state
    // and its parents' up to the window, not at whether the window itself shows yet.
    if (QWidget* c = f->controle(champ); c && c->isVisibleTo(f))
        c->setFocus(Qt::OtherFocusReason);
}

}
