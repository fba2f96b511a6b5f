/*
 * Edits, tests and opens a MySQL connection. The boxes travel as one ChampsMySQL value:
 * lireChamps() collects them, the test or connection works on that copy, and ecrireChamps() puts
 * it back. Progress is kept in etat_ and drawn by montrerEtat(), which is also the callback run
 * during the work. A connection text pasted or typed into its box takes the opposite way and is
 * split into the fields. That box shows the password as a mask, so reading such a text back must
 * not replace the real password.
 */
#include "users/ui/PageMySQL.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "database/ConnectionText.h"
#include "database/EntretienFichiers.h"
#include "database/ui/FormODBCSSL.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/Yield.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/FileDialogs.h"
#include "users/ui/LienParametres.h"

namespace orv {

namespace {

// Same order as indic_ and etat_.indic, which are walked with the same index from 0 to 4; adding a
// step means changing all three and both loops.
const char* const kEtapes[] = {"Driver", "Serveur", "Base de données", "Utilisateur", "Mot de passe"};

// Also a marker on the way in: lireTexteConnexion() compares with it to recognise a text copied
// from a masked box.
const QString kMotDePasseMasque = QStringLiteral("*****");

// The connection text as the page shows it: the password never in clear.
QString withConnectionPasswordMasque(const QString& texte)
{
    MySqlConnectionText c;
    // A text that is empty or has no password has nothing to mask and comes back unchanged. The
    // password is looked at only after the parse has filled c.
    if (texte.isEmpty() || !parseConnectionText(texte, &c) || c.password.isEmpty())
        return texte;
    return withConnectionPassword(texte, kMotDePasseMasque);
}

// The object name matters beyond styling: champ() finds a box by it when a test reports which
// field is empty.
QLineEdit* ligne(const QString& nom, QWidget* parent)
{
    auto* l = new QLineEdit(parent);
    l->setObjectName(nom);
    return l;
}

}

// The handlers are connected before charger() runs, so loading the documents path also ticks the
// matching storage option.
PageMySQL::PageMySQL(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PageMySQL"));
    auto* haut = new QVBoxLayout(this);
    auto* titre = new QLabel(QStringLiteral("Paramètres de connexion à un serveur de base de données MySQL"), this);
    QFont f = titre->font();
    f.setBold(true);
    titre->setFont(f);
    haut->addWidget(titre);

    auto* corps = new QHBoxLayout;
    auto* form = new QFormLayout;
    driver_ = ligne(QStringLiteral("ODBCdriver"), this);
    serveur_ = ligne(QStringLiteral("ODBCserveur"), this);
    serveur_->setPlaceholderText(QStringLiteral("hôte ou hôte:port"));
    database_ = ligne(QStringLiteral("ODBCdatabase"), this);
    id_ = ligne(QStringLiteral("ODBCid"), this);
    pws_ = ligne(QStringLiteral("ODBCpws"), this);
    pws_->setEchoMode(QLineEdit::Password);
    option_ = ligne(QStringLiteral("ODBCoption"), this);
    form->addRow(QStringLiteral("Driver"), driver_);
    form->addRow(QStringLiteral("Serveur"), serveur_);
    form->addRow(QStringLiteral("Base de données"), database_);
    form->addRow(QStringLiteral("Utilisateur"), id_);
    form->addRow(QStringLiteral("Mot de passe"), pws_);
    form->addRow(QStringLiteral("Option (par défaut, 18451)"), option_);
    corps->addLayout(form, 3);

    auto* etapes = new QVBoxLayout;
    // One row per step: the indicator, filled later by montrerEtat(), then its caption.
    for (int i = 0; i < 5; ++i) {
        auto* l = new QHBoxLayout;
        indic_[i] = new QLabel(this);
        indic_[i]->setObjectName(QStringLiteral("Indic_%1").arg(i));
        indic_[i]->setFixedWidth(22);
        indic_[i]->setAlignment(Qt::AlignCenter);
        l->addWidget(indic_[i]);
        l->addWidget(new QLabel(QString::fromUtf8(kEtapes[i]), this), 1);
        etapes->addLayout(l);
    }
    etapes->addStretch(1);
    corps->addLayout(etapes, 2);
    haut->addLayout(corps);

    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("MessageODBC"));
    message_->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0);"));
    message_->setWordWrap(true);
    haut->addWidget(message_);

    auto* liens = new QHBoxLayout;
    tester_ = new LienParametres(QStringLiteral("Tester les paramètres de connexion"), this);
    tester_->setObjectName(QStringLiteral("Label21"));
    connecter_ = new LienParametres(QStringLiteral("Se connecter à cette base de données"), this);
    connecter_->setObjectName(QStringLiteral("Label22"));
    ssl_ = new BoutonOrv(QStringLiteral("Options SSL"), this);
    ssl_->setObjectName(QStringLiteral("BoutonOrv4"));
    ssl_->setFixedWidth(130);
    liens->addWidget(tester_);
    liens->addSpacing(20);
    liens->addWidget(connecter_);
    liens->addStretch(1);
    liens->addWidget(ssl_);
    haut->addLayout(liens);

    auto* texte = new QFormLayout;
    connexion_ = ligne(QStringLiteral("ODBCconnexion"), this);
    connexion_->setPlaceholderText(QStringLiteral("Collez ici la chaîne de connexion d'un autre poste"));
    texte->addRow(QStringLiteral("Chaîne de connexion"), connexion_);
    cheminPJ_ = ligne(QStringLiteral("ODBCcheminPJ"), this);
    parcourir_ = new BoutonOrv(QStringLiteral("Parcourir..."), this);
    parcourir_->setObjectName(QStringLiteral("ParcourirPJ"));
    parcourir_->setFixedWidth(110);
    auto* dossierPJ = new QHBoxLayout;
    dossierPJ->addWidget(cheminPJ_, 1);
    dossierPJ->addWidget(parcourir_);
    texte->addRow(QStringLiteral("Chemin d'accès aux documents joints de la base d'origine"), dossierPJ);
    haut->addLayout(texte);
    dansDossier_ = new QRadioButton(QStringLiteral("Documents joints stockés dans ce dossier"), this);
    dansDossier_->setObjectName(QStringLiteral("Option1_0"));
    dansBase_ = new QRadioButton(QStringLiteral("Documents joints stockés dans la base MySQL"), this);
    dansBase_->setObjectName(QStringLiteral("Option1_1"));
    haut->addWidget(dansDossier_);
    haut->addWidget(dansBase_);
    corriger_ = new LienParametres(QStringLiteral("Corriger les fichiers joints sur MySQL"), this);
    corriger_->setObjectName(QStringLiteral("Label27"));
    haut->addWidget(corriger_, 0, Qt::AlignLeft);
    haut->addStretch(1);

    // Default field values go in first; charger() replaces them only when a connection text has
    // been saved.
    ChampsMySQL defaut;
    ecrireChamps(defaut);
    connect(tester_, &LienParametres::clique, this, &PageMySQL::tester);
    connect(connecter_, &LienParametres::clique, this, &PageMySQL::connecter);
    connect(ssl_, &BoutonOrv::Click, this, &PageMySQL::optionsSSL);
    connect(parcourir_, &BoutonOrv::Click, this, &PageMySQL::parcourirPJ);
    connect(corriger_, &LienParametres::clique, this, [this] {
        CorrigerFichiersJointsMySQL();
        // The repair may have taken the team's choice: the page shows where documents go now.
        cheminPJ_->setText(readSetting(keys::ODBCcheminPJ));
    });
    // The storage choice is kept inside the path text as the suffix "(MySQL)": "D:/PJ" becomes
    // "D:/PJ(MySQL)" when the option is ticked and goes back when it is unticked. Removing the
    // marker first keeps it from being added twice.
    connect(dansBase_, &QRadioButton::toggled, this, [this](bool on) {
        QString t = cheminPJ_->text();
        t.remove(QStringLiteral("(MySQL)"));
        cheminPJ_->setText(on ? t + QStringLiteral("(MySQL)") : t);
    });
    // The reverse direction: the path text decides which option is ticked. Both buttons are
    // blocked because ticking one unticks the other, and the toggled handler would then rewrite
    // the text being edited.
    connect(cheminPJ_, &QLineEdit::textChanged, this, [this](const QString& t) {
        const QSignalBlocker a(dansBase_), b(dansDossier_);
        (t.contains(QLatin1String("(MySQL)")) ? dansBase_ : dansDossier_)->setChecked(true);
    });
    // A connection text typed or pasted (a colleague's, its password masked) fills the fields:
    // pasted, at once; typed by hand, once it is typed (Entrée or leaving the box). Read at each
    // key, a text typed from its start sent the focus to the password box at "ODBC;", and the
    // rest of the typing with it.
    connect(connexion_, &QLineEdit::textEdited, this, [this](const QString& t) {
        // A change of exactly one character counts as a key press, adding or deleting. Going from
        // 0 to 80 characters is a paste and is read at once. textEdited ignores setText(), so the
        // page's own updates don't come through here.
        const bool uneTouche = qAbs(t.size() - texteSaisi_.size()) == 1;
        texteSaisi_ = t;
        if (!uneTouche)
            lireTexteConnexion(t, true);
    });
    // Entrée also emits editingFinished afterwards; by then texteLu_ holds this text, so it isn't
    // read twice.
    connect(connexion_, &QLineEdit::returnPressed, this, [this] { lireTexteConnexion(connexion_->text(), true); });
    // Reads only a text not read yet, so leaving the box doesn't overwrite fields corrected since.
    // The focus isn't sent to the password box, as the user has just chosen where to go.
    connect(connexion_, &QLineEdit::editingFinished, this, [this] {
        if (connexion_->text() != texteLu_)
            lireTexteConnexion(connexion_->text(), false);
    });
    // Lets pending events through while a MySQL test works, which means a second click can arrive
    // in the middle of it; occupe_ turns that click away.
    installSeam(servicesTestMySQL().pendant, [] { processPendingEvents(); });
    charger();
}

