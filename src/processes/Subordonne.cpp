/*
 * Turns the stored slot text into numbers, slots and editor rows, and the rows back into text.
 * Readers cut on "|" first and ";" second, and numbers go through lireNombre, which yields 0
 * rather than fail. Writing passes the typed texts through champSlot, so a typed separator cannot
 * shift the fields when they are read back. The functions share no state.
 */
#include "processes/Subordonne.h"

#include <cmath>

#include "processes/Definitions.h"

namespace orv::processus {

double lireNombre(QStringView texte)
{
    QString chiffres;
    bool signe = false, point = false, chiffre = false;
    for (const QChar c : texte) {
        if (c == u' ' || c == u'\t' || c == u'\n' || c == u'\r')
            continue;
        // A sign counts only before the first digit or point: "-5" reads -5, while "5-3" stops at
        // the "-" and reads 5.
        if ((c == u'-' || c == u'+') && !signe && !point && !chiffre) {
            signe = true;
            chiffres += c;
        } else if (c >= u'0' && c <= u'9') {
            chiffre = true;
            chiffres += c;
        } else if (c == u'.' && !point) {
            point = true;
            chiffres += c;
        } else {
            break;
        }
    }
    if (!chiffre)
        return 0;
    bool ok = false;
    const double v = chiffres.toDouble(&ok);
    return ok ? v : 0;
}

int lireEntier(QStringView texte)
{
    // Held to a billion either way so the rounded result fits an int; halves round away from zero,
    // 2.5 giving 3.
    const double v = lireNombre(texte);
    if (v > 1e9)
        return 1000000000;
    if (v < -1e9)
        return -1000000000;
    return int(std::lround(v));
}

QStringList piecesSlots(const QString& subordonne)
{
    QStringList pieces = subordonne.split(QLatin1Char('|'));
    pieces.removeLast();
    return pieces;
}

QList<Tache> lireSubordonne(const QString& subordonne)
{
    QList<Tache> taches;
    for (const QString& piece : piecesSlots(subordonne)) {
        const QStringList champs = piece.split(QLatin1Char(';'));
        Tache t;
        t.jour = champs.value(0);
        // A missing kind field keeps -1, but one that is present and blank reads 0: "3" gives -1,
        // "3;;x" gives 0.
        if (champs.size() >= 2)
            t.type = lireEntier(champs.at(1));
        t.p = champs.value(2);
        t.aQ = champs.size() >= 4;
        t.q = champs.value(3);
        taches.append(t);
    }
    return taches;
}

int jourMaximum(const QString& subordonne)
{
    double m = 0;
    // Reading a piece stops at its first ";", so only the offset counts: "0;4;a;b|15;7;c;d|" gives
    // 15.
    for (const QString& piece : subordonne.split(QLatin1Char('|')))
        m = std::max(m, lireNombre(piece));
    return int(std::lround(std::min(m, 1e9)));
}

double sommeQuatrePremiers(const QString& subordonne)
{
    const QStringList pieces = subordonne.split(QLatin1Char('|'));
    double somme = 0;
    for (int i = 0; i < 4 && i < pieces.size(); ++i)
        somme += lireNombre(pieces.at(i));
    return somme;
}

QString champSlot(const QString& texte)
{
    QString t = texte;
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    t.replace(QLatin1Char('|'), QLatin1Char('/'));
    return t;
}

QString ecrireSubordonne(const QList<LigneTache>& lignes)
{
    QString s;
    for (int i = 0; i < kNombreLignes; ++i) {
        // value gives an empty row past the end of the list; such a row is written as ";-1;;|".
        const LigneTache l = lignes.value(i);
        s += champSlot(l.jour) + QLatin1Char(';') + QString::number(IndexTache(l.tache)) + QLatin1Char(';')
             + champSlot(l.p) + QLatin1Char(';') + champSlot(l.q) + QLatin1Char('|');
    }
    return s;
}

QList<LigneTache> lignesDepuisSubordonne(const QString& subordonne)
{
    QList<LigneTache> lignes(kNombreLignes);
    const QList<Tache> taches = lireSubordonne(subordonne);
    for (int i = 0; i < kNombreLignes && i < taches.size(); ++i) {
        const Tache& t = taches.at(i);
        lignes[i].jour = t.jour;
        lignes[i].tache = t.type >= 0 ? libelleTache(t.type) : QString();
        lignes[i].p = t.p;
        lignes[i].q = t.q;
    }
    return lignes;
}

}
