#include "cvanalysis/IdentiteCV.h"

#include "cvanalysis/EmailIntitule.h"
#include "cvanalysis/LignesCV.h"
#include "cvanalysis/MotsIdentite.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/TexteCV.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/Phone.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"
#include "shell/FormAssistImportFields.h"

#include <QHash>
#include <QStringList>
#include <QVarLengthArray>
#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

// The parser is one long pipeline of small heuristic steps over one CV text. Each step runs
// on its own: a step that reads a word or a line that is not there, or cuts a text at an
// impossible place, is abandoned and the next one runs with what the failed step had not
// yet changed (cvtext::step). That keeps a strange CV from losing the fields that the other
// steps can still read.
namespace orv {

using namespace cvtext;

namespace {

const QString CRLF = QStringLiteral("\r\n");

using C = ChampCV;

bool blancSeparateur(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u00A0' || c == u'\u202F' || c == u'\u2009';
}

bool signeSeparateur(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'|' || (u >= 0xB7 && (u == 0xB7 || u == 0x2013 || u == 0x2014 || u == 0x2022));
}

// A contact block written on one line ("118 chemin des Vignes – 69003 Lyon – 06 68 42 68 46")
// holds several items that the line steps expect one to a line. A separator is a run of
// blanks holding a tab, or a dash, bar, middle dot or bullet with blanks on both sides; a
// line holding two or more of them between words is cut there. A single separator ("2012 –
// 2025") or a hyphen inside a word ("Boulogne-Billancourt") cuts nothing. The text comes
// back shared, without a copy, when no line is cut.
QString lignesDesSeparateurs(const QString& texte)
{
    const qsizetype n = texte.size();
    const QChar* t = texte.constData();
    auto membre = [&](qsizetype i) { return blancSeparateur(t[i]) || signeSeparateur(t[i]); };
    QString r;
    qsizetype copie = 0;  // texte[0, copie) is in r
    QVarLengthArray<std::pair<qsizetype, qsizetype>, 8> coupes;
    qsizetype debut = 0;  // start of the current line
    for (qsizetype i = 0; i <= n; ++i) {
        if (i == n || t[i] == u'\n' || t[i] == u'\r') {
            if (coupes.size() >= 2) {
                if (r.isEmpty())
                    r.reserve(n + 2 * coupes.size() + 16);
                for (const auto& [a, b] : coupes) {
                    r.append(QStringView(texte).sliced(copie, a - copie));
                    r.append(CRLF);
                    copie = b;
                }
            }
            coupes.clear();
            debut = i + 1;
            continue;
        }
        // Most characters are neither a tab nor a separating sign: one test passes them.
        if (t[i] != u'\t' && !signeSeparateur(t[i]))
            continue;
        qsizetype a = i;
        while (a > debut && membre(a - 1))
            --a;
        qsizetype b = i;
        bool tab = false;
        while (b < n && t[b] != u'\n' && t[b] != u'\r' && membre(b)) {
            tab = tab || t[b] == u'\t';
            ++b;
        }
        const bool separateur = tab || (!signeSeparateur(t[a]) && !signeSeparateur(t[b - 1]));
        const bool entreMots = a > debut && b < n && t[b] != u'\n' && t[b] != u'\r';
        if (separateur && entreMots && (coupes.isEmpty() || coupes.back().second <= a))
            coupes.append({a, b});
        i = b - 1;
    }
    if (copie == 0)
        return texte;
    r.append(QStringView(texte).sliced(copie));
    return r;
}

class AnalyseIdentite {
public:
    AnalyseIdentite(const QString& texte, const YieldFn& yield)
        : yield_(yield), annee_(Clock::today().year())
    {
        // A "|" would shift every field of the record; it is a blank for the parser, once
        // it has cut a one-line contact block into its items.
        source_ = texte;
        source_.replace(QLatin1Char('|'), QLatin1Char(' '));
        sourceMin_ = lower(source_);
        travail_ = lignesDesSeparateurs(texte);
        if (travail_.isSharedWith(texte))
            travail_ = source_;
        else
            travail_.replace(QLatin1Char('|'), QLatin1Char(' '));
    }

    QString executer()
    {
        step([&] { demarrer(); });
        etiquettes();
        indiceNom();
        versEtiquettesNom();
        if (!holds(QString(QLatin1Char(' ') + lower(left(travail_, 100))), u"prénom")
            && !holds(QString(QLatin1Char(' ') + lower(left(travail_, 100))), u"name "))
            nomsEnTete();
        texteNormalise();
        situationPersonnelle();
        listeLignes();
        boucleLignes();
        replisNom();
        boucleMots();
        step([&] {
            if (f(C::DateNaissance).isEmpty())
                f(C::DateNaissance) = QStringLiteral("01/01/") + numberText(anneeMin_ - 20);
        });
        nettoyageAdresse();
        numeros();
        verificationNom();
        step([&] {
            if (f(C::DateModification).isEmpty())
                f(C::DateModification) = shortDateText(Clock::today().addDays(-365));
        });
        sexe();
        accentsPrenom();
        return assembler();
    }

private:
    QString& f(C c) { return champs_[static_cast<int>(c)]; }

    // ---- Start, label rewrites, name hint, name labels --------------------------------

    void demarrer()
    {
        email_ = ExtraireEmail(travail_);
        f(C::Email) = email_;
    }

    void etiquettes()
    {
        step([&] { replaceAll(travail_, u"\r\nname ", u"\r\nNom ", Qt::CaseInsensitive); });
        step([&] { replaceAll(travail_, u"\r\nname\r\n", u"\r\nNom ", Qt::CaseInsensitive); });
        step([&] {
            replaceAll(travail_, u"\r\nsurname\r\n", u"\r\nPrénom ", Qt::CaseInsensitive);
        });
        step([&] { replaceAll(travail_, u"\r\nsurname ", u"\r\nPrénom ", Qt::CaseInsensitive); });
        step([&] {
            if (holds(travail_, u"circ;"))
                travail_ = DecoderEntites(travail_);
        });
    }

    void indiceNom()
    {
        step([&] {
            const qsizetype a = pos(email_, u"@");
            if (a > 0)
                indice_ = NormaliserMajuscules(left(email_, a));
        });
        step([&] {
            if (!EstEmail(email_))
                f(C::Email).clear();
        });
        step([&] {
            if (!FormVisible(fields::FormAssistImport::Window) || indice_.size() > 14)
                return;
            const QString fichier = state().fieldText(fields::FormAssistImport::NomFichier);
            if (fichier.size() > 4 && !holds(indice_, u"EUR") && !holds(indice_, u"ISTE"))
                indice_ = NormaliserMajuscules(left(fichier, fichier.size() - 4));
            replaceAll(indice_, u"CV", u"");
            replaceAll(indice_, u"CANDIDAT", u" ");
            indice_ = trimmed(indice_);
        });
    }

    void versEtiquettesNom()
    {
        step([&] {
            const qsizetype p = pos(travail_, u"\r\nNom ");
            if (p > 0 && !holds(travail_, u"\r\nPrénom"))
                travail_ = mid(travail_, p) + left(travail_, p - 1);
        });
        step([&] {
            const QString tete = left(travail_, 150);
            auto ci = [&](QStringView s) { return pos(tete, s, 1, Qt::CaseInsensitive); };
            qsizetype p = ci(u"\r\n nom") + ci(u"\r\nnom ") + ci(u"- nom") + ci(u", nom");
            if (p == 0)
                p = ci(u" nom ") + ci(u" nom:");
            const qsizetype q = pos(travail_, u"prénom", 1, Qt::CaseInsensitive);
            if (p > 0 && p < 150 && q < 150) {
                if (q < p && q > 0)
                    travail_ = mid(travail_, q);
                else if (q != 0)
                    travail_ = mid(travail_, p + 6);
            }
        });
        step([&] {
            replaceAll(travail_, u" - ", CRLF);
            replaceAll(travail_, u"\u2022", CRLF);
            replaceAll(travail_, u"Curriculum Vitae", u"", Qt::CaseInsensitive);
            replaceAll(travail_, u" \r\n", CRLF);
        });
    }

