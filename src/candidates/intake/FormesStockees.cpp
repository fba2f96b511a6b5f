/*
 * Cuts a candidate's identity fields to the widths their columns hold: fixed constants for emails,
 * schema widths for names.
 */
#include "candidates/intake/FormesStockees.h"

#include "database/Schema.h"
#include "shared/TextForms.h"

#include <algorithm>

namespace orv {

namespace {

int largeur(QStringView table, QStringView colonne)
{
    // A column the schema lacks, or gives no positive width, counts as kDefaultTextWidth.
    if (const TableSpec* t = findTableSpec(table))
        for (const ColumnSpec& c : t->columns)
            if (c.name.compare(colonne, Qt::CaseInsensitive) == 0)
                return c.width > 0 ? c.width : kDefaultTextWidth;
    return kDefaultTextWidth;
}

}

QString emailContactStocke(const QString& email) { return couperTexte(email, kLargeurEmailContact); }

QString emailSocieteStocke(const QString& email) { return couperTexte(email, kLargeurEmailSociete); }

QString nomStocke(const QString& nom)
{
    // The narrower column decides, so one form fits both tables: 50 and 30 give 30.
    static const int n = std::min(largeur(u"CV", u"Nom"), largeur(u"Contacts", u"Nom"));
    return couperTexte(nom, n);
}

QString prenomStocke(const QString& prenom)
{
    static const int n = std::min(largeur(u"CV", u"Prenom"), largeur(u"Contacts", u"Prenom"));
    return couperTexte(prenom, n);
}

}