// Returns nullptr when no box has that name, so the result must be checked before use.
QLineEdit* PageMySQL::champ(const QString& nom) const
{
    return findChild<QLineEdit*>(nom);
}

// Shows the saved connection again. With no saved text the fields keep their present content.
void PageMySQL::charger()
{
    const QString texte = readSetting(keys::ODBCconnexion);
    if (!texte.isEmpty()) {
        // Starts from the boxes, so a field the decomposition doesn't set keeps what the page
        // shows.
        ChampsMySQL c = lireChamps();
        DecomposerTexteConnexion(texte, c);
        ecrireChamps(c);
    }
    // The real password goes to the password box, whose echo is hidden; the text box gets the
    // masked form.
    connexion_->setText(withConnectionPasswordMasque(texte));
    // Both trackers start from the displayed text: the next edit is measured against it, and
    // leaving the box untouched doesn't count as a new text.
    texteSaisi_ = texteLu_ = connexion_->text();
    // The path has its own setting and is set separately, because ecrireChamps() doesn't write it.
    cheminPJ_->setText(readSetting(keys::ODBCcheminPJ));
    montrerEtat();
}

void PageMySQL::lireTexteConnexion(const QString& texte, bool versMotDePasse)
{
    // Recorded before anything else, even for a text that is then refused. Moving the focus below
    // makes the box lose it, and the editingFinished handler must already see this text as read.
    texteLu_ = texte;
    // The prefix is case-sensitive; a text without it, such as a half-typed "ODB", leaves the
    // fields alone.
    if (!texte.startsWith(QLatin1String("ODBC;")))
        return;
    ChampsMySQL c = lireChamps();
    // Kept aside because the decomposition may overwrite it with the mask.
    const QString motDePasse = c.pws;
    DecomposerTexteConnexion(texte, c);
    // The page shows a password masked: the one typed here stays.
    if (c.pws == kMotDePasseMasque)
        c.pws = motDePasse;
    ecrireChamps(c);
    // Example: a text holding "*****" is pasted while the password box is empty. The mask is
    // replaced by the empty password, so the cursor moves there for the user to type it.
    if (versMotDePasse && c.pws.isEmpty())
        pws_->setFocus(Qt::OtherFocusReason);
}

