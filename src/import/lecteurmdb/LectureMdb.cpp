#include "LectureMdb.h"

#include <locale.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <set>

extern "C" {
#include <mdbtools.h>
}

namespace orv::import::mdb {

namespace {

// Column values come back as texts of mdbtools' own formats; these are the ones asked for.
constexpr const char* kFormatDateMdb = "%Y-%m-%d %H:%M:%S";
// Room for a whole memo: 65535 characters of up to 3 bytes each once decoded into UTF-8.
constexpr size_t kTailleLiaisonMdb = 200000;
// The flags of a row's position on a data page, and the position itself.
constexpr int kLigneSupprimee = 0x8000;
constexpr int kLigneDeplacee = 0x4000;
constexpr int kPositionLigne = 0x1fff;
// The flags of a memo or long binary value kept inside its row or on one page.
constexpr uint32_t kValeurHorsChaine = 0xc0000000u;
// The page of the catalog's table definition.
constexpr unsigned long kPageCatalogueMdb = 2;

GenreMdb genreMdb(int type)
{
    switch (type) {
    case MDB_BOOL: return GenreMdb::OuiNon;
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: return GenreMdb::Entier;
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: return GenreMdb::Reel;
    case MDB_DATETIME: return GenreMdb::Date;
    case MDB_TEXT:
    case MDB_MEMO: return GenreMdb::Texte;
    default: return GenreMdb::Autre;
    }
}

// mdbtools 1.0 walks a table's usage map without checking it: a damaged base whose map is
// shorter than its 5-byte header (or missing) crashed the reader. Such a table cannot be read.
constexpr size_t kEnteteCarteMdb = 5;
bool carteLisible(const MdbTableDef* t) { return t && t->usage_map && t->map_sz >= kEnteteCarteMdb; }

// mdbtools writes decimals with the C library's decimal point: under a locale writing decimal
// commas every decimal of the old base would come back with a comma. While a table is read,
// this thread uses the "C" numeric form, everything else as it was.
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

class BaseMdbLue final : public BaseMdb {
public:
    BaseMdbLue(MdbHandle* mdb, std::vector<char> octets) : mdb_(mdb), octets_(std::move(octets))
    {
        mdb_set_date_fmt(mdb_, kFormatDateMdb);
        mdb_set_boolean_fmt_numbers(mdb_);
        mdb_set_bind_size(mdb_, kTailleLiaisonMdb);
    }
    ~BaseMdbLue() override { mdb_close(mdb_); }
    BaseMdbLue(const BaseMdbLue&) = delete;
    BaseMdbLue& operator=(const BaseMdbLue&) = delete;

    const std::vector<std::string>& tables() const override { return nomsTables_; }