    // ---- Names from the head of the CV -------------------------------------------------

    static bool majusculeInitiale(const QString& m) { return left(m, 1) == upper(left(m, 1)); }
    static bool propre(const QString& m) { return m == NomPropre(m); }
    static bool majuscules(const QString& m) { return m == upper(m); }
    bool indiceTient(QStringView x) const { return pos(indice_, x) > 0; }

    void nomsEnTete()
    {
        QString tete;
        step([&] {
            tete = travail_.size() <= 200 ? travail_ : left(travail_, 200) + CRLF + right(travail_, 200);
            replaceAll(tete, u"Monsieur ", u"");
            replaceAll(tete, u"  ", u" ");
            replaceAll(tete, u"CV ", u"", Qt::CaseInsensitive);
            replaceAll(tete, u"CANDIDAT ", u"", Qt::CaseInsensitive);
            replaceAll(tete, u"(", CRLF);
            replaceAll(tete, u"\r ", CRLF);
            replaceAll(tete, u"- ", CRLF);
            replaceAll(tete, u"\r\n \r\n", CRLF);
            replaceAll(tete, u"Née le", u"\r\nNée le", Qt::CaseInsensitive);
            replaceAll(tete, u"Né le", u"\r\nNé le", Qt::CaseInsensitive);
            for (QStringView civilite : {QStringView(u"M. "), QStringView(u"Mr "), QStringView(u"Mr. "),
                                         QStringView(u"Madame "), QStringView(u"Mlle "),
                                         QStringView(u"Melle "), QStringView(u"Mademoiselle "),
                                         QStringView(u"Mme ")})
                replaceAll(tete, civilite, u"", Qt::CaseInsensitive);
            for (QStringView ext : {QStringView(u".docx"), QStringView(u".doc"), QStringView(u".pdf")})
                replaceAll(tete, ext, u"", Qt::CaseInsensitive);
            if (tete.startsWith(CRLF))
                tete = tete.mid(2);
        });
        QStringList lignes = trimmed(tete).split(CRLF);

        QString& nom = f(C::Nom);
        QString& prenom = f(C::Prenom);
        const bool madame = holds(sourceMin_, u"madame");
        for (qsizetype i = 0; i < lignes.size(); ++i) {
            if (EstIntitulePoste(lignes[i]))
                continue;
            QString ligne = trimmed(lignes[i]);
            if (ligne.size() > 2 && ansiCode(ligne[0]) > 126 && ligne[1] == u' ')
                ligne = ligne.mid(2);
            lignes[i] = ligne;

            bool fin = false;
            // As for the other proper-and-capitals rule, a CV saying "Madame" may name someone
            // else further down (a reference): only its first line is read so.
            step([&] { fin = (i == 0 || !madame) && nomEnCapitales(ligne); });
            if (fin)
                break;
            if (ligne.size() > 7 && ligne.indexOf(QLatin1Char(' '), 1) > 0) {
                const QStringList w = splitBlanks(ligne);
                const qsizetype n = w.size() - 1;
                fin = reglesTete(w, n, i, lignes);
            } else {
                step([&] {
                    if (i == 0 && EstPrenom(ligne)) {
                        prenom = ligne;
                        nom = QStringLiteral("ANONYME");
                    }
                });
            }
            if (fin)
                break;
            bool arret = false;
            step([&] {
                arret = !nom.isEmpty()
                        && (pos(lower(indice_), lower(nom)) > 0 || EstPrenom(prenom));
            });
            if (arret)
                break;
        }
    }

    // A surname written in capitals beside known first names ("Isabelle BERNARD", "LE GOFF
    // Chloé", "DE LA FONTAINE Élodie"): the capital words are the surname, with their blanks,
    // and the others the first name, whichever comes first. Many surnames are first names as
    // well (Bernard, Martin, Marie): the case the CV writes them in tells which one is meant.
    // True when the line was read so, which ends the head loop.
    bool nomEnCapitales(const QString& ligne)
    {
        // Most head lines hold no word in capitals beside a word in small letters.
        bool capitale = false;
        bool minuscule = false;
        for (qsizetype k = 1; k < ligne.size() && !(capitale && minuscule); ++k) {
            minuscule = minuscule || ligne[k].isLower();
            capitale = capitale || (ligne[k].isUpper() && ligne[k - 1].isUpper());
        }
        if (!capitale || !minuscule)
            return false;
        QStringList w = splitBlanks(ligne);
        // The name may open a contact line whose separators the reader dropped ("Hélène
        // RICHARD 5 place Bellecour 69002 Lyon 06 …"): only the words before the first number
        // or e-mail address are read.
        for (qsizetype k = 2; k < w.size(); ++k) {
            const QString& m = w[k];
            if (!m.isEmpty() && (m[0].isDigit() || m[0] == u'+' || m.contains(u'@'))) {
                w.resize(k);
                break;
            }
        }
        const qsizetype n = w.size();
        if (n < 2 || n > 5)
            return false;
        auto capitales = [](const QString& m) {
            bool lettre = false;
            for (QChar c : m) {
                if (c.isLower())
                    return false;
                lettre = lettre || c.isUpper();
            }
            return lettre;
        };
        qsizetype debut = 0;
        qsizetype fin = 0;
        while (fin < n && capitales(w[fin]))
            ++fin;
        if (fin == 0) {
            debut = n;
            while (debut > 0 && capitales(w[debut - 1]))
                --debut;
            fin = n;
        }
        if (fin - debut == 0 || fin - debut == n || !EstMotNom(w[fin - 1]))
            return false;
        // A particle of the surname ("LE", "DE LA", "VAN DER") is a short word of letters.
        for (qsizetype k = debut; k < fin; ++k) {
            const QString& m = w[k];
            const bool particule = m.size() <= 3 && std::all_of(m.begin(), m.end(), [](QChar c) { return c.isLetter(); });
            if (!EstMotNom(m) && !particule)
                return false;
        }
        QString prenom;
        for (qsizetype k = 0; k < n; ++k) {
            if (k >= debut && k < fin)
                continue;
            if (capitales(w[k]) || !EstMotNom(w[k]) || !EstPrenom(w[k]))
                return false;
            if (!prenom.isEmpty())
                prenom += QLatin1Char(' ');
            prenom += w[k];
        }
        QString nom = w[debut];
        for (qsizetype k = debut + 1; k < fin; ++k)
            nom += QLatin1Char(' ') + w[k];
        f(C::Nom) = nom;
        f(C::Prenom) = prenom;
        return true;
    }

