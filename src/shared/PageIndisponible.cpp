/*
 * Builds a small HTML page around a title and an address, escaping each inserted text because it
 * lands in markup or in a quoted attribute.
 */
#include "shared/PageIndisponible.h"

namespace orv {

QString pageIndisponible(const QString& titre, const QString& adresse, const QString& retour)
{
    // One arg call fills both places, so a "%2" inside the title stays as typed.
    QString page = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                  "<body style=\"font-family: Verdana, sans-serif; margin: 2em\">"
                                  "<h3>%1 : %2</h3>"
                                  "<p>La page ne peut pas être affichée : vérifiez la connexion à Internet "
                                  "ou l'adresse.</p>")
                       .arg(titre.toHtmlEscaped(), adresse.toHtmlEscaped());
    if (!retour.isEmpty())
        page += QStringLiteral("<p><a href=\"%1\">Revenir à la page précédente</a></p>").arg(retour.toHtmlEscaped());
    return page + QStringLiteral("</body></html>");
}

}
