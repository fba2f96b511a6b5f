/*
 * Gathers candidate numbers in one text, turns them into a list condition and carries them between
 * runs through a text file. Both add methods append to Panier and end in apresAjout, which
 * refreshes the caption and shows the basket. Repeated numbers stay in the text; filtre drops them
 * when it builds the condition.
 */
#include "candidates/list/PanierCV.h"
#include "shared/TextForms.h"

#include "candidates/list/InteractionListeCV.h"
#include "platform/Paths.h"
#include "shared/Files.h"

#include <QFile>
#include <QSet>

namespace orv {

QString PanierCV::chemin() { return platform::privateTempFolder() + QStringLiteral("/panier.txt"); }

// Runs after Panier has grown, because the caption depends on the new count: one or two numbers
// add a name line, from three on a count replaces the names.
void PanierCV::apresAjout(const QString& prenom, const QString& nom)
{
    const int n = nombre();
    if (n >= 3)
        LibPanier = QString::number(n) + QStringLiteral(" Candidats");
    else
        LibPanier += prenom + QLatin1Char(' ') + nom + QStringLiteral("\r\n");
    visible = true;
}

// Counts the leading blanks, so " 12 15 12" gives 3, repeats included.
int PanierCV::nombre() const { return static_cast<int>(Panier.count(QLatin1Char(' '))); }

void PanierCV::ajouterCandidat(const QString& selectionCV, const QString& num, const QString& prenom,
                               const QString& nom)
{
    const QString selection = selectionCV.trimmed();
    if (selection.isEmpty()) {
        bool ok = false;
        const qint64 n = num.trimmed().toLongLong(&ok);
        // No candidate on the card and no selection: nothing to add.
        if (!ok || n <= 0)
            return;
        Panier += QLatin1Char(' ') + QString::number(n);
    } else {
        for (const QString& m : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            Panier += QLatin1Char(' ') + m;
    }
    apresAjout(prenom, nom);
}

void PanierCV::ajouterListe(const TreeNodes& arbre, QString& filtreListe, const QString& prenom, const QString& nom)
{
    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        const qint64 num = numeroCle(arbre.keyAt(i));
        if (num > 0)
            Panier += QLatin1Char(' ') + QString::number(num);
    }
    // The condition covers the whole basket, with the numbers collected before this call.
    filtreListe = filtre();
    apresAjout(prenom, nom);
}

QString PanierCV::filtre() const
{
    // Only whole numbers reach the condition: the basket file is outside input.
    QStringList nums;
    QSet<qint64> vus;
    for (const QString& m : Panier.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 n = m.toLongLong(&ok);
        // " 12 abc 12 7" ends as " where Num in (12,7)".
        if (ok && n > 0 && !vus.contains(n)) {
            vus.insert(n);
            nums << QString::number(n);
        }
    }
    // "in ()" would not be valid SQL; -1 can never come from the basket, as only positive numbers
    // pass.
    if (nums.isEmpty())
        return QStringLiteral(" where Num = -1");
    return QStringLiteral(" where Num in (") + nums.join(QLatin1Char(',')) + QLatin1Char(')');
}

void PanierCV::charger()
{
    if (!QFile::exists(chemin()))
        return;
    Panier = LireFichier(chemin());
    // The leading blank makes an empty first piece: " 12 15" splits into three, hence 2
    // candidates.
    LibPanier = nombreAccorde(Panier.split(QLatin1Char(' ')).size() - 1, QStringLiteral("candidat"), QStringLiteral("candidats"));
    visible = true;
}

bool PanierCV::sauver() const
{
    if (Panier.isEmpty())
        return true;
    return EcrireFichier(chemin(), Panier, 0);
}

void PanierCV::vider()
{
    Panier.clear();
    LibPanier.clear();
    visible = false;
    QFile::remove(chemin());
}

}
