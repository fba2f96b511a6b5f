#include "import/BaseAccess.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <locale.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <vector>

extern "C" {
#include <mdbtools.h>
}

namespace orv::import {

namespace {

// Column values come back as texts of mdbtools' own formats; these are the ones asked for.
constexpr const char* kFormatDateAccess = "%Y-%m-%d %H:%M:%S";
// Room for a whole memo: 65535 characters of up to 3 bytes each once decoded into UTF-8.
constexpr size_t kTailleLiaisonAccess = 200000;
// The flags of a row's position on a data page, and the position itself.
constexpr int kLigneSupprimee = 0x8000;
constexpr int kLigneDeplacee = 0x4000;
constexpr int kPositionLigne = 0x1fff;
// The flags of a memo or long binary value kept inside its row or on one page.
constexpr quint32 kValeurHorsChaine = 0xc0000000u;
// The page of the catalog's table definition.
constexpr unsigned long kPageCatalogueAccess = 2;

QVariant valeurAccess(int type, const char* texte, int longueur)
{
    if (longueur <= 0 && type != MDB_TEXT && type != MDB_MEMO)
        return QVariant();   // a null (or empty binary) value
    const QString s = QString::fromUtf8(texte, longueur);
    switch (type) {
    case MDB_BOOL:
        // mdbtools writes yes/no as "1"/"0" with the numbers format.
        return QVariant(s.trimmed() == QLatin1String("1"));
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
        bool ok = false;
        const qlonglong n = s.trimmed().toLongLong(&ok);
        return ok ? QVariant(n) : QVariant(s);
    }
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: {
        bool ok = false;
        const double d = s.trimmed().toDouble(&ok);
        return ok ? QVariant(d) : QVariant(s);
    }
    case MDB_DATETIME: {
        const QDateTime d = QDateTime::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        return d.isValid() ? QVariant(d) : QVariant();
    }
    case MDB_TEXT:
    case MDB_MEMO:
        if (longueur <= 0)
            return QVariant();   // Access does not tell a null text from an empty one here
        return QVariant(s);
    default:
        return QVariant();   // binary, OLE and replication ids: nothing the takeover reads
    }
}

// mdbtools 1.0 walks a table's usage map without checking it: a damaged base whose map is
// shorter than its 5-byte header (or missing) crashed the program. Such a table cannot be read.
constexpr size_t kEnteteCarteAccess = 5;
bool carteLisible(const MdbTableDef* t) { return t && t->usage_map && t->map_sz >= kEnteteCarteAccess; }

// mdbtools writes decimals with the C library's decimal point: on a French desktop every
// decimal of the old base would come back as a text with a comma. While a table is read, this
// thread uses the "C" numeric form, everything else as it was.
class NombresFormeC {
public:
    NombresFormeC()
    {
        const locale_t actuelle = duplocale(LC_GLOBAL_LOCALE);
        if (actuelle)
            c_ = newlocale(LC_NUMERIC_MASK, "C", actuelle);
        if (c_)
            avant_ = uselocale(c_);
        else if (actuelle)
            freelocale(actuelle);
    }
    ~NombresFormeC()
    {
        if (c_) {
            uselocale(avant_);
            freelocale(c_);
        }
    }
    NombresFormeC(const NombresFormeC&) = delete;
    NombresFormeC& operator=(const NombresFormeC&) = delete;

private:
    locale_t c_ = locale_t(nullptr);
    locale_t avant_ = locale_t(nullptr);
};

class BaseAccess : public BasePrecedente {
public:
    BaseAccess(MdbHandle* mdb, QByteArray octets) : mdb_(mdb), octets_(std::move(octets))
    {
        mdb_set_date_fmt(mdb_, kFormatDateAccess);
        mdb_set_boolean_fmt_numbers(mdb_);
        mdb_set_bind_size(mdb_, kTailleLiaisonAccess);
    }
    ~BaseAccess() override { mdb_close(mdb_); }
    BaseAccess(const BaseAccess&) = delete;
    BaseAccess& operator=(const BaseAccess&) = delete;

