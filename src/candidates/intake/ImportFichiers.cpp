#include "candidates/intake/ImportFichiers.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "candidates/intake/AssistImport.h"
#include "candidates/intake/FileDifferee.h"
#include "documents/LectureCoupee.h"
#include "documents/LectureFic.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/EcrituresRefusees.h"
#include "shared/Files.h"
#include "shared/Logs.h"
#include "shared/PasseLongue.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysConnexion.h"
#include "shared/Yield.h"
#include "shared/Clock.h"
#include "database/FilterLiteral.h"
#include "database/SharedDatabase.h"
#include "shell/ShellServices.h"

namespace orv {

namespace {

// The CV files of a folder whose name is no UTF-8 (a Windows program's code page): no listing
// shows them, nor can they be opened by a name the program holds. Each is copied, by its bytes,
// into the private temporary folder under the name it meant read in Windows-1252, and that copy
// is listed; the activity log says so.
QStringList copiesDesNomsIllisibles(const QString& dossier, const QStringList& motifs)
{
    QStringList copies;
    const QByteArray natif = QFile::encodeName(dossier);
    DIR* d = ::opendir(natif.constData());
    if (!d)
        return copies;
    QList<QByteArray> noms;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray nom(e->d_name);
        if (!nom.startsWith('.') && QFile::encodeName(QFile::decodeName(nom)) != nom)
            noms << nom;
    }
    ::closedir(d);
    for (const QByteArray& nom : std::as_const(noms)) {
        const QString lisible = platform::safeFileName(platform::fromCp1252(nom));
        if (!QDir::match(motifs, lisible))
            continue;
        const QString cible = platform::unusedFilePath(
            QDir(platform::privateTempFolder()).filePath(QStringLiteral("NomsIllisibles")), lisible);
        QDir().mkpath(QFileInfo(cible).absolutePath());
        const int src = ::open((natif + '/' + nom).constData(), O_RDONLY | O_CLOEXEC);
        if (src < 0)
            continue;
        QFile out(cible);
        bool ok = out.open(QIODevice::WriteOnly);
        char tampon[65536];
        for (ssize_t n; ok && (n = ::read(src, tampon, sizeof tampon)) > 0;)
            ok = out.write(tampon, n) == n;
        ::close(src);
        if (!ok || !out.flush()) {
            out.remove();
            continue;
        }
        copies << cible;
        JournalActivite(QStringLiteral("Fichier au nom illisible (caractères hors UTF-8) de ") + dossier
                        + QStringLiteral(" lu sous le nom ") + lisible);
    }
    return copies;
}

}

QStringList listerDossierCV(const QString& dossier, const std::function<void()>& pendant)
{
    static const QStringList motifs = {QStringLiteral("*.doc"), QStringLiteral("*.pdf"),
                                       QStringLiteral("*.docx"), QStringLiteral("*.odt"),
                                       QStringLiteral("*.rtf"), QStringLiteral("*.txt")};
    QStringList fichiers;
    if (dossier.isEmpty() || !QFileInfo(dossier).isDir())
        return fichiers;
    QStringList file{QFileInfo(dossier).absoluteFilePath()};
    QSet<QString> vus{QFileInfo(dossier).canonicalFilePath()};
    // Breadth-first: each folder taken adds its sub-folders at the end of the list; a folder
    // reached twice (a link back up the tree) is taken once.
    for (qsizetype i = 0; i < file.size(); ++i) {
        const QDir d(file[i]);
        const QFileInfoList sous =
            d.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& s : sous) {
            const QString canon = s.canonicalFilePath();
            if (canon.isEmpty() || vus.contains(canon))
                continue;
            vus.insert(canon);
            file << s.absoluteFilePath();
        }
    }
    for (const QString& f : file) {
        if (pendant)
            pendant();
        QDir d(f);
        d.setNameFilters(motifs);
        const QFileInfoList l = d.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& fi : l)
            fichiers << fi.absoluteFilePath();
        fichiers << copiesDesNomsIllisibles(f, motifs);
    }
    return fichiers;
}

QString cheminIntegrationOrv5()
{
    return QDir(platform::privateTempFolder()).filePath(QStringLiteral("integrationOrv5.txt"));
}

bool ecrireIntegrationOrv5()
{
    const QString chemin = cheminIntegrationOrv5();
    QFile::remove(chemin);
    return EcrireFichier(chemin, QStringLiteral("Integration"), 0);
}

QString dossierCVaIntegrer()
{
    return QDir(state().Chemin).filePath(QStringLiteral("PJ/CVaIntegrer"));
}

QString PasseImport::differer(const QString& chemin, const QString& fileDifferee)
{
    const QString cible = QDir(fileDifferee).filePath(QFileInfo(chemin).fileName());
    // A file of the same name already queued is replaced by the newer one.
    if (QFileInfo(cible) != QFileInfo(chemin))
        QFile::remove(cible);
    if (!QFileInfo(chemin).isFile() || !QFile::copy(chemin, cible)) {
        if (QFileInfo(chemin).isReadable())
            verifierEcriture(fileDifferee, QFileInfo(chemin).size());
        return QStringLiteral("Non intégré : copie impossible");
    }
    return QStringLiteral("Soumis en traitement différé");
}

