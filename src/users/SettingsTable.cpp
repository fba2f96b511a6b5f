/*
 * Describes in one constant table the controls of the settings window, page by page, together with
 * the frame keys the window does not show, and answers questions about them from that table alone.
 * An entry ties a control name to its page, its place there, its texts and, where it is saved, the
 * frame and rank of its key. The functions below go over these entries or take one of them, and
 * derive the storage key, the default value, the layout of a page and the caption of a control.
 * None of them changes the table, so they can be called in any order.
 */
#include "users/SettingsTable.h"

#include <QHash>
#include <algorithm>
#include <map>

#include "shared/SettingKeys.h"

namespace orv {

namespace {

using G = GenreControle;
// Ranks are counted separately for each frame, so the same rang may occur once under Commun and
// once under Perso. The shared entries use 0 to 56, each number once and without a gap: 0 to 44
// are plain fields, 45 to 56 are check boxes. The table is grouped by page, not by rank, which is
// why EmailConnu1 (37) is directly followed by Alerte1 (47). A key moved to another page keeps its
// rang, and a new shared key continues the numbering at 57.
constexpr Rangement Commun = Rangement::Commun;
// The personal entries use the ranks 0 to 61, again each once: 0 to 29 are plain fields, 30 to 59
// check boxes, and 60 and 61 are the plain fields AgendaIcs and ContactsVcf. Before giving a rank
// to a new entry, look through the whole table, since the numbers of one frame are spread over
// many pages and also over the last block, whose keys have no page. An entry without rangement,
// such as "Tri" or Pop3SSL, belongs to neither frame here and carries no rang.
constexpr Rangement Perso = Rangement::Personnel;

// clang-format off
const SettingControl kTable[] = {
    // ---- Identité société ----
    {.nom = keys::RaisonSociale, .page = 0, .legende = "Raison sociale", .rangement = Commun, .rang = 0},
    {.nom = keys::Adresse1, .page = 0, .legende = "Adresse", .rangement = Commun, .rang = 1},
    {.nom = keys::Adresse2, .page = 0, .legende = "Complément d'adresse", .rangement = Commun, .rang = 2},
    {.nom = keys::CP, .page = 0, .legende = "Code postal", .rangement = Commun, .rang = 3},
    {.nom = keys::Ville, .page = 0, .legende = "Ville", .rangement = Commun, .rang = 4},
    {.nom = keys::Telephone, .page = 0, .legende = "Téléphone", .rangement = Commun, .rang = 5},
    {.nom = keys::Fax, .page = 0, .legende = "Fax", .rangement = Commun, .rang = 6},
    {.nom = keys::EmailSociete, .page = 0, .legende = "Email", .rangement = Commun, .rang = 7},
    {.nom = keys::SiteWeb, .page = 0, .legende = "Site Web", .rangement = Commun, .rang = 8},
    {.nom = keys::Siret, .page = 0, .legende = "RCS - SIRET", .rangement = Commun, .rang = 9},
    {.nom = keys::Naf, .page = 0, .legende = "APE", .rangement = Commun, .rang = 10},
    {.nom = keys::Detail, .page = 0, .legende = "Autres informations de facturation : TVA Intracommunautaire", .rangement = Commun, .rang = 12},
    {.nom = keys::TVA, .page = 0, .legende = "Taux TVA", .rangement = Commun, .rang = 13},
    {.nom = keys::Devise, .page = 0, .legende = "Devise", .rangement = Commun, .rang = 14},
    {.nom = keys::PremierMois, .page = 0, .legende = "1er mois d'exercice", .rangement = Commun, .rang = 15},
    // ---- Identité personnelle ----
    {.nom = keys::Utilisateur, .page = 1, .legende = "Nom d'utilisateur (interne) — Modifiable dans la gestion des habilitations", .rangement = Perso, .rang = 0},
    {.nom = keys::MonEmail, .page = 1, .legende = "Adresse Email personnelle", .rangement = Perso, .rang = 2},
    {.nom = keys::MaSignature, .page = 1, .legende = "Signature personnelle (Balises autorisées : <b>, <hr>, <img>, <font>)", .rangement = Perso, .rang = 3},
    {.nom = "txtNom", .page = 1, .legende = "Nom"},
    {.nom = "txtPrenom", .page = 1, .legende = "Prenom"},
    {.nom = "InsererLogo", .genre = G::Libelle, .page = 1, .texte = "Insérer un logo"},
    // ---- Champs personnalisables ----
    {.nom = keys::LibelleFree0, .page = 3, .legende = "Champ société 1 (Chaine de 250)", .rangement = Commun, .rang = 17},
    {.nom = keys::LibelleFree1, .page = 3, .legende = "Champ société 2 (Chaine de 50)", .rangement = Commun, .rang = 18},
    {.nom = keys::LibelleFree2, .page = 3, .legende = "Champ société 3 (Chaine de 50)", .rangement = Commun, .rang = 19},
    {.nom = keys::LibelleFree3, .page = 3, .legende = "Champ société 4 (Chaine de 50)", .rangement = Commun, .rang = 20},
    {.nom = keys::LibelleFree4, .page = 3, .legende = "Champ société 5 (Numérique)", .rangement = Commun, .rang = 21},
    {.nom = keys::LibelleFree5, .page = 3, .legende = "Champ société 6 (Numérique)", .rangement = Commun, .rang = 22},
    {.nom = "LibelleFree1CV", .page = 3, .texte = "Personnalisable", .legende = "Champ candidat 1 (Chaine de 50)"},
    {.nom = "LibelleFree2CV", .page = 3, .texte = "Personnalisable", .legende = "Champ candidat 2 (Chaine de 50)"},
    {.nom = "LibelleFree3CV", .page = 3, .texte = "Personnalisable", .legende = "Champ candidat 3 (Chaine de 50)"},
    {.nom = "LibelleFree4CV", .page = 3, .texte = "Personnalisable", .legende = "Champ candidat 4 (Chaine de 50)"},
    // The four candidate captions joined by "|"; its fields above are what the page shows.
    {.nom = keys::LibelleFree, .page = 3, .rangement = Commun, .rang = 16},
    {.nom = "ContenuListe", .genre = G::Libelle, .page = 3, .texte = "Contenu liste déroulante"},
    // ---- Serveur de messagerie (page 4) ----
    {.nom = keys::POP3, .page = 4, .legende = "Serveur POP3", .ligne = 1, .section = "Réception des e-mails (POP3)", .rangement = Perso, .rang = 4},
    {.nom = keys::PorPOP, .page = 4, .legende = "Port POP3", .ligne = 2, .rangement = Perso, .rang = 5},
    {.nom = keys::CodeUtilisateur, .page = 4, .legende = "Utilisateur", .ligne = 3, .rangement = Perso, .rang = 6},
    {.nom = keys::MotDePasse, .page = 4, .legende = "Mot de passe", .ligne = 4, .rangement = Perso, .rang = 7},
    {.nom = keys::Pop3SSL, .genre = G::Case, .page = 4, .texte = "SSL", .ligne = 2, .colonne = 1},
    {.nom = keys::SMTP, .page = 4, .legende = "Serveur SMTP", .ligne = 6, .section = "Envoi des e-mails (SMTP)", .rangement = Perso, .rang = 9},
    {.nom = keys::PorSMTP, .page = 4, .legende = "Port SMTP", .ligne = 7, .rangement = Perso, .rang = 10},
    {.nom = keys::UseSSL, .genre = G::Case, .page = 4, .texte = "SSL (envoi)", .ligne = 7, .colonne = 1, .rangement = Perso, .rang = 36},
    {.nom = keys::CodeUtilisateurOut, .page = 4, .legende = "Utilisateur (envoi)", .ligne = 8, .note = "Si différents de l'identification E-mails entrants :", .rangement = Perso, .rang = 11},
    {.nom = keys::MotDePasseOut, .page = 4, .legende = "Mot de passe (envoi)", .ligne = 9, .rangement = Perso, .rang = 12},
    {.nom = keys::CDOAuth, .page = 4, .texte = "1", .legende = "Authentification SMTP (0 : sans)", .ligne = 10, .rangement = Perso, .rang = 13},
    {.nom = "EmailExpediteurPerso", .page = 4, .legende = "Email personnel", .ligne = 12, .section = "Adresses d'expédition"},
    {.nom = "EmailExpediteurSoc", .page = 4, .legende = "Email société si différent du perso.", .ligne = 13},
    // The trace of the mail server tests.
    {.nom = "Text1", .page = 4, .ligne = 16},
    {.nom = "tester", .genre = G::Libelle, .page = 4, .texte = "Tester les paramètres de lecture", .ligne = 5},
    {.nom = "testerEnvoi", .genre = G::Libelle, .page = 4, .texte = "Tester les paramètres d'envoi", .ligne = 11},
    {.nom = "Image12", .genre = G::Libelle, .page = 4, .texte = "Configuration du tunnel TLS", .ligne = 15},
    {.nom = keys::CertificatsAC, .page = 4, .legende = "Autorités de certification des serveurs (fichier PEM)", .ligne = 14, .section = "Certificats des serveurs", .rangement = Perso, .rang = 29},
    {.nom = "ChoisirCertificatsAC", .genre = G::Libelle, .page = 4, .texte = "Parcourir...", .ligne = 14, .colonne = 1},
    // ---- Téléphonie ----
    {.nom = keys::UtiliserFixe, .genre = G::Case, .page = 5, .texte = "Utiliser votre ligne de téléphone fixe", .ligne = 1, .section = "Appels sortants", .rangement = Perso, .rang = 39},
    {.nom = keys::UtiliserSkype, .genre = G::Case, .page = 5, .texte = "Utiliser Skype", .ligne = 2, .rangement = Perso, .rang = 40},
    {.nom = keys::Numeroteur, .genre = G::Case, .page = 5, .texte = "Utiliser le numéroteur Windows", .ligne = 3, .note = "Skype doit être installé sur votre poste. Fonctionne aussi avec Express Talk compatible VoIP.", .rangement = Perso, .rang = 42},
    {.nom = keys::UtiliserXLite, .genre = G::Case, .page = 5, .texte = "Ligne de commande", .ligne = 4, .rangement = Perso, .rang = 41},
    {.nom = keys::LDCommande, .page = 5, .legende = "Ligne de commande (Mettre la variable #numero#)", .ligne = 5, .rangement = Perso, .rang = 16},
    {.nom = keys::PourSortir, .page = 5, .legende = "Numéro d'accès extérieur", .ligne = 6, .rangement = Perso, .rang = 17},
    {.nom = keys::PortCOM, .page = 5, .texte = "3", .legende = "Port COM :", .ligne = 8, .section = "Appels entrants", .rangement = Perso, .rang = 15},
    {.nom = keys::PresentationNumero, .genre = G::Case, .page = 5, .texte = "Détecter et afficher le numéro de l'appelant", .ligne = 9, .note = "Préciser le port COM sur lequel est reconnu votre modem, en général 3, puis valider", .rangement = Perso, .rang = 43},
    {.nom = keys::MajTel, .genre = G::Case, .page = 5, .texte = "Mettre automatiquement sa fiche à jour", .ligne = 10, .rangement = Perso, .rang = 44},
    {.nom = keys::CreerTel, .genre = G::Case, .page = 5, .texte = "Creation auto. de sa fiche si elle n'existe pas", .ligne = 11, .rangement = Perso, .rang = 45},
    {.nom = keys::InformerTel, .genre = G::Case, .page = 5, .texte = "Informer tous les utilisateurs.", .ligne = 12, .rangement = Perso, .rang = 46},
    {.nom = "Label4", .genre = G::Libelle, .page = 5, .texte = "Tester les paramètres", .ligne = 13},
    {.nom = "Label3", .genre = G::Libelle, .page = 5, .texte = "Tester la ligne", .ligne = 14},
    {.nom = "ParamNumeroteur", .genre = G::Libelle, .page = 5, .texte = "Tester les paramètres", .ligne = 7},
    // ---- Fax et SMS ----
    {.nom = keys::EmailSMS, .page = 6, .legende = "Email de routage SMS (#mobile#, #mobileint#)", .rangement = Commun, .rang = 26},
    {.nom = keys::ObjetSMS, .page = 6, .legende = "Objet SMS", .rangement = Commun, .rang = 27},
    {.nom = keys::MailFax, .page = 6, .legende = "Email de routage FAX (#fax#)", .rangement = Commun, .rang = 28},
    {.nom = keys::ObjetFax, .page = 6, .legende = "Objet Fax", .rangement = Commun, .rang = 29},
    // ---- Actions programmées ----
    {.nom = keys::NomActionPerso, .page = 7, .legende = "Action personnalisée", .rangement = Commun, .rang = 24},
    {.nom = keys::TermesActions, .page = 7, .legende = "Termes des actions", .rangement = Commun, .rang = 25},
    {.nom = keys::WE, .genre = G::Case, .page = 7, .texte = "Week-end", .rangement = Perso, .rang = 52},
    {.nom = keys::AlerteActions, .genre = G::Case, .page = 7, .texte = "Alertes des actions", .rangement = Perso, .rang = 50},
    {.nom = keys::AnteChrono, .genre = G::Case, .page = 7, .texte = "Ordre antéchronologique", .rangement = Perso, .rang = 53},
    {.nom = keys::EvtAnalSem, .genre = G::Case, .page = 7, .texte = "Analyse semantique désactivée à l'ouverture fiche évènement"},
    {.nom = "ParamSynchro", .genre = G::Libelle, .page = 7, .texte = "Mise à jour autres agendas"},
    // ---- Connexion base de données (its widgets are the database page's; these are the
    // values the window reads) ----
    {.nom = "BaseActuelle", .page = 8, .legende = "Base actuelle"},
    {.nom = keys::ModeSynchro, .genre = G::Case, .page = 8, .texte = "Connexion écriture différée", .rangement = Perso, .rang = 47},
    // ---- Mode d'envoi des e-mails (page 9) ----
    {.nom = "Choix(0)", .genre = G::Option, .page = 9, .texte = "Microsoft Outlook"},
    {.nom = "Choix(1)", .genre = G::Option, .page = 9, .texte = "Ressources MAPI via votre client de messagerie"},
    {.nom = "Choix(2)", .genre = G::Option, .page = 9, .texte = "Utilisation de votre compte POP3 - SMTP"},
    {.nom = keys::TypeEnvoi, .page = 9, .texte = "1", .legende = "Mode d'envoi", .rangement = Perso, .rang = 14},
    {.nom = keys::EnvoiDirectOutlook, .genre = G::Case, .page = 9, .texte = "Envoi direct Outlook"},
    {.nom = keys::EnvoiDirectMAPI, .genre = G::Case, .page = 9, .texte = "Envoi direct MAPI", .rangement = Perso, .rang = 38},
    {.nom = "BoutonOrv3", .genre = G::Libelle, .page = 9, .texte = "Paramètres du compte"},
    // ---- Analyse Emails entrants ----
    {.nom = "checkmailstart", .genre = G::Case, .page = 10, .texte = "Vérifier les mails au démarrage", .ligne = 1},
    {.nom = keys::InterroPOP3, .genre = G::Case, .page = 10, .texte = "Interrogation du compte de messagerie POP3", .ligne = 2, .rangement = Perso, .rang = 30},
    {.nom = keys::InterroMSO, .genre = G::Case, .page = 10, .texte = "Boîte de réception", .ligne = 3, .rangement = Perso, .rang = 31},
    {.nom = keys::RecupPJ, .genre = G::Case, .page = 10, .texte = "Analyse des CV et création des candidatures", .ligne = 4, .rangement = Perso, .rang = 32},
    {.nom = keys::MAJsuivi, .genre = G::Case, .page = 10, .texte = "Mise à jour du suivi", .ligne = 5, .rangement = Perso, .rang = 33},
    {.nom = keys::CreactionProspect, .genre = G::Case, .page = 10, .texte = "Création contacts et sociétés", .ligne = 6, .rangement = Perso, .rang = 34},
    {.nom = keys::AlerteTousMails, .genre = G::Case, .page = 10, .texte = "Alerte pour tous les mails", .ligne = 7, .rangement = Perso, .rang = 35},
    {.nom = keys::EmailConnu1, .page = 10, .legende = "Expéditeur connu 1", .ligne = 8, .section = "Expéditeurs connus", .rangement = Commun, .rang = 37},
    {.nom = keys::Alerte1, .genre = G::Case, .page = 10, .texte = "Alerte", .ligne = 8, .colonne = 1, .rangement = Commun, .rang = 47},
    {.nom = keys::Anal1, .genre = G::Case, .page = 10, .texte = "Analyse", .ligne = 8, .colonne = 2, .rangement = Commun, .rang = 51},
    {.nom = keys::EmailConnu2, .page = 10, .legende = "Expéditeur connu 2", .ligne = 9, .rangement = Commun, .rang = 38},
    {.nom = keys::Alerte2, .genre = G::Case, .page = 10, .texte = "Alerte", .ligne = 9, .colonne = 1, .rangement = Commun, .rang = 48},
    {.nom = keys::Anal2, .genre = G::Case, .page = 10, .texte = "Analyse", .ligne = 9, .colonne = 2, .rangement = Commun, .rang = 52},
    {.nom = keys::EmailConnu3, .page = 10, .legende = "Expéditeur connu 3", .ligne = 10, .rangement = Commun, .rang = 39},
    {.nom = keys::Alerte3, .genre = G::Case, .page = 10, .texte = "Alerte", .ligne = 10, .colonne = 1, .rangement = Commun, .rang = 49},
    {.nom = keys::Anal3, .genre = G::Case, .page = 10, .texte = "Analyse", .ligne = 10, .colonne = 2, .rangement = Commun, .rang = 53},
    {.nom = keys::EmailConnu4, .page = 10, .legende = "Expéditeur connu 4", .ligne = 11, .rangement = Commun, .rang = 40},
    {.nom = keys::Alerte4, .genre = G::Case, .page = 10, .texte = "Alerte", .ligne = 11, .colonne = 1, .rangement = Commun, .rang = 50},
    {.nom = keys::Anal4, .genre = G::Case, .page = 10, .texte = "Analyse", .ligne = 11, .colonne = 2, .rangement = Commun, .rang = 54},
    {.nom = "ParamPop3", .genre = G::Libelle, .page = 10, .texte = "Paramètres du compte", .ligne = 12},
    // ---- A propos ----
    {.nom = "Version", .genre = G::Libelle, .page = 11, .ligne = 1, .section = "Orvelle"},
    {.nom = "Label16", .genre = G::Libelle, .page = 11, .texte = "Mettre à jour", .ligne = 2},
    // ---- Mise en réseau (page 12) ----
    {.nom = "Label7", .genre = G::Libelle, .page = 12, .texte = "Cliquer ici pour déverrouiller la base"},
    {.nom = "OuvrirEmplacement", .genre = G::Libelle, .page = 12, .texte = "Cliquer ici pour ouvrir l'emplacement actuel de la base"},
    {.nom = "Label6", .genre = G::Libelle, .page = 12, .texte = "Cliquer ici pour désigner le nouvel emplacement"},
    // ---- Mise à jour autres agendas ----
    {.nom = keys::MAJOutlook, .genre = G::Case, .page = 13, .texte = "Mettre à jour le calendrier MS Outlook", .ligne = 1, .rangement = Perso, .rang = 49},
    {.nom = "Label25", .genre = G::Libelle, .page = 13, .texte = "Choisir un calendrier Outlook par défaut", .ligne = 2, .note = "Reporter en temps réel les évènements programmés dans le calendrier de MS Outlook"},
    // The calendar of this workstation's mail client is a calendar file any calendar program
    // may open: it is named here, beside the switch that keeps it up to date.
    {.nom = keys::AgendaIcs, .page = 13, .legende = "Fichier du calendrier (.ics)", .ligne = 3, .rangement = Perso, .rang = 60},
    {.nom = "ChoisirAgendaIcs", .genre = G::Libelle, .page = 13, .texte = "Parcourir...", .ligne = 3, .colonne = 1},
    // The same mail client's contacts: a folder of cards, which the reading of its mail and
    // the import of its contacts take.
    {.nom = keys::ContactsVcf, .page = 13, .legende = "Dossier des contacts (.vcf)", .ligne = 4, .rangement = Perso, .rang = 61},
    {.nom = "ChoisirContactsVcf", .genre = G::Libelle, .page = 13, .texte = "Parcourir...", .ligne = 4, .colonne = 1},
    {.nom = keys::UseGoogleAccount, .genre = G::Case, .page = 13, .texte = "Mettre à jour le calendrier Google (Google Agenda)", .ligne = 5, .rangement = Perso, .rang = 48},
    {.nom = keys::GoogleAccount, .page = 13, .legende = "Compte Google", .ligne = 6, .rangement = Perso, .rang = 21},
    {.nom = keys::GooglePass, .page = 13, .legende = "Mot de passe Google", .ligne = 7, .rangement = Perso, .rang = 22},
    {.nom = "Label11", .genre = G::Libelle, .page = 13, .texte = "Se connecter", .ligne = 6, .colonne = 1},
    {.nom = "LabelAgenda", .genre = G::Libelle, .page = 13, .texte = "Agenda à consulter"},
    {.nom = keys::GoogleAgenda, .page = 13, .legende = "Agenda à consulter", .ligne = 8},
    {.nom = "Image15", .genre = G::Libelle, .page = 13, .texte = "…"},
    {.nom = "ListeAgenda", .genre = G::Liste, .page = 13, .ligne = 9},
    // ---- Processus de recrutement (page 14 builds its own grid) ----
    {.nom = "Groupe", .page = 14, .de = 0, .a = 12},
    {.nom = "ModeleEmail", .page = 14, .de = 0, .a = 12},
    {.nom = "BoutonListe", .genre = G::Libelle, .page = 14, .texte = "…", .de = 0, .a = 12},
    {.nom = "ListeModelesMails", .genre = G::Liste, .page = 14},
    // The selection groups and their templates joined by "|"; the grid's fields show them.
    {.nom = keys::ListeGroupes, .page = 14, .rangement = Commun, .rang = 23},
    // ---- Mise en forme des paragraphes des CV (page 15) ----
    {.nom = keys::ChoixMEF, .page = 15, .texte = "0", .legende = "Découpage en périodes", .rangement = Commun, .rang = 42},
    {.nom = "OptionChoixMef(1)", .genre = G::Option, .page = 15, .ligne = 1, .section = "Découpage en périodes"},
    {.nom = "OptionChoixMef(2)", .genre = G::Option, .page = 15, .ligne = 2},
    {.nom = "OptionChoixMef(3)", .genre = G::Option, .page = 15, .ligne = 3},
    {.nom = keys::CouleurCV, .page = 15, .texte = "#808080", .legende = "Couleur de déclinaison", .ligne = 4, .rangement = Commun, .rang = 41},
    {.nom = "Label1", .genre = G::Libelle, .page = 15, .texte = "Modifier...", .ligne = 4, .colonne = 1},
    // ---- Système et maintenance ----
    {.nom = "Tri", .page = 16, .legende = "Tri candidat", .ligne = 1, .section = "Préférences"},
    {.nom = keys::ModePDF, .genre = G::Case, .page = 16, .texte = "Analyse des PDF en mode smart par défaut", .ligne = 4},
    {.nom = keys::TousAO, .genre = G::Case, .page = 16, .texte = "Tous les AO", .ligne = 4, .colonne = 1},
    {.nom = keys::Pagination, .genre = G::Case, .page = 16, .texte = "Pagination", .ligne = 5},
    {.nom = keys::CVMAJOK, .genre = G::Case, .page = 16, .texte = "Mise à jour des CV autorisée", .ligne = 5, .colonne = 1},
    {.nom = "chkDebug", .genre = G::Case, .page = 16, .texte = "Debug", .ligne = 8, .colonne = 1},
    {.nom = "chkEmailDebug", .genre = G::Case, .page = 16, .texte = "Email Debug", .ligne = 9},
    {.nom = "AffichageInitialCV(0)", .page = 16, .texte = "CV", .legende = "Fenêtre d'affichage initial candidat", .ligne = 2, .rangement = Perso, .rang = 24, .cle = keys::AffichageInitialCV},
    {.nom = "Image11", .genre = G::Libelle, .page = 16, .texte = "…"},
    {.nom = "ListeAffichageCV", .genre = G::Liste, .page = 16, .ligne = 3},
    {.nom = keys::Infobulles, .page = 16, .texte = "1", .legende = "Infobulles", .rangement = Perso, .rang = 25},
    {.nom = "ChoixInfobulle(0)", .genre = G::Option, .page = 16, .texte = "Toujours", .ligne = 10, .section = "Infobulles"},
    {.nom = "ChoixInfobulle(1)", .genre = G::Option, .page = 16, .texte = "Uniquement avec touche MAJ", .ligne = 10, .colonne = 1},
    {.nom = "ChoixInfobulle(2)", .genre = G::Option, .page = 16, .texte = "Jamais", .ligne = 10, .colonne = 2},
    {.nom = keys::ModeRapide, .genre = G::Case, .page = 16, .texte = "Mode rapide", .ligne = 6, .rangement = Perso, .rang = 57},
    {.nom = keys::NePasExecuterProcessus, .genre = G::Case, .page = 16, .texte = "Ne pas exécuter les processus", .ligne = 6, .colonne = 1, .rangement = Perso, .rang = 58},
    {.nom = keys::GererReccurrents, .genre = G::Case, .page = 16, .texte = "Gérer les évènements récurrents", .ligne = 7, .rangement = Perso, .rang = 51},
    {.nom = keys::SaisiePredictive, .genre = G::Case, .page = 16, .texte = "Saisie prédictive", .ligne = 7, .colonne = 1, .rangement = Perso, .rang = 56},
    {.nom = keys::ControleMAJ, .genre = G::Case, .page = 16, .texte = "Contrôle des mises à jour", .ligne = 8, .rangement = Perso, .rang = 54},
    {.nom = "Label14", .genre = G::Libelle, .page = 16, .texte = "Ouvrir le fichier log systeme", .ligne = 11, .section = "Maintenance"},
    {.nom = "Compacter", .genre = G::Libelle, .page = 16, .texte = "Gérer et compacter la base de données", .ligne = 12},
    {.nom = "Label8", .genre = G::Libelle, .page = 16, .texte = "Maintenance sur les données de la base", .ligne = 13},
    {.nom = "Label12", .genre = G::Libelle, .page = 16, .texte = "Dédoublonner les évènements", .ligne = 14},
    {.nom = "Label10", .genre = G::Libelle, .page = 16, .texte = "Rattrapage PJ", .ligne = 15},
    {.nom = "Label23", .genre = G::Libelle, .page = 16, .texte = "Recopie fichiers joints sur MySQL", .ligne = 16},
    {.nom = "Label18", .genre = G::Libelle, .page = 16, .texte = "Réinitialiser cache", .ligne = 17},
    {.nom = "ToutPurger", .genre = G::Libelle, .page = 16, .texte = "Purger toute la base", .ligne = 19},
    {.nom = "Label15", .genre = G::Libelle, .page = 16, .texte = "Recalcul de l'index des CV", .ligne = 20},
    {.nom = "Sauvegarde", .genre = G::Libelle, .page = 16, .texte = "Effectuer une sauvegarde", .ligne = 18},
    // ---- Liens Internet ----
    {.nom = keys::StrategieWeb, .page = 17, .texte = "0", .legende = "Recherche des CV sur Internet", .rangement = Perso, .rang = 23},
    {.nom = "StrategieCVWeb(0)", .genre = G::Option, .page = 17, .texte = "Stratégie standard", .ligne = 1, .section = "Recherche des CV sur Internet"},
    {.nom = "StrategieCVWeb(1)", .genre = G::Option, .page = 17, .texte = "Stratégie secondaire", .ligne = 2},
    {.nom = "ListeLiens", .genre = G::Liste, .page = 17, .ligne = 3, .section = "Liens Internet"},
    {.nom = "TitreLien", .page = 17, .legende = "Titre", .ligne = 4, .note = "Titre et Adresse du lien URL"},
    {.nom = "Lien", .page = 17, .legende = "Adresse du lien URL", .ligne = 5},
    {.nom = "Nouveau", .genre = G::Libelle, .page = 17, .texte = "Nouveau", .ligne = 6, .section = "Actions sur les liens Internet"},
    {.nom = "Valider", .genre = G::Libelle, .page = 17, .texte = "Valider", .ligne = 7},
    {.nom = "Supprimer", .genre = G::Libelle, .page = 17, .texte = "Supprimer", .ligne = 8},
    // ---- Gestion des utilisateurs ----
    {.nom = "ListeUtilisateurs", .genre = G::Liste, .page = 18, .ligne = 2},
    {.nom = "Label5(93)", .genre = G::Libelle, .page = 18, .texte = "Utilisateurs identifiés", .ligne = 1},
    {.nom = "ComputerName", .page = 18, .legende = "Ordinateur", .ligne = 4},
    {.nom = "UserName", .page = 18, .legende = "Utilisateur Windows", .ligne = 5},
    {.nom = "NomUtilisateur", .page = 18, .legende = "Nom d'utilisateur", .ligne = 6},
    {.nom = "DateConnexion", .page = 18, .legende = "Dernière connexion", .ligne = 7},
    {.nom = "Service", .page = 18, .legende = "Direction/Service", .ligne = 8},
    {.nom = keys::CalendrierMasquePourAutrui, .genre = G::Case, .page = 18, .texte = "Masquer le calendrier pour autrui", .ligne = 9},
    {.nom = "ListeDroits", .genre = G::Liste, .page = 18, .ligne = 10, .section = "Droits d'utilisation, fonctions applicatives"},
    {.nom = "SupprimerUtilisateur", .genre = G::Libelle, .page = 18, .texte = "Supprimer", .ligne = 3},
    {.nom = keys::ServicepourCV, .genre = G::Case, .page = 18, .texte = "Utiliser service pour CV", .ligne = 11, .section = "Propriétaire des fiches créées"},
    {.nom = "UseRespSoc", .genre = G::Case, .page = 18, .texte = "Sociétés : Responsable", .ligne = 12},
    {.nom = "UseServiceSoc", .genre = G::Case, .page = 18, .texte = "Service", .ligne = 12, .colonne = 1},
    {.nom = "Label20", .genre = G::Libelle, .page = 18, .texte = "Déverrouiller la base", .ligne = 13},
    // ---- MySQL (the page's own fields; this one is reset at every page switch) ----
    {.nom = keys::ODBCcheminPJ, .page = 19, .rangement = Perso, .rang = 19},

    // ---- Frame keys the window does not show ----
    {.nom = keys::Rib, .rangement = Commun, .rang = 11},
    {.nom = keys::AdresseFTP, .rangement = Commun, .rang = 30},
    {.nom = keys::LoginFTP, .rangement = Commun, .rang = 31},
    {.nom = keys::PasswordFTP, .rangement = Commun, .rang = 32},
    {.nom = keys::RepFTP, .rangement = Commun, .rang = 33},
    {.nom = keys::AOPublic, .rangement = Commun, .rang = 34},
    {.nom = keys::EmailReponse, .rangement = Commun, .rang = 35},
    {.nom = keys::NomContactReponse, .rangement = Commun, .rang = 36},
    {.nom = keys::CategoriesLourdes, .rangement = Commun, .rang = 43},
    {.nom = keys::DateVerrou, .rangement = Commun, .rang = 44},
    {.nom = keys::PublierSite, .genre = G::Case, .rangement = Commun, .rang = 45},
    {.nom = keys::PublierTalvera, .genre = G::Case, .rangement = Commun, .rang = 46},
    {.nom = keys::MAJOrvIn, .genre = G::Case, .rangement = Commun, .rang = 55},
    {.nom = keys::MAJOrvOut, .genre = G::Case, .rangement = Commun, .rang = 56},
    {.nom = keys::MonService, .rangement = Perso, .rang = 1},
    {.nom = keys::Identification, .rangement = Perso, .rang = 8},
    {.nom = keys::ODBCconnexion, .rangement = Perso, .rang = 18},
    {.nom = keys::CheminOrv, .rangement = Perso, .rang = 20},
    {.nom = keys::DejaVu, .rangement = Perso, .rang = 26},
    {.nom = keys::JoursMails, .rangement = Perso, .rang = 27},
    {.nom = keys::JoursAlertes, .rangement = Perso, .rang = 28},
    {.nom = keys::IdentSMTP, .genre = G::Case, .rangement = Perso, .rang = 37},
    {.nom = keys::DeployerStatutsCV, .genre = G::Case, .rangement = Perso, .rang = 55},
    {.nom = keys::ConfirmMAJ, .genre = G::Case, .rangement = Perso, .rang = 59},
};
// clang-format on

}

// The span points straight at the static array, so it stays valid for the whole run and copies
// nothing. Its order is that of the declarations, which follows neither rang nor ligne: a caller
// that needs the order of a frame or of a page has to sort. Labels, lists and options are included
// beside the stored fields, so a caller interested in saved keys has to look at rangement.
// "Groupe" is one single element, although it carries the bounds 0 and 12.
std::span<const SettingControl> settingControls() { return kTable; }

namespace {
// An entry's nom normally serves both as control name and as key; cle is filled in only where the
// two differ. In this table that is the case of "AffichageInitialCV(0)" alone, whose value goes
// under keys::AffichageInitialCV. The result is a reference into the entry passed in, so it must
// not outlive that entry; for the elements of the table this is no limit.
const keys::Key& cleDe(const SettingControl& c) { return c.cle.isSet() ? c.cle : c.nom; }
}

// Gives a key for every kind of entry, stored or not: for the label "Compacter" it is simply the
// control name. A result that is not empty is therefore no sign that the control is saved;
// rangement tells that. Code that reads or writes a value should come through here and not use
// nom, or it would miss the entry whose cle differs.
QString cleDeclaree(const SettingControl& c) { return cleDe(c).text(); }

// Option buttons count as check boxes because both have only two states, which lets defautDeclare
// give them the same "0". Plain fields, labels and lists answer false, even a plain field that
// stands for a group of options: keys::Infobulles is a field, while "ChoixInfobulle(0)" to
// "ChoixInfobulle(2)" are options.
bool estCase(const SettingControl& c) { return c.genre == GenreControle::Case || c.genre == GenreControle::Option; }

// Looks for the default in two steps: the one attached to the key, then one that follows from the
// kind of control. The entry's texte is deliberately not consulted, since it has no single
// meaning: on PortCOM it is the value "3", but on a check box it is the label beside the box,
// which would be nonsense as a stored value. To change a default, change the key, not texte.
QString defautDeclare(const SettingControl& c)
{
    // The default is taken from the storage key and not from the control name, so
    // "AffichageInitialCV(0)" gets the default of keys::AffichageInitialCV.
    const keys::Key& cle = cleDe(c);
    // The key's own default has to be tested before the kind of control: a check box that is
    // ticked by default can only say so here, as the fallback below would turn it into "0".
    if (cle.defaultText)
        return cle.defaultValue();
    // Without a default on the key, a check box or an option starts unticked with an explicit "0",
    // so its value is never an empty text. Any other kind gets a null QString, for which isEmpty()
    // is true.
    return estCase(c) ? QStringLiteral("0") : QString();
}

// Turns the places declared for one page into a flat list read from top to bottom. A string
// starting with "#" is a section title, one starting with "~" a note, and any other holds the
// control names of one row, joined by "+". Page 17 gives 12 strings from its 8 rows, 3 sections
// and 1 note; the first five are "#Recherche des CV sur Internet", "StrategieCVWeb(0)",
// "StrategieCVWeb(1)", "#Liens Internet" and "ListeLiens". A page without numbered rows, such as
// 3, or an unknown page number gives an empty list.
QStringList dispositionDeclaree(int page)
{
    // Rows, then columns within a row: std::map keeps its keys ascending, so the table may declare
    // controls in any order. "Sauvegarde" (row 18 of page 16) stands after the entries of rows 19
    // and 20 and still comes out before them. A gap in the numbering leaves no trace in the
    // result. The stored pointers go to elements of kTable, which outlive this local map.
    std::map<int, std::map<int, const SettingControl*>> lignes;
    // An entry without a positive ligne is skipped: it belongs to the page but has no place in
    // this layout, like "LabelAgenda" on page 13. The same test keeps out the frame keys the
    // window does not show, whatever page number they hold. Two entries with the same page, ligne
    // and colonne do not add up: the later one replaces the earlier, which then vanishes from the
    // layout, so each place must be given once.
    for (const SettingControl& c : kTable)
        if (c.page == page && c.ligne > 0)
            lignes[c.ligne][c.colonne] = &c;
    QStringList disposition;
    for (const auto& [ligne, places] : lignes) {
        // The names are gathered apart from disposition, because a title or note met while going
        // through the columns must land above the row and not between two of its controls.
        QStringList noms;
        for (const auto& [colonne, c] : places) {
            // A null section means no title, but an empty string would still add a bare "#". The
            // title belongs to the entry that opens the group and is not repeated for the rows
            // after it: on page 4 the SMTP entry of row 6 carries the title, and the rows 7 to 11
            // below it carry none. If the first control of a group is moved or removed, its
            // section has to go to the new first one.
            if (c->section)
                disposition += QLatin1Char('#') + QString::fromUtf8(c->section);
            // Comes after the section so that an entry with both shows its title first and the
            // note right above the row. The texts hold accents, which is why they are decoded as
            // UTF-8.
            if (c->note)
                disposition += QLatin1Char('~') + QString::fromUtf8(c->note);
            // Takes the control name and not the storage key, since the layout places controls:
            // page 16 lists "AffichageInitialCV(0)", not the key its value is saved under.
            noms += c->nom.text();
        }
        // Row 10 of page 16 gives "ChoixInfobulle(0)+ChoixInfobulle(1)+ChoixInfobulle(2)", and a
        // row with one control just its name. The separator and the two markers are not escaped,
        // so a control name must not contain "+" nor begin with "#" or "~"; it could not be told
        // apart from a joined row, a title or a note.
        disposition += noms.join(QLatin1Char('+'));
    }
    return disposition;
}

// Finds a caption by control name, written exactly as in nom, index included: "Tri" gives "Tri
// candidat". Only legende is looked at. The label of a check box is in texte, so for
// "UseServiceSoc" the answer is the name itself and not "Service".
QString legendeDeclaree(const QString& nom)
{
    // Filled at the first call and kept for the rest of the run; the language guarantees a single
    // initialisation even if several threads arrive together. As the table is constant, the hash
    // never needs to be rebuilt.
    static const QHash<QString, QString> legendes = [] {
        QHash<QString, QString> h;
        // The first character is read without a null test, so legende must always point to a
        // string, an empty one meaning no caption; section and note differ in this, since null is
        // how they say "none". Entries without a caption stay out of the hash, so that the lookup
        // falls back to the name instead of returning an empty text. With a name declared twice,
        // the last caption would win.
        for (const SettingControl& c : kTable)
            if (*c.legende)
                h.insert(c.nom.text(), QString::fromUtf8(c.legende));
        return h;
    }();
    // The name serves as its own default, so a caller gets a text it can show for a control
    // without caption ("tester" gives "tester") and for a name the table does not know. The two
    // cases look the same from outside, so this is no way to check that a control exists.
    return legendes.value(nom, nom);
}

}