    std::optional<TableAncienne> table(const QString& nom) override
    {
        const NombresFormeC nombres;
        // The catalog's names are compared the way the takeover compares column names: the
        // old base is matched without case or accents.
        TableAncienne noms;
        noms.colonnes = nomsTables_;
        const int i = noms.colonne(nom);
        if (i < 0)
            return std::nullopt;
        MdbTableDef* t = mdb_read_table(entrees_[size_t(i)].get());
        if (!carteLisible(t)) {
            if (t)
                mdb_free_tabledef(t);
            return std::nullopt;
        }
        if (!mdb_read_columns(t)) {
            mdb_free_tabledef(t);
            return std::nullopt;
        }
        TableAncienne r;
        const unsigned n = t->num_cols;
        std::vector<std::vector<char>> tampons(n, std::vector<char>(kTailleLiaisonAccess + 1, 0));
        std::vector<int> longueurs(n, 0);
        std::vector<int> types(n, 0);
        for (unsigned c = 0; c < n; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            r.colonnes << QString::fromUtf8(col->name);
            types[c] = col->col_type;
            mdb_bind_column(t, int(c) + 1, tampons[c].data(), &longueurs[c]);
        }
        lireLignes(t, [&] {
            QVariantList ligne;
            ligne.reserve(n);
            for (unsigned c = 0; c < n; ++c)
                ligne << valeurAccess(types[c], tampons[c].data(), longueurs[c]);
            r.lignes << ligne;
        });
        mdb_free_tabledef(t);
        return r;
    }

    // Reads the live rows page by page, in the table's order, handing each to `ligne` once
    // its values are bound. Jet marks a deleted row, and the copy of a row moved to another
    // page when it grew, with kLigneSupprimee; the moved row's place holds kLigneDeplacee and a
    // pointer to the copy. mdbtools 1.0 reads those two flags the other way round (deleted rows
    // came back as live ones), so the flags are read here and mdbtools only decodes rows.
    void lireLignes(MdbTableDef* t, const std::function<void()>& ligne)
    {
        if (t->num_rows == 0)
            return;
        t->noskip_del = 1;
        const int debutPositions = mdb_->fmt->row_count_offset + 2;
        const long taillePage = long(mdb_->fmt->pg_size);
        mdb_rewind_table(t);
        while (mdb_read_next_dpg(t)) {
            const unsigned long page = mdb_->cur_pg;   // the page in the buffer, whatever way it was found
            const int nombre = mdb_get_int16(mdb_->pg_buf, mdb_->fmt->row_count_offset);
            for (int i = 0; i < nombre && debutPositions + 2 * i + 2 <= taillePage; ++i) {
                const int position = mdb_get_int16(mdb_->pg_buf, debutPositions + 2 * i);
                if (position & kLigneSupprimee)
                    continue;
                if (!(position & kLigneDeplacee)) {
                    if (chainesSaines(t, i) && mdb_read_row(t, unsigned(i)))
                        ligne();
                    continue;
                }
                const int debut = position & kPositionLigne;
                if (debut + 4 > taillePage)
                    continue;
                const auto pointeur = quint32(mdb_get_int32(mdb_->pg_buf, debut));
                if (mdb_read_pg(mdb_, pointeur >> 8) == taillePage && mdb_->pg_buf[0] == MDB_PAGE_DATA
                    && quint32(mdb_get_int32(mdb_->pg_buf, 4)) == quint32(t->entry->table_pg)
                    && chainesSaines(t, int(pointeur & 0xff)) && mdb_read_row(t, pointeur & 0xff))
                    ligne();
                if (mdb_read_pg(mdb_, page) != taillePage)
                    return;
            }
        }
    }

    // Whether the row `numero` of the page in the buffer can be handed to mdbtools: a memo or
    // long binary value kept on a chain of long-value pages is followed by mdbtools 1.0 until
    // the chain ends, and a damaged chain that came back on itself froze the program. A row
    // holding one is passed over.
    bool chainesSaines(MdbTableDef* t, int numero)
    {
        int debut = 0;
        size_t taille = 0;
        if (mdb_find_row(mdb_, numero, &debut, &taille) != 0 || taille == 0)
            return true;   // mdbtools passes over the row itself
        std::vector<MdbField> champs(t->num_cols);
        if (champs.empty() || mdb_crack_row(t, debut & kPositionLigne, taille, champs.data()) <= 0)
            return true;
        for (unsigned c = 0; c < t->num_cols; ++c) {
            const auto* colonne = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            const MdbField& f = champs[c];
            if ((colonne->col_type != MDB_MEMO && colonne->col_type != MDB_OLE) || f.is_null
                || f.siz < MDB_MEMO_OVERHEAD || f.start < 0 || f.start + MDB_MEMO_OVERHEAD > mdb_->fmt->pg_size)
                continue;
            // A value inside the row or on one page has one of the two high flags.
            if (quint32(mdb_get_int32(mdb_->pg_buf, f.start)) & kValeurHorsChaine)
                continue;
            if (!chaineSaine(quint32(mdb_get_int32(mdb_->pg_buf, f.start + 4))))
                return false;
        }
        return true;
    }