void PasseImport::interrompre()
{
    assistImport().Interruption = true;
}

int PasseImport::executer()
{
    AssistImport& a = assistImport();
    const AssistImport::GarderBaseOuverte base;
    a.Interruption = false;
    enCours_ = true;
    int faits = 0;
    // In synchronised mode the files wait in the deferred queue for the synchronised copy.
    const bool synchro = readSetting(keys::ModeSynchro);
    const QString fileDifferee = dossierCVaIntegrer();
    if (synchro)
        QDir().mkpath(fileDifferee);
    const int n = int(lignes_.size());
    // A stop of the program (its session ends, its window is closed) comes after the CV under
    // way: the files after it keep their lines, as files not integrated.
    const PasseLongue passe;
    for (int i = 0; i < n; ++i) {
        if (arretDemande()) {
            lignes_ << QStringLiteral(" ") << QStringLiteral(" ------- Intégration interrompue : arrêt d'Orvelle ---------")
                    << QStringLiteral(" ");
            signalerArretDemande(QStringLiteral("Intégrez de nouveau les fichiers restants."));
            break;
        }
        const QString chemin = lignes_[i];
        const QFileInfo fi(chemin);
        a.lignesResultat = int(lignes_.size());
        ProvenanceCV provenance;
        provenance.chemin = chemin;
        provenance.nomInitial = fi.exists() ? fi.fileName() : QString();
        provenance.source = a.SourceChoisie;
        oublierEcrituresRefusees();
        QString s;
        CandidatAnalyse r;  // the names of the file's line: none for a file not analysed
        if (synchro) {
            s = differer(chemin, fileDifferee);
        } else {
            const QString texte = lectureFic(chemin);
            if (!ecritureRefusee()) {  // a text the disk had no room for is not analysed
                r = publierAnalyse(a.AnalyseCV(texte, provenance));
                s = r.message;
            }
        }
        // A disk that refuses writes refuses them for the next files too: the pass stops there,
        // and the file's line says why rather than calling it unreadable.
        if (const EcritureRefusee e = ecritureRefusee()) {
            lignes_[i] = intake::ligneResultat(chemin, r.nom, r.prenom, messageEcritureRefusee(e));
            ++faits;
            if (apresFichier)
                apresFichier(i, int(lignes_.size()));
            lignes_ << QStringLiteral(" ") << QStringLiteral(" ------- Intégration interrompue ---------")
                    << QStringLiteral(" ");
            signalerEcritureRefusee(e, chemin,
                                    QStringLiteral("L'intégration est interrompue : libérez de la place, "
                                                   "puis intégrez de nouveau les fichiers restants."));
            break;
        }
        lignes_[i] = intake::ligneResultat(chemin, r.nom, r.prenom, s + noteTexteCoupe(chemin));
        ++faits;
        if (apresFichier)
            apresFichier(i, int(lignes_.size()));
        processPendingEvents();
        if (a.Interruption) {
            lignes_ << QStringLiteral(" ") << QStringLiteral(" ------- Interruption manuelle ---------")
                    << QStringLiteral(" ");
            break;
        }
    }
    enCours_ = false;
    finDePasse();
    return faits;
}

QString filtreCVduJour(const QString& utilisateur, const QString& service, bool mysql, const QDate& aujourdhui)
{
    auto litteral = [](const QString& t) { return filterLiteral(t); };
    const QString jour = mysql ? QStringLiteral("curdate()")
                               : u'#' + aujourdhui.toString(QStringLiteral("yyyy-MM-dd")) + u'#';
    if (service.isEmpty())
        return QStringLiteral(" where Utilisateur = ") + litteral(utilisateur)
               + QStringLiteral(" and DateIntegration >= ") + jour + u' ';
    return QStringLiteral(" where Utilisateur = ") + litteral(service) + QStringLiteral(" and DateIntegration >= ")
           + jour + QStringLiteral(" and NumSoc in (Select NumSoc from Evenements where DateEvenement >= ") + jour
           + QStringLiteral(" and Utilisateur = ") + litteral(utilisateur) + QStringLiteral(") ");
}

void PasseImport::finDePasse()
{
    AssistImport& a = assistImport();
    a.setLabel1(QStringLiteral("Réinitialisation liste"));
    ViderCacheCV();
    const ProgramState& st = state();
    if (st.isInteractive() && !readSetting(keys::ModeSynchro)) {
        // The candidate list shows the CVs this user integrated today.
        if (shellServices().rafraichirCandidats)
            shellServices().rafraichirCandidats(filtreCVduJour(st.Utilisateur, st.MonService, EstMySQL(), Clock::today()));
    } else if (state().Commande == u"Import" && a.CVCree) {
        ecrireIntegrationOrv5();
        a.CVCree = false;
    }
    a.setLabel1(QStringLiteral("Traitement terminé"));
}

}