// Takes the texts exactly as typed, without trimming; the path may include the "(MySQL)" marker.
ChampsMySQL PageMySQL::lireChamps() const
{
    ChampsMySQL c;
    c.driver = driver_->text();
    c.serveur = serveur_->text();
    c.database = database_->text();
    c.id = id_->text();
    c.pws = pws_->text();
    c.option = option_->text();
    c.cheminPJ = cheminPJ_->text();
    return c;
}

// Not the full mirror of lireChamps(): cheminPJ is left out, so a caller that changes the path
// must set that box itself.
void PageMySQL::ecrireChamps(const ChampsMySQL& c)
{
    driver_->setText(c.driver);
    serveur_->setText(c.serveur);
    database_->setText(c.database);
    id_->setText(c.id);
    pws_->setText(c.pws);
    option_->setText(c.option);
}

// Draws the five indicators and the message from etat_ alone, so it can be called at any moment of
// a test.
void PageMySQL::montrerEtat()
{
    for (int i = 0; i < 5; ++i) {
        switch (etat_.indic[i]) {
        case EtatIndic::Valide:
            indic_[i]->setText(QStringLiteral("✔"));
            indic_[i]->setStyleSheet(QStringLiteral("color: rgb(0, 160, 0); font-weight: bold;"));
            indic_[i]->setToolTip(QStringLiteral("Validé"));
            break;
        case EtatIndic::Echec:
            indic_[i]->setText(QStringLiteral("✘"));
            indic_[i]->setStyleSheet(QStringLiteral("color: rgb(200, 0, 0); font-weight: bold;"));
            indic_[i]->setToolTip(QStringLiteral("Échec"));
            break;
        // Any state other than validated or failed is shown as waiting.
        default:
            indic_[i]->setText(QStringLiteral("•"));
            indic_[i]->setStyleSheet(QStringLiteral("color: rgb(150, 150, 150);"));
            indic_[i]->setToolTip(QStringLiteral("En attente"));
            break;
        }
    }
    message_->setText(etat_.message);
    // Paints immediately: the test calls this from inside its own run, and an ordinary update
    // would wait for the event loop.
    repaint();
}