    // The rules for one head line of at least two words; true ends the head loop.
    bool reglesTete(const QStringList& w, qsizetype n, qsizetype i, const QStringList& lignes)
    {
        QString& nom = f(C::Nom);
        QString& prenom = f(C::Prenom);
        bool fin = false;

        bool groupeA = false;
        step([&] {
            groupeA = EstMotNom(at(w, 0)) && EstMotNom(at(w, 1)) && majusculeInitiale(at(w, 0))
                      && majusculeInitiale(at(w, 1));
        });
        if (groupeA) {
            bool a1 = false;
            step([&] {
                const QString& w0 = at(w, 0);
                const QString& w1 = at(w, 1);
                if (propre(w0) && propre(w1) && (EstPrenom(w0) || indiceTient(upper(w0)))) {
                    a1 = true;
                    nom = w1;
                    prenom = w0;
                    if (n >= 2 && EstPrenom(w0) && EstPrenom(w1) && EstMotNom(at(w, 2))) {
                        prenom = w0 + QLatin1Char('-') + w1;
                        nom = at(w, 2);
                    }
                }
            });
            if (a1)
                return true;
            bool a2 = false;
            step([&] {
                const QString& w0 = at(w, 0);
                const QString& w1 = at(w, 1);
                a2 = ((i == 0 || EstPrenom(w0) || EstPrenom(w1))
                      && indiceTient(NormaliserMajuscules(w0)))
                     || (nom.isEmpty() && indiceTient(NormaliserMajuscules(w1)));
            });
            if (a2) {
                step([&] {
                    const QString& w0 = at(w, 0);
                    const QString& w1 = at(w, 1);
                    if (!EstPrenom(w1) && (lignes[0] == NomPropre(lignes[0]) || majuscules(w1))) {
                        nom = w1;
                        prenom = w0;
                    } else {
                        nom = w0;
                        prenom = w1;
                    }
                });
                return true;
            }
            // A4: FIRSTNAME SURNAME in capitals.
            step([&] {
                if (EstPrenom(at(w, 0)) && n == 1 && majuscules(at(w, 0)) && majuscules(at(w, 1))) {
                    nom = at(w, 1);
                    prenom = at(w, 0);
                }
            });
            // A5: SURNAME FIRSTNAME in capitals (wins when both are first names).
            step([&] {
                if (EstPrenom(at(w, 1)) && n == 1 && majuscules(at(w, 0)) && majuscules(at(w, 1))) {
                    nom = at(w, 0);
                    prenom = at(w, 1);
                }
            });
            // A6: Firstname SURNAME.
            step([&] {
                if (nom.isEmpty() && n <= 4 && propre(at(w, 0)) && majuscules(at(w, 1))
                    && (!holds(sourceMin_, u"madame") || i == 0)) {
                    nom = at(w, 1);
                    prenom = at(w, 0);
                    if (EstMotNom(at(w, 2)))
                        nom = at(w, 1) + QLatin1Char(' ') + at(w, 2);
                }
            });
            // A7: SURNAME Firstname.
            step([&] {
                if (nom.isEmpty() && n <= 4 && majuscules(at(w, 0)) && propre(at(w, 1))) {
                    nom = at(w, 0);
                    prenom = at(w, 1);
                }
            });
            // A8: two first names and a surname.
            step([&] {
                if (!nom.isEmpty() && n >= 2 && EstPrenom(at(w, 0)) && EstPrenom(at(w, 1))
                    && EstMotNom(at(w, 2))) {
                    prenom = NomPropre(QString(at(w, 0) + QLatin1Char(' ') + at(w, 1)));
                    nom = at(w, 2);
                }
            });
        }

        if (n >= 2) {
            // A9: Firstname de Surname.
            step([&] {
                if (n == 2 && EstMotNom(at(w, 2)) && EstParticule(at(w, 1))
                    && (EstPrenom(at(w, 0)) || (i == 0 && EstMotNom(at(w, 0))))) {
                    prenom = at(w, 0);
                    nom = at(w, 1) + QLatin1Char(' ') + at(w, 2);
                    fin = true;
                }
            });
            if (fin)
                return true;
            // A10: de Surname Firstname.
            step([&] {
                if (n == 2 && EstPrenom(at(w, 2)) && EstMotNom(at(w, 1)) && EstParticule(at(w, 0))) {
                    prenom = at(w, 2);
                    nom = at(w, 0) + QLatin1Char(' ') + at(w, 1);
                    fin = true;
                }
            });
            if (fin)
                return true;
            // A11: Firstname Firstname SURNAME.
            step([&] {
                if (EstMotNom(at(w, 0)) && EstMotNom(at(w, 1)) && EstMotNom(at(w, 2))
                    && propre(at(w, 0)) && propre(at(w, 1)) && majuscules(at(w, 2))) {
                    prenom = at(w, 0) + QLatin1Char(' ') + at(w, 1);
                    nom = at(w, 2);
                }
            });
            // A12: SURNAME SURNAME Firstname.
            step([&] {
                if (nom.isEmpty() && EstMotNom(at(w, 0)) && EstMotNom(at(w, 1))
                    && EstMotNom(at(w, 2)) && majuscules(at(w, 0)) && majuscules(at(w, 1))
                    && propre(at(w, 2))) {
                    prenom = at(w, 2);
                    nom = at(w, 0) + QLatin1Char(' ') + at(w, 1);
                }
            });
            // A13: Firstname X. Surname.
            step([&] {
                if (EstMotNom(at(w, 0)) && EstMotNom(at(w, 2)) && at(w, 1).size() == 2
                    && at(w, 1).endsWith(QLatin1Char('.'))) {
                    prenom = NomPropre(QString(at(w, 0) + QLatin1Char(' ') + at(w, 1)));
                    nom = at(w, 2);
                }
            });
        }

        // A14, A15: the first line holds just the two names.
        step([&] {
            if (i == 0 && n == 1 && EstMotNom(at(w, 0)) && EstMotNom(at(w, 1)) && propre(at(w, 0))
                && propre(at(w, 1)) && ExtraireIntitulePoste(at(w, 0)).isEmpty()) {
                nom = at(w, 1);
                prenom = at(w, 0);
            }
        });
        step([&] {
            if (i == 0 && n == 1 && EstMotNom(at(w, 0)) && EstMotNom(at(w, 1))
                && majuscules(at(w, 0)) && propre(at(w, 1))
                && ExtraireIntitulePoste(at(w, 0)).isEmpty()) {
                nom = at(w, 0);
                prenom = at(w, 1);
            }
        });
        return false;
    }

    // ---- Normalised text, personal status, line list ------------------------------------

    void texteNormalise()
    {
        step([&] {
            QString& t = travail_;
            for (QStringView s : {QStringView(u"\r\n"), QStringView(u"\t"), QStringView(u"\u2022"),
                                  QStringView(u". "), QStringView(u" / ")})
                replaceAll(t, s, u" RC ");
            replaceAll(t, u"/", u" ");
            replaceAll(t, u"(0) ", u"0");
            replaceAll(t, u"(0)", u"0");
            replaceAll(t, u"\x01", u" ");
            for (QStringView s : {QStringView(u" - "), QStringView(u": "), QStringView(u" :")})
                replaceAll(t, s, u" RC ");
            replaceAll(t, u"(s)", u"");
            replaceAll(t, u"(", u" RC ");
            replaceAll(t, u")", u" RC ");
            replaceAll(t, u" ou ", u" RC ");
            replaceAll(t, u"    ", u" RC ");
            replaceAll(t, u".", u" ");
            replaceAll(t, u"-", u" ");
            replaceAll(t, u"!!", u" RC ");
        });
        step([&] {
            travail_ = NormaliserMajuscules(travail_);
            replaceAll(travail_, u" TROIS ", u" 3 ");
            replaceAll(travail_, u" DEUX ", u" 2 ");
        });
        step([&] {
            const QString e = f(C::Email);
            if (!e.isEmpty()) {
                const QString forme = NormaliserMajuscules(e);
                if (!forme.isEmpty())
                    replaceAll(travail_, forme, u"");
            }
        });
        step([&] { remiseEnPageTete(); });
    }

