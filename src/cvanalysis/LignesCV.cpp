/*
 * Tells from the wording of one CV line whether it is a section heading, the opening of a dated
 * period, a bulleted item or a label with its value. The heading test has two steps: the
 * constructor folds the line into a search form and marks its first two words, then `est` applies
 * word lists that depend on the line's place and on a per-thread flag read at each call. The
 * period test is a chain of early exits where refusals and acceptances alternate, so the order of
 * its steps decides the answer.
 */
#include "cvanalysis/LignesCV.h"

#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

#include <QVarLengthArray>

#include <algorithm>
#include <initializer_list>

namespace orv {

using namespace cvtext;

namespace {

// Each thread has its own flag, false at first, so a value set on one thread is not seen by
// another. A `TitreSection` keeps no copy: the same object can answer differently once the flag
// changes.
thread_local bool gLigneFormation = false;

bool parmi(QStringView mot, std::initializer_list<QStringView> liste)
{
    return std::find(liste.begin(), liste.end(), mot) != liste.end();
}

}

bool vLigneFormation() { return gLigneFormation; }
void setVLigneFormation(bool valeur) { gLigneFormation = valeur; }

TitreSection::TitreSection(QStringView ligne)
{
    // The search form with "/" as a blank and a blank after it, its "ES " made "E " left to
    // right, its blanks at both ends cut: written once, in place (the reading stays ahead).
    SearchForm forme;
    // Only the size is kept from the returned view, as the resize may move the buffer. The blank
    // put at index n lets the last word fold like the others: "COMPETENCES" ends in "ES " and
    // becomes "COMPETENCE".
    const qsizetype n = NormaliserMajuscules(ligne, forme).size();
    forme.resize(n + 1);
    char16_t* f = forme.data();
    f[n] = u' ';
    qsizetype w = 0;
    for (qsizetype r = 0; r <= n;) {
        const char16_t c = f[r] == u'/' ? u' ' : f[r];
        if (c == u'E' && r + 2 <= n && f[r + 1] == u'S' && (f[r + 2] == u' ' || f[r + 2] == u'/')) {
            f[w++] = u'E';
            f[w++] = u' ';
            r += 3;
            continue;
        }
        f[w++] = c;
        ++r;
    }
    t_ = trimmed(QStringView(f, w));
    // The rules read the number of words and the first two only.
    if (t_.isEmpty())
        return;
    const QStringView tv(t_);
    // Blanks are counted, so two in a row make an empty word between them. For a one-word line
    // `debut1_` and `fin1_` stay 0, which gives `est` an empty second word.
    nombreMots_ = std::count(tv.begin(), tv.end(), u' ') + 1;
    const qsizetype b1 = tv.indexOf(u' ');
    fin0_ = b1 < 0 ? tv.size() : b1;
    if (b1 >= 0) {
        debut1_ = b1 + 1;
        const qsizetype b2 = tv.indexOf(u' ', b1 + 1);
        fin1_ = b2 < 0 ? tv.size() : b2;
    }
}

bool TitreSection::est(double position) const
{
    const bool premiereZone = position < 0.3;
    const bool derniereZone = position > 0.6;
    const QString& t = t_;

    bool titre = t == QLatin1String("SE COMPETENCE");
    // The title accepted just above has two words, so this exit answers false: a line without
    // words, or one of seven words or more.
    if (nombreMots_ == 0 || nombreMots_ >= 7)
        return titre;
    const QStringView mot0 = QStringView(t_).first(fin0_);
    const QStringView mot1 = QStringView(t_).sliced(debut1_, fin1_ - debut1_);

    QStringView w0 = mot0;
    // The lists below hold words without their final S: "LOISIRS" is looked up as "LOISIR",
    // "CURSUS" as "CURSU", "PARCOURS" as "PARCOUR". "CONTACTS" keeps its S and so does not match
    // "CONTACT".
    if (w0.endsWith(u'S') && w0 != u"CONTACTS")
        w0.chop(1);

    if (t == QLatin1String("PUBLICATION") || t == QLatin1String("CENTRE D INTERET"))
        titre = true;
    if (premiereZone
        && parmi(w0, {u"SUMMARY", u"SOMMAIRE", u"OBJECTIF", u"OBJECTIVE", u"DOMAINE", u"CONTACT",
                      u"SON", u"BEARBEITEN"}))
        titre = true;
    // While the flag is false, "FORMATION JAVA" is a heading. Once it is true these study words no
    // longer count, and of them just the bare word "FORMATION" is still accepted, by the one-word
    // rule further down.
    if (!gLigneFormation && t.size() < 60
        && parmi(w0, {u"ETUDE", u"QUALIFICATIONS", u"DIPLOME", u"FORMATION", u"ACADEMIC",
                      u"EDUCATION", u"FORMACION", u"CURSU"}))
        titre = true;
    if (parmi(w0, {u"COMPETENCE", u"PROFESSIONAL", u"ACTIVITE", u"INFORMATION", u"LINGUISTIQUE",
                   u"CONNAISSANCE", u"PARCOUR", u"LANGUE", u"EXPERIENCE", u"QUALIFICATION",
                   u"ERFAHRUNG", u"BERUFSERFAHRUNG", u"EMPLOI", u"PRINCIPALE"}))
        titre = true;
    if (parmi(w0, {u"HIGHLIGHT", u"EMPLOYMENT", u"INFORMATICA", u"LANGUAGE", u"WORK",
                   u"ORGANIZATION", u"SPOKEN", u"SPRACHEN", u"SPRACHE", u"SKILL", u"KNOWLEDGE",
                   u"CAREER", u"KEY", u"PERSONAL", u"SUBJECT", u"EXPERIENCIA", u"IDIOMA",
                   u"FAHIGKEITEN", u"MAIN"}))
        titre = true;
    if (derniereZone
        && parmi(w0, {u"AUTRE", u"OTRO", u"REFERENCE", u"OTHER", u"ADDITIONAL", u"DIVER",
                      u"LOISIR", u"SPORT", u"CENTRE", u"INTEREST", u"INFORMATIQUE", u"HOBBIE",
                      u"CONTACT", u"INFORMATION", u"CONTACTER", u"RECOMMANDATION",
                      u"VERSCHIEDEN"}))
        titre = true;

    // "INFORMATIQUE" alone is a heading anywhere, but with other words only past 0.6. From two to
    // four words the second word can decide ("TECHNICAL SKILLS"), or a pair of words found
    // anywhere in the line ("DOMAINES DE COMPETENCES").
    if (nombreMots_ == 1) {
        if ((gLigneFormation && mot0 == u"FORMATION") || mot0 == u"INFORMATIQUE")
            titre = true;
    } else if (nombreMots_ <= 4) {
        if (parmi(mot1, {u"SKILL", u"SKILLS", u"ELEVE"}))
            titre = true;
        if (t.contains(QLatin1String("DOMAINE"))
            && (t.contains(QLatin1String("EXPERTISE")) || t.contains(QLatin1String("COMPETENCE"))
                || t.contains(QLatin1String("ACTIVITE"))))
            titre = true;
    }
    return titre;
}

bool EstTitreSection(QStringView ligne, double position) { return TitreSection(ligne).est(position); }

bool EstLignePeriode(QStringView ligne)
{
    if (ligne.size() >= 1150)
        return false;
    // Birth lines ("Née ", "Né le") and lines starting with "Date" carry dates that open no
    // period. The comparison is case-sensitive, and `min` keeps `first` within a line shorter than
    // four characters.
    const QStringView debut = ligne.first(std::min<qsizetype>(4, ligne.size()));
    if (debut == u"Née " || debut == u"Né l" || debut == u"Date")
        return false;

    // A runtime error anywhere below makes the answer false.
    bool periode = false;
    step([&] {
        const QString bas = lower(ligne);
        // Each word searched only where its pairs of characters all are (most lines hold none).
        const PairSet paires(ligne), pairesBas(bas);
        // `pos` counts from 1, and 0 means absent; the shortcut gives the same 0 without a search.
        const auto posL = [&](QStringView mot) { return paires.mayHold(mot) ? pos(ligne, mot) : 0; };
        const auto posB = [&](QStringView mot) { return pairesBas.mayHold(mot) ? pos(bas, mot) : 0; };
        const qsizetype tel = posB(u"tel"), telAccent = posB(u"tél");
        // With a single phone mark in the line, the sum is that mark's position, so a mark within
        // the first 49 characters refuses the line before its digits can pass for dates.
        const qsizetype s = posL(u"(0)") + posL(u"+33") + tel + telAccent;
        if ((s >= 1 && s <= 49) || ligne.startsWith(u"06.") || ligne.startsWith(u"06 "))
            return;
        const qsizetype tiret = pos(ligne, u"\u2013");
        const qsizetype deuxPoints = pos(ligne, u":");
        // A line of 350 characters or more is read on only when an en dash or a colon stands among
        // its first 29 characters.
        const bool considerer = (tiret > 0 && tiret < 30) || (deuxPoints > 0 && deuxPoints < 30)
                                || ligne.size() < 350;
        if (!considerer || tel > 0 || telAccent > 0 || posB(u"mob") > 0 || posB(u"cel") > 0)
            return;

        // A long line is read by its first 70 characters and its last 10; the form framed by
        // a blank (two for a long line), "/" as a blank.
        QVarLengthArray<char16_t, 256> cadre;
        {
            // `cadre` is a copy because `coupe` and `tampon` end with this block. Only a long line
            // gets a closing blank, so " PRESENT " or " MOIS " is not found at the bare end of a
            // short one.
            const bool longue = ligne.size() > 70;
            QVarLengthArray<QChar, 96> coupe;
            QStringView lue = ligne;
            if (longue) {
                coupe.append(ligne.first(70).data(), 70);
                coupe.append(QLatin1Char(' '));
                coupe.append(ligne.last(10).data(), 10);
                lue = QStringView(coupe.data(), coupe.size());
            }
            SearchForm tampon;
            const QStringView forme = NormaliserMajuscules(lue, tampon);
            cadre.reserve(forme.size() + 2);
            cadre.append(u' ');
            for (QChar c : forme)
                cadre.append(c == u'/' ? u' ' : c.unicode());
            if (longue)
                cadre.append(u' ');
        }
        const QStringView w(cadre.constData(), cadre.size());

        const PairSet pairesW(w);
        const auto holdsW = [&](QStringView mot) { return pairesW.mayHold(mot) && holds(w, mot); };
        // The framing blank puts an opening "DEPUIS" at position 1; the limit of 4 leaves room for
        // a two-letter word before it.
        const qsizetype depuis = pairesW.mayHold(u" DEPUIS ") ? pos(w, u" DEPUIS ") : 0;
        if ((depuis > 0 && depuis < 5) || holdsW(u"AUJOURD") || holdsW(u" PRESENT ")
            || holdsW(u"ACTUELLEMENT") || holdsW(u" EN COURS")
            || (holdsW(u" MOIS ") && w.size() > 6 && w.size() < 50)) {
            periode = true;
            return;
        }

        const double tete = leadingValue(w);
        // Must come before the search for years: "WINDOWS 2003" would otherwise pass for a period.
        // A line opening with a number above 1970 skips this refusal.
        if (!(tete > 1970)) {
            for (QStringView logiciel : {QStringView(u"EXCHANGE"), QStringView(u"WINDOWS"),
                                         QStringView(u" NE LE "), QStringView(u"OUTLOOK"),
                                         QStringView(u"SERVER"), QStringView(u"OFFICE"),
                                         QStringView(u"VISUAL")}) {
                if (holdsW(logiciel))
                    return;
            }
        }

        BlankPieces mots;
        splitBlanks(trimBlanks(w), mots);
        const qsizetype u = mots.size() - 1;
        const int annee = currentYear();
        QVarLengthArray<double, 32> valeurs;
        valeurs.reserve(mots.size());
        for (QStringView m : mots)
            valeurs.append(leadingValue(m));
        for (qsizetype i = 0; i <= u; ++i) {
            // A year counts among the first eight words or the last three: in a line of 20 words,
            // at indexes 0 to 7 and 17 to 19. Next year is still accepted.
            if ((i < 8 || i > u - 3) && valeurs[i] > 1950 && valeurs[i] < annee + 2) {
                periode = true;
                return;
            }
        }
        if (holdsW(u" A ") && tete > 0 && w.size() < 30) {
            periode = true;
            return;
        }
        for (qsizetype i = 0; i < u; ++i) {
            const int mois = NumeroMois(mots[i]);
            if (mois > 0 && (valeurs[i + 1] > 0 || NumeroMois(mots[i + 1]) > 0)) {
                periode = true;
                return;
            }
        }
        for (qsizetype i = 0; i < u; ++i) {
            const double v = valeurs[i];
            // A number from 1 to 12 before another reads as a month and its year, as in "03 98".
            // An H marks an hour ("9H 30"), and a pair joined by a dot in the line itself, such as
            // "3.11", is a decimal or a version.
            if (v > 0 && v < 13 && !mots[i].contains(QLatin1Char('H')) && valeurs[i + 1] > 0
                && !holds(ligne, concat({mots[i], u".", mots[i + 1]}))) {
                periode = true;
                return;
            }
        }
    });
    return periode;
}

bool EstLignePuce(QStringView ligne)
{
    // The length test must come first, as it makes index 1 valid.
    if (ligne.size() < 3 || ligne[1] != u' ')
        return false;
    const QChar premier = upper(ligne.first(1)).at(0);
    // The letter O is not in the list, so "o Java" is a bullet line; "-" and "(" are in it, so "-
    // Java" is not.
    return !QStringView(u"ABCDEFGHIJKLMNPQRSTUVWXYZ123456789-(").contains(premier);
}

bool EstLigneLibelle(QStringView ligne)
{
    // The colon must be among the first 49 characters: "Langues : anglais" has it at 9. "http" is
    // refused because a web address brings a colon of its own.
    const qsizetype p = pos(ligne, u":");
    return p >= 1 && p <= 49 && !holds(ligne, u"http");
}

}