FormODBCSSL* PageMySQL::fenetreSSL() const { return fenetreSSL_.data(); }

void PageMySQL::parcourirPJ()
{
    const QString invite = QStringLiteral("Veuillez sélectionner le dossier contenant les CVs");
    const QString choisi = choisirDossier ? choisirDossier(invite) : ChoisirDossier(invite);
    // An empty answer, as from a cancelled dialog, leaves both the path and the storage option
    // untouched.
    if (choisi.isEmpty())
        return;
    // The folder choice drops the in-base marker (the option's own handler).
    dansDossier_->setChecked(true);
    // The new path replaces the old one that the option's handler has just stripped of its marker.
    // It passes through dossierDonneesDepuisPJ() first, so the box may differ from the folder
    // picked.
    cheminPJ_->setText(dossierDonneesDepuisPJ(choisi));
}

void PageMySQL::optionsSSL()
{
    // The click does nothing until option, driver and server are all filled in.
    if (option_->text().isEmpty() || driver_->text().isEmpty() || serveur_->text().isEmpty())
        return;
    // Created at the first request, then the same window is shown again and brought to the front.
    if (!fenetreSSL_)
        fenetreSSL_ = new FormODBCSSL(this);
    fenetreSSL_->show();
    fenetreSSL_->raise();
    fenetreSSL_->activateWindow();
}

void PageMySQL::tester()
{
    // One test or connection at a time.
    if (occupe_)
        return;
    // Shared with connecter(). No return lies between here and the reset below, otherwise both
    // links would stay dead.
    occupe_ = true;
    ChampsMySQL c = lireChamps();
    QString vide;
    // On return, vide holds the object name of a field that must be filled, or stays empty when
    // the test could be run.
    testerParametresMySQL(c, etat_, [this] { montrerEtat(); }, &vide);
    if (!vide.isEmpty()) {
        if (QLineEdit* l = champ(vide))
            l->setFocus();
    } else {
        // Shows the values as the test left them, along with the connection text as now stored.
        // When a field was missing, the boxes aren't rewritten and the cursor goes to that field.
        ecrireChamps(c);
        connexion_->setText(withConnectionPasswordMasque(readSetting(keys::ODBCconnexion)));
    }
    montrerEtat();
    occupe_ = false;
}

// Same guard and same progress display as tester(), but the fields and the stored text are shown
// again whether or not the connection succeeded.
void PageMySQL::connecter()
{
    if (occupe_)
        return;
    occupe_ = true;
    ChampsMySQL c = lireChamps();
    const bool ok = ConnecterBaseMySQL(c, etat_, [this] { montrerEtat(); });
    ecrireChamps(c);
    connexion_->setText(withConnectionPasswordMasque(readSetting(keys::ODBCconnexion)));
    montrerEtat();
    // Released before the signal, so a receiver that acts on this page finds it free. The signal
    // comes last because a receiver may close the window; nothing here is touched afterwards.
    occupe_ = false;
    if (ok)
        emit baseChangee();
}

}