    // Numbers of the head that start a line (a postcode, a street number) get a line mark
    // before them; a postcode written as 2 + 3 digits is joined.
    void remiseEnPageTete()
    {
        if (travail_.size() <= 150)
            return;
        QStringList w = splitBlanks(left(travail_, 150));
        const qsizetype dernier = w.size() - 1;
        QString tete;
        tete.reserve(170);
        for (qsizetype k = 0; k <= dernier; ++k) {
            if (1 < k && k < dernier - 2) {
                const double avant = leadingValue(w[k - 1]);
                const double ici = leadingValue(w[k]);
                const double apres = leadingValue(w[k + 1]);
                // A group of zeros ("00" of "+33 6 17 18 00 23") is a number too: a phone
                // number is never cut before its last group.
                const bool avantNombre = avant != 0 || w[k - 1].startsWith(u'0');
                const bool apresNombre = apres != 0 || w[k + 1].startsWith(u'0');
                if (!avantNombre && !apresNombre && w[k - 1] != QLatin1String("LE")
                    && w[k - 1] != QLatin1String("RC")
                    && ((w[k + 1] != QLatin1String("RC") && ici > 3000) || (ici > 0 && ici < 1940)))
                    tete += QLatin1String("RC ");
                if (ici > 0 && apres > 0 && w[k].size() == 2 && w[k + 1].size() == 3) {
                    w[k] += w[k + 1];
                    w[k + 1].clear();
                }
            }
            tete += w[k];
            tete += QLatin1Char(' ');
        }
        // A word cut at the 150th character is joined again; a blank standing there stays,
        // so that the re-layout never glues two words together.
        const QString separation = travail_[149] == u' ' ? QStringLiteral(" ") : QString();
        travail_ = trimmed(tete) + separation + mid(travail_, 151);
    }

    void situationPersonnelle()
    {
        const QString& t = travail_;
        step([&] {
            QString& s = f(C::Situation);
            if (holds(t, u"CELIBATAIRE") || holds(t, u"SINGLE"))
                s = QStringLiteral("C");
            if (holds(t, u"DIVORCE ") || holds(t, u"DIVORCED"))
                s = QStringLiteral("D");
            if (holds(t, u" MARIEE ") || holds(t, u" MARITALE ") || holds(t, u" MARRIED "))
                s = QStringLiteral("M");
            if (holds(sourceMin_, u"marié"))
                s = QStringLiteral("M");
            if (holds(t, u" VEUF ") || holds(t, u" VEUVE "))
                s = QStringLiteral("V");
            if (holds(t, u" PACSE ") || holds(t, u" PACSEE "))
                s = QStringLiteral("P");
        });
        step([&] {
            QString& e = f(C::NbEnfants);
            for (QStringView n : {QStringView(u"4"), QStringView(u"3"), QStringView(u"2"),
                                  QStringView(u"1")}) {
                if (holds(t, QString(n.toString() + QStringLiteral(" ENFANT"))))
                    e = n.toString();
            }
        });
        step([&] {
            if (holds(left(t, 150), u" CHILDREN"))
                f(C::NbEnfants) = mid(t, pos(t, u" CHILDREN") - 1, 1);
        });
        step([&] {
            if (holds(left(t, 150), u"UN ENFANT"))
                f(C::NbEnfants) = QStringLiteral("1");
        });
        step([&] {
            const QString tete = left(t, 300);
            if ((holds(tete, u" CALLE ") || holds(tete, u" CARRER ") || holds(tete, u"RC C "))
                && (holds(tete, u" ESPANA ") || holds(tete, u" ESPAGNE ") || holds(tete, u" MADRID ")
                    || holds(tete, u" BARCELON")))
                f(C::CPays) = QStringLiteral("ESPAGNE");
        });
    }

    void listeLignes()
    {
        step([&] {
            for (int k = 0; k < 5; ++k)
                replaceAll(travail_, u"  ", u" ");
            for (int k = 0; k < 7; ++k)
                replaceAll(travail_, u" RC RC ", u" RC ");
            for (int k = 0; k < 2; ++k) {
                if (travail_.startsWith(QLatin1String("RC")))
                    travail_ = mid(travail_, 4);
            }
        });
        lignes_ = QString(travail_ + QStringLiteral(" RC  RC ")).split(QStringLiteral(" RC "));
    }

    // ---- The line loop: labelled names, postal address, phones ---------------------------

    const QString& L(qsizetype k) const { return at(lignes_, k); }

    void boucleLignes()
    {
        const QString tete200 = left(travail_, 200);
        etiquettesNom_ = holds(tete200, u"PRENOM") || holds(tete200, u"NOMBRE")
                         || holds(QString(QLatin1Char(' ') + tete200), u" NAME ");
        const bool madame = holds(sourceMin_, u"madame");
        for (qsizetype i = 0; i <= lignes_.size() - 3; ++i) {
            yieldNow(yield_);
            QString courante = trimmed(lignes_[i]);
            if (i == 0)
                replaceAll(courante, u" DE ", u" ");
            nomsLigne(i, courante, madame);
            adresseLigne(i, courante);
            telephoneLigne(i);
        }
    }

    void nomsLigne(qsizetype i, const QString& c, bool madame)
    {
        QString& nom = f(C::Nom);
        QString& prenom = f(C::Prenom);
        if (prenom.isEmpty() && (!madame || i == 0)) {
            if (etiquettesNom_) {
                step([&] {
                    if (c.startsWith(QLatin1String("NOM")) || c.startsWith(QLatin1String("NAME"))
                        || c.startsWith(QLatin1String("NOMBRE"))
                        || (c == QLatin1String("FULL NAME") && nom.isEmpty())) {
                        if (c.size() > 9)
                            nom = mid(c, pos(c, u" ") + 1);
                        else
                            nom = L(i + 1);
                    }
                });
                step([&] {
                    if (!holds(c, u"PRENOM"))
                        return;
                    if (c.size() > 10) {
                        prenom = mid(c, 8);
                        return;
                    }
                    prenom = NomPropre(L(i + 1));
                    if ((nom.isEmpty() || nom == QLatin1String("PRENOM")) && holds(prenom, u" ")) {
                        const qsizetype p = pos(prenom, u" ");
                        nom = left(prenom, p - 1);
                        prenom = mid(prenom, p + 1);
                    } else if (L(i + 2) == QLatin1String("NOM")) {
                        nom = L(i + 3);
                    }
                });
            } else if (holds(c, u" ") && nom.isEmpty()) {
                const QStringList w = splitBlanks(c);
                step([&] {
                    if (EstPrenom(at(w, 0)) && EstMotNom(at(w, 1))) {
                        prenom = at(w, 0);
                        nom = at(w, 1);
                    } else if (EstMotNom(at(w, 1))
                               && (at(w, 0) == QLatin1String("DE") || EstMotNom(at(w, 0)))
                               && (indiceTient(at(w, 0)) || indiceTient(at(w, 1)))) {
                        if (EstPrenom(at(w, 1))) {
                            prenom = at(w, 1);
                            nom = at(w, 0);
                        } else {
                            prenom = at(w, 0);
                            nom = at(w, 1);
                        }
                    }
                });
                step([&] {
                    if (w.size() == 3 && !nom.isEmpty() && EstMotNom(at(w, 2))) {
                        prenom = prenom + QLatin1Char('-') + nom;
                        nom = at(w, 2);
                    }
                });
            }
        }
        step([&] {
            if (prenom.isEmpty() && nom.size() > 15 && holds(nom, u" ")) {
                const qsizetype p = pos(nom, u" ");
                prenom = left(nom, p - 1);
                nom = mid(nom, p + 1);
            }
        });
    }

