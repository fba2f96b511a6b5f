#include "users/AutresPostes.h"

#include <QDir>
#include <algorithm>
#include <QElapsedTimer>
#include <QFile>
#include <QCursor>
#include <QGuiApplication>

#include "database/BaseFileHealth.h"
#include "database/ConnectionText.h"
#include "database/SharedDatabase.h"
#include "database/ValeursSuivies.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/settings/KeysPoste.h"
#include "shared/settings/KeysSociete.h"
#include "users/ParametresHooks.h"
#include "users/Settings.h"
#include "users/Users.h"

namespace orv {

namespace {

// A server that does not answer is not asked again before this: a click then costs nothing.
constexpr int kPauseApresEchecMs = 10000;
// Reading the rows never holds the user's click long: a file another connection is writing
// is read at the next click, a server not reached at once is left to what the click does.
constexpr int kAttenteFichierMs = 250;
constexpr int kAttenteServeurS = 3;

struct Lecteur {
    Database db;
    QString cible;
    QElapsedTimer echec;
};

// Never destroyed: a connection still open when the process ends would outlive Qt's registry
// of connections (as the shared base object does).
Lecteur& lecteur()
{
    static Lecteur* l = new Lecteur;
    return *l;
}

// The embedded file the program works on: its synchronised copy, else the data folder's.
QString fichierDeBase()
{
    const ProgramState& st = state();
    const QString synchro = readSetting(keys::BaseSynchro);
    if (!synchro.isEmpty() && readSetting(keys::ModeSynchro))
        return synchro;
    return QDir(st.Chemin).filePath(QStringLiteral("Lumacontact.dat"));
}

// What the reader is opened on: it follows a change of base.
QString cible()
{
    return EstMySQL() ? QStringLiteral("mysql:") + readSetting(keys::ODBCconnexion)
                      : QStringLiteral("fichier:") + fichierDeBase();
}

Database ouvrirConnexion()
{
    if (EstMySQL()) {
        MySqlConnectionText texte;
        if (!parseConnectionText(readSetting(keys::ODBCconnexion), &texte))
            return {};
        MySqlTarget t = mySqlTargetFrom(texte);
        t.connectTimeoutSeconds = kAttenteServeurS;
        return Database::mysql(t);
    }
    const QString chemin = fichierDeBase();
    // A file that took the place of this run's base is never opened; a missing one never made.
    if (!QFile::exists(chemin) || isBaseFileMoved(chemin) || baseFileChanged(chemin))
        return {};
    SqliteTarget t;
    t.path = chemin;
    t.readOnly = true;
    t.busyTimeoutMs = kAttenteFichierMs;
    return Database::sqlite(t);
}

Database connexion()
{
    Lecteur& l = lecteur();
    const QString c = cible();
    if (l.cible == c && !l.db.isNull()) {
        if (l.db.isAlive())
            return l.db;
    } else {
        l.echec.invalidate();
    }
    if (l.echec.isValid() && l.echec.elapsed() < kPauseApresEchecMs)
        return {};
    l.db.close();
    l.db = ouvrirConnexion();
    l.cible = c;
    if (l.db.isNull() || !l.db.open()) {
        l.db = Database();
        l.echec.start();
        return {};
    }
    l.echec.invalidate();
    return l.db;
}

}

RelectureAutresPostes relireAutresPostes()
{
    RelectureAutresPostes r;
    ProgramState& st = state();
    if (st.Terminer || st.Utilisateur.isEmpty() || serveurInjoignable())
        return r;
    // The user's action waits for the server's answer: the hourglass says so, as far as the
    // server is.
    struct Sablier {
        bool pose = EstMySQL() && qobject_cast<QGuiApplication*>(QCoreApplication::instance());
        Sablier()
        {
            if (pose)
                QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        }
        ~Sablier()
        {
            if (pose)
                QGuiApplication::restoreOverrideCursor();
        }
    } sablier;
    Database db = connexion();
    if (!db)
        return r;
    // The list of users, with the settings of the shared row and of this workstation's user
    // row only, in one statement: a look crosses to a server once.
    const QString moi = nomUtilisateurWindows();
    const QString poste = nomOrdinateur();
    QString colonnesSuivies;
    for (qsizetype i = 0; i < valeursSuivies().size(); ++i)
        colonnesSuivies += QStringLiteral(", %1 as Suivi%2").arg(valeursSuivies()[i].expression(db.isMySql())).arg(i);
    Recordset rs = db.openRecordset(
        QStringLiteral("Select Num, UserName, ComputerName, Utilisateur, Droits, "
                       "case when UserName = ? or (UserName = ? and ComputerName = ?) then Parametres end as Parametres")
            + colonnesSuivies + QStringLiteral(" from Utilisateurs order by Utilisateur"),
        {QStringLiteral("Systeme"), moi, poste}, ReadOnly, StatementForm::Native);
    if (!rs.isOpen()) {
        // A link lost while idle: the next click opens it again.
        oublierLecteurAutresPostes();
        return r;
    }
    bool partageVu = false, mienVu = false;
    QString partage, mesParametres;
    QVariant mesDroits;
    for (; !rs.Eof(); rs.MoveNext()) {
        const QString userName = rs.text(QStringLiteral("UserName"));
        if (userName == QLatin1String("Systeme") && !partageVu) {
            partageVu = true;
            partage = rs.text(QStringLiteral("Parametres"));
        } else if (userName == moi && rs.text(QStringLiteral("ComputerName")) == poste && !mienVu) {
            mienVu = true;
            mesParametres = rs.text(QStringLiteral("Parametres"));
            mesDroits = rs.value(QStringLiteral("Droits"));
        }
    }
    r.lue = true;
    rs.MoveFirst();
    if (!rs.Eof())
        for (qsizetype i = 0; i < valeursSuivies().size(); ++i)
            valeursSuivies()[i].lue(rs.text(QStringLiteral("Suivi%1").arg(i)));
    if (partageVu) {
        r.parametres = reprendreLigne(RowKind::Shared, partage);
        noterLignePartageeReprise();
    }
    if (mienVu) {
        r.droits = reprendreDroits(mesDroits);
        r.service = !reprendreLigne(RowKind::User, mesParametres, {keys::MonService.text()}).isEmpty();
    }
    rs.MoveFirst();
    r.renommes = relireListeUtilisateurs(rs);
    rs.Close();

    if (!r.parametres.isEmpty()) {
        // The captions, and the company panel's title that names the own company.
        const bool libelles = std::any_of(r.parametres.cbegin(), r.parametres.cend(), [](const QString& cle) {
            return cle.startsWith(QLatin1String(keys::LibelleFree), Qt::CaseInsensitive)
                   || cle == QLatin1String(keys::RaisonSociale);
        });
        if (libelles && parametresHooks().appliquerLibellesLibres)
            parametresHooks().appliquerLibellesLibres();
        emit AnnoncesUtilisateurs::instance().parametresPartagesRepris(r.parametres);
    }
    return r;
}

void oublierLecteurAutresPostes()
{
    Lecteur& l = lecteur();
    l.db.close();
    l.db = Database();
    l.cible.clear();
    l.echec.invalidate();
}

}
