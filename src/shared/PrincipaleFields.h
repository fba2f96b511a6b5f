#pragma once
#include <QString>

// Fields the main window publishes in the program state, read by modules below the shell.
// The document reader's PDF mode ("ModePDFCourant") is held there too.
// Every module names them through these constants, so that a misspelt name fails to build.
namespace orv::fields::Principale {

inline const QString Window = QStringLiteral("Principale");  // for FormVisible
inline const QString Visible = QStringLiteral("Principale.Visible");
inline const QString Caption = QStringLiteral("Principale.Caption");
inline const QString FormCVPremPlan = QStringLiteral("Principale.FormCVPremPlan");
inline const QString ListeUtilisateurs = QStringLiteral("Principale.ListeUtilisateurs");
inline const QString MenuSupprimerCatEnabled = QStringLiteral("Principale.MenuSupprimerCat.Enabled");
inline const QString MenuSupprimerContactEnabled = QStringLiteral("Principale.MenuSupprimerContact.Enabled");
inline const QString MenuContactRappacherEnabled = QStringLiteral("Principale.MenuContactRappacher.Enabled");
inline const QString PosteSynchro = QStringLiteral("Principale.PosteSynchro");
inline const QString vIsWordInstalled = QStringLiteral("Principale.vIsWordInstalled");
inline const QString vMySQLSSLDSN = QStringLiteral("Principale.vMySQLSSLDSN");
inline const QString ModePDFCourant = QStringLiteral("ModePDFCourant");
inline const QString NumSoc = QStringLiteral("Principale.NumSoc");
// The event shown on the event card (or the one a confirmation mail is written for).
inline const QString NumEvt = QStringLiteral("Principale.NumEvt");
inline const QString NbSoc = QStringLiteral("Principale.NbSoc");
// The company filter: an Access condition or where-clause on Societes, empty for none.
inline const QString Filtre = QStringLiteral("Principale.Filtre");
// The alert popup's answer to a process confirmation: "" while waiting, "O" or "N".
inline const QString ReponseProcess = QStringLiteral("Principale.ReponseProcess");
// The number of process definitions (SubNbProcAuto).
inline const QString NbProcessus = QStringLiteral("Principale.NbProcessus");
// The main screen in front: 0 companies, 2 campaigns, 5 candidates.
inline const QString EcranEnCours = QStringLiteral("Principale.EcranEnCours");

// The current vacancy: its number as text, written by the vacancy tree and the vacancy card.
inline const QString NumAO = QStringLiteral("Principale.NumAO");

// The candidate and the contact last chosen in the main window's lists.
inline const QString NumCV = QStringLiteral("Principale.NumCV");
inline const QString NumContact = QStringLiteral("Principale.NumContact");
// The collective events: their captions (the menu's entries) and their numbers, space-separated.
inline const QString MenuEvenementCollectif = QStringLiteral("Principale.MenuEvenementCollectif");
inline const QString Collectifs = QStringLiteral("Principale.Collectifs");
// The owners of the companies, one a line.
inline const QString ListeResp = QStringLiteral("Principale.ListeResp");
// The icon of the main window last hovered ("-1": none), so a pass over it opens its menu once.
inline const QString PrecIndex = QStringLiteral("Principale.PrecIndex");
// The users whose calendar is hidden from the others.
inline const QString vAgendaInvisible = QStringLiteral("Principale.vAgendaInvisible");

}
