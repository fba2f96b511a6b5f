#include <QApplication>
#include <QLineEdit>

#include "campaigns/ui/FormMailing.h"
#include "candidates/ModesIntegration.h"
#include "database/EntretienFichiers.h"
#include "database/Schema.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "candidates/ui/FormAssistImport.h"
#include "candidates/ui/FormCV.h"
#include "candidates/ui/FormFiltreCV.h"
#include "vacancies/ui/CadreAO.h"
#include "candidates/ui/FormGraph.h"
#include "companies/ui/FormAssistImportSoc.h"
#include "companies/ui/FormNewWeb.h"
#include "companies/ui/FormProspect.h"
#include "companies/ui/PagesCarte.h"
#include "shared/CompanyScreen.h"
#include "templates/PrintPreviewLogic.h"
#include "companies/ui/PanneauSocietes.h"
#include "cvanalysis/HtmlCV.h"
#include "cvanalysis/Lexique.h"
#include "database/Synchronisation.h"
#include "documents/LectureDoc.h"
#include "documents/LectureWord.h"
#include "documents/Word97.h"
#include "documents/Pays.h"
#include "events/Alertes.h"
#include "events/EventParsers.h"
#include "shell/MenuSystemeEntrees.h"
#include "events/EventStore.h"
#include "events/PopupAlerte.h"
#include "events/ui/FormPopupMail.h"
#include "mail/ImporterOutlook.h"
#include "mail/MailModule.h"
#include "mail/Composition.h"
#include "mail/ui/FormEnvoiMail2.h"
#include "shared/ComposeWindow.h"
#include "candidates/CrochetsCarteCV.h"
#include "companies/FenetresSocietes.h"
#include "companies/ui/FormContact.h"
#include "templates/GestionModeles.h"
#include "mail/ui/FormMessagerie.h"
#include "platform/TextControl.h"
#include "platform/ui/HtmlView.h"
#include "reports/PrintedReports.h"
#include "reports/ui/FormStats.h"
#include "processes/Declenchement.h"
#include "processes/ExecuterTaches.h"
#include "processes/ui/FormProcessus.h"
#include "reports/ui/BrowserPagePrinter.h"
#include "shared/CandidateInfo.h"
#include "shared/PrincipaleFields.h"
#include "agenda/ui/AgendaWindows.h"
#include "agenda/ui/FormAction.h"
#include "google/ui/InstallGoogle.h"
#include "shared/ProgramState.h"
#include "shared/Triggers.h"
#include "shared/ui/FileDialogs.h"
#include "shell/CommandModes.h"
#include "shell/ShellServices.h"
#include "shell/ui/Navigation.h"
#include "shell/ui/Principale.h"
#include "shell/ui/Shell.h"
#include "templates/MergeHooks.h"
#include "templates/ui/FormNewModeles.h"
#include "InstallParametres.h"
#include "users/ParametresHooks.h"
#include "import/Doublons.h"
#include "import/RattrapagePJ.h"
#include "import/RepriseBase.h"
#include "import/BaseAccess.h"
#include "import/ui/FormFusion.h"
#include "import/ui/RepriseAssistant.h"
#include "import/ui/FormRepriseCSV.h"
#include "users/ui/FormParametres.h"
#include "users/ui/FormSynchronisation.h"
#include "mail/EnvoyerEmail.h"
#include "templates/ImagesModeles.h"
#include "events/AgendaOutlook.h"
#include "shared/Dialing.h"

