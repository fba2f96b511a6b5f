/*
 * Gives a free event text its action type by substring tests, and cuts a text down to a calendar
 * subject. TypeActionDepuisTexte first looks for a listed label in brackets, then tests a
 * normalised form of the text against stages of rules. Nearly all stages overwrite one shared
 * result, so a later stage beats an earlier one and the order of the calls is the priority. A few
 * phrases return at once and escape that contest. SujetCalendrier stands apart: it applies a fixed
 * series of cuts, each working on what the one before left.
 */
#include "events/EventParsers.h"
#include "events/EventText.h"

#include "shared/FormCVFields.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "shared/TextForms.h"

namespace orv {

namespace {

// The outside firm whose name in a text marks a phone contact; none is set.
constexpr QStringView kFirmeContactTelephonique = u"";

// Plain, case-sensitive substring test. The words bring their own surrounding spaces when a whole
// word is meant.
bool containsAny(const QString& s, std::initializer_list<QStringView> words)
{
    for (QStringView w : words)
        if (s.contains(w))
            return true;
    return false;
}

// A keyword and the label it gives. In the keyword table a null keyword marks a rule with a
// condition of its own, and the label is then a tag for the loop, not a result.
struct Rule {
    const char16_t* keyword;
    const char16_t* label;
};

}  // namespace

// Split once, on the first call. The reference stays valid until the program ends, so callers may
// hold it.
const QStringList& TypesAct()
{
    static const QStringList list = TypesActTexte().split(u',');
    return list;
}

QString TypesActTexte()
{
    // The comma is the separator, so a label can't contain one, and a space after a comma would
    // become part of the next label and break the exact match in TypeActionDepuisTexte.
    return QStringLiteral(
        "Contact téléphonique,Contact E-mail,Bon de commande / Devis,Facturation / Règlement,"
        "Rendez-vous / Entretien,Abonnement,Livraison,Mailing,Avis positif,Avis négatif,Divers");
}

namespace {

// The keyword rules, in order; the last that holds wins.
void appliquerMotsCles(const QString& s, QString& result)
{
    // The place in this table decides, not the place in the text: " DEVIS PAR MAIL " gets "Contact
    // E-mail" from MAIL, then "Bon de commande / Devis" from DEVIS further down. Longer forms such
    // as "RDV CLIENT" must therefore stay below the shorter "RDV" they contain.
    static const Rule rules[] = {
        {u"EVENEMENT", u"Evènement"},
        {u"COLLECTIF", u"Evènement"},
        {nullptr, u"RECEPTION"},  // RECEPTION without RECEPTION DE
        {u"EXCURSION", u"Evènement"},
        {u"REPRESENTATION", u"Evènement"},
        {u"VOYAGE", u"Evènement"},
        {u" FETE ", u"Evènement"},
        {u"MEETING", u"Evènement"},
        {u"SEMINAIRE", u"Evènement"},
        {u"EXPOSITION", u"Evènement"},
        {u"SALON", u"Evènement"},
        {u"REUNION", u"Réunion"},
        {nullptr, u"TEL"},  // " TEL" without CREATION
        {u"CONGES", u"Congés"},
        {u" MESS ", u"Contact téléphonique"},
        {u"APPELER", u"Contact téléphonique"},
        {nullptr, u"APPEL"},  // "APPEL " without "RAPPEL "
        {u"APPEL D OFFRE ", u"Appel d'offre"},
        {u"CALL ", u"Contact téléphonique"},
        {u"RAPELLER", u"Contact téléphonique"},
        {u"RELANCER", u"Contact téléphonique"},
        {u"RECALL ", u"Contact téléphonique"},
        {u"MESSAGERIE", u"Contact téléphonique"},
        {u"MESSAGE LAISSE", u"Contact téléphonique"},
        {u"CONTACTER", u"Contact téléphonique"},
        {u"MAIL", u"Contact E-mail"},
        {u"BDC", u"Bon de commande / Devis"},
        {u"PROPAL", u"Bon de commande / Devis"},
        {u"COMMANDE", u"Bon de commande / Devis"},
        {u"PROPOSITION", u"Bon de commande / Devis"},
        {u"DEVIS", u"Bon de commande / Devis"},
        {u"FACTURE", u"Facturation / Règlement"},
        {u"BILLING", u"Facturation / Règlement"},
        {u"FACTURATION", u"Facturation / Règlement"},
        {u"REGLEMENT", u"Facturation / Règlement"},
        {u"SOLD", u"Facturation / Règlement"},
        {u"VIREMENT", u"Facturation / Règlement"},
        {u"PAIEMENT", u"Facturation / Règlement"},
        {u"PAYPAL", u"Facturation / Règlement"},
        {u"CHEQUE", u"Facturation / Règlement"},
        {u"DEMO", u"Rendez-vous / Entretien"},
        {u"RDV", u"Rendez-vous / Entretien"},
        {u" NE PAS ", u"Consigne"},
        {u"VISITE", u"Rendez-vous / Entretien"},
        {u"INTERVIEW", u"Rendez-vous / Entretien"},
        {u"RENDEZ VOUS", u"Rendez-vous / Entretien"},
        {u"FORMULAIRE", u"Formulaire"},
        {u"APPEL TRANSMI", u"Contact téléphonique"},
        {u"TELEPHONIQUE", u"Contact téléphonique"},
        {u" FORMATION", u"Formation"},
        {u"ENTRETIEN", u"Rendez-vous / Entretien"},
        {u"RDV CLIENT", u"Rendez-vous / Entretien Client"},
        {u"ENTRETIEN CLIENT", u"Rendez-vous / Entretien Client"},
        {u"RENDEZ VOUS CLIENT", u"Rendez-vous / Entretien Client"},
        {u"LIVRAISON", u"Livraison"},
        {u"EXPEDITION", u"Livraison"},
        {u"ABONNEMENT", u"Abonnement"},
        {u"SOUSCRIPTION", u"Abonnement"},
        {u"COLIS ", u"Livraison"},
        {u"COURRIER ", u"Courrier postal"},
        {u"CPG", u"Campagne de communication"},
        {nullptr, u"FIRM"},  // the outside firm's name
        {u"ENVOI E MAIL", u"Contact E-mail"},
    };
    // There is no break on a hit, since a later rule must still be able to replace it. When
    // nothing matches, result keeps the value the caller gave it.
    for (const Rule& r : rules) {
        if (r.keyword) {
            if (s.contains(QStringView(r.keyword)))
                result = QString::fromUtf16(r.label);
            continue;
        }
        const QStringView which(r.label);
        // " RECEPTION DE COMMANDE " is left alone here, and COMMANDE then makes it "Bon de
        // commande / Devis".
        if (which == u"RECEPTION") {
            if (s.contains(u"RECEPTION") && !s.contains(u"RECEPTION DE"))
                result = QStringLiteral("Evènement");
        } else if (which == u"TEL") {
            // The leading space asks for a word that begins with TEL, so "HOTEL" doesn't count.
            if (s.contains(u" TEL") && !s.contains(u"CREATION"))
                result = QStringLiteral("Contact téléphonique");
        } else if (which == u"APPEL") {
            // "RAPPEL " contains "APPEL ", hence the second test. One "RAPPEL " anywhere in the
            // text blocks the rule.
            if (s.contains(u"APPEL ") && !s.contains(u"RAPPEL "))
                result = QStringLiteral("Contact téléphonique");
        } else if (which == u"FIRM") {
            // An empty name would be found in every text, so the emptiness test has to come first.
            if (!kFirmeContactTelephonique.isEmpty() && s.contains(kFirmeContactTelephonique))
                result = QStringLiteral("Contact téléphonique");
        }
    }
}

// The user's own type, named in the settings with its terms. An empty term would be found in
// every text: it is skipped.
void appliquerTypePerso(const QString& s, QString& result)
{
    const QString nomPerso = readSetting(keys::NomActionPerso);
    const QString termes = readSetting(keys::TermesActions);
    if (!nomPerso.isEmpty() && !termes.isEmpty()) {
        for (QStringView term : QStringView(termes).split(u',')) {
            // The terms go through the same normalisation as the text, or the two could not be
            // compared. No spaces are added around a term, so it also matches inside a longer
            // word.
            const QString form = NormaliserMajuscules(term).toUpper();
            if (!form.isEmpty() && s.contains(form))
                result = nomPerso;
        }
    }
}

// Phrases that name a type of their own, over any keyword.
void appliquerLibelles(const QString& s, QString& result)
{
    // Every entry has a keyword, so the loop needs no null test. " ENTRETIEN AGENCE " arrives as
    // "Rendez-vous / Entretien" from the keyword table and leaves as "Entretien agence".
    static const Rule phrases[] = {
        {u"ABANDON DE MISSION", u"Abandon de mission"},
        {u"SYNTHESE D ENTRETIEN", u"Synthèse d\u2019entretien"},
        {u"MESSAGE REPONDEUR", u"Message répondeur"},
        {u"ATTENTION", u"Attention !"},
        {u"ENTRETIEN AGENCE", u"Entretien agence"},
        {u"ENTRETIEN SKYPE", u"Entretien SKYPE"},
    };
    for (const Rule& p : phrases)
        if (s.contains(QStringView(p.keyword)))
            result = QString::fromUtf16(p.label);
    // The copy has its double spaces reduced for the spelling without 96, while s keeps its
    // spacing for the spelling with it.
    QString single = s;
    replaceAll(single, u"  ", u" ");
    if (s.contains(u"PRISE DE POSTE 96 INTERIM TESSARO") ||
        single.contains(u"PRISE DE POSTE INTERIM TESSARO"))
        result = QStringLiteral("Prise de poste \u2013 intérim Tessaro");
    if (s.contains(u"PRISE DE POSTE 96 CDI PLACEMENT") ||
        single.contains(u"PRISE DE POSTE CDI PLACEMENT"))
        result = QStringLiteral("Prise de poste \u2013 CDI placement");
    // Tested last, so it replaces the "Bon de commande / Devis" that PROPOSITION gave earlier.
    if (s.contains(u"PROPOSITION COMMERCIALE"))
        result = QStringLiteral("Proposition commerciale");
}

}

// A text that no rule matches comes out as "Divers". The answer also depends on whether the CV
// form is visible and on the user's settings, so the same text can get another type at another
// moment.
QString TypeActionDepuisTexte(const QString& texte)
{
    // A label of the list written between brackets decides (a text without a bracket holds none).
    if (texte.contains(u'(')) {
        // Runs on the raw, whole text: "(Livraison)" matches and "(livraison)" doesn't. With two
        // labels present, the first in the list's order is returned.
        for (const QString& label : TypesAct()) {
            QString bracketed;
            bracketed.reserve(label.size() + 2);
            bracketed.append(u'(').append(label).append(u')');
            if (texte.contains(bracketed))
                return label;
        }
    }

    // The search form of the first 200 characters; what follows "pour" never counts.
    QString s;
    {
        // The cut to 200 is made on the raw text, before normalisation can change its length.
        const QString form = NormaliserMajuscules(QStringView(texte).left(200));
        // The two added spaces let whole-word tests reach the first and last word: "BON" becomes "
        // BON ", which contains " BON ".
        s.reserve(form.size() + 2);
        s.append(u' ').append(form).append(u' ');
    }
    // In " DEVIS POUR MARDI " the match is at 6 and " DEVIS " remains; the + 1 keeps the closing
    // space for the whole-word tests. In " RDV POUR MARDI " it is at 4, too near the start, and
    // the text stays whole.
    if (const qsizetype k = s.indexOf(u" POUR "); k > 4)
        s.truncate(k + 1);

    QString result = QStringLiteral("Divers");
    // Both fragments are required. Returning here keeps the keywords and the user's own type from
    // replacing the answer.
    if (s.contains(u"LE S CANDIDAT S SUIVANT") && s.contains(u"VOUS AVEZ LIE A L OFFRE"))
        return Traduire(QStringLiteral("Rappel lien candidat-AO"));

    // Read once for all the verdict rules. Without the CV form, words such as " BON " or " PAS "
    // say nothing about a candidate and are not tested.
    const bool cv = FormVisible(fields::FormCV::Window);
    if (s.contains(u"COLLOQUE"))
        result = QStringLiteral("Evènement");
    if (cv && containsAny(s, {u" NEGATIF ", u" PAS ", u" DEFAVORABLE "}))
        result = QStringLiteral("Avis négatif");
    if (cv && containsAny(s, {u" POSITIF ", u" BON ", u" FAVORABLE "}))
        result = QStringLiteral("Avis positif");
    if (cv && s.contains(u" CREATION CANDIDAT "))
        result = QStringLiteral("Création fiche candidat");
    if (cv && containsAny(s, {u" BONJOUR ", u" MADAME "}))
        result = QStringLiteral("Lettre d'accompagnement");
    // s begins with the added space, so this asks that the first word be SUJET.
    if (s.startsWith(u" SUJET "))
        result = QStringLiteral("E-mail d'accompagnement");

    // Replaces whatever was found above, and returns before the keyword table can change it.
    if (s.contains(u" REFERENCE INTERNE "))
        return Traduire(QStringLiteral("Affectation candidat"));

    appliquerMotsCles(s, result);
    // The firm verdict words are tested again because a keyword may have replaced them: with the
    // CV form visible, " ENTRETIEN POSITIF " goes from "Avis positif" to "Rendez-vous / Entretien"
    // and back. " BON " and " PAS " are not repeated, so a keyword beats them.
    if (cv && containsAny(s, {u" DEFAVORABLE ", u" NEGATIF "}))
        result = QStringLiteral("Avis négatif");
    if (cv && containsAny(s, {u" FAVORABLE ", u" POSITIF "}))
        result = QStringLiteral("Avis positif");

    // The user's type beats the keywords and verdicts, but the fixed phrases that follow beat the
    // user's type.
    appliquerTypePerso(s, result);
    appliquerLibelles(s, result);

    return Traduire(result);
}

QString SujetCalendrier(const QString& texte)
{
    // Most texts hold none of the characters the rules below look for and keep their ends:
    // they are their own subject, checked in one pass (a month draws thousands).
    if (!texte.isEmpty() && texte.front() != u' ' && texte.back() != u' ' && !texte.startsWith(u"Le ")) {
        bool simple = true;
        for (const QChar c : texte) {
            const char16_t u = c.unicode();
            // Each character here is one that a cut or replacement below depends on. A new rule
            // below needs its own character added, or its texts would leave by the short way. A
            // harmless one, as in "RDV 10:30", just takes the long way and comes out unchanged.
            if (u == u'[' || u == u':' || u == u'\r' || u == u'(' || u == u';') {
                simple = false;
                break;
            }
        }
        if (simple)
            return texte;
    }
    QString s = texte;
    if (const qsizetype k = s.indexOf(u'['); k >= 0)
        s.truncate(k);
    // "Le client a écrit : Bonjour" leaves " Bonjour"; the space goes in the trim below.
    if (s.contains(u"écrit :"))
        s = s.mid(s.indexOf(u':') + 1);
    // Without a line break, the re-planning line is the whole text, and a text beginning
    // with "Le " without a comma has no date part to drop: both are kept as they are.
    if (s.contains(u"Planification mod")) {
        // Must run before the line breaks become spaces, since the break marks where the
        // re-planning line ends.
        if (const qsizetype k = s.indexOf(u"\r\n"); k >= 0)
            s = s.mid(k + 2);
    }
    if (s.startsWith(u"Le ")) {
        // The + 2 steps over the comma and the character after it: in "Le 12 mai, RDV" the comma
        // is at 9 and the text restarts at 11, with "RDV".
        if (const qsizetype k = s.indexOf(u','); k >= 0)
            s = s.mid(k + 2);
    }
    replaceAll(s, u"\r\n", u" ");
    if (s.contains(kMarqueurOutlook))
        s.truncate(s.indexOf(u'('));
    // Trims after the cuts, which can leave spaces at either end. Tabs and other blanks stay; a
    // text of spaces alone gives an empty subject.
    qsizetype a = 0, b = s.size();
    while (a < b && s[a] == u' ')
        ++a;
    while (b > a && s[b - 1] == u' ')
        --b;
    s = s.mid(a, b - a);
    // With the early return above refusing ';' as well, no subject leaves this function with a
    // semicolon.
    s.replace(u';', u',');
    return s;
}

}