    // A word made of digits, "+" and brackets: a phone number, or the start of one.
    static bool motNumero(QStringView mot)
    {
        if (mot.isEmpty())
            return false;
        for (QChar c : mot) {
            if (!((c >= u'0' && c <= u'9') || c == u'+' || c == u'(' || c == u')'))
                return false;
        }
        return true;
    }

    // The start of the first blank-separated word that follows a word holding a letter and for
    // which `accepte(mot, dernier)` holds (`dernier`: no word after it); 0 when none.
    template <typename Accepte>
    static qsizetype premierMotApresLettre(QStringView ligne, Accepte accepte)
    {
        bool lettre = false;
        qsizetype i = 0;
        const qsizetype n = ligne.size();
        while (i < n) {
            while (i < n && ligne[i] == u' ')
                ++i;
            qsizetype j = i;
            bool lettreMot = false;
            while (j < n && ligne[j] != u' ') {
                lettreMot = lettreMot || ligne[j].isLetter();
                ++j;
            }
            if (j > i && lettre && accepte(ligne.sliced(i, j - i), j >= n))
                return i;
            lettre = lettre || lettreMot;
            i = j;
        }
        return 0;
    }

    // Where a phone number written after a town begins ("LYON 06 68 42 68 46"): the first
    // word made of digits, "+" or "(" that follows a word holding a letter; 0 when none.
    // Postcodes stand before the town, so "75 001 PARIS" has none.
    static qsizetype debutNumeroApresVille(QStringView ligne)
    {
        return premierMotApresLettre(ligne, [](QStringView mot, bool) { return motNumero(mot); });
    }

    // The town ends before a phone number written after it.
    static QString villeSansNumero(const QString& ville)
    {
        const qsizetype coupe = debutNumeroApresVille(ville);
        return coupe > 0 ? trimmed(QStringView(ville).first(coupe)) : ville;
    }

    // Where a postcode written after the street on the same line begins: a word of five
    // digits that follows a word holding a letter and is followed by another word; 0 when none.
    static qsizetype debutCPApresRue(QStringView ligne)
    {
        return premierMotApresLettre(ligne, [](QStringView mot, bool dernier) {
            if (dernier || mot.size() != 5)
                return false;
            for (QChar c : mot)
                if (c < u'0' || c > u'9')
                    return false;
            return true;
        });
    }

    // The postcode-and-town text of a line (ExtraireCPVille), also when a phone number follows
    // the town on the same line and makes the line too long to read as a postal line.
    static QString cpVilleLigne(const QString& ligne)
    {
        QString r = ExtraireCPVille(ligne);
        if (r.isEmpty() && !ligne.isEmpty() && ligne[0].isDigit()) {
            if (const qsizetype coupe = debutNumeroApresVille(ligne); coupe > 0)
                r = ExtraireCPVille(trimBlanks(QStringView(ligne).first(coupe)));
        }
        return r;
    }

    // Postcode and town of a line: the leading number word, then the town. A postcode
    // written as 2 + 3 digits ("75 001 PARIS") keeps both groups.
    void prendreCPVille(const QString& cpVille)
    {
        const QStringList mots = splitBlanks(cpVille);
        const bool deuxPlusTrois = mots.size() >= 2 && mots[0].size() == 2 && mots[1].size() == 3
                                   && EstGroupeChiffres(mots[1]);
        if (deuxPlusTrois || mots.isEmpty()) {
            f(C::CP) = trimmed(left(cpVille, 6));
            f(C::Ville) = villeSansNumero(trimmed(mid(cpVille, 7)));
        } else {
            f(C::CP) = mots[0];
            f(C::Ville) = villeSansNumero(trimmed(mid(cpVille, mots[0].size() + 1)));
        }
    }

    void adresseLigne(qsizetype i, const QString& c)
    {
        QString& adresse1 = f(C::Adresse1);
        QString& adresse2 = f(C::Adresse2);
        QString& cp = f(C::CP);
        QString& ville = f(C::Ville);
        const bool sansAdresse = adresse1.isEmpty();
        if (sansAdresse && i > 2) {
            // British postcodes: over two lines, on one line of 8 or of 7 characters.
            step([&] {
                if (leadingValue(L(i + 1)) > 0 && L(i + 1).size() == 3
                    && (L(i).size() == 3 || L(i).size() == 4) && L(i - 1).size() > 5) {
                    cp = L(i).size() == 4 ? L(i) + L(i + 1) : L(i) + QLatin1Char(' ') + L(i + 1);
                    ville = L(i - 1);
                    adresse2 = L(i - 2);
                }
            });
            step([&] {
                const QString& l = L(i);
                if (l.size() == 8 && l[4] == u' ' && leadingValue(mid(l, 6, 2)) > 0
                    && !left(l, 4).contains(QLatin1Char(' ')) && L(i - 1).size() < 20) {
                    cp = l;
                    cp.remove(QLatin1Char(' '));
                    ville = L(i - 1);
                    adresse2 = L(i - 2);
                }
            });
            step([&] {
                const QString& l = L(i);
                if (l.size() == 7 && l[3] == u' ' && leadingValue(mid(l, 5)) > 0) {
                    cp = l;
                    ville = L(i - 1);
                    adresse2 = L(i - 2);
                }
            });
            step([&] {
                const QString& l3 = L(i - 3);
                if (holds(l3, u"STREET") || holds(l3, u"GALL")
                    || (holds(l3, u"COUR") && !adresse2.isEmpty())) {
                    adresse1 = l3;
                    f(C::CPays) = QStringLiteral("ENGLAND");
                }
            });
        }
        if (sansAdresse) {
            bool rue = false;
            step([&] { rue = !ExtraireAdresse(c).isEmpty(); });
            if (rue) {
                adresse1 = c;
                // The street line may end with its own postcode and town ("12 RUE DES LILAS
                // 75011 PARIS", written "12 rue des Lilas, 75011 Paris" or "… – 75011 Paris").
                bool surLaLigne = false;
                step([&] {
                    const qsizetype p = debutCPApresRue(c);
                    if (p == 0)
                        return;
                    const QString cpVille = cpVilleLigne(trimmed(QStringView(c).sliced(p)));
                    if (cpVille.isEmpty())
                        return;
                    const QString avantCP = cp;
                    const QString avantVille = ville;
                    prendreCPVille(cpVille);
                    if (cp.size() == 5 && EstMotNom(ville)) {
                        adresse1 = trimmed(QStringView(c).first(p));
                        surLaLigne = true;
                    } else {
                        cp = avantCP;
                        ville = avantVille;
                    }
                });
                for (qsizetype j = 1; j <= 4 && !surLaLigne; ++j) {
                    if (i + j >= lignes_.size())
                        break;
                    step([&] {
                        const QString cpVille = cpVilleLigne(L(i + j));
                        if (!cpVille.isEmpty())
                            prendreCPVille(cpVille);
                        else if (!ExtraireAdresse(L(i + j)).isEmpty())
                            adresse2 = L(i + j);
                    });
                    if (!ville.isEmpty())
                        break;
                }
                step([&] {
                    const QString& l = L(i + 1);
                    if (ville.isEmpty() && l.size() > 3 && l.size() < 30 && leadingValue(l) == 0)
                        ville = villeSansNumero(l);
                });
                step([&] {
                    const QString& l = L(i + 2);
                    if (ville.isEmpty() && l.size() > 3 && l.size() < 30 && leadingValue(l) == 0
                        && l != QLatin1String("MOBILE"))
                        ville = villeSansNumero(l);
                });
                step([&] {
                    const double v = leadingValue(ville);
                    if (cp.isEmpty() && v > 2030) {
                        cp = numberText(v);
                        ville.clear();
                    }
                });
            }
            step([&] {
                if (i < 5) {
                    const QString cpVille = cpVilleLigne(L(i));
                    if (!cpVille.isEmpty())
                        prendreCPVille(cpVille);
                }
            });
        }
        step([&] {
            if (!cp.isEmpty())
                return;
            const QString cpVille = cpVilleLigne(c);
            if (cpVille.isEmpty())
                return;
            prendreCPVille(cpVille);
            if (cp.size() != 5 || !EstMotNom(ville)) {
                cp.clear();
                ville.clear();
            }
        });
        // A town the postal steps cannot see: alone in the head ("Élodie Marchetti –
        // Villeurbanne – 06 …"), or after a postcode on a line too short for a postal line
        // ("64000 PAU"). A known town name is enough.
        step([&] {
            if (!cp.isEmpty() || !ville.isEmpty())
                return;
            if (i < 8 && EstVilleConnue(c)) {
                ville = c;
                return;
            }
            const qsizetype blanc = c.indexOf(u' ');
            if (blanc == 5 && EstGroupeChiffres(QStringView(c).first(5))
                && EstVilleConnue(QStringView(c).sliced(6))) {
                cp = c.left(5);
                ville = c.mid(6);
            }
        });
    }

