#include "reports/FinanceTotaux.h"

#include "shared/Montant.h"

#include <optional>

namespace orv::finance {

namespace {

bool commencePar(const QString& texte, const char* debut)
{
    return texte.startsWith(QLatin1String(debut));
}

// A field read as the amount it shows: to the cent, a half away from zero.
Montant lu(const QString& texte) { return Montant::lireAffiche(texte).value_or(Montant()); }

// A quantity, a rate or a percentage as it shows: hundredths, a half away from zero.
std::optional<qint64> centiemes(const QString& texte) { return lireCentiemes(texte, Arrondi::AuPlusLoin); }

QString affiche(Montant m, QChar separateur) { return m.texteAffiche(separateur, true); }

// A field's own text shown "# ##0.00": its whole number rounded to the cent, a half away from
// zero; a number too large to show keeps its text.
QString montre(const QString& texte, QChar separateur)
{
    const std::optional<Montant> m = Montant::lireAffiche(texte);
    return m ? affiche(*m, separateur) : texte;
}

Montant sommeTTC(const ChampsFinance& d)
{
    Montant s;
    for (const LigneFinance& l : d.lignes)
        s += lu(l.ttc);
    return s;
}

}

QString RemiseDepuisPourcentage(const ChampsFinance& d, QChar separateur)
{
    const std::optional<qint64> pct = centiemes(d.pourcentage);
    if (!pct)
        return {};
    // Hundredths of a unit times hundredths of a percent: millionths of a unit, exact.
    const __int128 millioniemes = static_cast<__int128>(sommeTTC(d).enCentimes()) * *pct;
    const bool negatif = millioniemes < 0;
    const __int128 absolu = negatif ? -millioniemes : millioniemes;
    const __int128 entier = absolu / 1000000;
    if (entier > Montant::kMaxCentimes / 100)
        return {};
    // Written unformatted: every decimal it has, none more, no groups.
    QString t = QString::number(static_cast<qint64>(entier));
    QString decimales = QString::number(static_cast<qint64>(absolu % 1000000)).rightJustified(6, u'0');
    while (decimales.endsWith(u'0'))
        decimales.chop(1);
    if (!decimales.isEmpty())
        t += separateur + decimales;
    return negatif && absolu != 0 ? QLatin1Char('-') + t : t;
}

void CalculerTotaux(ChampsFinance& d, const QString& tauxDefaut, QChar separateur)
{
    if (d.typeDocument.isEmpty() && d.lignes[0].article.isEmpty())
        return;

    // 1. The defaults of a document being typed.
    if (d.typeDocument.isEmpty())
        d.typeDocument = kTypeFacture;
    if (commencePar(d.typeDocument, "Fact") && d.etat.isEmpty())
        d.etat = kEtatNonRegle;
    if (d.devise.isEmpty())
        d.devise = kDeviseParDefaut;
    if ((commencePar(d.typeDocument, "Fact") || commencePar(d.typeDocument, "Bon ")
         || commencePar(d.typeDocument, "Devis"))
        && d.conditions.isEmpty())
        d.conditions = kConditionsReception;

    // 2. The lines in use. A line without article keeps what it shows, which still counts.
    // Each number is counted as it shows, and shows as it is counted: a price typed 10,125 is
    // 10,13 (as a person rounds it), a quantity 1.5 is 1,5; the box the user is still typing
    // in is the window's to leave as typed.
    for (LigneFinance& l : d.lignes) {
        if (l.article.isEmpty())
            continue;
        if (l.quantite.isEmpty())
            l.quantite = QStringLiteral("1");
        if (l.tva.isEmpty())
            l.tva = tauxDefaut;
        if (l.montant.isEmpty())
            l.montant = QLatin1Char('0') + separateur + QStringLiteral("00");
        const std::optional<qint64> quantite = centiemes(l.quantite);
        const std::optional<Montant> prix = Montant::lireAffiche(l.montant);
        const std::optional<qint64> taux = centiemes(l.tva);
        if (quantite)
            l.quantite = texteCentiemes(*quantite, separateur);
        if (prix)
            l.montant = prix->texteAffiche(separateur, false);
        if (taux)
            l.tva = texteCentiemes(*taux, separateur);
        if (!quantite || !prix)
            continue;
        const std::optional<Montant> puht = totalLigneHT(*prix, *quantite);
        if (!puht)
            continue;
        l.puht = affiche(*puht, separateur);
        // The rate applies to the line as shown, so the line adds up on paper.
        if (!taux)
            continue;
        const std::optional<Montant> ttc = totalLigneTTC(lu(l.puht), *taux);
        if (ttc)
            l.ttc = affiche(*ttc, separateur);
    }

    // 3. A document whose totals are equal holds no VAT: its lines show a zero rate.
    if (d.totalTTC == d.totalHT) {
        for (LigneFinance& l : d.lignes)
            if (l.puht == l.ttc && !l.ttc.isEmpty() && lu(l.puht) > Montant())
                l.tva = QStringLiteral("0");
    }

    // 4. The discount: a stored amount without percentage becomes a whole percentage, and
    // the amount is derived from the percentage.
    const Montant s = sommeTTC(d);
    if (d.pourcentage.isEmpty() && !d.remise.isEmpty()) {
        if (const std::optional<qint64> pct = lu(d.remise).ratio(s, 100))
            d.pourcentage = QString::number(*pct);
    }
    if (!d.pourcentage.isEmpty()) {
        const QString r = RemiseDepuisPourcentage(d, separateur);
        if (!r.isEmpty())
            d.remise = r;
    }
    if (d.pourcentage.isEmpty() && d.remise.isEmpty()) {
        d.pourcentage = QStringLiteral("0");
        d.remise = QStringLiteral("0");
    }
    const std::optional<qint64> lu100 = centiemes(d.pourcentage);
    const qint64 pct = lu100.value_or(0);
    if (lu100 && !d.pourcentage.isEmpty())
        d.pourcentage = texteCentiemes(pct, separateur);

    // 5, 6. The totals are what a person finds from the lines shown: the discount on the
    // lines with tax as it shows, rounded to the cent (a half away from zero), taken off their
    // sum; the lines before tax less the same share of them, rounded so.
    Montant sommeHT;
    for (const LigneFinance& l : d.lignes)
        sommeHT += lu(l.puht);
    if (const std::optional<Montant> remiseHT = sommeHT.fois(pct, 10000, Arrondi::AuPlusLoin))
        d.totalHT = affiche(sommeHT - *remiseHT, separateur);
    std::optional<Montant> ttc;
    if (!d.pourcentage.isEmpty()) {
        const std::optional<Montant> remise = s.fois(pct, 10000, Arrondi::AuPlusLoin);
        if (remise)
            ttc = s - *remise;
    }
    d.totalTTC = ttc ? affiche(*ttc, separateur) : montre(d.totalTTC, separateur);

    // 7. The VAT is what lies between the two totals as shown.
    d.totalTVA = affiche(lu(d.totalTTC) - lu(d.totalHT), separateur);
    d.tva = d.totalTVA;

    // 8, 9. A discount of nothing shows as two empty fields.
    if (!d.remise.isEmpty())
        d.remise = montre(d.remise, separateur);
    if (lu(d.remise).estNul()) {
        d.remise.clear();
        d.pourcentage.clear();
    }
}

}
