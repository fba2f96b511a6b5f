#include "import/BaseAccess.h"

#include "import/ProgrammeAide.h"
#include "import/lecteurmdb/TrameMdb.h"
#include "shared/MessageBox.h"
#include "shared/Seams.h"

#include <QDateTime>
#include <QFileInfo>

namespace orv::import {

namespace {

namespace trame = orv::import::mdb;

// Room for a large old base's largest table once written out by the helper.
constexpr qint64 kSortieMaxAccess = 1024ll * 1024 * 1024;

ProgrammeLecteurAccess& programmeLecteurAccess()
{
    static ProgrammeLecteurAccess p;
    return p;
}

QString cheminLecteurAccess()
{
    const QString& p = programmeLecteurAccess().programme;
    return p.isEmpty() ? cheminProgrammeAide(QStringLiteral("orvelle-mdb")) : p;
}

// A value of the helper's output typed as its column says; an empty value is a null.
QVariant valeurAccess(char genre, const QByteArray& octets)
{
    if (octets.isEmpty())
        return QVariant();
    const QString s = QString::fromUtf8(octets);
    switch (genre) {
    case char(trame::GenreMdb::OuiNon):
        return QVariant(s.trimmed() == QLatin1String("1"));
    case char(trame::GenreMdb::Entier): {
        bool ok = false;
        const qlonglong n = s.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(s);
    }
    case char(trame::GenreMdb::Reel): {
        bool ok = false;
        const double d = s.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(s);
    }
    case char(trame::GenreMdb::Date): {
        const QDateTime d = QDateTime::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case char(trame::GenreMdb::Texte):
        return QVariant(s);
    default:
        return QVariant();   // binary, OLE and replication ids: nothing the takeover reads
    }
}

bool genreConnu(char g)
{
    for (const char c : trame::kGenresMdb)
        if (c == g)
            return true;
    return false;
}

// One line of the output cut at its tabs, each field with its escapes undone; false when an
// escape is not one the helper writes.
bool champsTrame(QByteArrayView ligne, QList<QByteArray>& champs)
{
    champs.clear();
    QByteArray champ;
    for (qsizetype i = 0; i < ligne.size(); ++i) {
        const char c = ligne[i];
        if (c == '\t') {
            champs << champ;
            champ.clear();
        } else if (c != '\\') {
            champ += c;
        } else {
            if (++i >= ligne.size())
                return false;
            switch (ligne[i]) {
            case '\\': champ += '\\'; break;
            case 't': champ += '\t'; break;
            case 'r': champ += '\r'; break;
            case 'n': champ += '\n'; break;
            case '0': champ += '\0'; break;
            default: return false;
            }
        }
    }
    champs << champ;
    return true;
}

// The lines between the header and the end line, once both are as the helper writes them and
// the end line counts `compte(lines)`; nothing otherwise.
std::optional<QList<QByteArrayView>> lignesTrame(const QByteArray& sortie, char genreCompte)
{
    if (!sortie.endsWith('\n'))
        return std::nullopt;
    QList<QByteArrayView> lignes;
    for (qsizetype debut = 0; debut < sortie.size();) {
        const qsizetype fin = sortie.indexOf('\n', debut);
        lignes << QByteArrayView(sortie).sliced(debut, fin - debut);
        debut = fin + 1;
    }
    if (lignes.size() < 2 || lignes.first() != QByteArrayView(trame::kEnteteTrameMdb.data(), qsizetype(trame::kEnteteTrameMdb.size())))
        return std::nullopt;
    const QByteArrayView fin = lignes.last();
    if (fin.size() < 3 || fin[0] != trame::kFinTrameMdb || fin[1] != '\t')
        return std::nullopt;
    bool ok = false;
    const qlonglong compte = fin.sliced(2).toLongLong(&ok);
    lignes.removeLast();
    lignes.removeFirst();
    qlonglong comptees = 0;
    for (const QByteArrayView l : lignes)
        comptees += !l.isEmpty() && l[0] == genreCompte;
    if (!ok || compte != comptees)
        return std::nullopt;
    return lignes;
}

std::optional<QStringList> tablesTrame(const QByteArray& sortie)
{
    const auto lignes = lignesTrame(sortie, trame::kNomTrameMdb);
    if (!lignes)
        return std::nullopt;
    QStringList noms;
    QList<QByteArray> champs;
    for (const QByteArrayView l : *lignes) {
        if (!champsTrame(l, champs) || champs.size() != 2 || champs[0] != QByteArrayView(&trame::kNomTrameMdb, 1))
            return std::nullopt;
        noms << QString::fromUtf8(champs[1]);
    }
    return noms;
}

// A table of the output; a table the helper could not read is an empty optional inside.
std::optional<std::optional<TableAncienne>> tableTrame(const QByteArray& sortie)
{
    const auto lignes = lignesTrame(sortie, trame::kLigneTrameMdb);
    if (!lignes || lignes->isEmpty())
        return std::nullopt;
    if (lignes->size() == 1 && lignes->first() == QByteArrayView(&trame::kRefusTrameMdb, 1))
        return std::optional<TableAncienne>();
    QList<QByteArray> champs;
    if (!champsTrame(lignes->first(), champs) || champs[0] != QByteArrayView(&trame::kColonnesTrameMdb, 1))
        return std::nullopt;
    TableAncienne t;
    QByteArray genres;
    for (qsizetype c = 1; c < champs.size(); ++c) {
        if (champs[c].isEmpty() || !genreConnu(champs[c][0]))
            return std::nullopt;
        genres += champs[c][0];
        t.colonnes << QString::fromUtf8(champs[c].sliced(1));
    }
    t.lignes.reserve(lignes->size() - 1);
    for (qsizetype i = 1; i < lignes->size(); ++i) {
        if (!champsTrame((*lignes)[i], champs) || champs.size() != genres.size() + 1
            || champs[0] != QByteArrayView(&trame::kLigneTrameMdb, 1))
            return std::nullopt;
        QVariantList ligne;
        ligne.reserve(genres.size());
        for (qsizetype c = 0; c < genres.size(); ++c)
            ligne << valeurAccess(genres[c], champs[c + 1]);
        t.lignes << ligne;
    }
    return std::optional<TableAncienne>(std::move(t));
}

class BaseAccess final : public BasePrecedente {
public:
    // `source`: the file's absolute path.
    BaseAccess(QString source, QStringList tables) : source_(std::move(source)), tables_(std::move(tables))
    {
    }

    std::optional<TableAncienne> table(const QString& nom) override
    {
        // The catalog's names are compared the way the takeover compares column names: the
        // old base is matched without case or accents.
        TableAncienne noms;
        noms.colonnes = tables_;
        const int i = noms.colonne(nom);
        if (i < 0 || enPanne_)
            return std::nullopt;
        const ProgrammeLecteurAccess& p = programmeLecteurAccess();
        const std::optional<QByteArray> sortie =
            lancerProgrammeAide(cheminLecteurAccess(), {QStringLiteral("table"), source_, QString::number(i)}, {},
                                p.delaiMs, kSortieMaxAccess);
        auto lue = sortie ? tableTrame(*sortie) : std::nullopt;
        if (!lue) {
            // The helper crashed, hung or wrote garbage on a base it had opened: the base is
            // not readable, whatever table is asked next.
            enPanne_ = true;
            AfficherMessage(kMessageAccesBasePrecedente, 0);
            return std::nullopt;
        }
        return std::move(*lue);
    }

private:
    QString source_;
    QStringList tables_;
    bool enPanne_ = false;
};

std::unique_ptr<BasePrecedente> baseAccessOuverte(const QString& source)
{
    const std::optional<QByteArray> sortie = lancerProgrammeAide(
        cheminLecteurAccess(), {QStringLiteral("tables"), source}, {}, programmeLecteurAccess().delaiMs,
        kSortieMaxAccess);
    std::optional<QStringList> tables = sortie ? tablesTrame(*sortie) : std::nullopt;
    if (!tables)
        return nullptr;
    return std::make_unique<BaseAccess>(source, std::move(*tables));
}

}  // namespace

std::unique_ptr<BasePrecedente> ouvrirBaseAccess(const QString& chemin)
{
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return nullptr;
    // An absolute path never reads as "-", the helper's standard input.
    return baseAccessOuverte(QFileInfo(chemin).absoluteFilePath());
}

void installLecteurAccess() { installSeam(setOuvreurBasePrecedente, &ouvrirBaseAccess); }

ProgrammeLecteurAccess setProgrammeLecteurAccess(ProgrammeLecteurAccess p)
{
    std::swap(programmeLecteurAccess(), p);
    return p;
}

}