    // Phone lines are only gathered here: which country their national numbers belong to is
    // known once the address and the e-mail have been read (numeros()).
    void telephoneLigne(qsizetype i)
    {
        step([&] {
            const QString& l = L(i);
            if (l.size() <= 5 || lignesTelephone_.size() >= 20)
                return;
            // No phone number is written without a digit: most lines stop here.
            if (std::none_of(l.begin(), l.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
                return;
            auto numero = [](QStringView t) {
                return leadingValue(formatPhoneForCountry(ExtraireTelephone(t, u"FR"), 1, u"FR")) > 0;
            };
            if (numero(l)) {
                lignesTelephone_.append(l);
                return;
            }
            // A number written after the town of a postal line is read on its own.
            if (!l[0].isDigit())
                return;
            const qsizetype coupe = debutNumeroApresVille(l);
            if (coupe > 0 && !ExtraireCPVille(trimBlanks(QStringView(l).first(coupe))).isEmpty()) {
                const QString suite = mid(l, coupe + 1);
                if (suite.size() > 5 && numero(suite))
                    lignesTelephone_.append(suite);
            }
        });
    }

    // ---- Name fallbacks after the line loop ----------------------------------------------

    void replisNom()
    {
        QString& nom = f(C::Nom);
        QString& prenom = f(C::Prenom);
        const QString& email = f(C::Email);
        step([&] {
            if (!nom.isEmpty() || email.isEmpty())
                return;
            const QStringList mots = splitBlanks(NormaliserMajuscules(left(email, pos(email, u"@") - 1)));
            if (mots.size() >= 2) {
                prenom = mots[0];
                nom = mots[1];
                if (indice_.size() > 10 && (!EstMotNom(mots[0]) || !EstMotNom(mots[1]))) {
                    nom = indice_;
                    prenom.clear();
                }
                return;
            }
            step([&] {
                const QStringList premiere = splitBlanks(L(0));
                if (premiere.size() >= 2 && EstMotNom(premiere[0]) && EstMotNom(premiere[1])) {
                    nom = premiere[1];
                    prenom = premiere[0];
                }
            });
            step([&] {
                if (nom.isEmpty()) {
                    const QString& mot = at(mots, 0);
                    prenom = left(mot, 1);
                    nom = mid(mot, 2);
                }
            });
        });
        step([&] {
            if (prenom.isEmpty() && holds(trimmed(nom), u" ")) {
                const QStringList parts = splitBlanks(nom);
                const QString premier = at(parts, 0);
                nom = at(parts, 1);
                prenom = NomPropre(premier);
            }
        });
        if (!nom.isEmpty())
            return;
        step([&] {
            const QStringList w = splitBlanks(travail_);
            if (EstMotNom(at(w, 0)) && EstMotNom(at(w, 1)) && at(w, 2) == QLatin1String("RC")) {
                nom = at(w, 0);
                prenom = at(w, 1);
            }
        });
        const QStringList r = splitBlanks(left(source_, 50));
        step([&] {
            if (EstMotNom(at(r, 0)) && EstMotNom(at(r, 1)) && propre(at(r, 0)) && propre(at(r, 1))) {
                nom = at(r, 1);
                prenom = at(r, 0);
            }
        });
        step([&] {
            if (EstMotNom(at(r, 0)) && EstMotNom(at(r, 1)) && majuscules(at(r, 0))
                && propre(at(r, 1))) {
                nom = at(r, 0);
                prenom = at(r, 1);
            }
        });
    }

    // ---- The word loop: dates, birthplace, nationality, address labels -----------------

    const QString& W(qsizetype k) const { return at(mots_, k); }
    double V(qsizetype k) const { return leadingValue(at(mots_, k)); }

    void boucleMots()
    {
        mots_ = splitBlanks(travail_);
        const bool nee = holds(travail_, u" NEE ");
        const bool dateNaissanceEcrite = holds(travail_, u" NE LE ") || holds(travail_, u"NAISSANCE")
                                         || holds(travail_, u" NEE LE ");
        anneeMax_ = 1950;
        anneeMin_ = annee_;
        for (qsizetype i = 0; i <= mots_.size() - 3; ++i) {
            yieldNow(yield_);
            if (f(C::DateNaissance).isEmpty())
                datesNaissance(i, nee, dateNaissanceEcrite);
            nationaliteEtDateCV(i);
            etiquettesAdresse(i);
        }
    }

    void datesNaissance(qsizetype i, bool nee, bool dateNaissanceEcrite)
    {
        QString& dn = f(C::DateNaissance);
        QString& lieu = f(C::LieuNaissance);
        const QString slash = QStringLiteral("/");
        auto mois = [](const QString& m) { return QString::number(NumeroMois(m)); };
        auto estNe = [&] { return W(i) == QLatin1String("NE") || W(i) == QLatin1String("NEE"); };

        step([&] {  // BIRTH, then day month year or month day year
            if (W(i) == QLatin1String("BIRTH") && W(i + 1) == QLatin1String("RC")) {
                QString d = numberText(V(i + 2)) + slash + mois(W(i + 3)) + slash + W(i + 4);
                if (!EstDate(d))
                    d = numberText(V(i + 3)) + slash + mois(W(i + 2)) + slash + W(i + 4);
                dn = d;
            }
        });
        step([&] {
            if (W(i) == QLatin1String("NAISSANCE") && W(i + 1) == QLatin1String("RC"))
                dn = W(i + 2) + slash + W(i + 3) + slash + W(i + 4);
        });
        step([&] {
            if (estNe() && W(i + 1) == QLatin1String("LE") && W(i + 2) != QLatin1String("RC"))
                dn = W(i + 2) + slash + mois(W(i + 3)) + slash + W(i + 4);
        });
        step([&] {
            if (estNe() && W(i + 1) == QLatin1String("LE") && W(i + 2) == QLatin1String("RC"))
                dn = W(i + 3) + slash + mois(W(i + 4)) + slash + W(i + 5);
        });
        step([&] {
            if (estNe() && W(i + 1) == QLatin1String("EN"))
                dn = QStringLiteral("01/01/") + W(i + 2);
        });
        step([&] {
            if (W(i) == QLatin1String("DOB") && V(i + 1) > 0)
                dn = W(i + 1) + slash + mois(W(i + 2)) + slash + W(i + 3);
        });
        step([&] {
            if (W(i) == QLatin1String("DOB") && V(i + 1) == 0)
                dn = W(i + 2) + slash + mois(W(i + 3)) + slash + W(i + 4);
        });
        step([&] {  // age
            const double v = V(i);
            if (i < 25 && v > 18 && v < 60 && W(i + 1) == QLatin1String("ANS")
                && W(i + 2) != QLatin1String("DANS") && !nee)
                dn = QStringLiteral("01/01/") + numberText(annee_ - v);
        });
        step([&] {
            const double v = V(i + 4);
            if (W(i + 5) == QLatin1String("A") && v > 1950 && v < 1990)
                lieu = W(i + 6);
        });
        step([&] {  // a year alone near the top
            const double v = V(i);
            if (i < 21 && v > 1950 && v < annee_ - 17) {
                if (V(i - 1) > 0)
                    dn = W(i - 2) + slash + W(i - 1) + slash + W(i);
                else
                    dn = QStringLiteral("01/01/") + W(i);
            }
        });
        step([&] {  // the year of the baccalaureate, minus 18
            if ((W(i) == QLatin1String("BAC") || W(i) == QLatin1String("BACCALAUREAT")) && i > 1
                && !dateNaissanceEcrite) {
                const double v1 = V(i - 1);
                if (v1 > 1950 && v1 < annee_)
                    dn = QStringLiteral("01/01/") + numberText(v1 - 18);
                const double v2 = V(i - 2);
                if (v2 > 1950 && v2 < annee_)
                    dn = QStringLiteral("01/01/") + numberText(v2 - 18);
            }
        });
        step([&] {
            if (!dn.isEmpty() && W(i + 5) == QLatin1String("A")) {
                lieu = W(i + 6);
                if (lieu.size() < 3 && W(i + 7).size() > 2)
                    lieu = lieu + QLatin1Char(' ') + W(i + 7);
            }
        });
    }

    void nationaliteEtDateCV(qsizetype i)
    {
        step([&] {
            QString& nat = f(C::Nationalite);
            if (nat.isEmpty() && left(W(i), 10) == QLatin1String("NATIONALIT"))
                nat = W(i + 1) == QLatin1String("RC") ? W(i + 2) : W(i + 1);
        });
        step([&] {
            const double v = V(i);
            if (W(i).size() == 4 && v > anneeMax_ && v <= annee_) {
                anneeMax_ = v;
                if (i > 0) {
                    const double m = V(i - 1);
                    f(C::DateModification) = (m > 0 && m <= 12)
                                                  ? QStringLiteral("01/") + W(i - 1) + QLatin1Char('/') + W(i)
                                                  : QStringLiteral("01/01/") + W(i);
                }
            }
        });
        step([&] {
            const double v = V(i);
            if (v < anneeMin_ && v > 1950)
                anneeMin_ = static_cast<int>(std::nearbyint(v));
        });
    }

    void etiquettesAdresse(qsizetype i)
    {
        QString& adresse1 = f(C::Adresse1);
        bool etiquette = false;
        step([&] {
            etiquette = (adresse1.isEmpty() || (f(C::Ville).isEmpty() && f(C::CP).isEmpty()))
                        && (W(i) == QLatin1String("ADDRESS") || W(i) == QLatin1String("ADRESSE")
                            || EstMotVoie(W(i)));
        });
        if (!etiquette)
            return;
        step([&] {
            if (adresse1.isEmpty())
                adresse1 = W(i + 1) + QLatin1Char(' ') + W(i + 2) + QLatin1Char(' ') + W(i + 3);
        });
        step([&] { replaceAll(adresse1, u"RC ", u"", Qt::CaseInsensitive); });
        for (qsizetype j = 1; j <= 10; ++j) {
            const qsizetype k = i + j;
            if (k >= mots_.size())
                break;
            step([&] {
                if (V(k + 2) > 0 && W(k).size() == 3 && W(k + 1) == QLatin1String("RC")
                    && W(k + 2).size() == 3) {
                    f(C::CP) = W(k) + QLatin1Char(' ') + W(k + 2);
                    f(C::Ville) = W(k - 1);
                    f(C::CPays) = QStringLiteral("EN");
                }
            });
            step([&] {
                if (W(k) == QLatin1String("ZIP") && W(k + 1) == QLatin1String("CODE"))
                    f(C::CP) = W(k + 2);
            });
            step([&] {
                if (W(k) == QLatin1String("P") && W(k + 1) == QLatin1String("O"))
                    f(C::Adresse2) = W(k + 2) + QLatin1Char(' ') + W(k + 3);
            });
            step([&] {
                const double v = V(k + 1);
                if (W(k).size() == 2 && V(k) == 0 && v > 10000 && v < 99000) {
                    f(C::CP) = W(k + 1);
                    f(C::Ville) = W(k);
                }
            });
        }
    }

    // ---- After the word loop -----------------------------------------------------------

    void nettoyageAdresse()
    {
        QString& cp = f(C::CP);
        QString& ville = f(C::Ville);
        QString& pays = f(C::CPays);
        const QString& email = f(C::Email);
        paysAdresse_ = pays;
        step([&] {
            cp = trimmed(cp);
            cp.remove(QLatin1Char('-'));
        });
        step([&] {
            if (pays.isEmpty()
                && !holds(u".COM INFO .BIZ .ORG GOUV .EDU .NET", upper(right(email, 4))))
                pays = right(email, 2);
        });
        step([&] {
            if (pays.isEmpty() && cp.size() == 5)
                pays = QStringLiteral("FR");
        });
        step([&] {
            if (cp.isEmpty() && ville.isEmpty()) {
                f(C::Adresse1).clear();
                f(C::Adresse2).clear();
            }
        });
        step([&] { replaceAll(ville, u" TEL", u""); });
        step([&] {
            QString& a = f(C::Adresse1);
            a = NomPropre(a);
            replaceAll(a, u"Le ", u"le ");
            replaceAll(a, u"De ", u"de ");
            replaceAll(a, u"La ", u"la ");
        });
        step([&] { ville = trimmed(ville); });
    }

    // The country of the CV's national phone numbers, and whether the address tells it: a
    // country that the address lines named, France for a five-character postcode, the country
    // of the e-mail address, and for a four-character postcode the shape of the first national
    // number (Switzerland writes ten digits, Belgium nine, or ten for its 045 to 049 mobiles).
    // Elsewhere the default country of the workstation, not told by the address.
    std::pair<QString, bool> paysDesNumeros() const
    {
        auto connu = [](const QString& champ) {
            return champ == QLatin1String("EN") ? QStringLiteral("GB") : phoneCountryOfField(champ, true);
        };
        const QString& cp = champs_[static_cast<int>(C::CP)];
        if (const QString p = connu(paysAdresse_); !p.isEmpty())
            return {p, true};
        if (cp.size() == 5)
            return {QStringLiteral("FR"), true};
        if (const QString p = connu(champs_[static_cast<int>(C::CPays)]); !p.isEmpty())
            return {p, true};
        if (cp.size() == 4) {
            for (const QString& l : lignesTelephone_) {
                const QString n = numeroEcrit(l);
                if (!estNational(n))
                    continue;
                // The subscriber digits, without the trunk "0".
                const QString normal = formatPhoneForCountry(n, 1, u"FR");
                if (!normal.startsWith(QLatin1String("0033")))
                    break;
                const QString abonne = normal.mid(4);
                if (abonne.size() == 8)
                    return {QStringLiteral("BE"), true};
                if (abonne.size() == 9) {
                    const bool mobileBelge = abonne[0] == u'4' && abonne[1] >= u'5';
                    return {mobileBelge ? QStringLiteral("BE") : QStringLiteral("CH"), true};
                }
                break;
            }
        }
        const QString defaut = CodePaysSysteme();
        return {defaut.isEmpty() ? QStringLiteral("FR") : defaut, false};
    }

    // A number whose normal form depends on the country it is read in.
    static bool estNational(const QString& numero)
    {
        return formatPhoneForCountry(numero, 1, u"FR") != formatPhoneForCountry(numero, 1, u"CH");
    }

    // Telephone and mobile from the phone lines, in the order of the text. A French mobile
    // (06 or 07, "+33 6" or "+33 7" in any writing) or a British one is the mobile; any other
    // number the telephone, so a landline written after the mobile is kept. A CV with a
    // single mobile gives it to both fields. The line is kept as written, except that a
    // four-character postcode asks for the display form, in the country of the address.
    void numeros()
    {
        step([&] {
            const auto [pays, sur] = paysDesNumeros();
            const bool affichage = f(C::CP).size() == 4;
            QString& tel = f(C::Telephone);
            QString& mobile = f(C::Mobile);
            for (const QString& l : lignesTelephone_) {
                if (!tel.isEmpty() && !mobile.isEmpty())
                    break;
                const QString extrait = ExtraireTelephone(l, pays);
                const QString numero = formatPhoneForCountry(extrait, 1, pays);
                if (!(leadingValue(numero) > 0))
                    continue;
                const QString garde = affichage && (sur || !estNational(numeroEcrit(l)))
                                          ? formatPhoneForCountry(numero, 0, pays)
                                          : l;
                const bool estMobile = numero.startsWith(QLatin1String("00336"))
                                       || numero.startsWith(QLatin1String("00337"))
                                       || numero.startsWith(QLatin1String("00447"));
                if (estMobile) {
                    if (mobile.isEmpty())
                        mobile = garde;
                } else if (tel.isEmpty()) {
                    tel = garde;
                }
            }
            if (tel.isEmpty())
                tel = mobile;
        });
    }

    void verificationNom()
    {
        step([&] {
            QString& nom = f(C::Nom);
            QString& prenom = f(C::Prenom);
            if (EstMotNom(nom))
                return;
            const QString inconnu = QStringLiteral("???");
            if (indice_.size() < 11) {
                nom = inconnu;
                prenom = inconnu;
                return;
            }
            const QStringList mots = splitBlanks(indice_);
            if (mots.size() >= 2 && EstMotNom(mots[0]) && EstMotNom(mots[1])) {
                nom = mots[0];
                prenom = mots[1];
            } else {
                nom = inconnu;
                prenom = inconnu;
            }
        });
    }

    void sexe()
    {
        step([&] {
            const qsizetype consultante = pos(travail_, u" CONSULTANTE ");
            const qsizetype assistante = pos(travail_, u" ASSISTANTE ");
            // A feminine job title near the top of the CV: the first of the two that appears.
            qsizetype titre = consultante;
            if (titre == 0 || (assistante > 0 && assistante < titre))
                titre = assistante;
            const bool femme = holds(travail_, u" MARIEE ") || holds(travail_, u" NEE ")
                               || EstPrenomFeminin(f(C::Prenom)) || (titre > 0 && titre < 100);
            f(C::Sexe) = femme ? QStringLiteral("F") : QStringLiteral("M");
        });
    }

    void accentsPrenom()
    {
        step([&] {
            QString& p = f(C::Prenom);
            p = NomPropre(p);
            p = accentsDuTexte(p);
            replaceAll(p, u"Chloe", u"Chloé");
            replaceAll(p, u"Zoe", u"Zoé");
            replaceAll(p, u"oe", u"oë");
            replaceAll(p, u"ae", u"aë");
            replaceAll(p, u"Lea", u"Léa");
            replaceAll(p, u"eo", u"éo");
        });
        f(C::Nom).remove(QLatin1Char('\r'));
    }

    // Most first names come from the normalised text, which has lost its accents. Each word
    // of the first name takes back the spelling the CV gives it ("Elodie" -> "Élodie") when
    // the CV first writes that word, capitalised, with accents; the list repairs that follow
    // only touch the names the CV wrote without accents.
    QString accentsDuTexte(const QString& prenom) const
    {
        QHash<QString, QString> ecrits;
        const auto retenir = [&](qsizetype debut, qsizetype fin) {
            if (fin - debut < 2 || !source_[debut].isUpper())
                return;
            const QStringView mot = QStringView(source_).sliced(debut, fin - debut);
            const QString cle = NormaliserMajuscules(mot);
            if (ecrits.contains(cle))
                return;
            // The first capitalised spelling decides: a name written "Marie" stays so when a
            // later line says "Marié".
            const bool accent = std::any_of(mot.begin(), mot.end(), [](QChar c) { return c.unicode() > 127; });
            ecrits.insert(cle, accent ? NomPropre(mot) : QString());
        };
        qsizetype debut = -1;
        for (qsizetype i = 0; i <= source_.size(); ++i) {
            const bool lettre = i < source_.size() && source_[i].isLetter();
            if (lettre && debut < 0)
                debut = i;
            else if (!lettre && debut >= 0) {
                retenir(debut, i);
                debut = -1;
            }
        }
        if (ecrits.isEmpty())
            return prenom;
        QString r;
        qsizetype d = 0;
        for (qsizetype i = 0; i <= prenom.size(); ++i) {
            if (i < prenom.size() && prenom[i] != u' ' && prenom[i] != u'-')
                continue;
            const QString mot = prenom.mid(d, i - d);
            const QString ecrit = mot.size() >= 2 ? ecrits.value(NormaliserMajuscules(mot)) : QString();
            r += ecrit.isEmpty() ? mot : ecrit;
            if (i < prenom.size())
                r += prenom[i];
            d = i + 1;
        }
        return r;
    }

    QString assembler()
    {
        f(C::Nom) = upper(f(C::Nom));
        f(C::Prenom) = NomPropre(f(C::Prenom));
        f(C::Ville) = upper(f(C::Ville));
        QString r;
        for (int k = 0; k < NombreChampsCV; ++k) {
            if (k > 0)
                r += QLatin1Char('|');
            r += champs_[k];
        }
        return r;
    }

    const YieldFn& yield_;
    const int annee_;
    std::array<QString, NombreChampsCV> champs_;
    QString source_;     // the argument with "|" blanked
    QString sourceMin_;  // the same, lower case
    QString travail_;    // the working text, later the normalised text
    QString email_;      // the e-mail as found, before the validity test
    QString indice_;     // the name hint
    QStringList lignes_;
    QStringList mots_;
    QStringList lignesTelephone_; // lines holding a phone number, in order
    QString paysAdresse_;         // the country the address lines named, before the e-mail's
    bool etiquettesNom_ = false;
    double anneeMax_ = 1950;
    int anneeMin_ = 0;
};

}

void reinitialiserAnalyseCV()
{
    setVLigneFormation(false);
    oublierDernierNormaliserTermes();
}

QString ExtraireIdentiteCV(const QString& texte, const YieldFn& yield)
{
    reinitialiserAnalyseCV();
    try {
        AnalyseIdentite analyse(texte, yield);
        return analyse.executer();
    } catch (const StepFailure&) {
        // Every step guards itself; should one slip through, the record is still whole.
        return QString(NombreChampsCV - 1, QLatin1Char('|'));
    }
}

}
