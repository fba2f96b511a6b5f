#pragma once
#include <QString>

// Where things live on this machine: the Linux stand-ins for the shell folders, the
// user's temporary folder and the program folder.
namespace orv::platform {

// The user's private temporary folder (mode 0700), shared by the copies of the program
// that this user runs: $XDG_RUNTIME_DIR/orvelle, else <tmp>/orvelle-<uid>. Created on
// demand; no trailing slash.
QString privateTempFolder();

// The work folder "LC" inside the private temporary folder (created on demand).
QString workFolder();

// The common application-data folder of the program: $ORVELLE_DATA when set, else
// GenericDataLocation/OrvelleV5. Not created here.
QString commonDataFolder();

// The user's documents folder, made when missing; the home folder when there is none.
QString documentsFolder();

// The folder of the running binary (where orvelle, pdftexter and aidelc lie).
QString programFolder();
// Tests point the program folder elsewhere; an empty path goes back to the binary's folder.
void setProgramFolder(const QString& folder);

// File name of the running program without its extension ("orvelle").
QString programName();

// The login name of the user and the host name of the computer.
QString loginName();
QString hostName();

// True when the folder lies on a local filesystem (not NFS, SMB/CIFS or a FUSE mount).
bool isLocalFilesystem(const QString& path);

// The data folder holds candidates' personal data. When it is missing it is made for its
// owner only (mode 0700; its parents as usual); a folder that exists keeps its modes (a
// shared folder an administrator set up). False when it cannot be made.
bool createDataFolder(const QString& path);

// From now on the files and folders the program makes are for their owner only (creation
// mask 077) when the data folder in use is (ours, no access for group and others), and get
// the user's usual creation mask otherwise: a shared folder's files stay readable by the
// colleagues it is shared with. A missing folder gives the usual mask.
void followDataFolderModes(const QString& path);

// Creates the folder (and its parents) with mode 0700 when missing and checks that it
// belongs to the current user. Returns false when it cannot be made private.
bool ensurePrivateFolder(const QString& path);

}
