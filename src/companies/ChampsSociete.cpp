#include "ChampsSociete.h"

#include <QFile>
#include <QRegularExpression>

// The data of a static library are registered by name from outside any namespace.
static void chargerRessourcesSocietes()
{
    Q_INIT_RESOURCE(companies);
}

namespace orv {

const QStringList& listeNafIntegree()
{
    static const QStringList liste = [] {
        chargerRessourcesSocietes();
        QStringList titres(99, QStringLiteral("Réservé"));
        QFile f(QStringLiteral(":/companies/data/NafRev2.txt"));
        if (f.open(QIODevice::ReadOnly)) {
            for (const QString& ligne : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
                const int tab = ligne.indexOf(QLatin1Char('\t'));
                const int n = ligne.left(tab).toInt();
                if (tab > 0 && n >= 1 && n <= 99)
                    titres[n - 1] = ligne.mid(tab + 1).trimmed();
            }
        }
        QStringList l;
        for (int n = 1; n <= 99; ++n)
            l << QString::number(n) + QLatin1Char('\t') + titres[n - 1];
        return l;
    }();
    return liste;
}

QStringList valeursActivites(const QStringList& actuelle, const QStringList& collection, const QString& cheminFichier)
{
    if (!collection.isEmpty())
        return collection;
    if (QFile::exists(cheminFichier) && (actuelle.isEmpty() || actuelle.size() >= 99)) {
        QFile f(cheminFichier);
        if (!f.open(QIODevice::ReadOnly))
            return actuelle;
        QString texte = QString::fromUtf8(f.readAll());
        texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        if (texte.endsWith(QLatin1Char('\n')))
            texte.chop(1);
        return texte.split(QLatin1Char('\n'));
    }
    if (actuelle.isEmpty())
        return listeNafIntegree();
    return actuelle;
}

ChoixActivite choisirActivite(const QString& entree, int nbEntrees, const QString& apeActuel)
{
    ChoixActivite c;
    c.Free1 = nbEntrees < 99 ? entree : entree.mid(2);
    c.Free1.remove(QLatin1Char('\t'));
    c.APE = apeActuel;
    if (apeActuel.size() < 4) {
        static const QRegularExpression chiffres(QStringLiteral("^\\d+"));
        const QRegularExpressionMatch m = chiffres.match(entree);
        const int n = m.hasMatch() ? m.captured().toInt() : 0;
        c.APE = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    }
    return c;
}

std::optional<QPair<QString, QString>> choisirContactPrincipal(const QString& ligne)
{
    if (ligne.isEmpty())
        return std::nullopt;
    const QStringList p = ligne.split(QStringLiteral(" - "));
    return QPair<QString, QString>(p.value(0), p.value(1));
}

QString couperFree6(const QString& texte)
{
    return texte.size() > 250 ? texte.left(250) : texte;
}

QStringList listeProprietaires(const QStringList& listeResp, const QStringList& utilisateurs)
{
    return listeResp + utilisateurs;
}

bool devientClient(const QString& choisie, const QString& actuelle)
{
    return choisie.contains(QLatin1String("CLIENT")) && !actuelle.contains(QLatin1String("CLIENT"));
}

bool estCategoriePrivee(const QString& categorie)
{
    return categorie.compare(QLatin1String("CONTACTS PRIVES"), Qt::CaseInsensitive) == 0;
}

bool ecrireCategorieSociete(Database db, qint32 num, const QString& categorie, const QString& utilisateur)
{
    if (estCategoriePrivee(categorie))
        return db.execute(QStringLiteral("Update Societes set Categorie = ?, Proprietaire = ? where Num = ?"),
                          {categorie, utilisateur, num});
    return db.execute(QStringLiteral("Update Societes set Categorie = ? where Num = ?"), {categorie, num});
}

}
