/*
 * Carries data from an older installation into the current database and reports what each step
 * did. ReprendreVersionPrecedente drives the run: it derives the old folder from the old base's
 * path, fills statuses and labels from a digit-shifted parameters file, then opens the old base
 * once for the steps that read it. Between the main steps it checks whether the database still
 * takes writes, then whether the user asked to stop. Templates come from files in the old folder,
 * and selection links from history rows of the current database, so the links are recomputed after
 * the steps that read the old base.
 */
#include "import/RepriseVersion.h"

#include "database/Database.h"
#include "database/Schema.h"
#include "database/SqlDialect.h"
#include "platform/Cp1252.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace orv::import {

const QString kMessageParametresPrecedents = QStringLiteral("Problème d'accès au fichier des paramètres.");

namespace {

// The first line of a file, as text (UTF-8 or Windows-1252); nothing when it cannot be read.
std::optional<QString> premiereLigneVersion(const QString& chemin)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // At most 4 MiB are read, which bounds the memory used; a longer first line is cut there.
    const QByteArray octets = f.read(4 * 1024 * 1024);
    if (f.error() != QFileDevice::NoError)
        return std::nullopt;
    // Without a CR or LF the whole block is the first line. An empty file therefore gives an empty
    // string, not nullopt; ReprendreModeles counts both as unreadable.
    qsizetype fin = octets.size();
    for (qsizetype i = 0; i < octets.size(); ++i)
        if (octets[i] == '\r' || octets[i] == '\n') {
            fin = i;
            break;
        }
    return platform::decodeUtf8OrCp1252(octets.left(fin));
}

// Cuts a value to the width the schema gives its column. A column that is unknown or has no
// positive width leaves the value whole.
QString coupeColonneVersion(const QString& table, const QString& colonne, const QString& valeur)
{
    const ColumnSpec* c = findColumnSpec(table, colonne);
    return c && c->width > 0 ? valeur.left(c->width) : valeur;
}

}

QString dossierVersionPrecedente(const QString& cheminOrv)
{
    // An empty path must stay empty: QFileInfo would otherwise resolve it to the current
    // directory.
    if (cheminOrv.isEmpty())
        return {};
    QString p = cheminOrv;
    // Backslashes are separators for QFileInfo on Windows only, so they are turned first:
    // "C:\Orv\base.x" gives "C:/Orv".
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QFileInfo(p).absolutePath();
}

