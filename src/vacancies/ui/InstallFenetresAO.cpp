#include "vacancies/ui/FenetresAO.h"

#include "candidates/card/CrochetsCarteCV.h"
#include "candidates/ui/FormCV.h"
#include "companies/FenetresSocietes.h"
#include "shared/CommunicationWindows.h"
#include "shared/Files.h"
#include "shared/FormProspectFields.h"
#include "shared/ProgramState.h"
#include "shared/Seams.h"
#include "shell/ui/Navigation.h"
#include "vacancies/ClicsAO.h"
#include "vacancies/CommandesAO.h"
#include "vacancies/DepotAO.h"
#include "vacancies/DetailAffectation.h"
#include "vacancies/MailsGroupeAO.h"
#include "vacancies/PropositionAO.h"
#include "vacancies/ui/CablageFormAO.h"
#include "vacancies/ui/FormAO.h"
#include "vacancies/ui/FormAffectation.h"
#include "vacancies/ui/FormPublicationAO.h"
#include "vacancies/ui/FormSelectSoc.h"
#include "vacancies/NomsFenetres.h"

#include <QLabel>

namespace orv {

// The placement window on an assignment event. The candidate's caption is written back into
// the text on "Valider", so the caller's name (the calendar's title or planning row, the
// company card's contact) only fills it when the text names nobody: otherwise saving would
// replace the candidate named by the event.
void ouvrirEvenementAffectation(qint32 numEvt, const QString& nom)
{
    FormAffectation* f = formAffectation();
    f->show();
    f->raise();
    f->activateWindow();
    f->setNumEvt(QString::number(numEvt));
    const QString t = nom.trimmed();
    if (f->etiquette(0)->text().trimmed().isEmpty() && !t.startsWith(detail_affectation::Marqueur))
        f->setEtiquette(0, t);
}

void installFenetresAO()
{
    enregistrerFenetre(fenetre::SelectSoc, [] { ouvrirFormSelectSoc(); });
    enregistrerFenetre(fenetre::Affectation, [] { formAffectation(); });
    enregistrerFenetre(fenetre::PublicationAO, [] { ouvrirFormPublicationAO(); });
    // A candidate dropped into a "placés" group of a vacancy: a new placement on that vacancy.
    installSeam(crochetsDepotAO().FormAffectation, [](const QString& numCV, qint64 numAO) {
        FormAffectation* f = formAffectation();
        f->setNumCV(numCV);
        f->setNumAO(QString::number(numAO));
    });
    // The candidate screen's group menu: the window with its four numbers.
    installSeam(crochetsDepotAO().FormAffectationCV, [](qint64 numCV, qint64 numContact, qint64 numAO, qint64 numSoc) {
        FormAffectation* f = formAffectation();
        f->setNumCV(QString::number(numCV));
        f->setNumSoc(QString::number(numSoc));
        f->setNumContact(QString::number(numContact));
        f->setNumAO(QString::number(numAO));
    });
    // "Publier" of the vacancy tree's menu and of the card: the publication window in front.
    installSeam(crochetsCommandesAO().FormPublicationAO, [] { ouvrirFormPublicationAO(); });
    // The picker's "Valider" writes into the vacancy card on screen.
    FormSelectSoc::destination() = [](const ValidationSelectSoc& v) { recevoirSocieteFormAO(formAO(), v); };
    // The candidate card's and the contact card's follow-up lines open the vacancy card on
    // their vacancy, as the vacancy tree does.
    // The company card's follow-up lines too. A card already on that vacancy is not read
    // again, but still comes back to the front in its normal size.
    installSeam(crochetsCarteCV().afficherOffre, [](qint32 numAO) {
        if (FormAO* f = formAO()) {
            f->setWindowState(f->windowState() & ~Qt::WindowMinimized);
            f->show();
            f->raise();
            f->activateWindow();
        }
        if (crochetsClicsAO().FormAOAfficherAO)
            crochetsClicsAO().FormAOAfficherAO(numAO);
    });
    // The company card's follow-up opens an assignment event in the placement window.
    installSeam(fenetresSocietes().FormAffectation, [](qint32 numEvt, const QString& nomContact) {
        ouvrirEvenementAffectation(numEvt, nomContact);
    });
    // The company card's "Créer une description de poste": a new card on the shown company.
    installSeam(fenetresSocietes().FormAO, [](qint32 numSoc) {
        FormAO* f = nouveauFormAO();
        f->setTexte(QStringLiteral("NumSoc"), QString::number(numSoc));
        namespace P = fields::FormProspect;
        const std::pair<const char*, QString> champs[] = {
            {"RaisonSociale", P::RaisonSociale}, {"Adresse1", P::Adresse1}, {"CP", P::CP}, {"Ville", P::Ville},
            {"NomContact", P::NomContact},       {"Telephone", P::Telephone}, {"Email", P::Email}};
        for (const auto& [nom, champ] : champs)
            f->setTexte(QString::fromLatin1(nom), state().fieldText(champ));
    });
    // The vacancy tree's group menu "Envoyer un email au groupe": an e-mail campaign on the
    // group's candidates, whose condition the right click left in Principale.Filtre.
    installSeam(crochetsPropositionAO().TypeMailCV, [] {
        if (communicationWindows().demarrerCampagne)
            communicationWindows().demarrerCampagne(QStringLiteral("MailCV"));
        else if (FormCV::crochets().FormMailing)
            FormCV::crochets().FormMailing(QStringLiteral("MailCV"));
    });
    // After a group command on the candidate screen, the candidate list's cached pages are
    // stale (they hold the candidates' groups).
    if (!crochetsDepotAO().ViderCacheCV)
        installSeam(crochetsDepotAO().ViderCacheCV, [] { ViderCacheCV(); });
    // Entering a group prepares its mail in the compose window.
    installSeam(crochetsDepotAO().PreparerMailCategorie, [](qint64 numCV, const QString& groupe) {
        PreparerMailCategorie(numCV, groupe);
    });
    installSeam(crochetsDepotAO().PreparerMailCategorieAO, [](qint64 numCV, const QString& groupe, qint64 numAO) {
        PreparerMailCategorieAO(numCV, groupe, numAO);
    });
}

}
