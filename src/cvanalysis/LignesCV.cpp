#include "cvanalysis/LignesCV.h"

#include "cvanalysis/TexteCV.h"
#include "shared/TextForms.h"

#include <algorithm>
#include <initializer_list>

namespace orv {

using namespace cvtext;

namespace {

thread_local bool gLigneFormation = false;

bool parmi(QStringView mot, std::initializer_list<QStringView> liste)
{
    return std::find(liste.begin(), liste.end(), mot) != liste.end();
}

}

bool vLigneFormation() { return gLigneFormation; }
void setVLigneFormation(bool valeur) { gLigneFormation = valeur; }

bool EstTitreSection(QStringView ligne, double position)
{
    const bool premiereZone = position < 0.3;
    const bool derniereZone = position > 0.6;

    QString t = NormaliserMajuscules(ligne);
    t.replace(QLatin1Char('/'), QLatin1Char(' '));
    t += QLatin1Char(' ');
    replaceAll(t, u"ES ", u"E ");
    t = trimmed(t);

    bool titre = t == QLatin1String("SE COMPETENCE");
    const QStringList mots = splitBlanks(t);
    if (mots.isEmpty() || mots.size() >= 7)
        return titre;

    QString w0 = mots[0];
    if (w0.endsWith(QLatin1Char('S')) && w0 != QLatin1String("CONTACTS"))
        w0.chop(1);

    if (t == QLatin1String("PUBLICATION") || t == QLatin1String("CENTRE D INTERET"))
        titre = true;
    if (premiereZone
        && parmi(w0, {u"SUMMARY", u"SOMMAIRE", u"OBJECTIF", u"OBJECTIVE", u"DOMAINE", u"CONTACT",
                      u"SON", u"BEARBEITEN"}))
        titre = true;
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

    if (mots.size() == 1) {
        if ((gLigneFormation && mots[0] == QLatin1String("FORMATION"))
            || mots[0] == QLatin1String("INFORMATIQUE"))
            titre = true;
    } else if (mots.size() <= 4) {
        if (parmi(mots[1], {u"SKILL", u"SKILLS", u"ELEVE"}))
            titre = true;
        if (t.contains(QLatin1String("DOMAINE"))
            && (t.contains(QLatin1String("EXPERTISE")) || t.contains(QLatin1String("COMPETENCE"))
                || t.contains(QLatin1String("ACTIVITE"))))
            titre = true;
    }
    return titre;
}

bool EstLignePeriode(QStringView ligne)
{
    if (ligne.size() >= 1150)
        return false;
    const QStringView debut = ligne.first(std::min<qsizetype>(4, ligne.size()));
    if (debut == u"Née " || debut == u"Né l" || debut == u"Date")
        return false;

    // A runtime error anywhere below makes the answer false.
    bool periode = false;
    step([&] {
        const QString bas = lower(ligne);
        // Each word searched only where its pairs of characters all are (most lines hold none).
        const PairSet paires(ligne), pairesBas(bas);
        const auto posL = [&](QStringView mot) { return paires.mayHold(mot) ? pos(ligne, mot) : 0; };
        const auto posB = [&](QStringView mot) { return pairesBas.mayHold(mot) ? pos(bas, mot) : 0; };
        const qsizetype tel = posB(u"tel"), telAccent = posB(u"tél");
        const qsizetype s = posL(u"(0)") + posL(u"+33") + tel + telAccent;
        if ((s >= 1 && s <= 49) || ligne.startsWith(u"06.") || ligne.startsWith(u"06 "))
            return;
        const qsizetype tiret = pos(ligne, u"\u2013");
        const qsizetype deuxPoints = pos(ligne, u":");
        const bool considerer = (tiret > 0 && tiret < 30) || (deuxPoints > 0 && deuxPoints < 30)
                                || ligne.size() < 350;
        if (!considerer || tel > 0 || telAccent > 0 || posB(u"mob") > 0 || posB(u"cel") > 0)
            return;

        QString w;
        if (ligne.size() > 70) {
            w = QLatin1Char(' ')
                + NormaliserMajuscules(QString(left(ligne, 70) + QLatin1Char(' ') + right(ligne, 10)))
                + QLatin1Char(' ');
        } else {
            w = QLatin1Char(' ') + NormaliserMajuscules(ligne);
        }
        w.replace(QLatin1Char('/'), QLatin1Char(' '));

        const PairSet pairesW(w);
        const auto holdsW = [&](QStringView mot) { return pairesW.mayHold(mot) && holds(w, mot); };
        const qsizetype depuis = pairesW.mayHold(u" DEPUIS ") ? pos(w, u" DEPUIS ") : 0;
        if ((depuis > 0 && depuis < 5) || holdsW(u"AUJOURD") || holdsW(u" PRESENT ")
            || holdsW(u"ACTUELLEMENT") || holdsW(u" EN COURS")
            || (holdsW(u" MOIS ") && w.size() > 6 && w.size() < 50)) {
            periode = true;
            return;
        }

        const double tete = leadingValue(w);
        if (!(tete > 1970)) {
            for (QStringView logiciel : {QStringView(u"EXCHANGE"), QStringView(u"WINDOWS"),
                                         QStringView(u" NE LE "), QStringView(u"OUTLOOK"),
                                         QStringView(u"SERVER"), QStringView(u"OFFICE"),
                                         QStringView(u"VISUAL")}) {
                if (holdsW(logiciel))
                    return;
            }
        }

        const QStringList mots = splitBlanks(trimmed(w));
        const qsizetype u = mots.size() - 1;
        const int annee = currentYear();
        QList<double> valeurs;
        valeurs.reserve(mots.size());
        for (const QString& m : mots)
            valeurs.append(leadingValue(m));
        for (qsizetype i = 0; i <= u; ++i) {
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
            if (v > 0 && v < 13 && !mots[i].contains(QLatin1Char('H')) && valeurs[i + 1] > 0
                && !holds(ligne, QString(mots[i] + QLatin1Char('.') + mots[i + 1]))) {
                periode = true;
                return;
            }
        }
    });
    return periode;
}

bool EstLignePuce(QStringView ligne)
{
    if (ligne.size() < 3 || ligne[1] != u' ')
        return false;
    const QChar premier = upper(ligne.first(1)).at(0);
    return !QStringView(u"ABCDEFGHIJKLMNPQRSTUVWXYZ123456789-(").contains(premier);
}

bool EstLigneLibelle(QStringView ligne)
{
    const qsizetype p = pos(ligne, u":");
    return p >= 1 && p <= 49 && !holds(ligne, u"http");
}

}