QString cleParametresPrecedents()
{
    const QSettings s(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Orvelle"));
    return s.value(QStringLiteral("Installation/CleParametresV4")).toString().trimmed();
}

// With the key "12" and ajouter true, "AB" becomes "BD" (65+1, 66+2); the same key with ajouter
// false gives "AB" back. An empty text with a valid key succeeds and stays empty.
QString DecalerCaracteres(const QString& texte, const QString& cle, bool ajouter, bool* ok)
{
    if (ok)
        *ok = false;
    if (cle.isEmpty())
        return texte;
    // isDigit also accepts the digits of other scripts; the bound of 127 leaves 0 to 9, so that
    // subtracting '0' below gives a shift of 0 to 9.
    for (QChar c : cle)
        if (!c.isDigit() || c.unicode() > 127)
            return texte;
    QByteArray octets = platform::toCp1252(texte);
    qsizetype k = 0;
    for (char& o : octets) {
        const int d = cle[k].unicode() - '0';
        const int v = int(static_cast<unsigned char>(o)) + (ajouter ? d : -d);
        // The shift works on a copy, so giving up halfway still returns the whole original text,
        // with *ok left false from the start.
        if (v < 0 || v > 255)
            return texte;
        o = char(v);
        k = k + 1 < cle.size() ? k + 1 : 0;
    }
    if (ok)
        *ok = true;
    return platform::fromCp1252(octets);
}

// The position in the list is the old status number, and its length bounds the numbers
// lireParametresPrecedents accepts: it replaces entries but never adds one.
QStringList statutsPrecedentsParDefaut()
{
    return {QStringLiteral("Brouillon"), QStringLiteral("Suivi"),   QStringLiteral("Validé"),
            QStringLiteral("Attente"),   QStringLiteral("Rejet"),   QStringLiteral("Statut6"),
            QStringLiteral("Statut7"),   QStringLiteral("Statut8")};
}

// `p` is touched only when the result is Lu. The file is looked for before the key is, so a
// missing file gives Absent even when there is no key.
LectureParametres LireParametresPrecedents(const QString& dossierPrecedent, const QString& cle, bool interactif,
                                           ParametresPrecedents& p)
{
    const QString chemin = dossierPrecedent + QStringLiteral("/Param/ParamGeneraux.txt");
    if (!QFileInfo::exists(chemin))
        return LectureParametres::Absent;
    if (cle.isEmpty())
        return LectureParametres::SansCle;
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return LectureParametres::Illisible;
    const QByteArray tout = f.readAll();
    // readAll returns what it got before an error, so the error is tested here to keep half a file
    // from being parsed.
    if (f.error() != QFileDevice::NoError)
        return LectureParametres::Illisible;
    lireParametresPrecedents(tout, cle, interactif, p);
    return LectureParametres::Lu;
}

void lireParametresPrecedents(const QByteArray& tout, const QString& cle, bool interactif, ParametresPrecedents& p)
{
    // Missing labels are filled up to four, "Free1" to "Free4", whatever the file holds; the
    // writes to libellesFree below rely on these four entries.
    while (p.libellesFree.size() < 4)
        p.libellesFree << QStringLiteral("Free%1").arg(p.libellesFree.size() + 1);
    QByteArray brut = tout;
    // CR LF, lone CR and lone LF all end a line. This is done on the raw bytes, before the shift,
    // and the key starts again at its first digit on each line.
    brut.replace("\r\n", "\n");
    brut.replace('\r', '\n');
    for (const QByteArray& octets : brut.split('\n')) {
        const QString ligne = DecalerCaracteres(platform::fromCp1252(octets), cle, true);
        if (ligne.isEmpty())
            continue;
        // A line is name;number;value. Lines with fewer fields are passed over and fields after
        // the third are ignored.
        const QStringList champs = ligne.split(QLatin1Char(';'));
        if (champs.size() < 3)
            continue;
        bool nombre = false;
        const double v = champs[1].trimmed().toDouble(&nombre);
        // A number no status or label can carry (huge, or not a number) names none.
        if (!nombre || !(v > -1e9 && v < 1e9))
            continue;
        const long long index = qRound64(v);
        // Statuses count from 0 and labels from 1: "Statut;5;Clos" replaces the default "Statut6",
        // while "LibelleFree;2;Ville" sets the second label.
        if (champs[0] == QLatin1String("Statut")) {
            if (index >= 0 && index < p.statuts.size())
                p.statuts[qsizetype(index)] = champs[2];
        } else if (champs[0] == QLatin1String("LibelleFree") && interactif) {
            if (index >= 1 && index <= 4)
                p.libellesFree[qsizetype(index - 1)] = champs[2];
        }
    }
}

BilanModeles ReprendreModeles(Database& db, const QString& dossierPrecedent)
{
    BilanModeles bilan;
    const QDir dossier(dossierPrecedent + QStringLiteral("/ModèlesMails"));
    if (!dossier.exists())
        return bilan;
    const QString crlf = QStringLiteral("\r\n");
    for (const QFileInfo& fi : dossier.entryInfoList(QDir::Files, QDir::Name)) {
        // Once the database has reported a halting error, further files would only fail, so the
        // loop ends with the counts reached so far.
        if (db.haltingError().isError())
            break;
        const std::optional<QString> premiere = premiereLigneVersion(fi.absoluteFilePath());
        if (!premiere || premiere->isEmpty()) {
            ++bilan.illisibles;
            continue;
        }
        QString ligne = *premiere;
        // The breaks are set aside as CR LF because every '<' and '>' of the body becomes '#'
        // further down; "<br>" would otherwise turn into "#br#".
        ligne.replace(QStringLiteral("<br>"), crlf);
        // The first field is the subject and the third the body; the second is not used. The body
        // "Cher <Nom><br>Merci" ends up as "Cher #Nom#<br>Merci".
        const QStringList champs = ligne.split(QLatin1Char('#'));
        if (champs.size() < 3) {
            ++bilan.illisibles;
            continue;
        }
        QString nom = fi.fileName();
        nom.remove(QStringLiteral(".mes"));
        // The name as its column keeps it, so that a second run finds what the first wrote.
        nom = coupeColonneVersion(QStringLiteral("Modeles"), QStringLiteral("NomModele"), nom);
        const QVariant n = db.scalar(QStringLiteral("select count(*) from Modeles where NomModele = ?"), {nom});
        // A count that could not be read is treated like a name already present: nothing is
        // inserted without knowing that the name is free.
        if (!n.isValid() || n.toInt() > 0) {
            ++bilan.existants;
            continue;
        }
        QString corps = champs[2];
        corps.replace(QLatin1Char('<'), QLatin1Char('#'));
        corps.replace(QLatin1Char('>'), QLatin1Char('#'));
        corps.replace(crlf, QStringLiteral("<br>"));
        const QString sujet = coupeColonneVersion(QStringLiteral("Modeles"), QStringLiteral("Sujet"), champs[0]);
        if (db.execute(QStringLiteral("insert into Modeles (NomModele, TypeModele, Sujet, Contenu, Utilisateur) "
                                      "values (?, ?, ?, ?, ?)"),
                       {nom, QStringLiteral("0"), sujet, corps, QStringLiteral("System")}))
            ++bilan.ajoutes;
    }
    return bilan;
}

BilanAffectations RecalculerAffectations(Database& db, const QString& dossierPrecedent, const SuiviReprise& suivi)
{
    BilanAffectations bilan;
    // Only the presence of the list file matters here; its content is not read.
    if (!QFileInfo::exists(dossierPrecedent + QStringLiteral("/Param/listesdefinies.txt")))
        return bilan;
    bilan.lance = true;
    Recordset ao = db.openRecordset(QStringLiteral("select Num, ReferenceAO, DateCreation from AO where ReferenceAO is not null "
                                                   "and ReferenceAO <> '' order by DateCreation desc"));
    if (!ao.isOpen())
        return bilan;
    struct AOLu {
        qint64 num;
        QString reference;
        QDateTime creation;
    };
    // The rows are copied and the recordset closed before the loop, which runs its own queries and
    // writes for each vacancy.
    QList<AOLu> liste;
    for (; !ao.Eof(); ao.MoveNext())
        liste.push_back({ao.toLong(QStringLiteral("Num")), ao.text(QStringLiteral("ReferenceAO")),
                         ao.toDateTime(QStringLiteral("DateCreation"))});
    ao.Close();
    const QString ajoute = QStringLiteral("Ajouté aux");
    const QString deLaMission = QStringLiteral(" de la mission");
    for (const AOLu& a : liste) {
        if (db.haltingError().isError())
            break;
        QString reference = a.reference;
        // The search uses the reference without underscores, while the length test below uses the
        // stored one. "AB_12" gives "*mission AB12", CR LF, "*": the line end keeps AB12 from also
        // matching the events of AB123.
        reference.remove(QLatin1Char('_'));
        // A reference of 30 characters was cut when it was written: anything may follow it.
        const QString motif = QStringLiteral("*mission ") + escapeLikeText(reference)
            + (a.reference.size() == 30 ? QStringLiteral("*") : QStringLiteral("\r\n*"));
        // A vacancy without a creation date is compared from today, as a date that is not one
        // always was.
        const QDateTime depuis = a.creation.isValid() ? QDateTime(a.creation.date(), QTime(0, 0))
                                                      : QDateTime(QDate::currentDate(), QTime(0, 0));
        // Events come in ascending Num, so when several concern the same candidate and vacancy,
        // the last one sets the link's group and date.
        Recordset ev = db.openRecordset(QStringLiteral("select Num, NumSoc, DateEvenement, Detail from Evenements "
                                                       "where DateEvenement >= ? and Detail like ? order by Num"),
                                        {depuis, motif});
        if (!ev.isOpen())
            return bilan;  // the links of " des" stay, the run goes on with the templates
        struct EvLu {
            qint64 numSoc;
            QVariant quand;
            QString detail;
        };
        QList<EvLu> evenements;
        for (; !ev.Eof(); ev.MoveNext())
            evenements.push_back({ev.toLong(QStringLiteral("NumSoc")), ev.value(QStringLiteral("DateEvenement")),
                                  ev.text(QStringLiteral("Detail"))});
        ev.Close();
        for (const EvLu& e : evenements) {
            // An event carries a company number, not a candidate; the lowest-numbered candidate of
            // that company gets the link, and an event without one is passed over.
            const QVariant cv = db.scalar(QStringLiteral("select Num from CV where NumSoc = ? order by Num"), {e.numSoc});
            if (!cv.isValid() || cv.isNull())
                continue;
            const QString& detail = e.detail;
            const qsizetype p = detail.indexOf(ajoute);
            // "Ajouté aux" has 10 characters and a space follows, hence 11. "Ajouté aux retenus de
            // la mission AB12" gives "retenus". Without that phrase the group is taken from
            // position 10 of the text.
            QString groupe = detail.mid(p >= 0 ? p + 11 : 10);
            const qsizetype fin = groupe.indexOf(deLaMission);
            if (fin >= 0)
                groupe = groupe.left(fin);
            if (groupe.size() <= 2)
                continue;
            groupe = coupeColonneVersion(QStringLiteral("CVAO"), QStringLiteral("Categorie"), groupe);
            const QVariant& quand = e.quand;
            // An existing link of this candidate to this vacancy is updated rather than doubled,
            // which lets the step run again. The count grows with each write, so one link fed by
            // three events counts three times.
            const QVariant lien = db.scalar(QStringLiteral("select Num from CVAO where NumCV = ? and NumAO = ? order by Num"),
                                            {cv, a.num});
            bool ok = false;
            if (lien.isValid() && !lien.isNull())
                ok = db.execute(QStringLiteral("update CVAO set DateLien = ?, Categorie = ? where Num = ?"),
                                {quand, groupe, lien});
            else
                ok = db.execute(QStringLiteral("insert into CVAO (NumCV, NumAO, Categorie, DateLien) values (?, ?, ?, ?)"),
                                {cv, a.num, groupe, quand});
            if (ok)
                ++bilan.liens;
        }
        suivi.dire(QStringLiteral("Recalcul Aff ") + a.reference);
    }
    // This covers the whole table, not just the vacancies looped over. It comes last, so links the
    // loop has just given another group are kept.
    if (db.execute(QStringLiteral("delete from CVAO where Categorie = ' des'")))
        bilan.supprimes = db.rowsAffected();
    suivi.dire(QString());
    bilan.termine = true;
    return bilan;
}

BilanVersionPrecedente ReprendreVersionPrecedente(Database& db, const OptionsReprise& o, const SuiviReprise& suivi,
                                                  ParametresPrecedents valeurs)
{
    BilanVersionPrecedente bilan;
    bilan.valeurs = std::move(valeurs);
    // Common ending of a run that was not halted by the database. It asks for the stop once more,
    // so a request made during the last step is reported too.
    const auto fin = [&] {
        if (suivi.stop()) {
            bilan.interrompue = true;
            for (const char* l : {" ", " ------- Interruption manuelle ---------", " "})
                suivi.ajouter(QString::fromUtf8(l));
        }
        suivi.dire(QStringLiteral("Reprise terminée "));
        return bilan;
    };
    // What was taken over before the base could take no more, and what a new run does.
    const auto arretee = [&] {
        // Keeps the cause in the result and returns false while the database still takes writes.
        // Otherwise it lists the counts of the chosen steps, and the caller must return at once.
        bilan.arret = arretEcritures(db);
        if (!bilan.arret)
            return false;
        QStringList repris;
        const auto compte = [&](int n, const char* un, const char* plusieurs) {
            // French keeps the singular for 0 and 1: "0 candidat repris", "2 candidats repris".
            repris << QString::number(n) + u' ' + QString::fromUtf8(n > 1 ? plusieurs : un);
        };
        if (o.candidats)
            compte(bilan.candidats.cv, "candidat repris", "candidats repris");
        if (o.appelsOffres) {
            compte(bilan.societes.societes, "société reprise", "sociétés reprises");
            compte(bilan.appelsOffres.ajoutes, "appel d'offres repris", "appels d'offres repris");
        }
        if (o.affectations)
            compte(bilan.contrats.ajoutes, "contrat repris", "contrats repris");
        QString cause = bilan.arret.cause;
        // Needs a cause that is not empty, since its first character is written in place.
        cause[0] = cause[0].toUpper();
        for (const QString& l : {QStringLiteral(" "), QStringLiteral(" ------- Reprise arrêtée ---------"),
                                 QStringLiteral("  ") + cause + u'.',
                                 QStringLiteral("  ") + repris.join(QStringLiteral(", ")) + QStringLiteral(" ; relancez la reprise ")
                                     + bilan.arret.quand + QStringLiteral(" : ce qui est déjà repris ne le sera pas deux fois."),
                                 QStringLiteral(" ")})
            suivi.ajouter(l);
        suivi.dire(QStringLiteral("Reprise arrêtée "));
        return true;
    };
    if (o.cheminOrv.isEmpty())
        return fin();
    bilan.lancee = true;
    // An error left from earlier work would make the template and link loops break off at their
    // first item.
    db.clearHaltingError();
    OptionsReprise o2 = o;
    // The options are copied only to give the hour function a default: without one, every text
    // reads as 12:00.
    if (!o2.heure)
        o2.heure = [](const QString&) { return QStringLiteral("12:00"); };
    const QString dossier = dossierVersionPrecedente(o.cheminOrv);
    bilan.parametres = LireParametresPrecedents(dossier, o.cleParametres, o.interactif, bilan.valeurs);
    if (bilan.parametres == LectureParametres::Illisible) {
        // Nothing is written with statuses and labels the file could not give.
        AfficherMessage(kMessageParametresPrecedents, 0);
        return bilan;
    }
    if (!o.chemin.isEmpty())
        QDir().mkpath(o.chemin + QStringLiteral("/PJ"));

    std::unique_ptr<BasePrecedente> base;
    // The recomputation and the templates do without the old base, so a run limited to them
    // neither opens it nor shows its error message.
    if (o.candidats || o.appelsOffres || o.affectations) {
        base = ouvrirBasePrecedente(o.cheminOrv);
        if (!base)
            AfficherMessage(kMessageAccesBasePrecedente, 0);
    }
    bilan.baseOuverte = bool(base);

    if (o.candidats && base)
        bilan.candidats = ReprendreCandidats(db, *base, {dossier, o.chemin, o.candidat, bilan.valeurs.statuts}, suivi);
    // The halt is tested before the user's stop, so a run that meets both ends with the reason for
    // the halt.
    if (arretee())
        return bilan;
    if (suivi.stop())
        return fin();
    if (o.appelsOffres && base) {
        suivi.dire(QStringLiteral("Reprise Orv "));
        if (suivi.occupe)
            suivi.occupe(true);
        // A stop asked since the last check skips the companies; the vacancies step is still
        // called, with the raw interrupt function handed to it.
        if (!suivi.stop())
            bilan.societes = reprendreSocietesPrecedentes(db, *base, o2.heure);
        if (suivi.occupe)
            suivi.occupe(false);
        bilan.appelsOffres = reprendreAppelsOffres(db, *base, dossier, o.chemin, o.reference, suivi.legende, suivi.interrompu);
    }
    if (arretee())
        return bilan;
    if (suivi.stop())
        return fin();
    if (o.affectations && base) {
        bilan.contrats = ReprendreContrats(db, *base, suivi);
        // The contracts left out are listed before the halt check, so they are shown even when the
        // run ends here.
        for (const QString& l : bilan.contrats.sansSociete)
            suivi.ajouter(l);
    }
    if (arretee())
        return bilan;
    suivi.dire(QStringLiteral("Recalcul affectations "));
    // A stop skips the recomputation only; the templates below do not ask for it and still run
    // when chosen.
    if (o.recalcul && !suivi.stop())
        bilan.affectations = RecalculerAffectations(db, dossier, suivi);
    if (o.modeles)
        bilan.modeles = ReprendreModeles(db, dossier);
    if (arretee())
        return bilan;
    return fin();
}

}
