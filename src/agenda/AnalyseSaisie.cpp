/*
 * Turns the free text of an event card into field values, in an order where later steps read
 * earlier results. Day and time come first, then length, type and periodicity; the nature is then
 * chosen from the length, the stored day and time, and the type, and a name is searched last. The
 * field writers compare before they store and note the field's name in surlignage, while the
 * assignee, the company and the searched name are set directly and leave no mark there.
 */
#include "agenda/CarteAction.h"

#include "events/EventParsers.h"
#include "events/EventText.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "users/Rights.h"

#include <cmath>

// The analysis of the event card's text: at every change of the text, the day, time,
// duration, type, periodicity, assignee, nature, end date and the person or company it
// names are deduced, and each field that changes is lit.
namespace orv::agenda {

namespace {

const QString kMotsExclus = QStringLiteral(" DEMAIN APRES PENDANT POUR LE DANS ");
// Searched with a space on both sides of the word, so the string must begin and end with a space
// and so must any added piece; otherwise M would match inside MADAME.
const QString kMotsAvantNom = QStringLiteral(
    " MONSIEUR MADAME MR MME M MLLE MLE MELLE SOCIETE SOC RAPPELER APPELER APPELLER APELLER RPL "
    "CONTACTER RECONTACTER RELANCER AVEC CHEZ AU ");

}  // namespace

// Later tests override earlier ones: 240 first becomes "4 h", then "1/2 j"; 480 ends as "1 j" and
// 2880 as "2 j". The bounds are strict, so 150 stays in minutes and 300 stays "5 h".
QString libelleDuree(int d)
{
    QString l = (d >= 0 ? QStringLiteral(" ") : QString()) + QString::number(d) + QStringLiteral(" mn");
    if (d > 150)
        l = QString::number(arrondiPair(d / 60.0)) + QStringLiteral(" h");
    if (d > 200 && d < 300)
        l = QStringLiteral("1/2 j");
    if (d > 400 && d < 700)
        l = QStringLiteral("1 j");
    if (d > 1500)
        l = QString::number(arrondiPair(d / 1440.0)) + QStringLiteral(" j");
    return l;
}

const QStringList& listeDurees()
{
    static const QStringList l{QStringLiteral("5 mn"),  QStringLiteral("10 mn"), QStringLiteral("15 mn"),
                               QStringLiteral("30 mn"), QStringLiteral("45 mn"), QStringLiteral("1 h"),
                               QStringLiteral("1h15"),  QStringLiteral("1h30"),  QStringLiteral("1h45"),
                               QStringLiteral("2h"),    QStringLiteral("3h"),    QStringLiteral("4h"),
                               QStringLiteral("1 jour")};
    return l;
}

void CarteAction::ecrire(QString& champ, const QString& nom, const QString& valeur)
{
    if (champ == valeur)
        return;
    // The address is compared, not the text: the day must go through its setter, so callers have
    // to pass the member itself and not a copy.
    if (&champ == &jourJ)
        setJourJ(valeur);
    else
        champ = valeur;
    surlignage.insert(nom, 0);
}

void CarteAction::selectionnerNature(int option, bool seulementSiAutre)
{
    // Without seulementSiAutre the nature is marked again even when it is unchanged.
    if (seulementSiAutre && nature == option)
        return;
    nature = option;
    surlignage.insert(champ::NatureEvenement, 0);
}

void CarteAction::analyser()
{
    if (!analyseActive)
        return;
    const QString& t = texteAction;
    frame1Visible = false;
    validerVisible = ADroit(2);

    // A re-planned event keeps the day and time it has, whatever dates its text still holds.
    if (!t.contains(u"Planification modifiée")) {
        ecrire(jourJ, champ::JourJ, DateDepuisTexte(t));
        const QString h = HeureDepuisTexte(t);
        if (!sansHeure(h)) {
            // The card keeps its time as "HH:MM" (the merge reads it so).
            const QTime lu = readEventTime(h);
            const QString hm = lu.isValid() ? lu.toString(QStringLiteral("HH:mm")) : h.left(5);
            ecrire(heure, champ::Heure, hm);
        }
    }

    const int d = DureeDepuisTexte(t);
    ecrire(duree, champ::Duree, libelleDuree(d));
    ecrire(typedAction, champ::TypedAction, TypeActionDepuisTexte(t));
    const QString haut = t.toUpper();
    ecrire(periodicite, champ::Periodicite,
           haut.contains(u"TOUS LES") || haut.contains(u"CHAQUE") ? QStringLiteral("Hebdomadaire") : QString());
    if (utilisateur.isEmpty())
        utilisateur = state().Utilisateur;

    // Read from the field, not the text, so a day kept from before counts too.
    const QDate jour = readEventDate(jourJ);
    const QDate aujourdhui = Clock::today();
    if (d > 1000) {
        utilisateur = QStringLiteral("Planning");
        selectionnerNature(AffectationPlanning, true);
    } else {
        const QTime h = readEventTime(heure);
        // The order matters: the day that stands for "no date" is tested before days are compared
        // with today. At 10:30, a "Réunion" today at 14:00 becomes EvenementCollectif, one at
        // 09:00 Information.
        if (!jour.isValid() || (jour == aujourdhui && heure.isEmpty()))
            selectionnerNature(Information, false);
        else if (jour == jourSansDate())
            selectionnerNature(TacheARealiser, false);
        else if (jour > aujourdhui || (jour == aujourdhui && h.isValid() && h > Clock::time()))
            selectionnerNature(typedAction == u"Evènement" || typedAction == u"Réunion" ||
                                       typedAction == u"Formation"
                                   ? EvenementCollectif
                                   : ActionIndividuelle,
                               true);
        else
            selectionnerNature(Information, true);
        if (nature != Information && nature != ActionIndividuelle && nature != EvenementCollectif &&
            jour != jourSansDate())
            selectionnerNature(Information, false);
    }

    const qsizetype jusqu = haut.indexOf(u"JUSQU'");
    // Only the text from the apostrophe on is read, so the start date written earlier is not taken
    // for the end.
    if (jusqu >= 0)
        ecrire(dateFin, champ::DateFin, DateDepuisTexte(t.mid(jusqu + 5)));

    // A person or company named after a civility, a verb or a first name.
    QString mots = t.left(200);
    // The word lists hold no accents, so "Société" must become SOCIETE; this precedes toUpper
    // because only the small letters are replaced.
    mots.replace(QChar(u'é'), QLatin1Char('e'));
    mots.replace(QChar(u'è'), QLatin1Char('e'));
    mots.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    mots = QLatin1Char(' ') + mots.toUpper() + QLatin1Char(' ');
    replaceAll(mots, u"  ", u" ");
    QStringList w = mots.split(QLatin1Char(' '));
    // The punctuation that ends a word is no part of the name: "avec Mme Dubois, prévoir"
    // names DUBOIS, and only DUBOIS finds the company.
    for (QString& m : w) {
        while (!m.isEmpty() && QStringView(u",;:.!?)").contains(m.back()))
            m.chop(1);
        while (!m.isEmpty() && m.front() == u'(')
            m.remove(0, 1);
    }
    for (qsizetype i = 1; i < w.size(); ++i) {
        const QString& mot = w[i];
        const QString& avant = w[i - 1];
        // A name has at least four letters, and the first word has an empty predecessor, so it is
        // never one.
        if (mot.size() <= 3 || kMotsExclus.contains(QLatin1Char(' ') + mot) || avant.isEmpty())
            continue;
        if (!kMotsAvantNom.contains(QLatin1Char(' ') + avant + QLatin1Char(' ')) && !EstPrenom(avant))
            continue;
        nomRecherche = mot;
        // "-1" means no company yet; one already set is kept, while nomRecherche still follows the
        // last name found.
        if (numSoc != u"-1")
            continue;
        lireSocietesCourantes();
        if (!societesCourantes.contains(mot))
            continue;
        for (const QString& ligne : lignesSocietes_) {
            if (!ligne.contains(mot))
                continue;
            const QStringList f = ligne.split(QLatin1Char(';'));
            numSoc = f.value(0).trimmed();
            societe = f.value(1);
        }
    }

    if (typedAction.startsWith(u"Avis"))
        duree.clear();
    mailVisible = jour.isValid() && jour > aujourdhui;
    realiseVisible = num.toInt() > 0 && nature == EvenementCollectif;
}

}
