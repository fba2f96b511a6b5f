// .xls workbooks through FreeXL. FreeXL gives date cells as texts; they are turned back into
// the day numbers a workbook's raw values carry.
#include "import/ClasseurLecteurs.h"

#ifdef ORV_HAVE_FREEXL
#include <freexl.h>
#endif

namespace orv::import {

#ifdef ORV_HAVE_FREEXL

namespace {

// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" or "HH:MM:SS" as a day number.
QString texteDateXls(const QString& t, unsigned char type)
{
    int an = 0, mois = 0, jour = 0, h = 0, m = 0;
    double s = 0;
    const QStringList parts = t.split(u' ', Qt::SkipEmptyParts);
    auto lireDate = [&](const QString& d) {
        const QStringList x = d.split(u'-');
        if (x.size() != 3)
            return false;
        an = x[0].toInt();
        mois = x[1].toInt();
        jour = x[2].toInt();
        return true;
    };
    auto lireHeure = [&](const QString& d) {
        const QStringList x = d.split(u':');
        if (x.size() != 3)
            return false;
        h = x[0].toInt();
        m = x[1].toInt();
        s = x[2].toDouble();
        return true;
    };
    if (type == FREEXL_CELL_TIME) {
        if (parts.isEmpty() || !lireHeure(parts[0]))
            return t;
        return texteValeurNombre((h * 3600.0 + m * 60.0 + s) / 86400.0);
    }
    if (parts.isEmpty() || !lireDate(parts[0]))
        return t;
    if (type == FREEXL_CELL_DATETIME && parts.size() > 1)
        lireHeure(parts[1]);
    return texteValeurNombre(numeroJourClasseur(an, mois, jour, h, m, s));
}

class LecteurXls final : public LecteurFeuille {
public:
    ~LecteurXls() override
    {
        if (handle_)
            freexl_close(handle_);
    }

    bool ouvrir(const QString& chemin)
    {
        if (freexl_open(chemin.toLocal8Bit().constData(), &handle_) != FREEXL_OK) {
            if (handle_)
                freexl_close(handle_);
            handle_ = nullptr;
            return false;
        }
        if (freexl_select_active_worksheet(handle_, 0) != FREEXL_OK)
            return false;
        return freexl_worksheet_dimensions(handle_, &rangs_, &colonnes_) == FREEXL_OK;
    }

    bool rangSuivant(int& numero, QStringList& cellules) override
    {
        cellules.clear();
        if (rang_ >= rangs_)
            return false;
        for (unsigned short c = 0; c < colonnes_; ++c) {
            FreeXL_CellValue v;
            QString texte;
            if (freexl_get_cell_value(handle_, rang_, c, &v) == FREEXL_OK) {
                switch (v.type) {
                case FREEXL_CELL_INT:
                    texte = QString::number(v.value.int_value);
                    break;
                case FREEXL_CELL_DOUBLE:
                    texte = texteValeurNombre(v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    texte = QString::fromUtf8(v.value.text_value);
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    texte = texteDateXls(QString::fromUtf8(v.value.text_value), v.type);
                    break;
                default:
                    break;
                }
            }
            cellules << texte;
        }
        while (!cellules.isEmpty() && cellules.last().isEmpty())
            cellules.removeLast();
        numero = int(++rang_);
        return true;
    }

private:
    const void* handle_ = nullptr;
    unsigned int rangs_ = 0;
    unsigned short colonnes_ = 0;
    unsigned int rang_ = 0;
};

}

std::unique_ptr<LecteurFeuille> ouvrirFeuilleXls(const QString& chemin)
{
    auto l = std::make_unique<LecteurXls>();
    if (!l->ouvrir(chemin))
        return nullptr;
    return l;
}

bool lectureXlsDisponible()
{
    return true;
}

#else

std::unique_ptr<LecteurFeuille> ouvrirFeuilleXls(const QString&)
{
    return nullptr;
}

bool lectureXlsDisponible()
{
    return false;
}

#endif

}
