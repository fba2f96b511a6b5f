#pragma once
#include <QString>

// What belongs to this workstation when the user's settings row is shared by several: the
// attachment folder ("ODBCcheminPJ") and the base the program works on, as the user is told.
namespace orv {

// The data folder an attachment folder names: the folder without its "PJ" level and without
// the marker "(MySQL)". Only a whole "PJ" level goes: a folder named "pjdupont" stays.
QString cheminFromAttachmentFolder(QString folder);

// The data folder an attachment-folder setting names, when that folder exists on this
// workstation and can be written there; empty otherwise. The setting is kept in the user's
// row, which every workstation of the user shares: a folder of another workstation is never
// taken as this one's.
QString cheminDepuisDossierPJIci(const QString& dossierPJ);

// What the program works on, for the user: in MySQL mode "la base MySQL « <base> » sur
// <serveur>", else the data folder.
QString baseConnecteeTexte();

}
