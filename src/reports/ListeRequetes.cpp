/*
 * Reads, edits and replaces the shared text list of reports, where one line is one report. Reading
 * and editing both start from the file at cheminListeRequetes; in base mode the stored row is
 * first fetched into that file, so an edit applies to the current list and not to an old copy.
 * Edits change the lines in memory and hand the full list to ecrireListe, which writes the file
 * and then, in base mode, stores it back. A downloaded text takes the same way out once
 * estListeRequetes has accepted it.
 */
#include "ListeRequetes.h"

#include "RequeteSql.h"

#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "platform/Cp1252.h"
#include "platform/HttpGet.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>

namespace orv::reports {

namespace {

QString nomListe()
{
    return QString::fromLatin1(kNomListeRequetes);
}

// The stored row into the working copy; false when the base could not be read.
bool recupererListeEnBase()
{
    // The old working copy goes first, so that when no single row is found lireLignes meets no
    // file and gives an empty list instead of the previous one.
    QFile::remove(cheminListeRequetes());
    Database cn = GetDbConnection();
    if (!cn || !cn.open()) {
        AfficherMessage(QStringLiteral("Erreur de chargement de la liste de requêtes"), 0);
        return false;
    }
    const QVariant n = cn.scalar(QStringLiteral("Select count(*) from Documents where NumSoc = -3 and NomDocument = ?"),
                                 {nomListe()}, StatementForm::MySql);
    cn.close();
    if (!n.isValid()) {
        AfficherMessage(QStringLiteral("Erreur de chargement de la liste de requêtes"), 0);
        return false;
    }
    if (n.toInt() != 1)
        return true;  // none, or several: an empty list
    const QString chemin = RecupFicSocOdbc(-3, nomListe());
    return !chemin.isEmpty();
}

// Writes the file first and stores it in the base only if that succeeded. An empty list becomes a
// file of zero bytes, which lireLignes reads back as no lines.
bool ecrireListe(const QStringList& lignes)
{
    const QString chemin = cheminListeRequetes();
    QDir().mkpath(QFileInfo(chemin).absolutePath());
    bool ok = true;
    if (lignes.isEmpty()) {
        QFile f(chemin);
        ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    } else {
        ok = EcrireFichier(chemin, lignes.join(QStringLiteral("\r\n")), 0);
    }
    if (ok && listeEnBase())
        ok = AjoutFicODBC(-3, chemin, 1);
    return ok;
}

QStringList lireLignes()
{
    const QString chemin = cheminListeRequetes();
    if (!QFile::exists(chemin))
        return {};
    const QString texte = LireFichier(chemin);
    // Splitting an empty text would give one empty line, not none.
    if (texte.isEmpty())
        return {};
    return texte.split(QStringLiteral("\r\n"));
}

}

bool listeEnBase()
{
    return EstMySQL() && EstFichiersODBC();
}

QString cheminListeRequetes()
{
    if (listeEnBase())
        return QDir(platform::privateTempFolder()).filePath(nomListe());
    return QDir(state().Chemin).filePath(QStringLiteral("PJ/") + nomListe());
}

// The search covers the whole line, title and label included, and keeps at most 20 characters
// after the first "from ". A line without "from " is grouped under its text from the fifth
// character on. "finance" and "emails" anywhere in the line override the table name, and "emails"
// wins when both occur.
QString groupeRequete(const QString& ligne)
{
    const QString bas = ligne.toLower();
    const qsizetype at = bas.indexOf(QLatin1String("from "));
    QString groupe;
    if (at >= 0) {
        groupe = NormaliserMajuscules(ligne.mid(at + 5, 20));
        groupe = groupe.section(QLatin1Char(' '), 0, 0);
    } else {
        groupe = ligne.mid(4);
    }
    if (bas.contains(QLatin1String("finance")))
        groupe = QStringLiteral("Finance");
    if (bas.contains(QLatin1String("emails")))
        groupe = QStringLiteral("Emails");
    if (groupe == QLatin1String("AO"))
        groupe = QStringLiteral("POSTES A POURVOIR");
    else if (groupe == QLatin1String("CV"))
        groupe = QStringLiteral("CANDIDATS");
    return groupe;
}

ListeRequetes InitListReq()
{
    ListeRequetes liste;
    if (listeEnBase()) {
        if (!recupererListeEnBase())
            return liste;
    } else {
        const QString pj = cheminListeRequetes();
        const QString defaut = QDir(state().CheminInitial).filePath(nomListe());
        // The default list is copied only where no file exists: a list that was emptied on purpose
        // is still a file and stays empty.
        if (!state().CheminInitial.isEmpty() && QFile::exists(defaut) && !QFile::exists(pj)) {
            QDir().mkpath(QFileInfo(pj).absolutePath());
            QFile::copy(defaut, pj);
        }
    }
    QStringList lignes = lireLignes();
    // A longer list shows its first reports rather than none.
    if (lignes.size() > kMaxRequetes) {
        lignes = lignes.mid(0, kMaxRequetes);
        liste.tronquee = true;
    }
    liste.lignes = lignes;
    QString precedent;
    for (int i = 0; i < lignes.size(); ++i) {
        const QString& ligne = lignes[i];
        // Blank lines get no entry but stay in `lignes`, so the index kept with each title still
        // points at its own line.
        if (ligne.isEmpty())
            continue;
        const QString groupe = groupeRequete(ligne);
        auto it = std::find_if(liste.groupes.begin(), liste.groupes.end(),
                               [&](const GroupeRequetes& g) { return g.nom == groupe; });
        if (it == liste.groupes.end()) {
            liste.groupes.append({groupe, {}});
            // The append may move the elements, so the iterator is taken again.
            it = liste.groupes.end() - 1;
        }
        it->rapports.append({i, ligne.section(QLatin1Char(';'), 0, 0)});
        precedent = groupe;
    }
    return liste;
}

// In base mode the row is fetched again before the edit. If that fails nothing is written, since
// the write would replace the stored list by one holding this report alone.
bool enregistrerRequete(const ChampsRequete& c)
{
    if (listeEnBase() && !recupererListeEnBase())
        return false;
    QString requete = c.requete;
    // A line break inside the statement would split the report into two lines of the file.
    requete.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    // With the ";" included, saving "Ventes" does not touch a line that starts with "Ventes par
    // mois;".
    const QString debut = c.titre + QLatin1Char(';');
    QStringList lignes = lireLignes();
    bool trouve = false;
    for (QString& l : lignes) {
        if (l.startsWith(debut)) {
            l = QStringList{c.titre, c.libelle, requete, c.rupture, c.table1, c.table2, c.cond1, c.cond2, c.libelle}
                    .join(QLatin1Char(';'));
            trouve = true;
        }
    }
    if (!trouve)
        lignes << QStringList{c.titre, c.libelle, requete}.join(QLatin1Char(';'));
    return ecrireListe(lignes);
}

bool supprimerRequete(const QString& titre)
{
    if (listeEnBase() && !recupererListeEnBase())
        return false;
    const QString debut = titre + QLatin1Char(';');
    QStringList lignes = lireLignes();
    lignes.erase(std::remove_if(lignes.begin(), lignes.end(), [&](const QString& l) { return l.startsWith(debut); }),
                 lignes.end());
    return ecrireListe(lignes);
}

// One bad line refuses the whole text, and so does a text of blank lines only. "Titre;Libellé"
// fails because it has two fields and the statement is the third.
bool estListeRequetes(const QString& texte)
{
    int bonnes = 0;
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        QString l = brute;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (l.trimmed().isEmpty())
            continue;
        const QStringList champs = l.split(QLatin1Char(';'));
        if (champs.size() < 3 || contientMotInterdit(champs[2]) || !estSelectionSeule(champs[2]))
            return false;
        ++bonnes;
    }
    return bonnes > 0;
}

bool remplacerListeRequetes(const QString& texte)
{
    if (!estListeRequetes(texte))
        return false;
    QStringList lignes;
    for (const QString& brute : texte.split(QLatin1Char('\n'))) {
        QString l = brute;
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        lignes << l;
    }
    // The final line break of a text leaves an empty last element, which would otherwise be
    // written as a blank line; blank lines in the middle are kept.
    while (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return ecrireListe(lignes);
}

QString adresseListeRequetes()
{
    return readSetting(kAdresseListeRequetes).trimmed();
}

Reinitialisation reinitialiserListeRequetes(const QString& caFile)
{
    const QString adresse = adresseListeRequetes();
    if (adresse.isEmpty())
        return Reinitialisation::AdresseAbsente;
    platform::NetOptions options;
    options.caFile = caFile;
    const platform::HttpReponse r = platform::httpGet(adresse, options);
    // An error page (404, a portal's HTML) never replaces the list.
    if (!r.transfere || r.statut != 200)
        return Reinitialisation::Echec;
    return remplacerListeRequetes(platform::decodeUtf8OrCp1252(r.corps)) ? Reinitialisation::Remplacee
                                                                         : Reinitialisation::PasUneListe;
}

}
