/*
 * Shows the process lines handed over by the follow-up build, or a help text in their place when
 * there are none. setLignes fills the list and preparerAffichage then chooses which of the two
 * widgets is visible, so it has to run after the lines are set. A double click opens either a
 * vacancy or an event card, depending on the stored line. A manual run passes the shown company to
 * the trigger code through a shared context.
 */
#include "companies/ui/CadreOpportunites.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "companies/SuiviSociete.h"
#include "companies/ui/FormProspect.h"
#include "database/SharedDatabase.h"
#include "events/EventViews.h"
#include "shared/FormCVFields.h"
#include "shared/FormProspectFields.h"
#include "shared/Helpers.h"
#include "shared/InputBox.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shell/ui/FormAccueil.h"
#include "shell/ui/Navigation.h"
#include "shell/NomsFenetres.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QTextEdit>
#include <QVBoxLayout>

namespace orv {

namespace {

// Only the look of a link: the label emits no click, so the caller must install the event filter
// and handle the label there.
QLabel* lienOpportunites(const QString& nom, const QString& texte, QWidget* parent)
{
    auto* l = new QLabel(texte, parent);
    l->setObjectName(nom);
    l->setCursor(Qt::PointingHandCursor);
    l->setStyleSheet(QStringLiteral("color: #1f4fb4; text-decoration: underline;"));
    return l;
}

// The trigger labels of the main window's list, one a line, when the process module has
// published them; the trigger's number stands for its label otherwise.
QStringList libellesDeclencheurs()
{
    const QString t = state().fieldText(QStringLiteral("Principale.ListeDeclencheurs"));
    if (!t.isEmpty())
        return t.split(QLatin1Char('\n'));
    // The fallback gives nine entries, "0" to "8", so that a trigger's number is also its index in
    // the list.
    QStringList n;
    for (int i = 0; i <= 8; ++i)
        n << QString::number(i);
    return n;
}

}

CadreOpportunites::CadreOpportunites(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("CadreOpportunites"));
    auto* v = new QVBoxLayout(this);
    auto* haut = new QHBoxLayout;
    auto* titre = new QLabel(QStringLiteral("Opportunités d'affaires - Processus en cours"), this);
    titre->setObjectName(QStringLiteral("Label5_30"));
    titre->setStyleSheet(QStringLiteral("font-weight: bold;"));
    ExecProcessManuel_ = lienOpportunites(QStringLiteral("ExecProcessManuel"), QStringLiteral("Exec manuel"), this);
    haut->addWidget(titre);
    haut->addStretch(1);
    haut->addWidget(ExecProcessManuel_);
    v->addLayout(haut);
    auto* entete = new QLabel(QStringLiteral("Date                   Processus automatisés"), this);
    entete->setObjectName(QStringLiteral("Label5_28"));
    v->addWidget(entete);
    ListeOpportunites_ = new QListWidget(this);
    ListeOpportunites_->setObjectName(QStringLiteral("ListeOpportunites"));
    InfoProcess_ = new QTextEdit(this);
    InfoProcess_->setObjectName(QStringLiteral("InfoProcess"));
    InfoProcess_->setReadOnly(true);
    InfoProcess_->hide();
    v->addWidget(ListeOpportunites_, 1);
    v->addWidget(InfoProcess_, 1);
    Label2_ = lienOpportunites(QStringLiteral("Label2"), QStringLiteral("Définition des processus automatiques"), this);
    v->addWidget(Label2_);
    ExecProcessManuel_->installEventFilter(this);
    Label2_->installEventFilter(this);
    // A QTextEdit receives its mouse events on its viewport, so the filter and the cursor go there
    // and not on the widget itself.
    InfoProcess_->viewport()->installEventFilter(this);
    InfoProcess_->viewport()->setCursor(Qt::PointingHandCursor);
    connect(ListeOpportunites_, &QListWidget::itemDoubleClicked, this, [this] { ListeOpportunites_DblClick(); });
}

void CadreOpportunites::setLignes(const QStringList& lignes)
{
    ListeOpportunites_->clear();
    // A line "12N Relance" shows as "Relance": the N is at index 2 and the text is taken from
    // index 3. Without an N, indexOf gives -1, the cut starts at 0 and the whole line shows.
    for (const QString& l : lignes) {
        // The event number and its "N" stand out of sight, as the list has always shown it.
        auto* item = new QListWidgetItem(l.mid(l.indexOf(QLatin1Char('N')) + 1).trimmed(), ListeOpportunites_);
        // The full line is kept beside the shortened text, because the double click needs the
        // reference or number that the display drops.
        item->setData(Qt::UserRole, l);
    }
}

