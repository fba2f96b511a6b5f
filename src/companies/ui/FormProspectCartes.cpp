// The contact cards of the companies screen: pressing, pointing at and releasing a card,
// its button strip, the contact menu, the sliding column and the highlight of a contact's
// months in the follow-up tree.
#include "companies/FormContactFields.h"
#include "companies/ui/FormProspect.h"
#include "companies/SaisieSociete.h"

#include "companies/FenetresSocietes.h"
#include "companies/MenuContact.h"
#include "companies/ui/CadreSuivi.h"
#include "companies/ui/PanneauSocietes.h"
#include "database/SharedDatabase.h"
#include "shared/CompanyScreen.h"
#include "shared/FormEnvoiSMSFields.h"
#include "shared/FormProspectFields.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/Twips.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Navigation.h"
#include "users/Rights.h"
#include "shell/NomsFenetres.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTreeWidget>

namespace orv {

namespace {

namespace FPC = fields::FormProspect;

// Paints one step of the strip's unfolding. The blue block grows leftwards from the right edge by
// a quarter of the width per step: at 40 px wide, step 1 fills x 30 to 40 and step 4 the full
// width. Steps past 4 look like step 4.
QPixmap etapeBandeauCarte(const QSize& taille, int etape)
{
    QPixmap p(taille);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    const double largeur = taille.width() * std::min(etape, 4) / 4.0;
    g.setPen(Qt::NoPen);
    g.setBrush(QColor(0x33, 0x55, 0xAA));
    g.drawRoundedRect(QRectF(taille.width() - largeur, 0, largeur, taille.height()), 4, 4);
    // The captions wait for the full width, so steps 1 to 3 return a bare blue block, both while
    // unfolding and while folding.
    if (etape < 4)
        return p;
    static const char* const legendes[] = {"Fiche", "Mail", "Tél.", "SMS", "Lettre"};
    // Rows have a fixed height of 315 twips, whatever the height of taille. A strip shorter than
    // five rows simply cuts off the lower captions at the pixmap's edge.
    const double h = twipsToPixels(315);
    QFont f = g.font();
    f.setPixelSize(std::max(8, int(h / 2.2)));
    g.setFont(f);
    for (int i = 0; i < 5; ++i) {
        if (i > 0) {
            g.setPen(QColor(255, 255, 255, 90));
            g.drawLine(QPointF(4, i * h), QPointF(taille.width() - 4, i * h));
        }
        g.setPen(Qt::white);
        g.drawText(QRectF(0, i * h, taille.width(), h), Qt::AlignCenter, QString::fromUtf8(legendes[i]));
    }
    return p;
}

// Clears a guard on every way out.
struct GardeCarte {
    // Held by reference, so the flag must outlive the guard. The destructor writes false rather
    // than the former value: test the flag before creating a guard, or an inner one would release
    // the outer one's protection.
    bool& drapeau;
    explicit GardeCarte(bool& d) : drapeau(d) { drapeau = true; }
    ~GardeCarte() { drapeau = false; }
};

}

// Waits without freezing the window. Events are handled inside the wait, so mouse handlers of this
// class can run before it returns; a caller must check again any state they may have changed.
void FormProspect::attendre(int ms)
{
    QApplication::processEvents();
    // With 0 ms the single pass over the pending events above is still done, which the last step
    // of MettreEnAvantCarte uses.
    if (ms <= 0)
        return;
    if (!animations())
        return;
    QElapsedTimer t;
    t.start();
    // Sleeps in slices of 2 ms between two passes over the events. The wait can exceed ms when a
    // handler takes long.
    while (t.elapsed() < ms) {
        QThread::msleep(2);
        QApplication::processEvents();
    }
}

// Finds the card that owns a label, be it the name, the detail or the picture, and gives -1 for
// any other object. The three lists run in parallel: details_ and images_ must be at least as long
// as noms_.
int FormProspect::indexCarte(QObject* o) const
{
    for (int i = 0; i < noms_.size(); ++i)
        if (o == noms_[i] || o == details_[i] || o == images_[i])
            return i;
    return -1;
}

void FormProspect::presserCarte(int index)
{
    // The name label's tooltip carries the contact's number; the rest of the card code reads it
    // from there too. An index out of range yields a null label and leaves both fields untouched.
    if (QLabel* nom = noms_.value(index)) {
        state().setField(FPC::NumContact, nom->toolTip());
        state().setField(FPC::NumCarte, QString::number(index));
    }
}

// Brings the button strip out beside a card. The pauses let mouse moves in while it unfolds: the
// guard turns away hovers of other cards, and MasquerBoutonsCarte can still interrupt it by
// resetting carteSurvolee_.
void FormProspect::MettreEnAvantCarte(int index)
{
    // The test on carteSurvolee_ keeps further moves over the same card from replaying the
    // unfolding.
    if (survolEnCours_ || index == carteSurvolee_ || index < 0 || index >= images_.size() || images_[index]->isHidden())
        return;
    GardeCarte garde(survolEnCours_);
    QWidget* marque = controles_.value(QStringLiteral("Image25"));
    marque->hide();
    const int nb = state().fieldText(FPC::NbCartes).toInt();
    // The hovered card is drawn 30 twips narrower and 25 lower in height than the others, which
    // get their normal 3780 by 1725 back in the same pass.
    for (int i = 0; i < nb && i < images_.size(); ++i) {
        const QRect r = design_.value(images_[i]);
        placer(images_[i], r.x(), r.y(), i == index ? 3750 : 3780, i == index ? 1700 : 1725);
    }
    const QRect carte = design_.value(images_[index]);
    // Vertical distance to the next card, or -1 when this is the last one. Cards at 100 and 1900
    // give 1800.
    const int ecart = index + 1 < nb && index + 1 < images_.size()
                          ? design_.value(images_[index + 1]).y() - carte.y()
                          : -1;
    // The label holds plain line feeds, while the card functions are given the text with CR LF
    // line ends, here as in the strip's clicks and the menu.
    const int hauteur = hauteurBoutonsCarte(details_[index]->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n")),
                                            state().fieldText(FPC::Telephone), state().fieldText(FPC::Adresse1),
                                            state().fieldText(FPC::CP), ecart);
    placer(frameBoutons_, 3345, carte.y() + 45, 510, hauteur);
    frameBoutons_->raise();
    // Set before the first pause: the loop below compares it to learn whether the strip was put
    // away or moved during a wait.
    carteSurvolee_ = index;
    state().setField(FPC::NumCarte, QString::number(index));
    // Parks the 300 twip high frame at -400, wholly above the strip, until the pointer moves over
    // a button.
    placer(cadre_, 0, -400, 510, 300);
    const int pauses[] = {60, 50, 40, 0};
    for (int etape = 1; etape <= 4; ++etape) {
        etapeBandeau_ = etape;
        boutons_->setPixmap(etapeBandeauCarte(boutons_->size(), etape));
        attendre(pauses[etape - 1]);
        // Leaving here skips the mark's placement; the guard's destructor still frees
        // survolEnCours_.
        if (carteSurvolee_ != index)
            return;  // put away meanwhile
    }
    const QRect nom = design_.value(noms_[index]);
    placer(marque, 0, nom.y() - 30, 150, 240);
    QTreeWidget* suivi = pages_.value(QStringLiteral("CadreSuivi"))
                             ? pages_.value(QStringLiteral("CadreSuivi"))->findChild<QTreeWidget*>(QStringLiteral("ListeSuivi"))
                             : nullptr;
    // Counting stops at 101 nodes, which is enough for the test below and spares walking a long
    // tree at each new hover.
    int noeudsSuivi = 0;
    if (suivi)
        for (QTreeWidgetItemIterator it(suivi); *it && noeudsSuivi <= 100; ++it)
            ++noeudsSuivi;
    // The mark needs at least two cards and more than 100 nodes in the follow-up tree; with
    // exactly 100 it stays hidden.
    marque->setVisible(nb > 1 && noeudsSuivi > 100);
}

// Folds the strip by replaying the steps backwards, then parks it above the visible area and gives
// the cards their normal size.
void FormProspect::MasquerBoutonsCarte()
{
    // The strip's y tells whether it is out: beside a card it is the card's y plus 45, parked it
    // is -2000. This makes the call cheap on each mouse move over the trees.
    if (design_.value(frameBoutons_).y() <= 0)
        return;
    for (int etape : {3, 2, 1}) {
        boutons_->setPixmap(etapeBandeauCarte(boutons_->size(), etape));
        boutons_->repaint();
        attendre(etape == 3 ? 30 : etape == 2 ? 40 : 60);
    }
    // The parking keeps the strip's height; the next hover computes a new one.
    placer(frameBoutons_, 3345, -2000, 510, design_.value(frameBoutons_).height());
    // Releases the hover at once, even when this runs inside a pause of MettreEnAvantCarte that
    // has not returned yet.
    survolEnCours_ = false;
    const int nb = state().fieldText(FPC::NbCartes).toInt();
    for (int i = 0; i < nb && i < images_.size(); ++i) {
        const QRect r = design_.value(images_[i]);
        placer(images_[i], r.x(), r.y(), 3780, 1725);
    }
    // Without this reset, coming back to the same card would be taken for a continued hover and
    // the strip would stay away.
    carteSurvolee_ = -1;
}

// Highlights in the follow-up the months of the contact under the pointer. The index is a card's
// position or a row of the contact list. With one contact or none there is nothing to tell apart,
// so it leaves at once.
void FormProspect::SurlignerSuiviContact(int index)
{
    if (state().fieldText(FPC::NbCartes).toInt() <= 1 || surlignageEnCours_ || index == contactSurligne_)
        return;
    // Remembered before the query, so that further moves over the same contact do not read the
    // database again. oublierContactSurligne resets it to force a new highlight.
    contactSurligne_ = index;
    GardeCarte garde(surlignageEnCours_);
    QWidget* page = pages_.value(QStringLiteral("CadreSuivi"));
    if (page)
        if (auto* r = page->findChild<QLineEdit*>(QStringLiteral("RechercheS")))
            r->clear();
    qint32 num = 0;
    // Below kMaxCartes the number comes from the card's tooltip, from kMaxCartes up from the list
    // row's user data. An index that fits neither leaves num at 0.
    if (index >= 0 && index < kMaxCartes && index < noms_.size())
        num = noms_[index]->toolTip().toInt();
    else if (index >= kMaxCartes && index < listeContacts_->count())
        num = listeContacts_->item(index)->data(Qt::UserRole).toInt();
    QString nom, prenom, email;
    // For no contact, or one no longer in the table, the three texts stay empty and are still
    // passed on below, so the highlight follows the pointer off a contact as well.
    if (num > 0) {
        Recordset rs = OuvrirBase().openRecordset(QStringLiteral("select Nom, Prenom, Email from Contacts where Num = ?"),
                                                  {num});
        if (rs.isOpen() && !rs.Eof()) {
            nom = rs.text(QStringLiteral("Nom"));
            prenom = rs.text(QStringLiteral("Prenom"));
            email = rs.text(QStringLiteral("Email"));
        }
    }
    // The page may contain the CadreSuivi, be one itself (findChild looks at descendants, not at
    // the object it is called on), or hold just the tree. Without a page nothing is highlighted.
    if (CadreSuivi* cadre = page ? page->findChild<CadreSuivi*>() : nullptr)
        cadre->surlignerContact(nom, prenom, email);
    else if (auto* c = qobject_cast<CadreSuivi*>(page))
        c->surlignerContact(nom, prenom, email);
    else if (KeyedTree* suivi = page ? page->findChild<KeyedTree*>(QStringLiteral("ListeSuivi")) : nullptr)
        surlignerMoisContact(*suivi, nom, prenom, email);
}

// Slides the cards' column through the tops that glissementCartes gives for its present position.
// hautFrameCarte_ keeps the last one, from which the next click starts.
void FormProspect::PlusDeCartes_Click()
{
    const QList<int> etapes = glissementCartes(hautFrameCarte_);
    const int H = hauteurTwips();
    for (int haut : etapes) {
        hautFrameCarte_ = haut;
        // Above its resting top of 3800 the column gets the window's full height, otherwise what
        // is left below it. With H at 9000, a top of 3800 gives 5200 and a top of 2000 gives 9000.
        placer(frameCarte_, 5535, haut, 4260, haut < 3800 ? H : H - haut);
        frameCarte_->raise();
        attendre(10);
    }
    // The y is counted from the column's top, which puts the arrow 500 twips above the window's
    // bottom: H 9000 and top 3800 give 4700.
    placer(controles_[QStringLiteral("PlusDeCartes")], kGaucheFlecheCartes, H - hautFrameCarte_ - 500, 300, 300);
}

void FormProspect::ouvrirContact(qint32 numContact)
{
    // The contact window reads the company, then the contact (none: a new contact).
    state().setField(QStringLiteral("FormContact.NumSoc"), state().fieldText(FPC::Num));
    // Zero or a negative number empties the field, which asks for a new contact; the chosen
    // NumContact is then left as it was.
    state().setField(fields::FormContact::Num, numContact > 0 ? QString::number(numContact) : QString());
    if (numContact > 0)
        state().setField(FPC::NumContact, QString::number(numContact));
    ouvrirFenetre(fenetre::Contact);
}

// Runs the strip's button at height y, in twips, for the card in NumCarte, which the hover or a
// press on a card has written.
void FormProspect::Boutons_MouseDown(int y)
{
    const int carte = state().fieldText(FPC::NumCarte).toInt();
    QLabel* nom = noms_.value(carte);
    QLabel* detail = details_.value(carte);
    if (!nom || !detail)
        return;
    // Hovering writes NumCarte but not NumContact, so the strip's contact is made the chosen one
    // here; the SMS and letter buttons read it back.
    state().setField(FPC::NumContact, nom->toolTip());
    const QString texte = detail->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    FenetresSocietes& f = fenetresSocietes();
    // The numbers 1 to 5 follow the captions drawn by etapeBandeauCarte from top to bottom; any
    // other value does nothing.
    switch (boutonSousY(y)) {
    case 1:
        ouvrirContact(nom->toolTip().toInt());
        break;
    case 2: {
        if (!texte.contains(QLatin1Char('@'))) {
            AfficherMessage(QStringLiteral("Ce contact ne possède pas d'adresse E-mail"), 0);
            break;
        }
        // Without an address of the user's own no message window opens, even after a Yes: that
        // answer leads to the settings, and the button must be pressed again.
        if (readSetting(keys::MonEmail).isEmpty()) {
            if (AfficherMessage(QStringLiteral("Vous n'avez pas renseigné votre e-mail pour pouvoir émettre et recevoir des "
                                               "Messages. Souhaitez-vos le faire maintenant ?"),
                                4)
                == ReponseOui)
                appelerFenetre(f.AfficherParam, 1);
            break;
        }
        FenetresSocietes::Message m;
        m.Destinataire = nom->text() + QStringLiteral("<") + emailDuDetail(texte) + QStringLiteral(">");
        m.Nom = nom->text();
        m.NumSoc = state().fieldText(FPC::Num).toInt();
        appelerFenetre(f.FormEnvoiMail2, m);
        break;
    }
    case 3:
        appelerFenetre(f.FormAppelTel, nom->text(), texte, 0);
        break;
    case 4:
        state().setField(fields::FormEnvoiSMS::NumContact, state().fieldText(FPC::NumContact));
        ouvrirFenetre(fenetre::EnvoiSMS);
        break;
    case 5:
        appelerFenetre(f.GenerateNewEmptyDoc, state().fieldText(FPC::Num).toInt(),
                       state().fieldText(FPC::NumContact).toInt(), 0, QString(), 0,
                       QStringLiteral("Courrier ") + state().fieldText(FPC::RaisonSociale));
        break;
    default:
        break;
    }
}

// Prepares the one shared contact menu for this card, then shows it. States and handler are set
// anew at each opening, since the previous one may have served another contact.
void FormProspect::menuCarte(int index, bool depuisNom, const QPoint& global)
{
    QLabel* detail = details_.value(index);
    QLabel* nom = noms_.value(index);
    if (!detail || !nom)
        return;
    const QString texte = detail->text().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    CarteMenuContact c;
    c.detail = texte;
    c.telephoneSociete = state().fieldText(FPC::Telephone);
    c.cp = state().fieldText(FPC::CP);
    c.ville = state().fieldText(FPC::Ville);
    c.categorie = state().fieldText(FPC::Categorie);
    c.premierCollectif = state().field(fields::Principale::MenuEvenementCollectif).toStringList().value(0,
                                                                                                          QStringLiteral("Evt"));
    c.droitSuppression = ADroit(1);
    c.compteGoogle = readSetting(keys::GoogleAccount);
    const EtatsMenuContact e = etatsMenuContact(c, depuisNom);
    FenetresSocietes& f = fenetresSocietes();
    // The result is used unchecked, so each name asked for below must belong to an action that
    // exists in menuContact_.
    const auto action = [this](const char* n) { return menuContact_->findChild<QAction*>(QString::fromLatin1(n)); };
    // An entry needs both a contact that allows it and a window function that has been installed.
    action("MenuContactEmail")->setEnabled(e.email && f.FormEnvoiMail2);
    action("MenuContactCourrier2")->setEnabled(e.courrier && f.GenerateNewEmptyDoc);
    // The collective events loaded for the user ("Evt" while there are none).
    QMenu* collectifs = menuContact_->findChild<QMenu*>(QStringLiteral("MenuEvenementCollectif"));
    // Drops the entries of the previous opening, which would otherwise pile up.
    collectifs->clear();
    const QStringList libelles = state().field(fields::Principale::MenuEvenementCollectif).toStringList();
    const QStringList numeros =
        state().fieldText(fields::Principale::Collectifs).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // Labels and numbers are matched by position. A label without a number gets 0: three labels
    // with "12 15" carry 12, 15 and 0.
    for (int i = 0; i < libelles.size(); ++i) {
        QAction* a = collectifs->addAction(libelles[i]);
        a->setObjectName(QStringLiteral("MenuEvenementCollectif%1").arg(i));
        a->setData(numeros.value(i).toLongLong());
    }
    action("MenuRTEC")->setEnabled(e.collectif);
    action("MenuAppelerContact")->setEnabled(e.telephone && f.FormAppelTel);
    action("MenuContactTexto")->setEnabled(e.sms && fenetreEnregistree(fenetre::EnvoiSMS));
    if (!depuisNom) {
        action("MenuSupprimerContact")->setEnabled(e.supprimer);
        action("MenuEnvoiGoogleContacts")->setEnabled(e.google);
    }
    action("MenuContactRappacher")->setEnabled(true);
    menuContact_->setDefaultAction(action("MenuOuvrirContact"));

    // Copied now and captured by value, so the chosen action keeps to the pressed card even if the
    // labels change while the menu is open.
    const qint32 numContact = nom->toolTip().toInt();
    const QString nomCarte = nom->text();
    // Removes the handler of the previous opening. Otherwise one choice would run once per past
    // opening, with the earlier contacts. It cuts every connection to this menu's triggered
    // signal, so none made elsewhere survives.
    disconnect(menuContact_, &QMenu::triggered, nullptr, nullptr);
    connect(menuContact_, &QMenu::triggered, this, [this, numContact, nomCarte, texte](QAction* a) {
        FenetresSocietes& fs = fenetresSocietes();
        const QString n = a->objectName();
        if (n == QLatin1String("MenuOuvrirContact")) {
            ouvrirContact(numContact);
        } else if (n == QLatin1String("MenuAppelerContact")) {
            appelerFenetre(fs.FormAppelTel, nomCarte, texte, 0);
        } else if (n == QLatin1String("MenuContactEmail")) {
            FenetresSocietes::Message m;
            m.Destinataire = nomCarte + QStringLiteral("<") + emailDuDetail(texte).toLower() + QStringLiteral(">");
            m.Nom = nomCarte;
            m.NumSoc = state().fieldText(FPC::Num).toInt();
            appelerFenetre(fs.FormEnvoiMail2, m);
        } else if (n == QLatin1String("MenuContactTexto")) {
            state().setField(fields::FormEnvoiSMS::NumContact, QString::number(numContact));
            ouvrirFenetre(fenetre::EnvoiSMS);
        } else if (n == QLatin1String("MenuContactCourrier2")) {
            appelerFenetre(fs.GenerateNewEmptyDoc, state().fieldText(FPC::Num).toInt(), numContact, 0, QString(), 0,
                           QStringLiteral("Courrier ") + state().fieldText(FPC::RaisonSociale));
        } else if (n.startsWith(QLatin1String("MenuEvenementCollectif"))) {
            // The pressed card's contact registered to the chosen event.
            saisie_soc::Inscription ins;
            ins.numSoc = state().fieldText(FPC::Num).toInt();
            ins.nomCarte = nomCarte;
            ins.raisonSociale = state().fieldText(FPC::RaisonSociale);
            saisie_soc::InscrireCollectif(0, a->data().toLongLong(), ins);
        } else if (n == QLatin1String("MenuContactRappacher")) {
            rattacherContactCarte(numContact);
        } else if (n == QLatin1String("MenuSupprimerContact")) {
            supprimerContactCarte(numContact);
        }
    });
    // exec returns once the menu closes; the handler above has then already run for the chosen
    // entry.
    if (menusModaux_)
        menuContact_->exec(global);
}

// Moves a contact to the company whose name the user types. rattacherContact judges the entry; the
// outcomes other than Fait return without refreshing the card.
void FormProspect::rattacherContactCarte(qint32 numContact)
{
    const QString saisie = DemanderSaisie(
        QStringLiteral("Veuillez saisir la raison sociale de la société à laquelle vous souhaitez rattacher ce contact"));
    Database db = OuvrirBase();
    QString erreur;
    switch (rattacherContact(db, numContact, saisie, nullptr, &erreur)) {
    case Rattachement::Abandon:
        return;
    case Rattachement::SocieteInconnue:
        AfficherMessage(QStringLiteral("Cette societe n'existe pas. "), 0);
        return;
    case Rattachement::Erreur:
        AfficherMessage(QStringLiteral("Le contact n'a pas pu être rattaché : ") + erreur, 0);
        return;
    case Rattachement::Fait:
        break;
    }
    // Shows the current company again, the one the contact was moved from, so that its cards are
    // rebuilt.
    callCompanyScreen(companyScreen().AfficherItem, state().fieldText(FPC::Num).toInt());
}

void FormProspect::supprimerContactCarte(qint32 numContact)
{
    if (AfficherMessage(QStringLiteral("Confirmez-vous la suppression de ce contact ?"), 4) != ReponseOui)
        return;
    Database db = OuvrirBase();
    QString erreur;
    const qint32 numSoc = state().fieldText(FPC::Num).toInt();
    if (!supprimerContact(db, numContact, numSoc, &erreur))
        AfficherMessage(QStringLiteral("Le contact n'a pas été supprimé : ") + erreur, 0);
    // Done after a failure too, so the card shows what the database really holds.
    callCompanyScreen(companyScreen().AfficherItem, numSoc);
}

// Finishes a click on a card: the right button opens the menu, any other button the contact
// window. A release on the name skips the save of pending edits.
void FormProspect::relacherCarte(int index, Qt::MouseButton bouton, bool depuisNom, const QPoint& global)
{
    if (!depuisNom && state().fieldOn(FPC::FicheModifiee)) {
        // The save shows the company again; the pressed card's contact stays chosen.
        const QString contact = state().fieldText(FPC::NumContact);
        Valider_Click();
        state().setField(FPC::NumContact, contact);
    }
    if (bouton == Qt::RightButton)
        menuCarte(index, depuisNom, global);
    else if (QLabel* nom = noms_.value(index))
        ouvrirContact(nom->toolTip().toInt());
}

// Sorts the mouse events of the strip, the contact list, the trees, the arrow and the cards. True
// consumes the event; moves get false, so the widgets still receive them.
bool FormProspect::eventFilterCartes(QObject* o, QEvent* e)
{
    const QEvent::Type t = e->type();
    if (t != QEvent::MouseButtonPress && t != QEvent::MouseButtonRelease && t != QEvent::MouseMove)
        return false;
    auto* m = static_cast<QMouseEvent*>(e);
    if (o == boutons_) {
        // The event gives pixels, whereas the button and frame functions work in twips.
        const int y = int(pixelsToTwips(int(m->position().y())));
        if (t == QEvent::MouseMove)
            placer(cadre_, 0, cadreSousY(y), 510, 300);
        else if (t == QEvent::MouseButtonPress)
            Boutons_MouseDown(y);
        return t != QEvent::MouseMove;
    }
    if (o == listeContacts_->viewport()) {
        if (t == QEvent::MouseMove) {
            QListWidgetItem* it = listeContacts_->itemAt(m->position().toPoint());
            // Empty space below the last row counts as no contact.
            SurlignerSuiviContact(it ? listeContacts_->row(it) : kAucuneCarte);
        }
        return false;
    }
    QTreeWidget* suivi = pages_.value(QStringLiteral("CadreSuivi"))
                             ? pages_.value(QStringLiteral("CadreSuivi"))->findChild<QTreeWidget*>(QStringLiteral("ListeSuivi"))
                             : nullptr;
    // Item views receive their mouse events on the viewport, hence the comparison with it. Moving
    // onto either tree means the pointer has left the cards, so the strip folds.
    if (o == panneau_->arbre()->viewport() || (suivi && o == suivi->viewport())) {
        if (t == QEvent::MouseMove)
            MasquerBoutonsCarte();
        return false;
    }
    if (o->objectName() == QLatin1String("PlusDeCartes")) {
        if (t == QEvent::MouseButtonRelease)
            PlusDeCartes_Click();
        return t != QEvent::MouseMove;
    }
    const int index = indexCarte(o);
    // The card's picture is known to indexCarte but takes no part here: its events go through
    // unhandled.
    if (index < 0 || o == images_.value(index))
        return false;
    const bool depuisNom = o == noms_.value(index);
    if (t == QEvent::MouseButtonPress) {
        presserCarte(index);
        return true;
    }
    if (t == QEvent::MouseMove) {
        MettreEnAvantCarte(index);
        // Over the detail the strip's frame is parked again, as the pointer is no longer on a
        // button.
        if (!depuisNom)
            placer(cadre_, 0, -400, 510, 300);
        SurlignerSuiviContact(index);
        return false;
    }
    relacherCarte(index, m->button(), depuisNom, m->globalPosition().toPoint());
    return true;
}

}
