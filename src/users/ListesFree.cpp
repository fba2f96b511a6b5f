/*
 * Loads, edits and stores the users' own drop-down values, kept either in one sectioned document
 * of the database or in a text file of the data folder; modeBase decides which at each call. In
 * database mode the text passes through a temporary copy in both directions, is parsed by
 * lireListesFree and ends in fields of the program state. Saving stores the document first and
 * then loads it again, so the fields are filled from the base and not from the editor. The editor
 * window, the file opener and the mode test are replaceable functions held in local statics.
 */
#include "users/ListesFree.h"

#include <QDir>
#include <QFile>
#include <optional>

#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Launcher.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/ProgramState.h"

namespace orv {

namespace {

ListeFreeEditor& editor()
{
    // A function-local static is built on first use, so a setter called early in the program's
    // start finds it ready whatever the order of initialisation between source files.
    static ListeFreeEditor e;
    return e;
}

ListeFreeOpener& opener()
{
    static ListeFreeOpener o;
    return o;
}

std::function<bool()>& modeBaseHook()
{
    static std::function<bool()> m;
    return m;
}

bool modeBase()
{
    // An empty hook means EstFichiersODBC, so installing an empty function brings the normal test
    // back.
    return modeBaseHook() ? modeBaseHook()() : EstFichiersODBC();
}

// The Num of the stored document, nothing when there is none.
std::optional<qint64> trouverDocument()
{
    Database db = OuvrirBase();
    if (!db)
        return std::nullopt;
    const QVariant num = db.scalar(
        QStringLiteral("Select Num from Documents where NumSoc = ? and NomDocument = ?"),
        {kNumSocListeFree, kNomListeFree});
    db.close();
    if (!num.isValid() || num.isNull())
        return std::nullopt;
    return num.toLongLong();
}

// The document's text, through its copy in the private temporary folder (deleted after).
QString lireDocument(qint64 num)
{
    const QString copie = RecupFicOdbc(QStringLiteral("Select * from Documents where Num = ?"), {num},
                                       kNomListeFree, QString());
    if (copie.isEmpty())
        return QString();
    const QString texte = LireFichier(copie);
    QFile::remove(copie);
    return texte;
}

QString cheminTemporaire()
{
    return QDir(platform::privateTempFolder()).filePath(kNomListeFree);
}

}

ListesFree lireListesFree(const QString& texte)
{
    ListesFree out;
    QString normalised = texte;
    normalised.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lignes = normalised.split(QLatin1Char('\n'));
    QStringList* section = nullptr;
    for (const QString& ligne : lignes) {
        // The lines "ListeFree1CV:", "Java", "C++" and an empty line give free1CV the values Java
        // and C++. The empty line only closes the section and is not stored.
        if (section) {
            if (ligne.isEmpty())
                section = nullptr;
            else
                section->push_back(ligne);
            continue;
        }
        if (ligne == QLatin1String("ListeFree1Soc:"))
            section = &out.free1Soc;
        else if (ligne == QLatin1String("ListeFree1CV:"))
            section = &out.free1CV;
        else if (ligne == QLatin1String("ListeFree2CV:"))
            section = &out.free2CV;
        else if (ligne == QLatin1String("ListeFree3CV:"))
            section = &out.free3CV;
    }
    return out;
}

QString texteNouvelleListeFree()
{
    return QStringLiteral("ListeFree1Soc:\r\n\r\nListeFree1CV:\r\n\r\nListeFree2CV:\r\n\r\n"
                          "ListeFree3CV:\r\n\r\n");
}

QString cheminListeFree1()
{
    return QDir(state().Chemin).filePath(QStringLiteral("PJ/listeFree1.txt"));
}

void chargerlistefree()
{
    ProgramState& st = state();
    if (!modeBase()) {
        if (!QFile::exists(cheminListeFree1()))
            st.setField(kChampListeFree1Soc, QStringList());
        return;
    }
    // Without a stored document this structure stays empty and the four fields are still written,
    // which clears the values of an earlier load.
    ListesFree listes;
    if (const std::optional<qint64> num = trouverDocument())
        listes = lireListesFree(lireDocument(*num));
    st.setField(kChampListeFree1Soc, listes.free1Soc);
    st.setField(kChampListeFree1CV, listes.free1CV);
    st.setField(kChampListeFree2CV, listes.free2CV);
    st.setField(kChampListeFree3CV, listes.free3CV);
}

void editerListesFree()
{
    ProgramState& st = state();
    if (modeBase()) {
        QString texte;
        QString numDoc;
        if (const std::optional<qint64> num = trouverDocument()) {
            numDoc = QString::number(*num);
            texte = lireDocument(*num);
        } else {
            texte = texteNouvelleListeFree();
        }
        if (editor())
            editor()(texte, numDoc);
        return;
    }
    const QString chemin = cheminListeFree1();
    if (!QFile::exists(chemin)) {
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        // The new file is filled from the field that the end of this function empties; the other
        // order would write an empty file. A file that already exists is left as it is.
        const QStringList valeurs = st.field(kChampListeActivites).toStringList();
        EcrireFichier(chemin, valeurs.join(QLatin1String("\r\n")), 2);
    }
    // The user's editor through the desktop's associated program, never a shell command.
    if (opener())
        opener()(chemin);
    else
        platform::openPath(chemin);
    st.setField(kChampListeActivites, QStringList());
}

bool enregistrerListesFree(const QString& texte)
{
    QString crlf = texte;
    // CR LF is first reduced to LF, then each LF becomes CR LF. The second replacement alone would
    // turn an existing CR LF into CR CR LF.
    crlf.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    crlf.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const QString copie = cheminTemporaire();
    if (!EcrireFichier(copie, crlf, 2))
        return false;
    // The copy has to exist until this call returns, and the reload comes last so that it reads
    // the document just stored.
    AjoutFicODBC(kNumSocListeFree, copie, 0);
    QFile::remove(copie);
    chargerlistefree();
    return true;
}

ListeFreeEditor setListeFreeEditor(ListeFreeEditor e)
{
    // The old function is moved out before the new one moves in, so the caller can put it back
    // later.
    ListeFreeEditor previous = std::move(editor());
    editor() = std::move(e);
    return previous;
}

ListeFreeOpener setListeFreeOpener(ListeFreeOpener o)
{
    ListeFreeOpener previous = std::move(opener());
    opener() = std::move(o);
    return previous;
}

std::function<bool()> setListeFreeModeBase(std::function<bool()> m)
{
    std::function<bool()> previous = std::move(modeBaseHook());
    modeBaseHook() = std::move(m);
    return previous;
}

}