    // A chain of long-value parts, each starting with the address of the next: no part twice.
    bool chaineSaine(quint32 adresse)
    {
        std::set<quint32> vues;
        while (adresse != 0) {
            if (!vues.insert(adresse).second)
                return false;
            void* page = nullptr;
            int debut = 0;
            size_t taille = 0;
            if (mdb_find_pg_row(mdb_, int(adresse), &page, &debut, &taille) != 0 || taille < 4 || debut < 0
                || debut + 4 > mdb_->fmt->pg_size)
                return true;   // mdbtools stops there
            adresse = quint32(mdb_get_int32(page, debut));
        }
        return true;
    }

    // The tables of the catalog (MSysObjects, on its fixed page), read like any table so that
    // a dropped table's deleted row is left out: mdbtools' own catalog read took it for a live
    // one, and a table dropped then made again under the same name was read from its old pages.
    bool lireCatalogue()
    {
        MdbCatalogEntry entree{};
        entree.mdb = mdb_;
        entree.object_type = MDB_TABLE;
        entree.table_pg = kPageCatalogueAccess;
        std::strcpy(entree.object_name, "MSysObjects");
        MdbTableDef* t = mdb_read_table(&entree);
        if (!carteLisible(t) || !mdb_read_columns(t)) {
            if (t)
                mdb_free_tabledef(t);
            return false;
        }
        std::vector<char> id(kTailleLiaisonAccess + 1, 0), nom(kTailleLiaisonAccess + 1, 0),
            type(kTailleLiaisonAccess + 1, 0);
        char colonneId[] = "Id", colonneNom[] = "Name", colonneType[] = "Type";
        if (mdb_bind_column_by_name(t, colonneId, id.data(), nullptr) < 0
            || mdb_bind_column_by_name(t, colonneNom, nom.data(), nullptr) < 0
            || mdb_bind_column_by_name(t, colonneType, type.data(), nullptr) < 0) {
            mdb_free_tabledef(t);
            return false;
        }
        {
            const NombresFormeC nombres;
            lireLignes(t, [&] {
                // Catalog numbers: the object's kind in the low 7 bits, its definition's page
                // in the low 24 bits of its Id.
                if ((std::strtol(type.data(), nullptr, 10) & 0x7f) != MDB_TABLE)
                    return;
                auto e = std::make_unique<MdbCatalogEntry>();
                e->mdb = mdb_;
                e->object_type = MDB_TABLE;
                e->table_pg = std::strtoul(id.data(), nullptr, 10) & 0x00ffffffUL;
                std::snprintf(e->object_name, sizeof e->object_name, "%s", nom.data());
                nomsTables_ << QString::fromUtf8(e->object_name);
                entrees_.push_back(std::move(e));
            });
        }
        mdb_free_tabledef(t);
        return true;
    }

private:
    MdbHandle* mdb_;
    QByteArray octets_;   // the bytes an in-memory base reads from, kept while it is open
    QStringList nomsTables_;                              // the live tables' names
    std::vector<std::unique_ptr<MdbCatalogEntry>> entrees_;   // and their entries, in that order
};

std::unique_ptr<BasePrecedente> baseAccessOuverte(MdbHandle* mdb, QByteArray octets)
{
    if (!mdb)
        return nullptr;
    auto base = std::make_unique<BaseAccess>(mdb, std::move(octets));
    if (!base->lireCatalogue())
        return nullptr;
    return base;
}

}  // namespace

std::unique_ptr<BasePrecedente> ouvrirBaseAccess(const QString& chemin)
{
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile())
        return nullptr;
    const QByteArray local = QFile::encodeName(chemin);
    return baseAccessOuverte(mdb_open(local.constData(), MDB_NOFLAGS), {});
}

std::unique_ptr<BasePrecedente> ouvrirBaseAccessMemoire(const QByteArray& octets)
{
    if (octets.isEmpty())
        return nullptr;
    QByteArray copie = octets;
    copie.detach();
    MdbHandle* mdb = mdb_open_buffer(copie.data(), size_t(copie.size()), MDB_NOFLAGS);
    return baseAccessOuverte(mdb, std::move(copie));
}

void installLecteurAccess() { setOuvreurBasePrecedente(&ouvrirBaseAccess); }

}