    bool lireTable(size_t index, const std::function<void(const std::vector<ColonneMdb>&)>& colonnes,
                   const std::function<void(const std::vector<std::string_view>&)>& ligne) override
    {
        if (index >= entrees_.size())
            return false;
        const NombresFormeC nombres;
        MdbTableDef* t = mdb_read_table(entrees_[index].get());
        if (!carteLisible(t)) {
            if (t)
                mdb_free_tabledef(t);
            return false;
        }
        if (!mdb_read_columns(t)) {
            mdb_free_tabledef(t);
            return false;
        }
        const unsigned n = t->num_cols;
        std::vector<std::vector<char>> tampons(n, std::vector<char>(kTailleLiaisonMdb + 1, 0));
        std::vector<int> longueurs(n, 0);
        std::vector<ColonneMdb> cols;
        cols.reserve(n);
        for (unsigned c = 0; c < n; ++c) {
            auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, c));
            cols.push_back({col->name, genreMdb(col->col_type)});
            mdb_bind_column(t, int(c) + 1, tampons[c].data(), &longueurs[c]);
        }
        colonnes(cols);
        std::vector<std::string_view> valeurs(n);
        lireLignes(t, [&] {
            for (unsigned c = 0; c < n; ++c) {
                const int l = longueurs[c];
                valeurs[c] = cols[c].genre == GenreMdb::Autre || l <= 0
                                 ? std::string_view()
                                 : std::string_view(tampons[c].data(), std::min(size_t(l), kTailleLiaisonMdb));
            }
            ligne(valeurs);
        });
        mdb_free_tabledef(t);
        return true;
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
                const auto pointeur = uint32_t(mdb_get_int32(mdb_->pg_buf, debut));
                if (mdb_read_pg(mdb_, pointeur >> 8) == taillePage && mdb_->pg_buf[0] == MDB_PAGE_DATA
                    && uint32_t(mdb_get_int32(mdb_->pg_buf, 4)) == uint32_t(t->entry->table_pg)
                    && chainesSaines(t, int(pointeur & 0xff)) && mdb_read_row(t, pointeur & 0xff))
                    ligne();
                if (mdb_read_pg(mdb_, page) != taillePage)
                    return;
            }
        }
    }

    // Whether the row `numero` of the page in the buffer can be handed to mdbtools: a memo or
    // long binary value kept on a chain of long-value pages is followed by mdbtools 1.0 until
    // the chain ends, and a damaged chain that came back on itself never ended. A row holding
    // one is passed over.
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
            if (uint32_t(mdb_get_int32(mdb_->pg_buf, f.start)) & kValeurHorsChaine)
                continue;
            if (!chaineSaine(uint32_t(mdb_get_int32(mdb_->pg_buf, f.start + 4))))
                return false;
        }
        return true;
    }

    // A chain of long-value parts, each starting with the address of the next: no part twice.
    bool chaineSaine(uint32_t adresse)
    {
        std::set<uint32_t> vues;
        while (adresse != 0) {
            if (!vues.insert(adresse).second)
                return false;
            void* page = nullptr;
            int debut = 0;
            size_t taille = 0;
            if (mdb_find_pg_row(mdb_, int(adresse), &page, &debut, &taille) != 0 || taille < 4 || debut < 0
                || debut + 4 > mdb_->fmt->pg_size)
                return true;   // mdbtools stops there
            adresse = uint32_t(mdb_get_int32(page, debut));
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
        entree.table_pg = kPageCatalogueMdb;
        std::strcpy(entree.object_name, "MSysObjects");
        MdbTableDef* t = mdb_read_table(&entree);
        if (!carteLisible(t) || !mdb_read_columns(t)) {
            if (t)
                mdb_free_tabledef(t);
            return false;
        }
        std::vector<char> id(kTailleLiaisonMdb + 1, 0), nom(kTailleLiaisonMdb + 1, 0),
            type(kTailleLiaisonMdb + 1, 0);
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
                nomsTables_.emplace_back(e->object_name);
                entrees_.push_back(std::move(e));
            });
        }
        mdb_free_tabledef(t);
        return true;
    }

private:
    MdbHandle* mdb_;
    std::vector<char> octets_;   // the bytes an in-memory base reads from, kept while it is open
    std::vector<std::string> nomsTables_;                     // the live tables' names
    std::vector<std::unique_ptr<MdbCatalogEntry>> entrees_;   // and their entries, in that order
};

std::unique_ptr<BaseMdb> baseMdbOuverte(MdbHandle* mdb, std::vector<char> octets)
{
    if (!mdb)
        return nullptr;
    auto base = std::make_unique<BaseMdbLue>(mdb, std::move(octets));
    if (!base->lireCatalogue())
        return nullptr;
    return base;
}

}  // namespace

std::unique_ptr<BaseMdb> BaseMdb::ouvrirFichier(const std::string& chemin)
{
    if (chemin.empty())
        return nullptr;
    return baseMdbOuverte(mdb_open(chemin.c_str(), MDB_NOFLAGS), {});
}

std::unique_ptr<BaseMdb> BaseMdb::ouvrirMemoire(std::vector<char> octets)
{
    if (octets.empty())
        return nullptr;
    // The handle reads from the vector's buffer, which moves with it unchanged.
    MdbHandle* mdb = mdb_open_buffer(octets.data(), octets.size(), MDB_NOFLAGS);
    return baseMdbOuverte(mdb, std::move(octets));
}

}