namespace {

// The compose window as the company list, the candidate card, the template manager and the
// alert popup open it.
void brancherComposition()
{
    using namespace orv;
    installFormEnvoiMail2();
    crochetsComposition().gererModeles = [](const QString& nom) {
        FormNewModeles* f = FormNewModeles::instance();
        f->gestion().ViewMode = 0;
        f->afficher();
        if (!nom.isEmpty()) {
            f->Evidence(QStringLiteral("E-mails"));
            f->Modele->setText(nom);
        }
    };
    crochetsComposition().AfficherParam = [](int page) {
        if (fenetresSocietes().AfficherParam)
            fenetresSocietes().AfficherParam(page);
    };
    fenetresSocietes().FormEnvoiMail2 = [](const FenetresSocietes::Message& m) {
        ComposeFields f;
        f.Destinataire = m.Destinataire;
        f.Nom = m.Nom;
        f.NumSoc = QString::number(m.NumSoc);
        if (!m.Sujet.isEmpty())
            f.Sujet = m.Sujet;
        if (!m.Emetteur.isEmpty())
            f.Emetteur = m.Emetteur;
        f.focus = m.focusSujet ? QStringLiteral("Sujet") : QString();
        composeWindow().ouvrir(f);
    };
    crochetsCarteCV().composerMail = [](qint32 numSoc, qint32 numContact, const QString& destinataire) {
        ComposeFields f;
        f.NumSoc = QString::number(numSoc);
        f.NumContact = QString::number(numContact);
        f.Destinataire = destinataire;
        f.focus = QStringLiteral("Sujet");
        composeWindow().ouvrir(f);
    };
    crochetsCarteCV().mailCV = [](qint32 numCV, qint32 numSoc, qint32 numContact, const QString& modele, bool garderPj) {
        composeWindow().NoCleanPj = garderPj ? 1 : 0;
        ComposeFields f;
        f.NumCV = QString::number(numCV);
        f.NumSoc = QString::number(numSoc);
        if (numContact != 0)
            f.NumContact = QString::number(numContact);
        f.Destinataire = composition::destinataireDuContact(numContact);
        composeWindow().ouvrir(f);
        return modele.isEmpty() || composeWindow().AfficherModele(modele);
    };
    editeurModelesHooks().ouvrirComposition = [](qint32 numSoc, qint32 numContact) {
        composeWindow().NoCleanPj = 0;
        ComposeFields f;
        f.NumSoc = QString::number(numSoc);
        f.NumContact = QString::number(numContact);
        f.Destinataire = composition::destinataireDuContact(numContact);
        composeWindow().ouvrir(f);
    };
    popupActions().ouvrirReponse = [](const QString& emetteur, const QString& destinataire, const QString& sujet) {
        ComposeFields f;
        if (!emetteur.isEmpty())
            f.Emetteur = emetteur;
        f.Destinataire = destinataire;
        f.Sujet = sujet;
        composeWindow().ouvrir(f);
    };
}

// What the modules above the shell bring to the start-up, the modes and the main window.
void brancherModules()
{
    using namespace orv;
    installFormPopupMail();
    popupActions().masquerPrincipale = [] {
        if (Principale* w = principale())
            w->hide();
    };
    shellServices().verifierAlertes = [] { VerifierAlertes(); };
    shellServices().fermerPopupAlerte = [] { fermerPopupAlerte(); };
    shellServices().typeActionDepuisTexte = [](const QString& d) { return TypeActionDepuisTexte(d); };
    shellServices().choisirSourceImportSoc = [](int source) { amenerAssistImportSoc()->choisirSource(source); };
    shellServices().saisieRapideEvenement = [](const QString& t) { agenda::FormAction* f = agenda::nouvelleFormAction(); f->carte().setTexteAction(t); f->carte().trouverSocieteDansTexte(); };
    shellServices().ouvrirPageWeb = [](const QString& a) { if (const EcranPrincipal* e = ecranPrincipal(3); e && e->amenerDevant && principale()) e->amenerDevant(principale()->zone()); if (formNewWeb()) formNewWeb()->ouvrir(a); };
    shellServices().saisieRapideSociete = [](const QString& texte) { ouvrirSaisieNouvelleSociete(texte); };
    enregistrerFenetre(fenetre::CVJour1, [] { if (formCV()) formCV()->ShowCVJour1(); });
    enregistrerFenetre(fenetre::CVJour5, [] { if (formCV()) formCV()->ShowCVJour5(); });
    enregistrerFenetre(fenetre::DerniersCV, [] { if (formCV()) formCV()->MenuDerniersCV_Click(); });
    shellServices().nombreCandidatsListes = [] { return formCV() ? menusys::nombreEnTete(formCV()->NbContacts()->text()) : 0; };
    mergeWindows().formaterCVHtml = [](const QString& texte, bool modeVue) { return FormaterCVHtml(texte, modeVue); };
    mergeWindows().formaterSectionHtml = [](const QString& texte) { return FormaterSectionHtml(texte); };
    installCvIntakeModes();
    installImportAssistant();
    installFormCV();
    installFormFiltreCV();
    installCadreAO();
    installFormGraph();
    installFormNewModeles();
    installPanneauSocietes();
    installFormProspect();
    // The print preview logs what it printed on the company shown, as its quick entry would.
    printPreviewHooks().journaliserSurFiche = [](const QString& texte) {
        callCompanyScreen(companyScreen().journaliserTexte, texte);
    };
    // "Consulter son CV" of the company menu: the candidate screen, then the candidate.
    fenetresSocietes().FormCVAfficherItem = [](qint32 numCV) {
        if (Principale* w = principale())
            w->cliquerIcone(5);
        if (FormCV* f = formCV())
            f->AfficherItem(numCV);
    };
    installMailModule();
    brancherComposition();
    installFormMessagerie();
    installFormAssistImportSoc();
    import::installFormRepriseCSV();
    installFormNewWeb();
    agenda::installAgendaWindows();
    google::installGoogle();
    reports::installBrowserPagePrinter();
    reports::installPrintedReports();
    installPagesCarte();
    // Before the contact card, which offers its SMS entry only when the SMS window exists.
    campagnes::installFormMailing();
    installFormContact();
    installFormStats();
    fenetresSocietes().AfficherParam = [](int page) { AfficherParam(page); };
    importerOutlookHooks().choisirDossier = [] { return ChoisirDossier(QStringLiteral("Choisir un autre dossier")); };
    // Word 97 documents open in the word-processing control as their text.
    platform::TextControl::setWord97Reader([](const QByteArray& data) {
        const std::optional<QString> raw = word97RawText(data);
        return raw ? docTextFromWord97(*raw).replace(QStringLiteral("\r\n"), QStringLiteral("\n")) : QString();
    });
    setRegionLabeler([](const QString& cp, const QString& pays) { return LibelleRegion(cp, pays); });

    // The synchronisation of two bases: its window, the word index of the CVs it copies and
    // the lists it rebuilds; the events reloaded after a change of base.
    enregistrerFenetre(fenetre::Synchronisation, [] { ouvrirFormSynchronisation(); });
    synchroHooks().indexerCV = [](Database& db, const QString& texte, qint64 num) { MajLexique(db, texte, num); };
    synchroHooks().reconstruireListes = [] {
        if (shellServices().rafraichirCandidats)
            shellServices().rafraichirCandidats(QString());
    };
    shellServices().rechargerEvenements = [] {
        if (state().settingOn(QStringLiteral("GererReccurrents")))
            ChargerRecurrents();
        ChargerCollectifs();
    };

    // The settings window: one entry, AfficherParam, and what it asks of the modules above it.
    installParametres();
    // Its maintenance labels: duplicate removal, and the re-link of attachments (the right
    // button asks for the fast pass).
    parametresHooks().supprimerDoublons = [] { return import::SupprimerDoublons(true); };
    import::masquerPrincipaleDoublons() = [] { if (Principale* w = principale()) w->hide(); };
    parametresHooks().rattraperPiecesJointes = [](bool rapide) { import::RattraperPiecesJointes(!rapide); };
    import::installFormFusion();
    import::installLecteurAccess();
    import::installRepriseVersionPrecedente();
    // A previous version's base found on this workstation is where its takeover starts.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::Collectifs, QStringLiteral("CheminBasePrecedente"), [] {
        if (state().setting(QStringLiteral("CheminOrv")).isEmpty())
            state().setSetting(QStringLiteral("CheminOrv"), import::CheminBasePrecedente());
    });

    // The automatic processes: every trigger fires them; every "Auto" copy runs the due tasks
    // (the runner itself stands aside when the workstation switched processes off).
    setProcessTrigger([](int declencheur, const QString& texte) { processus::declencher(declencheur, texte); });
    registerCommandStep(ModeCommande::Auto, etape_auto::TachesProcessus, QStringLiteral("ExecuterTachesProcessus"),
                        [] { processus::ExecuterTachesProcessus(); });
    installFormProcessus();
    // A due category change shows in the company list at once.
    processus::crochetsTaches().rafraichirSocietes = [] {
        if (shellServices().rafraichirSocietes)
            shellServices().rafraichirSocietes();
    };
    registerCommandStep(ModeCommande::Auto, etape_auto::Alertes, QStringLiteral("VerifierAlertes"),
                        [] { VerifierAlertes(); });
    registerCommandStep(ModeCommande::Interactif, 0, QStringLiteral("vIsWordInstalled"), [] {
        state().setField(fields::Principale::vIsWordInstalled, EstWordInstalle() ? 1 : 0);
    });
    registerCommandStep(ModeCommande::Interactif, etape_interactive::Collectifs,
                        QStringLiteral("ChargerCollectifs"), [] {
                            if (!state().settingOn(QStringLiteral("ModeRapide")))
                                ChargerCollectifs();
                        });
    registerCommandStep(ModeCommande::Interactif, etape_interactive::Recurrents,
                        QStringLiteral("ChargerRecurrents"), [] {
                            if (state().settingOn(QStringLiteral("GererReccurrents"))
                                && !state().settingOn(QStringLiteral("ModeRapide")))
                                ChargerRecurrents();
                        });
    registerCommandStep(ModeCommande::Interactif, etape_interactive::FichiersMySQL,
                        QStringLiteral("FichiersMySQL"), [] {
                            if (EstFichiersODBC())
                                fixFicDoubleODBC();
                            if (EstMySQL()) {
                                FixDocumentsAoTable();
                                FixEmailsTable();
                            }
                        });
    // Bases made by an earlier version get the tables (the mailbox's word index) and the
    // indexes (the candidate list's groupings) that came since, and a server base its exact
    // amount and quantity columns.
    registerCommandStep(ModeCommande::Interactif, etape_interactive::FichiersMySQL,
                        QStringLiteral("IndexesBase"), [] {
                            Database db = OuvrirBase();
                            if (db) {
                                ensureSchemaTables(db);
                                ensureSchemaIndexes(db);
                                ensureSchemaColumnKinds(db);
                            }
                        });
}

}

int main(int argc, char** argv)
{
    // "--help" and "--version" answer without a screen.
    if (argc == 2) {
        const orv::FinSansFenetre fin =
            orv::finSansFenetre(QString::fromLocal8Bit(argv[1]), QStringLiteral(ORV_VERSION));
        if (fin.fini && !fin.erreur)
            return orv::ecrireFinSansFenetre(fin);
    }
    orv::platform::HtmlView::prepareEngine();
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationName(QStringLiteral("Orvelle"));
    QApplication::setApplicationVersion(QStringLiteral(ORV_VERSION));
    brancherModules();
    return orv::executerOrvelle(app);
}
