#pragma once

// The keys of the settings, as orv::state() holds them: those of the two rows of
// `Utilisateurs` (users/Settings.h says how each row is written; users/SettingsTable.h declares
// the frame keys with their defaults and their place in the settings window), then the few
// the program or an installation sets without storing them in a row. Every module names a key
// through these constants: a misspelt key fails to build instead of silently reading empty.
// The spelling is the stored one; keys compare without case, the first spelling set is saved.
namespace orv::keys {

// ---- The shared row ("Systeme"): the frame keys, then its special keys ----
inline constexpr char RaisonSociale[] = "RaisonSociale";
inline constexpr char Adresse1[] = "Adresse1";
inline constexpr char Adresse2[] = "Adresse2";
inline constexpr char CP[] = "CP";
inline constexpr char Ville[] = "Ville";
inline constexpr char Telephone[] = "Telephone";
inline constexpr char Fax[] = "Fax";
inline constexpr char EmailSociete[] = "EmailSociete";
inline constexpr char SiteWeb[] = "SiteWeb";
inline constexpr char Siret[] = "Siret";
inline constexpr char Naf[] = "Naf";
inline constexpr char Rib[] = "Rib";
inline constexpr char Detail[] = "Detail";
inline constexpr char TVA[] = "TVA";
inline constexpr char Devise[] = "Devise";
inline constexpr char PremierMois[] = "PremierMois";
inline constexpr char LibelleFree[] = "LibelleFree";
inline constexpr char LibelleFree0[] = "LibelleFree0";
inline constexpr char LibelleFree1[] = "LibelleFree1";
inline constexpr char LibelleFree2[] = "LibelleFree2";
inline constexpr char LibelleFree3[] = "LibelleFree3";
inline constexpr char LibelleFree4[] = "LibelleFree4";
inline constexpr char LibelleFree5[] = "LibelleFree5";
inline constexpr char ListeGroupes[] = "ListeGroupes";
inline constexpr char NomActionPerso[] = "NomActionPerso";
inline constexpr char TermesActions[] = "TermesActions";
inline constexpr char EmailSMS[] = "EmailSMS";
inline constexpr char ObjetSMS[] = "ObjetSMS";
inline constexpr char MailFax[] = "MailFax";
inline constexpr char ObjetFax[] = "ObjetFax";
inline constexpr char AdresseFTP[] = "AdresseFTP";
inline constexpr char LoginFTP[] = "LoginFTP";
inline constexpr char PasswordFTP[] = "PasswordFTP";
inline constexpr char RepFTP[] = "RepFTP";
inline constexpr char AOPublic[] = "AOPublic";
inline constexpr char EmailReponse[] = "EmailReponse";
inline constexpr char NomContactReponse[] = "NomContactReponse";
inline constexpr char EmailConnu1[] = "EmailConnu1";
inline constexpr char EmailConnu2[] = "EmailConnu2";
inline constexpr char EmailConnu3[] = "EmailConnu3";
inline constexpr char EmailConnu4[] = "EmailConnu4";
inline constexpr char CouleurCV[] = "CouleurCV";
inline constexpr char ChoixMEF[] = "ChoixMEF";
inline constexpr char CategoriesLourdes[] = "CategoriesLourdes";
inline constexpr char DateVerrou[] = "DateVerrou";
inline constexpr char PublierSite[] = "PublierSite";
inline constexpr char PublierTalvera[] = "PublierTalvera";
inline constexpr char Alerte1[] = "Alerte1";
inline constexpr char Alerte2[] = "Alerte2";
inline constexpr char Alerte3[] = "Alerte3";
inline constexpr char Alerte4[] = "Alerte4";
inline constexpr char Anal1[] = "Anal1";
inline constexpr char Anal2[] = "Anal2";
inline constexpr char Anal3[] = "Anal3";
inline constexpr char Anal4[] = "Anal4";
inline constexpr char MAJOrvIn[] = "MAJOrvIn";
inline constexpr char MAJOrvOut[] = "MAJOrvOut";

inline constexpr char CVMAJOK[] = "CVMAJOK";
inline constexpr char ServicepourCV[] = "ServicepourCV";
inline constexpr char ResppourCV[] = "ResppourCV";
inline constexpr char ServicepourSoc[] = "ServicepourSoc";

// ---- The user's row: the frame keys, then its special keys ----
inline constexpr char Utilisateur[] = "Utilisateur";
inline constexpr char MonService[] = "MonService";
inline constexpr char MonEmail[] = "MonEmail";
inline constexpr char MaSignature[] = "MaSignature";
inline constexpr char POP3[] = "POP3";
inline constexpr char PorPOP[] = "PorPOP";
inline constexpr char CodeUtilisateur[] = "CodeUtilisateur";
inline constexpr char MotDePasse[] = "MotDePasse";
inline constexpr char Identification[] = "Identification";
inline constexpr char SMTP[] = "SMTP";
inline constexpr char PorSMTP[] = "PorSMTP";
inline constexpr char CodeUtilisateurOut[] = "CodeUtilisateurOut";
inline constexpr char MotDePasseOut[] = "MotDePasseOut";
inline constexpr char CDOAuth[] = "CDOAuth";
inline constexpr char TypeEnvoi[] = "TypeEnvoi";
inline constexpr char PortCOM[] = "PortCOM";
inline constexpr char LDCommande[] = "LDCommande";
inline constexpr char PourSortir[] = "PourSortir";
inline constexpr char ODBCconnexion[] = "ODBCconnexion";
inline constexpr char ODBCcheminPJ[] = "ODBCcheminPJ";
inline constexpr char CheminOrv[] = "CheminOrv";
inline constexpr char GoogleAccount[] = "GoogleAccount";
inline constexpr char GooglePass[] = "GooglePass";
inline constexpr char StrategieWeb[] = "StrategieWeb";
inline constexpr char AffichageInitialCV[] = "AffichageInitialCV";
inline constexpr char Infobulles[] = "Infobulles";
inline constexpr char DejaVu[] = "DejaVu";
inline constexpr char JoursMails[] = "JoursMails";
inline constexpr char JoursAlertes[] = "JoursAlertes";
inline constexpr char CertificatsAC[] = "CertificatsAC";
inline constexpr char InterroPOP3[] = "InterroPOP3";
inline constexpr char InterroMSO[] = "InterroMSO";
inline constexpr char RecupPJ[] = "RecupPJ";
inline constexpr char MAJsuivi[] = "MAJsuivi";
inline constexpr char CreactionProspect[] = "CreactionProspect";
inline constexpr char AlerteTousMails[] = "AlerteTousMails";
inline constexpr char UseSSL[] = "UseSSL";
inline constexpr char IdentSMTP[] = "IdentSMTP";
inline constexpr char EnvoiDirectMAPI[] = "EnvoiDirectMAPI";
inline constexpr char UtiliserFixe[] = "UtiliserFixe";
inline constexpr char UtiliserSkype[] = "UtiliserSkype";
inline constexpr char UtiliserXLite[] = "UtiliserXLite";
inline constexpr char Numeroteur[] = "Numeroteur";
inline constexpr char PresentationNumero[] = "PresentationNumero";
inline constexpr char MajTel[] = "MajTel";
inline constexpr char CreerTel[] = "CreerTel";
inline constexpr char InformerTel[] = "InformerTel";
inline constexpr char ModeSynchro[] = "ModeSynchro";
inline constexpr char UseGoogleAccount[] = "UseGoogleAccount";
inline constexpr char MAJOutlook[] = "MAJOutlook";
// The workstation's calendar file (.ics) that stands for the mail client's calendar.
inline constexpr char AgendaIcs[] = "AgendaIcs";
// The workstation's folder of .vcf files that stands for the mail client's contacts.
inline constexpr char ContactsVcf[] = "ContactsVcf";
inline constexpr char AlerteActions[] = "AlerteActions";
inline constexpr char GererReccurrents[] = "GererReccurrents";
inline constexpr char WE[] = "WE";
inline constexpr char AnteChrono[] = "AnteChrono";
inline constexpr char ControleMAJ[] = "ControleMAJ";
inline constexpr char DeployerStatutsCV[] = "DeployerStatutsCV";
inline constexpr char SaisiePredictive[] = "SaisiePredictive";
inline constexpr char ModeRapide[] = "ModeRapide";
inline constexpr char NePasExecuterProcessus[] = "NePasExecuterProcessus";
inline constexpr char ConfirmMAJ[] = "ConfirmMAJ";

inline constexpr char EnvoiDirectOutlook[] = "EnvoiDirectOutlook";
inline constexpr char DebugMode[] = "DebugMode";
inline constexpr char Pop3SSL[] = "Pop3SSL";
inline constexpr char Pagination[] = "Pagination";
inline constexpr char TousAO[] = "TousAO";
inline constexpr char EvtAnalSem[] = "EvtAnalSem";
inline constexpr char MailCheckStart[] = "MailCheckStart";
inline constexpr char CalendrierMasquePourAutrui[] = "CalendrierMasquéPourAutrui";
inline constexpr char MonNom[] = "MonNom";
inline constexpr char MonPrenom[] = "MonPrenom";
inline constexpr char CompteOutlook[] = "CompteOutlook";
inline constexpr char GoogleUsername[] = "GoogleUsername";
inline constexpr char GoogleAgenda[] = "GoogleAgenda";
inline constexpr char AgendaId[] = "AgendaId";
inline constexpr char ListeAgenda[] = "ListeAgenda";
inline constexpr char ListeAgendasIds[] = "ListeAgendasIds";
inline constexpr char GTokenAccess[] = "GTokenAccess";
inline constexpr char ModePDF[] = "ModePDF";
inline constexpr char TriCVDef[] = "TriCVDef";

// ---- Set in the state, never written to a row ----
// The folder of this workstation's copy of the base in the synchronised mode.
inline constexpr char BaseSynchro[] = "BaseSynchro";
// The FTP account the pictures of the templates go to, and the web address they are read from.
inline constexpr char AdresseFTPImages[] = "AdresseFTPImages";
inline constexpr char LoginFTPImages[] = "LoginFTPImages";
inline constexpr char PasswordFTPImages[] = "PasswordFTPImages";
inline constexpr char AdresseWebImages[] = "AdresseWebImages";
// The mail providers' domains in place of the built-in list, and the country of the phone
// numbers.
inline constexpr char FAI[] = "FAI";
inline constexpr char PaysTelephone[] = "PaysTelephone";

}
