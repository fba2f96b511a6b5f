/*
 * Clicks the entries of a window or a menu one by one and checks that each does something a person
 * can see, or is listed as doing nothing. Before each click the window is set up again and a
 * snapshot taken; a later snapshot is compared with it, the differences become short phrases, and
 * these are held against the test's lists of exceptions and of database writes. A timer runs
 * meanwhile, closing modal windows and new pop-ups and noting their names as effects. SetUp must
 * come first, since it diverts links, mail and outside programs into lists the snapshots read.
 */
#include "Balayage.h"
#include "WindowInput.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLockFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTreeView>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <algorithm>
#include <iostream>

#include "platform/InstanceRegistry.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/ProgramState.h"
#include "shared/ui/BoutonOrv.h"
#include "shared/ui/KeyedTree.h"
#include "shell/ui/Principale.h"

namespace orv::test {

// Notes the address instead of opening it; without a list to write to, the address is dropped.
void OuvreurAdresses::ouvrir(const QUrl& adresse)
{
    if (recues)
        *recues << adresse.toString();
}

namespace {

// The same list serves to set and to unset the handlers. A link whose scheme is missing here is
// not diverted and leaves no trace in adresses.
const char* const kSchemas[] = {"http", "https", "mailto", "tel", "callto", "skype", "file", "sip"};

// Takes out each "&", doubled ones too, so the names written in the tests' lists carry none.
QString sansEsperluette(QString t)
{
    return t.remove(QLatin1Char('&')).trimmed();
}

// A button without text, one that shows only an icon, is known by its tooltip, as is a widget of
// another kind. A label's text comes back raw, tags included; nomDe strips them.
QString texteDe(const QWidget* w)
{
    if (const auto* b = qobject_cast<const BoutonOrv*>(w))
        return b->libelle();
    if (const auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text().isEmpty() ? b->toolTip() : b->text();
    return w->toolTip();
}

// Pop-ups, tooltips, the drop-down panel and the cover that hides the screens while one
// changes: windows that go away by themselves after any click, whose coming and going is no
// effect of the entry.
bool fenetreEphemere(const QWidget* w)
{
    // windowType leaves out the hint flags, so the comparison holds whatever hints the window
    // carries.
    const Qt::WindowType t = w->windowType();
    return t == Qt::Popup || t == Qt::ToolTip || t == Qt::SplashScreen || w->objectName() == QLatin1String("FormVide")
        || w->objectName() == QLatin1String("FormPopMenu");
}

// Parts of a bigger control (the arrows of a spin box, the buttons of a calendar, the clear
// button of a box, the inside of a list) or of an image button: not entries of their own.
bool interne(const QWidget* w, const QWidget* dans)
{
    // The walk starts at the parent, so a combo box is an entry while what lies inside it is not.
    // It stops before `dans`, whose own kind therefore does not count.
    for (const QWidget* p = w->parentWidget(); p && p != dans; p = p->parentWidget()) {
        if (qobject_cast<const BoutonOrv*>(p) || qobject_cast<const QAbstractSpinBox*>(p) || qobject_cast<const QComboBox*>(p)
            || qobject_cast<const QCalendarWidget*>(p) || qobject_cast<const QTabBar*>(p) || qobject_cast<const QLineEdit*>(p)
            || qobject_cast<const QScrollBar*>(p))
            return true;
        // A QScrollArea merely holds ordinary widgets, which remain entries; other scroll areas,
        // such as lists and texts, own what is inside them.
        if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
            return true;
    }
    return false;
}

bool mainEnForme(const QWidget* w)
{
    // cursor() falls back on the parent's cursor, so without this check each child of a widget
    // with a hand cursor would pass for clickable.
    if (!w->testAttribute(Qt::WA_SetCursor))
        return false;
    const Qt::CursorShape s = w->cursor().shape();
    return s == Qt::PointingHandCursor || s == Qt::BitmapCursor;
}

// The title is added only when it differs from the name. The result serves both in the messages
// and as the key of a window's content in a snapshot.
QString nomFenetre(const QWidget* w)
{
    if (!w)
        return QStringLiteral("(aucune)");
    QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    if (!w->windowTitle().isEmpty() && w->windowTitle() != n)
        n += QStringLiteral(" « %1 »").arg(w->windowTitle());
    return n;
}

// Feeds the displayed texts into the digest, going down into child rows. The count is shared by
// the whole descent and tested before each row: with five columns, reading stops after 4,000 rows,
// and a change beyond that is not noticed.
void ajouterModele(QCryptographicHash& h, const QAbstractItemModel* m, const QModelIndex& parent, int& cellules)
{
    const int lignes = m->rowCount(parent);
    const int colonnes = m->columnCount(parent);
    for (int r = 0; r < lignes && cellules < 20000; ++r) {
        for (int c = 0; c < colonnes; ++c, ++cellules)
            h.addData(m->index(r, c, parent).data(Qt::DisplayRole).toString().toUtf8());
        const QModelIndex i = m->index(r, 0, parent);
        if (m->hasChildren(i))
            ajouterModele(h, m, i, cellules);
    }
}

// The screens of the main window's work area that another screen above covers whole: they
// stay shown under it, and nothing in them is seen.
QSet<QWidget*> ecransCouverts()
{
    QSet<QWidget*> couverts;
    Principale* p = principale();
    if (!p)
        return couverts;
    QList<QWidget*> ecrans;
    for (QObject* o : p->zone()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible())
            ecrans << w;
    // children() follows the stacking order, so a screen with a higher index lies above. Only a
    // single screen that contains the whole rectangle counts as a cover; two that hide it together
    // do not.
    for (int i = 0; i < ecrans.size(); ++i)
        for (int j = i + 1; j < ecrans.size(); ++j)
            if (ecrans[j]->geometry().contains(ecrans[i]->geometry()))
                couverts << ecrans[i];
    return couverts;
}

bool sousUnEcranCouvert(const QWidget* w, const QSet<QWidget*>& couverts)
{
    // The walk begins with the widget itself, so a covered screen counts as being under cover too.
    for (; w; w = w->parentWidget())
        if (couverts.contains(const_cast<QWidget*>(w)))
            return true;
    return false;
}

// What a window shows: its visible widgets, where they stand, their texts and states, one
// digest a widget.
QMap<QString, QByteArray> contenuDe(QWidget* fenetre, const QSet<QWidget*>& couverts)
{
    QMap<QString, QByteArray> contenu;
    for (QWidget* w : fenetre->findChildren<QWidget*>()) {
        // Windows it owns (menus, cards) are windows of their own; the underline of the icons
        // follows the screen in front, which counts for itself.
        if (!w->isVisible() || w->window() != fenetre || w->testAttribute(Qt::WA_TransparentForMouseEvents)
            || w->objectName() == QLatin1String("Souligne") || sousUnEcranCouvert(w, couverts))
            continue;
        QCryptographicHash h(QCryptographicHash::Sha1);
        const auto ajouter = [&](const QString& t) { h.addData(t.toUtf8()); };
        // The position is taken relative to the window, so moving the window does not count as a
        // change of its content.
        const QRect g(w->mapTo(fenetre, QPoint(0, 0)), w->size());
        ajouter(QStringLiteral("%1,%2,%3,%4|%5|").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height()).arg(w->isEnabled()));
        if (const auto* l = qobject_cast<QLabel*>(w))
            ajouter(l->text());
        else if (const auto* b = qobject_cast<QAbstractButton*>(w))
            ajouter(b->text() + QString::number(b->isChecked()));
        else if (const auto* e = qobject_cast<QLineEdit*>(w))
            ajouter(e->text());
        else if (const auto* c = qobject_cast<QComboBox*>(w))
            ajouter(c->currentText() + QString::number(c->count()));
        // The words a command highlights count as much as the words themselves.
        if (const auto* t = qobject_cast<QTextEdit*>(w))
            ajouter(t->toHtml());
        else if (const auto* t = qobject_cast<QPlainTextEdit*>(w))
            ajouter(t->toPlainText());
        else if (const auto* v = qobject_cast<QAbstractItemView*>(w); v && v->model()) {
            int cellules = 0;
            ajouterModele(h, v->model(), v->rootIndex(), cellules);
            // The current row is added because moving the selection changes no text in the model,
            // yet shows on screen.
            ajouter(QString::number(v->currentIndex().row()));
            // Groups folded or unfolded.
            if (const auto* t = qobject_cast<const QTreeView*>(v)) {
                QString plis;
                // Goes through std::function because the lambda calls itself. Only rows with
                // children leave a sign: an open group followed by a closed one gives "+-", and
                // the groups inside an open one follow its "+".
                const std::function<void(const QModelIndex&)> parcourir = [&](const QModelIndex& parent) {
                    for (int r = 0; r < v->model()->rowCount(parent) && plis.size() < 20000; ++r) {
                        const QModelIndex i = v->model()->index(r, 0, parent);
                        if (v->model()->hasChildren(i)) {
                            plis += t->isExpanded(i) ? u'+' : u'-';
                            parcourir(i);
                        }
                    }
                };
                parcourir(v->rootIndex());
                ajouter(plis);
            }
        }
        QString nom = w->objectName();
        if (nom.isEmpty()) {
            // An unnamed widget by its kind and the first named widget that holds it.
            nom = QString::fromLatin1(w->metaObject()->className());
            // Stops at the nearest named ancestor; when none is found below the window, the class
            // name stands alone.
            for (const QWidget* p = w->parentWidget(); p && p != fenetre; p = p->parentWidget())
                if (!p->objectName().isEmpty()) {
                    nom += QStringLiteral(" de ") + p->objectName();
                    break;
                }
        }
        // The address keeps widgets of the same name apart. It also means that a widget destroyed
        // and built again counts as one gone and one new; effets cuts the key at "@" before
        // showing it.
        contenu.insert(QStringLiteral("%1@%2").arg(nom).arg(quintptr(w), 0, 16), h.result());
    }
    return contenu;
}

}

void Balayage::SetUp()
{
    Parcours::SetUp();
    // An assertion that fails in the base SetUp only leaves that function, so the outcome has to
    // be checked before going on.
    if (IsSkipped() || HasFatalFailure())
        return;
    // Deletions ask, and stop there: the base keeps what the next entries act on.
    reponseParDefaut = reponse::Non;

    // The program folder: the help viewer and the remote-access program are small stand-ins
    // that say they were started.
    const QString programmes = freshFolder(QStringLiteral("programme"));
    fichierProgrammes = QDir(programmes).filePath(QStringLiteral("lances.txt"));
    for (const char* nom : {"aidelc", "accesdistant"}) {
        QFile f(QDir(programmes).filePath(QString::fromLatin1(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script appends its name and arguments as one line. Because the file only gets
        // longer, effets can tell what was started by reading the part past the old size.
        f.write(QStringLiteral("#!/bin/sh\necho \"%1 $*\" >> '%2'\n").arg(QString::fromLatin1(nom), fichierProgrammes).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    platform::setProgramFolder(programmes);
    // Written to the user settings, outside the program folder; TearDown removes the whole
    // "Installation" group again.
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"))
        .setValue(QStringLiteral("Installation/AccesDistant"), QDir(programmes).filePath(QStringLiteral("accesdistant")));
    // Mail handed to the desktop's mail program.
    {
        QFile f(QDir(sandboxRoot()).filePath(QStringLiteral("bin/xdg-email")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Writes to the same file as the two programs above, so a mail shows up as a program
        // started, with its arguments.
        f.write(QStringLiteral("#!/bin/sh\necho \"xdg-email $*\" >> '%1'\n").arg(fichierProgrammes).toUtf8());
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Other copies of the program run beside this one: the CV import opens its assistant here
    // instead of starting a copy of the test program.
    for (int i = 0; i < 3; ++i) {
        // The locks are held through copies_ for the whole test; a lock let go here would no
        // longer count as a running copy. tryLock(0) does not wait, so a lock that is already
        // taken fails the setup at once.
        auto l = std::make_shared<QLockFile>(platform::InstanceRegistry::folder() + QStringLiteral("/balayage%1.lock").arg(i));
        ASSERT_TRUE(l->tryLock(0));
        copies_ << l;
    }
    ouvreur_.recues = &adresses;
    // The handler is called by the name "ouvrir", so renaming that slot compiles and then loses
    // the addresses silently.
    for (const char* s : kSchemas)
        QDesktopServices::setUrlHandler(QString::fromLatin1(s), &ouvreur_, "ouvrir");
    // The timer also fires inside the event loop of a modal window or a menu. This is what lets it
    // close a window while the click that opened it has not yet returned.
    surveillant_.setInterval(25);
    QObject::connect(&surveillant_, &QTimer::timeout, [this] { surveiller(); });
    surveillant_.start();
}

void Balayage::TearDown()
{
    // Stopped first, so that the watcher does not step in while the base class closes the program.
    surveillant_.stop();
    Parcours::TearDown();
    // Handlers are global to the process and would outlast this fixture and its ouvreur_. They go
    // after the base TearDown, so an address opened during closing is still caught.
    for (const char* s : kSchemas)
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(s));
    // Destroying the lock objects releases the locks.
    copies_.clear();
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle")).remove(QStringLiteral("Installation"));
    platform::setProgramFolder(QString());
}

void Balayage::surveiller()
{
    // A modal window blocks the entry that opened it: it is its effect, and it goes.
    if (QWidget* m = QApplication::activeModalWidget(); m && m->isVisible()) {
        // The name is noted before closing, while the window is still there. One that refuses to
        // go is met again at the next tick and noted once more.
        dialogues << nomFenetre(m);
        if (auto* d = qobject_cast<QDialog*>(m))
            d->reject();
        else
            m->close();
    }
    // Pop-ups are closed only while an effect is awaited, and only those not open before the
    // click: otherwise the menu being swept would be shut under the pointer.
    if (attenteEffet_)
        if (QWidget* p = QApplication::activePopupWidget(); p && p->isVisible() && !popupsAvant_.contains(p)) {
            menus << nomFenetre(p);
            p->close();
        }
}

void Balayage::remplirBase()
{
    // The program is started first because the rows below need its user name and its open base.
    demarrer();
    if (HasFatalFailure())
        return;
    const QString moi = state().Utilisateur;
    const QDateTime maintenant = Clock::now();
    const QDate aujourdhui = maintenant.date();
    Database db = base();
    // Returns the highest Num as the number of the row just added, which holds as long as numbers
    // increase and nothing else inserts in between. A failed insert is reported and the filling
    // goes on.
    const auto inserer = [&](const QString& sql, const QVariantList& valeurs, const char* table) {
        EXPECT_TRUE(db.execute(sql, valeurs)) << sql.toStdString() << " " << db.lastError().description.toStdString();
        return db.scalar(QStringLiteral("select max(Num) from ") + QString::fromLatin1(table)).toInt();
    };
    const auto societe = [&](const char* nom, const char* categorie, const char* cp, const char* ville, const char* domaine) {
        return inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie, Adresse1, CP, Ville, Pays, Telephone, "
                                      "Fax, Email, SiteWeb, DateCreation) values (?, ?, '12 rue des Forges', ?, ?, 'France', "
                                      "'04 78 00 00 01', '04 78 00 00 09', ?, ?, ?)"),
                       {QString::fromUtf8(nom), QString::fromUtf8(categorie), QString::fromUtf8(cp), QString::fromUtf8(ville),
                        QStringLiteral("contact@%1").arg(QString::fromUtf8(domaine)),
                        QStringLiteral("www.%1").arg(QString::fromUtf8(domaine)), maintenant.addDays(-30)},
                       "Societes");
    };
    fixture.societe = societe("ATELIERS MARTIN", "CLIENTS", "69003", "Lyon", "ateliers-martin.fr");
    fixture.societe2 = societe("BETA CONSEIL", "PROSPECTS", "75011", "Paris", "beta-conseil.fr");
    societe("GAMMA INDUSTRIE", "CLIENTS", "38000", "Grenoble", "gamma-industrie.fr");
    const auto contact = [&](qint32 soc, const char* prenom, const char* nom, const char* fonction, const char* email) {
        return inserer(QStringLiteral("insert into Contacts (NumSoc, Titre, Prenom, Nom, Fonction, Telephone, Mobile, Email) "
                                      "values (?, 'Madame', ?, ?, ?, '04 78 00 00 02', '06 12 34 56 78', ?)"),
                       {soc, QString::fromUtf8(prenom), QString::fromUtf8(nom), QString::fromUtf8(fonction),
                        QString::fromUtf8(email)},
                       "Contacts");
    };
    fixture.contact = contact(fixture.societe, "Jeanne", "MARTIN", "Présidente", "jeanne.martin@ateliers-martin.fr");
    fixture.contact2 = contact(fixture.societe, "Paul", "RIVIERE", "Comptable", "paul.riviere@ateliers-martin.fr");
    contact(fixture.societe2, "Lucie", "BERNARD", "Directrice", "lucie.bernard@beta-conseil.fr");

    // Candidates received today, three days ago and six weeks ago.
    const struct {
        const char* nom;
        const char* prenom;
        const char* fonction;
        int jours;
    } cvs[] = {{"DURAND", "Jean", "Comptable", 0},   {"PETIT", "Anne", "Vendeuse", 0},
               {"MOREAU", "Luc", "Comptable", 3},    {"LEROY", "Emma", "Assistante", 3},
               {"GARNIER", "Hugo", "Soudeur", 40},   {"FAURE", "Léa", "Contrôleuse de gestion", 40}};
    QList<qint32> nums;
    for (const auto& c : cvs) {
        // The nine parts of the CV's normal form, then its words: a diploma, languages and the
        // words of its two sectors show in it.
        const QString contenu = QString::fromUtf8(c.fonction) + QStringLiteral("|Sage|Lyon|Master CCA|Anglais|Obj|Div||")
                                + QString::fromUtf8(c.prenom) + QLatin1Char(' ') + QString::fromUtf8(c.nom)
                                + QStringLiteral("\r\n") + QString::fromUtf8(c.fonction)
                                + QStringLiteral(" confirmé\r\nMaster CCA\r\nSaisie, bilans et trésorerie ; vente au comptoir"
                                                 "\r\nAnglais courant");
        // A candidate has a company row and a contact row of its own, as the intake makes them.
        const QString nom = QString::fromUtf8(c.nom), prenom = QString::fromUtf8(c.prenom);
        const QString email = QStringLiteral("%1.%2@exemple.fr").arg(prenom.toLower(), nom.toLower());
        const qint32 soc = inserer(QStringLiteral("insert into Societes (RaisonSociale, Categorie, DateCreation, Adresse1, CP, "
                                                  "Ville, Telephone, Email) values (?, 'CANDIDATS', ?, '3 place Bellecour', "
                                                  "'69002', 'Lyon', '04 72 00 00 03', ?)"),
                                   {nom + QLatin1Char(' ') + prenom, maintenant.addDays(-c.jours), email}, "Societes");
        const qint32 numContact = inserer(QStringLiteral("insert into Contacts (NumSoc, Nom, Prenom, Fonction, Telephone, "
                                                         "Mobile, Email) values (?, ?, ?, ?, '04 72 00 00 03', "
                                                         "'06 98 76 54 32', ?)"),
                                          {soc, nom, prenom, QString::fromUtf8(c.fonction), email}, "Contacts");
        // The candidate's company and contact come before the CV because the CV stores both their
        // numbers.
        nums << inserer(QStringLiteral("insert into CV (Nom, Prenom, Fonction, StatutCV, Utilisateur, ContenuCV, CP, "
                                       "DateIntegration, DateModification, DateNaissance, NumSoc, NumContact, OrigineCV, "
                                       "Secteur1, Secteur2, Pourcent1, Pourcent2, NiveauBac) values (?, ?, ?, 'A traiter', ?, ?, "
                                       "'69002', ?, ?, ?, ?, ?, 'Saisie manuelle', 'GESTION ENTREPRISE', 'VENTE ET COMMERCE', "
                                       "60, 20, 5)"),
                        {nom, prenom, QString::fromUtf8(c.fonction), moi, contenu, maintenant.addDays(-c.jours),
                         maintenant.addDays(-c.jours), QDateTime(QDate(1990, 5, 12), QTime(0, 0)), soc, numContact},
                        "CV");
    }
    // nums follows the order of cvs: index 0 is the candidate received today, index 2 one received
    // three days ago, both with the function "Comptable".
    fixture.cv = nums.value(0);
    fixture.cv2 = nums.value(2);

    fixture.ao = inserer(QStringLiteral("insert into AO (NumSoc, NumContact, ReferenceAO, Fonction, Competences, EtatAO, Lieu, "
                                        "TypeContrat, Utilisateur, DateCreation, DateDebut, Duree) "
                                        "values (?, ?, 'REF-42', 'Comptable', 'Sage', 'Ouvert', 'Lyon', 'CDI', ?, ?, ?, 6)"),
                         {fixture.societe, fixture.contact, moi, maintenant.addDays(-3), maintenant.addDays(20)}, "AO");
    inserer(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien, Utilisateur) values (?, ?, 'Sélection', ?, ?)"),
            {fixture.cv, fixture.ao, maintenant.addDays(-1), moi}, "CVAO");

    // Today's meeting, later on; a call logged an hour ago (another company than the one that
    // wrote, so that their two lists differ); a note of yesterday; an action in three days; an
    // undated task.
    const auto evenement = [&](qint32 soc, const QDateTime& quand, const QDateTime& cree, const QString& detail) {
        return inserer(QStringLiteral("insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, Detail) "
                                      "values (?, ?, ?, ?, ?)"),
                       {soc, quand, cree, moi, detail}, "Evenements");
    };
    // A fixed hour keeps the meeting on today's date; an offset from now could carry it into
    // tomorrow when the test runs late.
    const QDateTime plusTard(aujourdhui, QTime(23, 0));
    fixture.evenement = evenement(fixture.societe, plusTard, maintenant.addDays(-2),
                                  QStringLiteral("Rendez-vous avec Jeanne MARTIN\r\n(Rendez-vous)"));
    evenement(fixture.societe2, maintenant.addSecs(-3600), maintenant.addSecs(-3600),
              QStringLiteral("Appel telephonique de Lucie BERNARD"));
    evenement(fixture.societe, maintenant.addDays(-1), maintenant.addDays(-1), QStringLiteral("Devis envoyé"));
    evenement(fixture.societe2, QDateTime(aujourdhui.addDays(3), QTime(10, 0)), maintenant.addDays(-1),
              QStringLiteral("Relancer Lucie BERNARD"));
    // Two years of notes: more than the follow-up shows at first.
    for (int i = 1; i <= 24; ++i)
        evenement(fixture.societe, maintenant.addDays(-30 * i), maintenant.addDays(-30 * i),
                  QStringLiteral("Note de suivi %1").arg(i));
    fixture.tache = evenement(fixture.societe, QDateTime(QDate(2030, 1, 1), QTime(0, 0)), maintenant.addDays(-1),
                              QStringLiteral("Préparer la proposition commerciale"));

    inserer(QStringLiteral("insert into Messages (NumSoc, DateHeure, nomExpediteur, EmailExpediteur, NomDestinataire, "
                           "emaildestinataire, Sujet, Contenu, Origine, Type, Utilisateur) values (?, ?, 'Jeanne MARTIN', "
                           "'jeanne.martin@ateliers-martin.fr', ?, 'moi@exemple.fr', 'Devis', 'Bonjour, voici le devis.', "
                           "'POP3', 'Reçu', ?)"),
            {fixture.societe, maintenant.addSecs(-7200), moi, moi}, "Messages");
    // The words of the two sectors, for the card's sector bars.
    for (const auto& [secteur, mots] : {std::pair{"GESTION ENTREPRISE", "BILANS;TRESORERIE"}, std::pair{"VENTE ET COMMERCE", "VENTE;COMPTOIR"}})
        EXPECT_TRUE(db.execute(QStringLiteral("insert into Referentiel (Activite, Famille, Terme, synonymes, Champ, Actif) "
                                              "values ('INFORMATIONS COMMUNES', 'Secteur', ?, ?, 'Secteur1', 1)"),
                               {QString::fromUtf8(secteur), QString::fromUtf8(mots)}));
    EXPECT_TRUE(db.execute(QStringLiteral("insert into Liens (TitreLien, Lien) values ('Annuaire', "
                                          "'https://annuaire.exemple/recherche?q=#raisonsociale#')")));
    // The rows were written straight into the base, past the running program, so it is started
    // again to work from them.
    redemarrer();
}

// Gives the name under which the tests' lists must write an entry: the object name, or the class
// with its text in brackets. A label showing a link "Voir" and having no object name becomes
// "QLabel[Voir]".
QString Balayage::nomDe(QWidget* w)
{
    if (!w)
        return QStringLiteral("(rien)");
    if (!w->objectName().isEmpty())
        return w->objectName();
    QString t = sansEsperluette(texteDe(w));
    if (Qt::mightBeRichText(t))
        t = QTextDocumentFragment::fromHtml(t).toPlainText();
    // Line breaks and runs of spaces become single spaces before the text is cut at 40 characters,
    // so a long label is listed by its beginning.
    return QStringLiteral("%1[%2]").arg(QString::fromLatin1(w->metaObject()->className()), t.simplified().left(40));
}

QList<Cible> Balayage::ciblesDe(QWidget* dans)
{
    QList<Cible> r;
    if (!dans)
        return r;
    QList<QWidget*> trouves;
    for (QWidget* w : dans->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->isWindow() || w->testAttribute(Qt::WA_TransparentForMouseEvents) || interne(w, dans))
            continue;
        // The order of the tests below decides. A BoutonOrv counts before its base kind is looked
        // at; check boxes and radio buttons are left out; scroll areas and empty labels are ruled
        // out before the hand cursor could let them in.
        bool cliquable = false;
        if (qobject_cast<BoutonOrv*>(w))
            cliquable = true;
        else if (qobject_cast<QAbstractButton*>(w))
            cliquable = !qobject_cast<QCheckBox*>(w) && !qobject_cast<QRadioButton*>(w);
        else if (qobject_cast<QAbstractScrollArea*>(w))
            cliquable = false;
        else if (const auto* l = qobject_cast<QLabel*>(w); l && l->text().isEmpty() && l->pixmap().isNull())
            cliquable = false;  // nothing shows there to click on
        else if (mainEnForme(w))
            cliquable = true;
        else if (const auto* l = qobject_cast<QLabel*>(w); l && l->text().contains(QLatin1String("<a "), Qt::CaseInsensitive))
            cliquable = true;
        if (cliquable)
            trouves << w;
    }
    // In the order of the screen.
    std::stable_sort(trouves.begin(), trouves.end(), [](QWidget* a, QWidget* b) {
        // Compares top edges first, then left edges, in screen coordinates, so widgets with
        // different parents can be ordered together.
        const QPoint pa = a->mapToGlobal(QPoint(0, 0)), pb = b->mapToGlobal(QPoint(0, 0));
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    // Repeated names are numbered after sorting, so "#2" means the second one on screen. This lets
    // an entry be found again by name after the window is rebuilt.
    QHash<QString, int> vus;
    for (QWidget* w : std::as_const(trouves)) {
        Cible c;
        c.nom = nomDe(w);
        const int n = ++vus[c.nom];
        if (n > 1)
            c.nom += QStringLiteral("#%1").arg(n);
        c.widget = w;
        // Disabled entries stay in the list, because juger wants a stated reason for each of them.
        c.active = w->isEnabled();
        r << c;
    }
    return r;
}

void Balayage::ecran(int n)
{
    QWidget* icone = principale()->icone(n);
    ASSERT_TRUE(icone && icone->isVisible()) << "icon " << n;
    // Clicks in the upper part of the icon: one of 80 by 60 is hit at 40, 15.
    cliquer(icone, Qt::LeftButton, QPoint(icone->width() / 2, icone->height() / 4));
    pomper(50);
}

void Balayage::deplier(KeyedTree* arbre, const QString& cle, bool aussiLui)
{
    ASSERT_TRUE(arbre);
    ASSERT_TRUE(arbre->contains(cle)) << cle.toStdString();
    // Groups are put in order from the outermost in, because an inner group has no place on screen
    // until those around it are open. For C inside B inside A this gives A, B, and also C when
    // aussiLui is set. Groups already open are passed over, since a click would fold them.
    QStringList parents;
    for (QString p = arbre->parentKey(cle); !p.isEmpty(); p = arbre->parentKey(p))
        parents.prepend(p);
    if (aussiLui)
        parents << cle;
    for (const QString& p : parents)
        if (!arbre->item(p)->isExpanded()) {
            // On the branch sign left of the group's text.
            arbre->scrollToItem(arbre->item(p));
            // Read after scrolling, which moves the row.
            const QRect r = arbre->visualItemRect(arbre->item(p));
            // Half an indentation left of the row's content lies the middle of the branch sign:
            // with a left edge at 40 and an indentation of 20, x is 30.
            cliquer(arbre->viewport(), Qt::LeftButton, QPoint(r.left() - arbre->indentation() / 2, r.center().y()));
            pomper(20);
        }
    arbre->scrollToItem(arbre->item(cle));
    pomper(20);
}

void Balayage::cliquerNoeud(KeyedTree* arbre, const QString& cle, Qt::MouseButton b)
{
    deplier(arbre, cle);
    // The assertions in deplier only end deplier, so a failure there must be caught here before
    // clicking on a node that may not be shown.
    if (HasFatalFailure())
        return;
    cliquer(arbre->viewport(), b, arbre->centreNoeud(cle));
    pomper(50);
}

void Balayage::toutAfficher()
{
    // The screen in front only: those behind it stay shown under it.
    QWidget* devant = nullptr;
    // No early exit: the last visible child in the list is the topmost one.
    for (QObject* o : principale()->zone()->children())
        if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible())
            devant = w;
    if (!devant)
        return;
    for (QLabel* l : devant->findChildren<QLabel*>(QStringLiteral("ToutAfficher")))
        if (l->isVisible() && l->text() == QLatin1String("Tout afficher")) {
            cliquer(l);
            // The label either hides or changes its text once the click has been handled; the wait
            // gives up after three seconds without failing the test.
            attendre([&] { return !l->isVisible() || l->text() != QLatin1String("Tout afficher"); }, 3000);
            pomper(50);
        }
}

void Balayage::fermerFenetres()
{
    // Pop-ups go first and one at a time, since a sub-menu lies over its menu. Ten rounds at most
    // keep a pop-up that comes back from holding the test forever.
    for (int i = 0; i < 10 && QApplication::activePopupWidget(); ++i) {
        QApplication::activePopupWidget()->close();
        pomper(10);
    }
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != principale() && w->isVisible())
            w->close();
    pomper(60);
}

void Balayage::pleinEcran()
{
    principale()->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    pomper(200);
}

// The quick form reads the windows, the screens in front, the list sizes, the started programs and
// the clipboard. The complete form adds a digest for each shown widget, web page and table; it is
// much slower and pumps events while waiting for the pages.
Instantane Balayage::instantane(bool complet)
{
    Instantane s;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !fenetreEphemere(w))
            s.fenetres.insert(w, nomFenetre(w));
    s.active = QApplication::activeWindow();
    const QSet<QWidget*> couverts = ecransCouverts();
    if (Principale* p = principale()) {
        // The screens the work area shows, the day panel beside the company screen included.
        QStringList devant;
        // Several uncovered screens are joined with "+", so one appearing beside another changes
        // the string as much as one replacing it.
        for (QObject* o : p->zone()->children())
            if (auto* w = qobject_cast<QWidget*>(o); w && w->isVisible() && !couverts.contains(w))
                devant << w->objectName();
        s.ecran = devant.join(QLatin1Char('+'));
    }
    // Only the sizes are kept; effets reads the entries between the old and the new size from the
    // lists themselves.
    s.messages = messages.size();
    s.dialogues = dialogues.size();
    s.menus = menus.size();
    s.adresses = adresses.size();
    s.programmes = readAll(fichierProgrammes);
    s.presse = QGuiApplication::clipboard()->text().toUtf8();
    if (!complet)
        return s;
    s.complet = true;
    for (auto it = s.fenetres.cbegin(); it != s.fenetres.cend(); ++it)
        s.contenus.insert(it.value(), contenuDe(it.key(), couverts));
    // The pages the browser views show, which they give only when asked, a moment later.
    auto attendues = std::make_shared<int>(0);
    // Shared pointers, because a page may answer after the wait below has given up, when locals of
    // this function would be gone.
    auto pages = std::make_shared<QMap<QString, QMap<QString, QByteArray>>>();
    for (auto it = s.fenetres.cbegin(); it != s.fenetres.cend(); ++it)
        for (QWebEngineView* v : it.key()->findChildren<QWebEngineView*>()) {
            if (!v->isVisible() || v->window() != it.key() || sousUnEcranCouvert(v, couverts) || !v->page())
                continue;
            ++*attendues;
            const QString fenetre = it.value();
            // The "#page" suffix keeps the page's digest apart from the one of the view widget,
            // whose address is the same.
            const QString cle = QStringLiteral("%1@%2").arg(v->parentWidget() ? v->parentWidget()->objectName() : QString()).arg(quintptr(v), 0, 16);
            v->page()->toHtml([attendues, pages, fenetre, cle](const QString& html) {
                (*pages)[fenetre].insert(cle + QStringLiteral("#page"), QCryptographicHash::hash(html.toUtf8(), QCryptographicHash::Sha1));
                --*attendues;
            });
        }
    // Waits until each page asked has answered, 1.5 seconds at most; a page that answers later is
    // left out of this snapshot.
    attendre([&] { return *attendues <= 0; }, 1500);
    for (auto it = pages->cbegin(); it != pages->cend(); ++it)
        for (auto p = it.value().cbegin(); p != it.value().cend(); ++p)
            s.contenus[it.key()].insert(p.key(), p.value());
    Database db = base();
    for (const QString& t : db.tableNames()) {
        QSqlQuery q(db.qtDatabase());
        // One digest covers the whole table. The \x1f after each value keeps the borders visible:
        // "ab" and "c" do not give the same bytes as "a" and "bc".
        QCryptographicHash h(QCryptographicHash::Sha1);
        if (q.exec(QStringLiteral("select * from ") + t))
            while (q.next())
                for (int i = 0; i < q.record().count(); ++i)
                    h.addData(q.value(i).toString().toUtf8().append('\x1f'));
        s.tables.insert(t, h.result());
    }
    return s;
}

// Turns the difference between two snapshots into phrases, an empty list meaning that nothing was
// seen to change. The wording matters: tablesChangees finds the written tables by the "table "
// prefix used here.
QStringList Balayage::effets(const Instantane& avant, const Instantane& apres) const
{
    QStringList e;
    for (auto it = apres.fenetres.cbegin(); it != apres.fenetres.cend(); ++it)
        if (!avant.fenetres.contains(it.key()))
            e << QStringLiteral("ouvre %1").arg(it.value());
    // A closed window may already be destroyed, so its name comes from the snapshot and its
    // pointer serves only as a key.
    for (auto it = avant.fenetres.cbegin(); it != avant.fenetres.cend(); ++it)
        if (!apres.fenetres.contains(it.key()))
            e << QStringLiteral("ferme %1").arg(it.value());
    // Here the window itself is asked for its name, so `apres` should be a snapshot taken just
    // before.
    if (apres.active && apres.active != avant.active && !fenetreEphemere(apres.active))
        e << QStringLiteral("met devant %1").arg(nomFenetre(apres.active));
    if (apres.ecran != avant.ecran)
        e << QStringLiteral("écran %1 -> %2").arg(avant.ecran, apres.ecran);
    for (int i = avant.messages; i < apres.messages && i < messages.size(); ++i)
        e << QStringLiteral("message « %1 »").arg(messages[i].simplified().left(90));
    for (int i = avant.dialogues; i < apres.dialogues && i < dialogues.size(); ++i)
        e << QStringLiteral("dialogue %1").arg(dialogues[i]);
    for (int i = avant.menus; i < apres.menus && i < menus.size(); ++i)
        e << QStringLiteral("menu %1").arg(menus[i]);
    for (int i = avant.adresses; i < apres.adresses && i < adresses.size(); ++i)
        e << QStringLiteral("adresse %1").arg(adresses[i].left(90));
    // The file is only appended to, so what lies past the old size is what was started in between.
    if (apres.programmes != avant.programmes)
        e << QStringLiteral("programme %1").arg(QString::fromUtf8(apres.programmes.mid(avant.programmes.size())).simplified());
    if (apres.presse != avant.presse)
        e << QStringLiteral("presse-papiers « %1 »").arg(QString::fromUtf8(apres.presse).simplified().left(60));
    // A quick snapshot has no contents or tables; compared with a complete one, it would make
    // everything look changed.
    if (avant.complet && apres.complet) {
        for (auto it = apres.contenus.cbegin(); it != apres.contenus.cend(); ++it) {
            // A window that was not there before has already been reported as opened.
            if (!avant.contenus.contains(it.key()) || avant.contenus.value(it.key()) == it.value())
                continue;
            // The widgets that changed, appeared or went: the first few by name.
            const QMap<QString, QByteArray>& a = avant.contenus[it.key()];
            const QMap<QString, QByteArray>& b = it.value();
            QStringList changes;
            for (auto w = b.cbegin(); w != b.cend(); ++w)
                if (a.value(w.key()) != w.value())
                    changes << w.key().section(QLatin1Char('@'), 0, 0) + (a.contains(w.key()) ? QString() : QStringLiteral("+"));
            // Widgets that went are marked "-" and new ones "+". With the address cut off, several
            // widgets can share a name, hence the removal of duplicates before counting.
            for (auto w = a.cbegin(); w != a.cend(); ++w)
                if (!b.contains(w.key()))
                    changes << w.key().section(QLatin1Char('@'), 0, 0) + QStringLiteral("-");
            changes.removeDuplicates();
            const int total = changes.size();
            // Six changed names are shown as the first four followed by "… (6)".
            if (total > 4)
                changes = changes.mid(0, 4) << QStringLiteral("… (%1)").arg(total);
            e << QStringLiteral("change %1 (%2)").arg(it.key(), changes.join(QStringLiteral(", ")));
        }
        for (auto it = apres.tables.cbegin(); it != apres.tables.cend(); ++it)
            if (avant.tables.value(it.key()) != it.value())
                e << QStringLiteral("table %1").arg(it.key());
    }
    return e;
}

namespace {

// "*" is the only wildcard. The pattern is escaped first and the escaped star then turned into
// ".*", so dots and brackets in a name stand for themselves. The whole name must match: "Offre *"
// fits "Offre REF-42" but not "Une Offre REF-42".
bool nomCorrespond(const QString& motif, const QString& nom)
{
    if (!motif.contains(QLatin1Char('*')))
        return motif == nom;
    return QRegularExpression(QRegularExpression::anchoredPattern(
                                  QRegularExpression::escape(motif).replace(QStringLiteral("\\*"), QStringLiteral(".*"))))
        .match(nom)
        .hasMatch();
}

// The first match wins, so in a list an exact name has to stand before a pattern that would also
// fit it.
const Ecriture* ecritureDe(const QList<Ecriture>& ecritures, const QString& nom)
{
    for (const Ecriture& e : ecritures)
        if (nomCorrespond(QString::fromUtf8(e.nom), nom))
            return &e;
    return nullptr;
}

// The tables an entry changed, from its effects ("table Evenements").
QStringList tablesChangees(const QStringList& faits)
{
    // Sorted, as in tablesListees, so that the two can be compared as joined strings whatever
    // order the test wrote.
    QStringList t;
    for (const QString& f : faits)
        if (f.startsWith(QLatin1String("table ")))
            t << f.mid(6);
    t.sort();
    return t;
}

QStringList tablesListees(const Ecriture& e)
{
    QStringList t = QString::fromUtf8(e.tables).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    t.sort();
    return t;
}

}

// Compares complete snapshots taken 150 ms apart until two in a row agree, and returns the later
// one as the "before" of a click. After ten rounds it returns the latest even if the screen still
// moves.
Instantane Balayage::attendreCalme()
{
    // What the preparation set moving (a fade, a list filling) ends before the click.
    Instantane a = instantane(true);
    for (int i = 0; i < 10; ++i) {
        pomper(150);
        Instantane b = instantane(true);
        if (effets(a, b).isEmpty())
            return b;
        a = b;
    }
    return a;
}

QStringList Balayage::attendreEffet(const Instantane& avant, int ms, bool tables)
{
    QElapsedTimer t;
    t.start();
    // A window, a message or the like shows in the quick look taken every turn; a change of what
    // a window shows, or of the base, only in the whole one, taken every sixth turn: without it an
    // entry that only changes a list waited the whole time. An entry that writes is awaited until
    // its write shows, which may come after what it changed on screen.
    for (int tour = 1; t.elapsed() < ms; ++tour) {
        pomper(25);
        // Stops at the first quick sign, then gives what follows it 100 ms to show. Entries
        // expected to write skip this: a window opening would end the wait before the write.
        if (!tables && !effets(avant, instantane(false)).isEmpty()) {
            pomper(100);
            break;
        }
        if (tour % 6 == 0) {
            const QStringList faits = effets(avant, instantane(true));
            // For an entry that writes, a change on screen is not enough; a changed table has to
            // be among the effects.
            if (tables ? !tablesChangees(faits).isEmpty() : !faits.isEmpty()) {
                pomper(150);
                break;
            }
        }
    }
    // Compared afresh, so that what arrived during the last pause is reported too. When the time
    // runs out this is also the final look.
    return effets(avant, instantane(true));
}

// On MySQL only the entries listed as writing are clicked; the callers drop the others from their
// lists.
bool Balayage::ecrituresSeules() const
{
    return GetParam() == Engine::MySQL;
}

// Keeps the lists from going stale: a listed name that was not met, or a listed writer that wrote
// nothing, fails. The exceptions are left out on MySQL, where entries without a listed write are
// not clicked and so could not be met.
void Balayage::verifierListes(const QString& fenetre, const QMap<QString, QString>& rien, const QList<Ecriture>& ecritures,
                              const QSet<QString>& vus, const char* ou)
{
    if (!ecrituresSeules()) {
        for (auto it = rien.cbegin(); it != rien.cend(); ++it)
            EXPECT_TRUE(vus.contains(it.key())) << fenetre.toStdString() << " : « " << it.key().toStdString() << " » is listed ("
                                                << it.value().toStdString() << ") but not " << ou;
    }
    for (const Ecriture& e : ecritures) {
        bool vue = false;
        for (const QString& v : vus)
            vue = vue || nomCorrespond(QString::fromUtf8(e.nom), v);
        // For a pattern it is enough that one of the entries it names has written; juger lets the
        // others pass.
        bool ecrit = false;
        for (const QString& v : ontEcrit_)
            ecrit = ecrit || nomCorrespond(QString::fromUtf8(e.nom), v);
        EXPECT_TRUE(vue) << fenetre.toStdString() << " : « " << e.nom << " » is listed as writing into " << e.tables << " but not "
                         << ou;
        EXPECT_TRUE(!vue || ecrit) << fenetre.toStdString() << " : « " << e.nom << " » is listed as writing into " << e.tables
                                   << ", and nothing it names wrote into the base";
    }
    // Emptied so that writes of this window do not vouch for entries of the next one.
    ontEcrit_.clear();
}

// Judges one entry after its click. Its writes are checked first and apart from what is visible,
// so an entry can fail on both counts. vus and balayees are the caller's running totals; disabled
// entries go into the first but not the second.
void Balayage::juger(const QString& fenetre, const Cible& c, const QStringList& faits, const QMap<QString, QString>& rien,
                     const QList<Ecriture>& ecritures, QSet<QString>& vus, int& balayees)
{
    vus << c.nom;
    if (c.active) {
        const QStringList ecrites = tablesChangees(faits);
        if (!ecrites.isEmpty())
            ontEcrit_ << c.nom;
        const Ecriture* e = ecritureDe(ecritures, c.nom);
        // A name with '*' stands for several entries (a vacancy by its reference, which the
        // engines number apart): those of them that write write the listed tables.
        const bool plusieurs = e && QByteArray(e->nom).contains('*');
        // A listed entry must change exactly the listed tables, no more and no fewer. One matched
        // through "*" may write nothing, and an unlisted one must not write at all.
        if (e && !(plusieurs && ecrites.isEmpty())) {
            EXPECT_EQ(ecrites.join(QLatin1Char(' ')), tablesListees(*e).join(QLatin1Char(' ')))
                << fenetre.toStdString() << " : « " << c.nom.toStdString() << " » is listed as writing into " << e->tables
                << ", and on this base it wrote into " << ecrites.join(QLatin1Char(' ')).toStdString();
        } else if (!e) {
            EXPECT_TRUE(ecrites.isEmpty()) << fenetre.toStdString() << " : « " << c.nom.toStdString() << " » writes into "
                                           << ecrites.join(QLatin1Char(' ')).toStdString()
                                           << ", and the test does not list it among the entries that write: listed, it is "
                                              "checked on both engines";
        }
    }
    const bool liste = rien.contains(c.nom);
    std::cout << "[balayage] " << fenetre.toStdString() << " : " << c.nom.toStdString() << " -> "
              << (c.active ? (faits.isEmpty() ? QStringLiteral("rien") : faits.join(QStringLiteral(" ; "))) : QStringLiteral("inactive"))
                     .toStdString()
              << std::endl;
    // The one list of exceptions covers both cases: a disabled entry must be in it, and an enabled
    // entry in it must have no effect whatever.
    if (!c.active) {
        EXPECT_TRUE(liste) << fenetre.toStdString() << " : « " << c.nom.toStdString()
                           << " » is disabled and the test gives no reason for it";
        return;
    }
    ++balayees;
    if (liste)
        EXPECT_TRUE(faits.isEmpty()) << fenetre.toStdString() << " : « " << c.nom.toStdString()
                                     << " » is listed as doing nothing (" << rien.value(c.nom).toStdString()
                                     << "), yet it " << faits.join(QStringLiteral(" ; ")).toStdString();
    else
        EXPECT_FALSE(faits.isEmpty()) << fenetre.toStdString() << " : a click on « " << c.nom.toStdString()
                                      << " » does nothing a person can see (no window, no screen, no change on screen "
                                         "or in the base, no message)";
}

// preparer is called once with an empty name to survey the window, then with the entry's name
// before each click. It must bring the window to the same state each time, or entries cannot be
// found again. An entry is acted on through its agir when it has one, otherwise by a click on its
// widget.
int Balayage::balayer(const QString& fenetre, const std::function<void(const QString&)>& preparer,
                      const std::function<QList<Cible>()>& trouver, const QList<Exception>& exceptions,
                      const QList<Ecriture>& ecritures)
{
    QMap<QString, QString> rien;
    for (const Exception& e : exceptions)
        rien.insert(QString::fromUtf8(e.nom), QString::fromUtf8(e.raison));
    QSet<QString> vus;
    int balayees = 0;
    preparer(QString());
    if (HasFatalFailure())
        return 0;
    // Nothing moves by itself: what follows a click is the click's doing.
    {
        // Waits without touching anything. An effect seen here would later be credited to a click,
        // and an entry that does nothing would pass.
        const Instantane a = attendreCalme();
        pomper(800);
        const QStringList seul = effets(a, instantane(true));
        EXPECT_TRUE(seul.isEmpty()) << fenetre.toStdString() << " : the screen changes by itself: "
                                    << seul.join(QStringLiteral(" ; ")).toStdString();
    }
    QStringList noms;
    for (const Cible& c : trouver())
        noms << c.nom;
    EXPECT_FALSE(noms.isEmpty()) << fenetre.toStdString() << " : nothing to click";
    if (ecrituresSeules())
        noms.removeIf([&](const QString& n) { return !ecritureDe(ecritures, n); });
    // Names are carried over, not widgets: closing and preparing again may destroy the widgets
    // found in the survey, so each target is looked up anew.
    for (const QString& nom : std::as_const(noms)) {
        SCOPED_TRACE((fenetre + QStringLiteral(" : ") + nom).toStdString());
        fermerFenetres();
        preparer(nom);
        if (HasFatalFailure())
            return balayees;
        Cible c;
        for (const Cible& t : trouver())
            if (t.nom == nom)
                c = t;
        if (c.nom.isEmpty() || (!c.widget && !c.agir)) {
            ADD_FAILURE() << fenetre.toStdString() << " : « " << nom.toStdString() << " » is gone once the window is set up again";
            continue;
        }
        QStringList faits;
        if (c.active) {
            const Instantane avant = attendreCalme();
            // Filled before attenteEffet_ is set, since from then on the timer closes pop-ups that
            // are not in this set.
            popupsAvant_.clear();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible() && w->windowType() == Qt::Popup)
                    popupsAvant_ << w;
            attenteEffet_ = true;
            if (c.agir)
                c.agir();
            else
                cliquer(c.widget, Qt::LeftButton, c.point);
            // An entry listed as doing nothing would use up the whole time, so it is given 500 ms
            // instead of 1500.
            faits = attendreEffet(avant, rien.contains(nom) ? 500 : 1500, ecritureDe(ecritures, nom) != nullptr);
            attenteEffet_ = false;
        }
        juger(fenetre, c, faits, rien, ecritures, vus, balayees);
    }
    fermerFenetres();
    verifierListes(fenetre, rien, ecritures, vus, "on screen");
    std::cout << "[balayage] " << fenetre.toStdString() << " : " << balayees << " entrées balayées" << std::endl;
    return balayees;
}

namespace {

// chemin holds the texts from the top menu down to the entry. Joined with " > " they form the name
// used in the lists.
struct EntreeMenu {
    QStringList chemin;
    bool active = true;
};

QString texteAction(const QAction* a)
{
    return sansEsperluette(a->text());
}

// Looks an entry up by its text, so one noted in a first reading can be found when the menu is
// opened again. Returns null when no visible entry bears that text.
QAction* actionNommee(QMenu* m, const QString& texte)
{
    for (QAction* a : m->actions())
        if (a->isVisible() && !a->isSeparator() && texteAction(a) == texte)
            return a;
    return nullptr;
}

// The sub-menu of `a` opened by a click on its entry, on the menu's window.
QMenu* ouvrirSousMenu(QMenu* m, QAction* a)
{
    QMenu* sous = a->menu();
    if (!sous)
        return nullptr;
    // A real click on the entry, followed by up to two seconds of event handling until the
    // sub-menu shows; null afterwards means it did not open.
    input::mouseClick(m, Qt::LeftButton, Qt::NoModifier, m->actionGeometry(a).center());
    QElapsedTimer t;
    t.start();
    while (!sous->isVisible() && t.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return sous->isVisible() ? sous : nullptr;
}

// Collects the entries that can be chosen, opening each sub-menu on the way. A sub-menu that opens
// is not an entry itself; only what it holds is added.
void lireMenu(QMenu* m, const QStringList& prefixe, QList<EntreeMenu>& entrees)
{
    for (QAction* a : m->actions()) {
        if (a->isSeparator() || !a->isVisible() || texteAction(a).isEmpty())
            continue;
        const QStringList chemin = prefixe + QStringList{texteAction(a)};
        if (a->menu()) {
            // A disabled sub-menu cannot be opened, so it is recorded as one inactive entry.
            if (!a->isEnabled()) {
                entrees << EntreeMenu{chemin, false};
                continue;
            }
            if (QMenu* sous = ouvrirSousMenu(m, a)) {
                lireMenu(sous, chemin, entrees);
                // Escape closes only the sub-menu and leaves its parent open for the entries still
                // to read.
                input::keyClick(sous, Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            continue;
        }
        entrees << EntreeMenu{chemin, a->isEnabled()};
    }
}

// Runs `agir` with the menu once one has popped up (menus run their own loop).
void pendantMenu(std::function<void(QMenu*)> agir, bool* fait)
{
    *fait = false;
    // Has to be started before the menu opens: the call that opens it may not return until the
    // menu closes, and the timer then fires inside the menu's own loop.
    auto* minuteur = new QTimer(qApp);
    minuteur->setInterval(20);
    // Gives up after 150 tries at 20 ms, about three seconds. *fait becomes true then as well, so
    // callers need a flag of their own to know whether a menu came. Both `fait` and what `agir`
    // refers to must outlive the timer.
    auto essais = std::make_shared<int>(0);
    QObject::connect(minuteur, &QTimer::timeout, [minuteur, essais, fait, agir = std::move(agir)] {
        auto* m = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (m && m->isVisible()) {
            // Stopped before agir runs, because agir handles events and a further tick would start
            // it a second time on the same menu.
            minuteur->stop();
            minuteur->deleteLater();
            agir(m);
            *fait = true;
        } else if (++*essais > 150) {
            minuteur->stop();
            minuteur->deleteLater();
            *fait = true;
        }
    });
    minuteur->start();
}

}

// Works as balayer does, for a menu: a first opening only reads the entries, then the menu is
// opened again for each enabled one. preparer sets the scene and ouvrir brings the menu up; the
// work on the open menu happens in the function given to pendantMenu.
int Balayage::balayerMenu(const QString& nomMenu, const std::function<void()>& preparer, const std::function<void()>& ouvrir,
                          const QList<Exception>& exceptions, const QList<Ecriture>& ecritures)
{
    QMap<QString, QString> rien;
    for (const Exception& e : exceptions)
        rien.insert(QString::fromUtf8(e.nom), QString::fromUtf8(e.raison));
    QSet<QString> vus;
    int balayees = 0;

    fermerFenetres();
    preparer();
    if (HasFatalFailure())
        return 0;
    QList<EntreeMenu> entrees;
    bool fini = false;
    bool vu = false;
    pendantMenu(
        [&](QMenu* m) {
            vu = true;
            lireMenu(m, {}, entrees);
            m->close();
        },
        &fini);
    ouvrir();
    // Needed when ouvrir returns before the menu has come up; if the menu ran its own loop, fini
    // is already true.
    attendre([&] { return fini; }, 5000);
    pomper(50);
    EXPECT_TRUE(vu) << nomMenu.toStdString() << " : no menu came up";
    EXPECT_FALSE(entrees.isEmpty() && vu) << nomMenu.toStdString() << " : an empty menu";
    if (ecrituresSeules())
        entrees.removeIf([&](const EntreeMenu& e) { return !ecritureDe(ecritures, e.chemin.join(QStringLiteral(" > "))); });

    for (const EntreeMenu& e : std::as_const(entrees)) {
        Cible c;
        c.nom = e.chemin.join(QStringLiteral(" > "));
        c.active = e.active;
        SCOPED_TRACE((nomMenu + QStringLiteral(" : ") + c.nom).toStdString());
        QStringList faits;
        if (e.active) {
            fermerFenetres();
            preparer();
            if (HasFatalFailure())
                return balayees;
            Instantane avant;
            bool choisi = false;
            pendantMenu(
                [&](QMenu* m) {
                    QMenu* menu = m;
                    // Opens each level but the last: for "A > B > C" it opens A and then B, and C
                    // is left to be clicked.
                    for (int i = 0; i + 1 < e.chemin.size() && menu; ++i) {
                        QAction* a = actionNommee(menu, e.chemin[i]);
                        menu = a ? ouvrirSousMenu(menu, a) : nullptr;
                    }
                    QAction* a = menu ? actionNommee(menu, e.chemin.last()) : nullptr;
                    if (!a || !a->isEnabled()) {
                        m->close();
                        return;
                    }
                    // Taken with the menu open and just before the click, so what the preparation
                    // and the opening changed is not credited to the entry.
                    avant = instantane(true);
                    // The menus now open are recorded so that the timer leaves them alone until
                    // the click has landed.
                    popupsAvant_.clear();
                    for (QWidget* w : QApplication::topLevelWidgets())
                        if (w->isVisible() && w->windowType() == Qt::Popup)
                            popupsAvant_ << w;
                    attenteEffet_ = true;
                    choisi = true;
                    input::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(a).center());
                },
                &fini);
            ouvrir();
            attendre([&] { return fini; }, 10000);
            // Covers a menu that did not come up as well as an entry that is gone or has become
            // disabled since the first reading. There is no "before" snapshot to compare with in
            // that case.
            if (!choisi) {
                attenteEffet_ = false;
                ADD_FAILURE() << nomMenu.toStdString() << " : « " << c.nom.toStdString() << " » is not in the menu any more";
                continue;
            }
            faits = attendreEffet(avant, rien.contains(c.nom) ? 500 : 1500, ecritureDe(ecritures, c.nom) != nullptr);
            attenteEffet_ = false;
        }
        juger(nomMenu, c, faits, rien, ecritures, vus, balayees);
    }
    fermerFenetres();
    verifierListes(nomMenu, rien, ecritures, vus, "in the menu");
    std::cout << "[balayage] " << nomMenu.toStdString() << " : " << balayees << " entrées balayées" << std::endl;
    return balayees;
}

}