void CadreOpportunites::preparerAffichage()
{
    if (ListeOpportunites_->count() > 0) {
        InfoProcess_->hide();
        ListeOpportunites_->show();
        return;
    }
    const int nb = state().fieldInt(fields::Principale::NbProcessus);
    // The database is opened only when processes are defined; with a count of 0 the help text is
    // built from an empty Database object.
    Database db = nb ? OuvrirBase() : Database();
    const suivi_soc::AideProcessus a = suivi_soc::aideProcessus(db, nb, libellesDeclencheurs());
    QFont f = InfoProcess_->font();
    f.setPointSize(a.taillePolice);
    InfoProcess_->setFont(f);
    InfoProcess_->setPlainText(QString(a.texte).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ListeOpportunites_->hide();
    InfoProcess_->show();
}

void CadreOpportunites::ListeOpportunites_DblClick()
{
    QListWidgetItem* item = ListeOpportunites_->currentItem();
    const QString ligne = item ? item->data(Qt::UserRole).toString() : QString();
    // A line carrying a vacancy reference leads to the vacancy; any other line is treated as an
    // event, by its number.
    if (!suivi_soc::referenceOffreLigne(ligne).isEmpty()) {
        // The vacancy card opens only beside the candidate screen.
        if (!FormVisible(fields::FormCV::Window))
            return;
        Database db = OuvrirBase();
        // An absent database and a lookup without a valid result both leave the variant invalid
        // and so end in the same message.
        const QVariant ao = db.isNull() ? QVariant()
                                        : db.scalar(QStringLiteral("Select Num from AO where ReferenceAO = ?"),
                                                    {suivi_soc::referenceOffreLigne(ligne)});
        if (!ao.isValid()) {
            AfficherMessage(QStringLiteral("Cet appel d'offre n'est pas accessible"), 0);
            return;
        }
        // The vacancy card in front on the vacancy found.
        if (crochetsCarteCV().afficherOffre)
            crochetsCarteCV().afficherOffre(ao.toInt());
        return;
    }
    callView(eventViews().openEventCard, static_cast<qint32>(suivi_soc::numeroLigneProcessus(ligne)));
}

void CadreOpportunites::ExecProcessManuel_Click()
{
    const QString reponse = DemanderSaisie(QStringLiteral("Numéro de processus à exécuter ?"));
    // An empty answer covers both a cancelled box and one confirmed without text.
    if (reponse.isEmpty())
        return;
    const int declencheur = suivi_soc::declencheurManuel(reponse);
    // A negative value means the answer gives no trigger to run.
    if (declencheur < 0)
        return;
    // DeclencherProcessus receives only the trigger's number, so the context must be filled before
    // the call. The contact is set to 0 so that one left by an earlier run does not stay beside
    // this company.
    ContexteDeclencheur& c = contexteDeclencheur();
    c.NumSocDeclencheur = state().fieldText(fields::FormProspect::Num);
    c.NumContactDeclencheur = 0;
    DeclencherProcessus(declencheur);
}

void CadreOpportunites::Label2_Click() { ouvrirFenetre(fenetre::Processus); }

void CadreOpportunites::InfoProcess_Click()
{
    // The guide's page on processes, over the card's "Général" tab.
    if (FormProspect* f = formProspect()) {
        // The card is prepared only if it exists; the guide page below is asked for in either
        // case.
        f->choisirOnglet(0);
        if (QWidget* c = f->controle(QStringLiteral("CadreBleu1")))
            c->hide();
        f->raise();
    }
    FormAccueil::afficherGuide(QStringLiteral("Guide.html#rG"));
}

bool CadreOpportunites::eventFilter(QObject* o, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        if (o == ExecProcessManuel_) {
            ExecProcessManuel_Click();
            return true;
        }
        if (o == Label2_) {
            Label2_Click();
            return true;
        }
        // The event's object is the viewport, where the filter was installed, so comparing with
        // InfoProcess_ itself would not match.
        if (o == InfoProcess_->viewport()) {
            InfoProcess_Click();
            return true;
        }
    }
    return QWidget::eventFilter(o, e);
}

}
