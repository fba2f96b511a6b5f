/*
 * Keeps the web links of the table `Liens`, spreading long addresses over several rows and joining
 * them again for the list. ChargerLiens builds one list item per link, choisirLien takes an item
 * apart into the two fields, and validerLien or supprimerLien works from those fields and then
 * reloads the list. The layout of the item and the suffix of the continuation keys are agreed
 * between these functions, so the writing and the reading side must change together.
 */
#include "users/LiensInternet.h"

#include "database/SharedDatabase.h"
#include "shared/MessageBox.h"
#include "shared/TextForms.h"
#include "users/EditionParametres.h"

namespace orv {

namespace {
const QString kSuiteLien = QStringLiteral("-|-");
const QString kTabsLien = QStringLiteral("\t\t\t");
constexpr int kMorceauLien = 250;
QString ul(const char* s) { return QString::fromUtf8(s); }

// Deletes the continuation rows of a key (and the key's own row when asked). The key goes
// to the base as a bound value.
void effacerLignesLien(Database& db, const QString& cle, bool ligneDeTete)
{
    const QString tete = cle + kSuiteLien;
    // The length is bound along with the prefix: for the key ABC the prefix is ABC-|- and the
    // length 6. Unlike in a LIKE pattern, a % or _ in a title has no special meaning here.
    db.execute(ul("Delete from Liens where Left(TitreLien, ?) = ?"), {int(tete.size()), tete});
    if (ligneDeTete)
        db.execute(ul("Delete from Liens where TitreLien = ?"), {cle});
}
}

QStringList decouperLien(const QString& adresse)
{
    QStringList morceaux;
    // An address of 600 characters gives pieces of 250, 250 and 100; mid stops by itself at the
    // end of the text.
    for (qsizetype i = 0; i < adresse.size(); i += kMorceauLien)
        morceaux += adresse.mid(i, kMorceauLien);
    if (morceaux.isEmpty())
        morceaux += QString();
    return morceaux;
}

void ChargerLiens(EditionParametres& e)
{
    e.viderListe(ul("ListeLiens"));
    Database db = OuvrirBase();
    if (!db)
        return;
    Recordset rs = db.openRecordset(ul("Select TitreLien, Lien from Liens order by TitreLien"));
    while (rs.isOpen() && !rs.Eof()) {
        const QString titre = rs.text(ul("TitreLien"));
        QString adresse = rs.text(ul("Lien"));
        rs.MoveNext();
        // The sort brings continuation rows behind the row of their key. This loop consumes them
        // and stops on the next link, so the outer loop must not move on again.
        while (!rs.Eof() && rs.text(ul("TitreLien")).contains(titre + kSuiteLien)) {
            adresse += rs.text(ul("Lien"));
            rs.MoveNext();
        }
        e.ajouterElement(ul("ListeLiens"), titre + kTabsLien + adresse);
    }
    rs.Close();
}

void choisirLien(EditionParametres& e)
{
    const QString item = e.controle(ul("ListeLiens")).texte;
    const qsizetype tab = item.indexOf(QLatin1Char('\t'));
    e.setTexte(ul("TitreLien"), tab < 0 ? item : item.left(tab));
    const qsizetype tabs = item.indexOf(kTabsLien);
    e.setTexte(ul("Lien"), tabs < 0 ? QString() : item.mid(tabs + kTabsLien.size()));
}

void validerLien(EditionParametres& e)
{
    const QString adresse = e.texte(ul("Lien"));
    const QString titre = e.texte(ul("TitreLien"));
    if (adresse.isEmpty() || titre.isEmpty()) {
        AfficherMessage(ul("Veuillez saisir titre et lien"), 0);
        return;
    }
    const QStringList morceaux = decouperLien(adresse);
    const QString cle = NormaliserMajuscules(titre);
    Database db = OuvrirBase();
    if (db) {
        // With one piece, continuation rows left by a longer earlier address go first, or
        // ChargerLiens would append them to the new address. The key's own row is updated in place
        // when it exists.
        if (morceaux.size() == 1) {
            effacerLignesLien(db, cle, false);
            Recordset rs = db.openRecordset(ul("Select TitreLien, Lien from Liens where TitreLien = ?"), {cle});
            if (rs.isOpen() && !rs.Eof()) {
                rs.Edit();
                rs.setValue(ul("Lien"), adresse);
                rs.Update();
            } else {
                db.execute(ul("Insert into Liens (TitreLien, Lien) values (?, ?)"), {cle, adresse});
            }
            rs.Close();
        } else {
            // With several pieces the old rows all go, since the new address may need fewer of
            // them. 600 characters under the key ABC give the rows ABC, ABC-|-1 and ABC-|-2.
            effacerLignesLien(db, cle, true);
            db.beginTransaction();
            for (qsizetype i = 0; i < morceaux.size(); ++i)
                db.execute(ul("Insert into Liens (TitreLien, Lien) values (?, ?)"),
                           {i == 0 ? cle : cle + kSuiteLien + QString::number(i), morceaux[i]});
            db.commit();
        }
    }
    ChargerLiens(e);
}

void supprimerLien(EditionParametres& e)
{
    const QString titre = e.texte(ul("TitreLien"));
    Database db = OuvrirBase();
    if (db)
        effacerLignesLien(db, titre, true);
    e.setTexte(ul("TitreLien"), QString());
    e.setTexte(ul("Lien"), QString());
    ChargerLiens(e);
}

}
