#include "cvanalysis/AnalyseIdentite.h"

#include "cvanalysis/EmailIntitule.h"
#include "cvanalysis/MotsIdentite.h"
#include "shared/TextForms.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>

// Surname and first name: from the head of the CV, from labelled lines, from the e-mail address
// and the name hint when the text gives none; then the sex and the first name's accents.
namespace orv::identitecv {

using namespace cvtext;

// A word in capitals without its accents, its hyphens kept (the search form parts a compound
// at its hyphen).
static QString formeAvecTraits(const QString& m)
{
    QString r;
    r.reserve(m.size());
    for (const QChar c : m.normalized(QString::NormalizationForm_D))
        if (c.category() != QChar::Mark_NonSpacing)
            r += c.toUpper();
    return r;
}

// The letters A to Z of a name in the search form, without its blanks, hyphens and
// apostrophes: "Le Goff", "LEGOFF" and "le-goff" are one name to compare.
QString AnalyseIdentite::lettresDuNom(QStringView t)
{
    QString r;
    for (const QChar c : NormaliserMajuscules(t))
        if (c >= u'A' && c <= u'Z')
            r += c;
    return r;
}

bool AnalyseIdentite::majusculeInitiale(const QString& m) { return left(m, 1) == upper(left(m, 1)); }
bool AnalyseIdentite::propre(const QString& m) { return m == NomPropre(m); }
bool AnalyseIdentite::majuscules(const QString& m) { return m == upper(m); }

void AnalyseIdentite::nomsEnTete()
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
        // In the head of the text, the typographic dashes part a name from what follows it
        // on its line as the hyphen does ("Jean-Marc DUPONT — Comptable"); a compound first
        // name keeps its own hyphen. The end of the text keeps its dated lines whole.
        QString debut = left(tete, 200);
        replaceAll(debut, u" \u2014 ", CRLF);
        replaceAll(debut, u" \u2013 ", CRLF);
        tete = debut + mid(tete, 201);
        replaceAll(tete, u"\r\n \r\n", CRLF);
        replaceAll(tete, u"Née le", u"\r\nNée le", Qt::CaseInsensitive);
        replaceAll(tete, u"Né le", u"\r\nNé le", Qt::CaseInsensitive);
        // A civility is a word of its own: "Mme " ends "VAN DAMME Steve" too.
        for (QStringView civilite : {QStringView(u"M. "), QStringView(u"Mr "), QStringView(u"Mr. "),
                                     QStringView(u"Madame "), QStringView(u"Mlle "),
                                     QStringView(u"Melle "), QStringView(u"Mademoiselle "),
                                     QStringView(u"Mme ")}) {
            for (qsizetype at = tete.indexOf(civilite, 0, Qt::CaseInsensitive); at >= 0;
                 at = tete.indexOf(civilite, at, Qt::CaseInsensitive)) {
                if (at == 0 || !tete[at - 1].isLetterOrNumber())
                    tete.remove(at, civilite.size());
                else
                    at += civilite.size();
            }
        }
        for (QStringView ext : {QStringView(u".docx"), QStringView(u".doc"), QStringView(u".pdf")})
            replaceAll(tete, ext, u"", Qt::CaseInsensitive);
        if (tete.startsWith(CRLF))
            tete = tete.mid(2);
    });
    QStringList lignes = splitCopies(trimBlanks(tete), CRLF);
    // The heading of the personal details that a class sets on the left of the name's row
    // ("PERSONAL INFORMATION Jean-François HAMON", the Europass CV) is no part of the name.
    step([&] {
        static const QStringView rubriques[] = {u"PERSONAL INFORMATION ", u"INFORMATIONS PERSONNELLES ",
                                                u"PERSONAL DETAILS ", u"INFORMATION PERSONNELLE "};
        for (QString& l : lignes)
            for (QStringView r : rubriques)
                if (l.size() > r.size() + 2 && l.startsWith(r, Qt::CaseInsensitive)) {
                    l = trimmed(QStringView(l).sliced(r.size()));
                    break;
                }
    });
    // A name set over two lines, the first name above the surname, is one name; so is a name
    // that a narrow header wrapped after its particles ("Anne-Sophie Van der" / "Berg"), its
    // title perhaps beside the surname ("JEAN-FRANÇOIS DA" / "SILVA Développeur web").
    step([&] {
        if (lignes.size() < 2)
            return;
        const QString l0 = trimmed(lignes[0]);
        const QString l1 = trimmed(lignes[1]);
        auto motSeul = [](const QString& l) {
            return !l.isEmpty() && !l.contains(QLatin1Char(' ')) && EstMotNom(l) && majusculeInitiale(l);
        };
        auto finitParParticule = [](const QString& l) {
            const QStringList w = splitBlanks(l);
            if (w.size() < 2 || w.size() > 4 || !particuleNom(w.last()) || !EstMotNom(w.first())
                || !majusculeInitiale(w.first()))
                return false;
            return std::all_of(w.begin() + 1, w.end(), [](const QString& m) { return particuleNom(m); });
        };
        const qsizetype blanc = l1.indexOf(QLatin1Char(' '));
        const bool nomPuisIntitule = blanc > 0 && motSeul(l1.left(blanc)) && EstIntitulePoste(l1.mid(blanc + 1))
                                     && !EstIntitulePoste(l1.left(blanc));
        // A surname ending like a trade ("VASSEUR") under a known first name is the name when
        // the address writes it.
        const bool nomDeMetier = motSeul(l1) && majuscules(l1) && EstPrenom(l0) && indiceTient(NormaliserMajuscules(l1));
        if ((motSeul(l0) || finitParParticule(l0))
            && ((motSeul(l1) && (!EstIntitulePoste(l1) || nomDeMetier)) || nomPuisIntitule)) {
            lignes[0] = l0 + QLatin1Char(' ') + l1;
            lignes.removeAt(1);
        }
    });

    QString& nom = f(C::Nom);
    QString& prenom = f(C::Prenom);
    const bool madame = holds(sourceMin_, u"madame");
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // The title beside the name may go on at the next line, which opens in small letters
        // ("Grégory LE FLOCH Marketing" / "manager").
        // The line is read as a title once: a title that goes on is one by the test that
        // joined it.
        QString titre = lignes[i];
        bool intitule = EstIntitulePoste(titre);
        if (!intitule && i + 1 < lignes.size()) {
            const QString suite = trimmed(lignes[i + 1]);
            if (!suite.isEmpty() && suite[0].isLower() && EstIntitulePoste(titre + QLatin1Char(' ') + suite)) {
                titre += QLatin1Char(' ') + suite;
                intitule = true;
            }
        }
        if (intitule) {
            // A name line that carries the job title after the name ("Martine ROGER
            // Assistante de direction") keeps its name; a title line is passed over.
            QString nom;
            step([&] { nom = nomAvantIntitule(titre); });
            if (nom.isEmpty())
                continue;
            lignes[i] = nom;
        }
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
bool AnalyseIdentite::nomEnCapitales(const QString& ligne)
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

// A surname and first name after their labels, parted by a comma, as the European CV writes
// them ("Nom(s) / Prénom(s) LEFÈVRE, Jean-Marc", "Name / Surname LAURENT, Sophie"): before
// the comma the surname, unless the other part alone is in capitals.
void AnalyseIdentite::nomsEtiquetesVirgule()
{
    static const QStringView etiquettes[] = {u"nom", u"noms", u"prénom", u"prénoms", u"prenom",
                                             u"prenoms", u"name", u"names", u"surname", u"surnames",
                                             u"first", u"given", u"family", u"last"};
    // The labels that open `l` up to `fin`: words of the list, with "(s)", "/" and ":" between
    // them. The place after them, or -1 when none opens it.
    auto apresEtiquettes = [](const QString& l, qsizetype fin) -> qsizetype {
        qsizetype p = 0;
        bool etiquette = false;
        while (p < fin) {
            while (p < fin && (l[p] == u' ' || l[p] == u'/' || l[p] == u':'))
                ++p;
            qsizetype q = p;
            while (q < fin && l[q].isLetter())
                ++q;
            QString mot = lower(QStringView(l).sliced(p, q - p));
            if (QStringView(l).sliced(q).startsWith(u"(s)"))
                q += 3;
            if (mot.isEmpty() || std::find(std::begin(etiquettes), std::end(etiquettes), mot) == std::end(etiquettes))
                break;
            etiquette = true;
            p = q;
        }
        return etiquette ? p : -1;
    };
    const QList<QStringView> lignes = QStringView(source_).left(3000).split(u'\n');
    // A line of the labels alone: its value is set in a column of its own, which the reading
    // order may give lines later ("Prénom(s) / Nom(s)" … "LEFÈVRE, Jean-Marc").
    bool etiquettesSeules = false;
    for (qsizetype k = 0; k < lignes.size() && k < 40; ++k) {
        const QString l = trimmed(lignes[k].toString().remove(QLatin1Char('\r')));
        const qsizetype virgule = l.indexOf(QLatin1Char(','));
        if (virgule < 0) {
            etiquettesSeules = etiquettesSeules || (!l.isEmpty() && apresEtiquettes(l, l.size()) == l.size());
            continue;
        }
        if (l.indexOf(QLatin1Char(','), virgule + 1) >= 0)
            continue;
        qsizetype p = apresEtiquettes(l, virgule);
        if (p < 0 && !etiquettesSeules)
            continue;
        const bool seule = p < 0;
        p = std::max<qsizetype>(p, 0);
        const QString avant = trimmed(QStringView(l).sliced(p, virgule - p));
        const QString apres = trimmed(QStringView(l).sliced(virgule + 1));
        const QStringList a = splitBlanks(avant);
        const QStringList b = splitBlanks(apres);
        auto noms = [](const QStringList& m) {
            return !m.isEmpty() && m.size() <= 3
                   && std::all_of(m.begin(), m.end(), [](const QString& x) { return EstMotNom(x) || particuleNom(x); });
        };
        if (!noms(a) || !noms(b))
            continue;
        // Away from its label, the value is a name only when its capitals say which part is
        // the surname; both in capitals ("BOYER, JEAN-LUC"), when one part alone is a first
        // name, or else when the e-mail address writes one part before the other (a first
        // name first, as "jean-luc.boyer" does).
        bool inverse = majuscules(apres) && !majuscules(avant);
        if (seule && majuscules(avant) == majuscules(apres)) {
            const bool prenomAvant = EstPrenom(a.first()), prenomApres = EstPrenom(b.first());
            const qsizetype adresseAvant = pos(indice_, NormaliserMajuscules(a.last()));
            const qsizetype adresseApres = pos(indice_, NormaliserMajuscules(b.first()));
            if (prenomAvant != prenomApres)
                inverse = prenomAvant;
            else if (adresseAvant > 0 && adresseApres > 0 && adresseAvant != adresseApres)
                inverse = adresseAvant < adresseApres;
            else
                continue;
        }
        f(C::Nom) = inverse ? apres : avant;
        f(C::Prenom) = inverse ? avant : apres;
        return;
    }
}

// The name that opens a head line read as a job title, when the title comes after it: the
// words before the line's first job-title word, two to four name words with a capital
// initial of which one is a known first name, in the hint or in capitals. Empty otherwise:
// "Senior Project Manager" has no name before its title.
QString AnalyseIdentite::nomAvantIntitule(const QString& ligne) const
{
    const QStringList w = splitBlanks(trimmed(ligne));
    qsizetype titre = 0;
    while (titre < w.size() && !EstIntitulePoste(w[titre]))
        ++titre;
    if (titre < 2 || titre >= w.size())
        return QString();
    // An English title opens with the words that qualify it ("Grégory LE CORRE Marketing
    // manager", "Sandrine LE CORRE Supply chain manager"): a surname in capitals ends the name.
    // A first name after the surname ("LE GALL Steve Électricien") stays with the name.
    for (qsizetype k = std::min<qsizetype>(titre - 2, 4); k >= 1; --k) {
        if (w[k].size() > 1 && majuscules(w[k]) && !majuscules(w[k + 1])
            && !(k + 2 == titre && EstPrenom(w[k + 1]))) {
            titre = k + 1;
            break;
        }
    }
    if (titre > 4)
        return QString();
    bool confirme = false;
    for (qsizetype k = 0; k < titre; ++k) {
        const QString& m = w[k];
        // The particles of a surname ("Damien LE BIHAN Technicien…", "Yann de La Tour", "LE
        // GALL Steve Électricien").
        if ((k > 0 || majuscules(m)) && k + 1 < titre && particuleNom(m))
            continue;
        if (!EstMotNom(m) || !majusculeInitiale(m))
            return QString();
        confirme = confirme || EstPrenom(m) || indiceTient(NormaliserMajuscules(m))
                   || (m.size() > 1 && majuscules(m));
    }
    return confirme ? QStringList(w.mid(0, titre)).join(QLatin1Char(' ')) : QString();
}

// The small words that open a surname ("de La Fontaine", "Van der Berg", "d'Almeida" aside).
bool AnalyseIdentite::particuleNom(const QString& m)
{
    static const QStringView particules[] = {u"DE", u"DU", u"DES", u"LA", u"LE", u"VAN", u"VON",
                                             u"DER", u"DEN", u"DI", u"DA", u"DEL", u"DELLA",
                                             u"DOS", u"DAS", u"EL", u"AL", u"BEN", u"TER", u"TEN"};
    const QString u = upper(m);
    return std::find(std::begin(particules), std::end(particules), u) != std::end(particules);
}

// Firstname and a surname that opens with particles, in any case ("Marie-Hélène de La
// Fontaine", "Anne-Sophie Van der Berg"): the particles belong to the surname. The first word
// is a known first name or in the hint, or the surname is in capitals or in the hint. True
// when the line was read so, which ends the head loop.
bool AnalyseIdentite::nomAParticules(const QStringList& w, qsizetype n)
{
    if (n < 2 || n > 4)
        return false;
    const QString& w0 = w[0];
    const QString& dernier = w[n];
    if (!EstMotNom(w0) || !majusculeInitiale(w0) || !EstMotNom(dernier) || !majusculeInitiale(dernier))
        return false;
    for (qsizetype k = 1; k < n; ++k)
        if (!particuleNom(w[k]))
            return false;
    if (!EstPrenom(w0) && !indiceTient(NormaliserMajuscules(w0)) && !majuscules(dernier)
        && !indiceTient(NormaliserMajuscules(dernier)))
        return false;
    QString nom = w[1];
    for (qsizetype k = 2; k <= n; ++k)
        nom += QLatin1Char(' ') + w[k];
    f(C::Nom) = nom;
    f(C::Prenom) = w0;
    return true;
}

// The rules for one head line of at least two words; true ends the head loop.
bool AnalyseIdentite::reglesTete(const QStringList& w, qsizetype n, qsizetype i, const QStringList& lignes)
{
    bool particules = false;
    step([&] { particules = nomAParticules(w, n); });
    if (particules)
        return true;
    bool deuxMotsNoms = false;
    step([&] {
        deuxMotsNoms = EstMotNom(at(w, 0)) && EstMotNom(at(w, 1)) && majusculeInitiale(at(w, 0))
                       && majusculeInitiale(at(w, 1));
    });
    if (deuxMotsNoms && reglesDeuxMotsNoms(w, n, i, lignes))
        return true;
    if (n >= 2 && reglesTroisMots(w, n, i))
        return true;
    reglesPremiereLigne(w, n, i);
    return false;
}

// The line opens with two name words, each with a capital initial. True ends the head loop:
// a known first name (or the name hint) tells which word is which.
bool AnalyseIdentite::reglesDeuxMotsNoms(const QStringList& w, qsizetype n, qsizetype i, const QStringList& lignes)
{
    QString& nom = f(C::Nom);
    QString& prenom = f(C::Prenom);
    // Firstname Surname, the first word a known first name or in the hint; two first names
    // before a third name word are one compound first name, the third word the surname.
    bool prenomPuisNom = false;
    step([&] {
        const QString& w0 = at(w, 0);
        const QString& w1 = at(w, 1);
        // The hint is in the search form: "Chloé" is in "CHLOE HENRY".
        if (propre(w0) && propre(w1) && (EstPrenom(w0) || indiceTient(NormaliserMajuscules(w0)))) {
            prenomPuisNom = true;
            nom = w1;
            prenom = w0;
            if (n >= 2 && EstPrenom(w0) && EstPrenom(w1) && EstMotNom(at(w, 2))) {
                prenom = w0 + QLatin1Char('-') + w1;
                nom = at(w, 2);
            }
        }
    });
    if (prenomPuisNom)
        return true;
    // One of the two words is in the name hint: the case they are written in, or the first
    // names, tell the order.
    bool dansIndice = false;
    step([&] {
        const QString& w0 = at(w, 0);
        const QString& w1 = at(w, 1);
        dansIndice = ((i == 0 || EstPrenom(w0) || EstPrenom(w1))
                      && indiceTient(NormaliserMajuscules(w0)))
                     || (nom.isEmpty() && indiceTient(NormaliserMajuscules(w1)));
    });
    if (dansIndice) {
        step([&] {
            const QString& w0 = at(w, 0);
            const QString& w1 = at(w, 1);
            // A word in capitals beside one in small letters is the surname, whichever
            // of them the first-name list knows ("Martine ROGER", "ROGER Martine").
            const bool w0Capitales = majuscules(w0) && !majuscules(w1);
            const bool w1Capitales = majuscules(w1) && !majuscules(w0);
            if (w1Capitales || (!w0Capitales && !EstPrenom(w1)
                                && (lignes[0] == NomPropre(lignes[0]) || majuscules(w1)))) {
                nom = w1;
                prenom = w0;
            } else {
                nom = w0;
                prenom = w1;
            }
        });
        return true;
    }
    // FIRSTNAME SURNAME in capitals.
    step([&] {
        if (EstPrenom(at(w, 0)) && n == 1 && majuscules(at(w, 0)) && majuscules(at(w, 1))) {
            nom = at(w, 1);
            prenom = at(w, 0);
        }
    });
    // SURNAME FIRSTNAME in capitals (wins when both are first names).
    step([&] {
        if (EstPrenom(at(w, 1)) && n == 1 && majuscules(at(w, 0)) && majuscules(at(w, 1))) {
            nom = at(w, 0);
            prenom = at(w, 1);
        }
    });
    // Firstname SURNAME.
    step([&] {
        if (nom.isEmpty() && n <= 4 && propre(at(w, 0)) && majuscules(at(w, 1))
            && (!holds(sourceMin_, u"madame") || i == 0)) {
            nom = at(w, 1);
            prenom = at(w, 0);
            if (EstMotNom(at(w, 2)))
                nom = at(w, 1) + QLatin1Char(' ') + at(w, 2);
        }
    });
    // SURNAME Firstname.
    step([&] {
        if (nom.isEmpty() && n <= 4 && majuscules(at(w, 0)) && propre(at(w, 1))) {
            nom = at(w, 0);
            prenom = at(w, 1);
        }
    });
    // Two first names and a surname.
    step([&] {
        if (!nom.isEmpty() && n >= 2 && EstPrenom(at(w, 0)) && EstPrenom(at(w, 1))
            && EstMotNom(at(w, 2))) {
            prenom = NomPropre(QString(at(w, 0) + QLatin1Char(' ') + at(w, 1)));
            nom = at(w, 2);
        }
    });
    return false;
}

// A line of three words or more: particles, two first names, two surnames, an initial. True
// ends the head loop (a name with its particle).
bool AnalyseIdentite::reglesTroisMots(const QStringList& w, qsizetype n, qsizetype i)
{
    QString& nom = f(C::Nom);
    QString& prenom = f(C::Prenom);
    bool fin = false;
    // Firstname de Surname.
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
    // de Surname Firstname.
    step([&] {
        if (n == 2 && EstPrenom(at(w, 2)) && EstMotNom(at(w, 1)) && EstParticule(at(w, 0))) {
            prenom = at(w, 2);
            nom = at(w, 0) + QLatin1Char(' ') + at(w, 1);
            fin = true;
        }
    });
    if (fin)
        return true;
    // Firstname Firstname SURNAME.
    step([&] {
        if (EstMotNom(at(w, 0)) && EstMotNom(at(w, 1)) && EstMotNom(at(w, 2))
            && propre(at(w, 0)) && propre(at(w, 1)) && majuscules(at(w, 2))) {
            prenom = at(w, 0) + QLatin1Char(' ') + at(w, 1);
            nom = at(w, 2);
        }
    });
    // SURNAME SURNAME Firstname.
    step([&] {
        if (nom.isEmpty() && EstMotNom(at(w, 0)) && EstMotNom(at(w, 1))
            && EstMotNom(at(w, 2)) && majuscules(at(w, 0)) && majuscules(at(w, 1))
            && propre(at(w, 2))) {
            prenom = at(w, 2);
            nom = at(w, 0) + QLatin1Char(' ') + at(w, 1);
        }
    });
    // Firstname X. Surname.
    step([&] {
        if (EstMotNom(at(w, 0)) && EstMotNom(at(w, 2)) && at(w, 1).size() == 2
            && at(w, 1).endsWith(QLatin1Char('.'))) {
            prenom = NomPropre(QString(at(w, 0) + QLatin1Char(' ') + at(w, 1)));
            nom = at(w, 2);
        }
    });
    return false;
}

// The first line holds just the two names, Firstname Surname or SURNAME Firstname, and the first
// is no job title.
void AnalyseIdentite::reglesPremiereLigne(const QStringList& w, qsizetype n, qsizetype i)
{
    QString& nom = f(C::Nom);
    QString& prenom = f(C::Prenom);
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
}

void AnalyseIdentite::nomsLigne(qsizetype i, const QString& c, bool madame)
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

void AnalyseIdentite::replisNom()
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

// A name set away from the head (a sidebar the page gives after the body, or the head read
// into the last lines of the text): when the name found is none of the e-mail's two name
// words, and the text writes those two words as a line, or as two lines in a row, they are
// the name. The surname is the word in capitals, or the second of the address
// ("florian.masson@…").
void AnalyseIdentite::nomDeLAdresse()
{
    QString cle = indice_;
    for (QChar& c : cle)
        if (!c.isLetter())
            c = u' ';
    QStringList cles = splitBlanks(cle);
    // A compound surname keeps its hyphen in the address ("francois.poirier-dumas@…"): the
    // address's two parts, hyphens kept, are compared letter for letter, without accents.
    bool traits = false;
    auto forme = [&](const QString& m) { return traits ? formeAvecTraits(m) : NormaliserMajuscules(m); };
    if (cles.size() != 2) {
        const QString local = left(f(C::Email), pos(f(C::Email), u"@") - 1);
        static const QRegularExpression points(QStringLiteral("[._]"));
        cles = formeAvecTraits(local).split(points, Qt::SkipEmptyParts);
        traits = cles.size() == 2 && (cles[0].contains(u'-') || cles[1].contains(u'-'));
        if (!traits)
            return;
    }
    if (cles.size() != 2 || cles[0].size() < 3 || cles[1].size() < 3 || cles[0] == cles[1])
        return;
    QString& nom = f(C::Nom);
    QString& prenom = f(C::Prenom);
    // A surname that the address gives and the text never writes came from the address
    // alone: the text may write the name elsewhere.
    const QString nomForme = forme(nom);
    if (!nomForme.isEmpty() && (nomForme == cles[0] || nomForme == cles[1])
        && QString(QLatin1Char(' ') + NormaliserMajuscules(QString(source_).remove(f(C::Email), Qt::CaseInsensitive))
                   + QLatin1Char(' '))
               .contains(QLatin1Char(' ') + NormaliserMajuscules(nom) + QLatin1Char(' ')))
        return;
    const QList<QStringView> lignes = QStringView(source_).split(u'\n');
    auto mots = [&](qsizetype k) {
        return k < lignes.size() ? splitBlanks(trimmed(lignes[k].toString().remove(QLatin1Char('\r')))) : QStringList();
    };
    // How many words mots(k) gives, counted in place: only a line of two words, or of one
    // over a line of one, is cut into its words.
    auto combien = [&](qsizetype k) -> qsizetype {
        if (k >= lignes.size())
            return 0;
        qsizetype n = 0;
        qsizetype blancs = 0;  // blanks since the last letter, counted once a word follows
        for (const QChar c : lignes[k]) {
            if (c == u'\r')
                continue;
            if (c == u' ') {
                blancs += n > 0;
                continue;
            }
            n += n == 0 ? 1 : blancs;
            blancs = 0;
        }
        return n;
    };
    for (qsizetype k = 0; k < lignes.size() && k < 400; ++k) {
        const qsizetype n = combien(k);
        if (n != 2 && !(n == 1 && combien(k + 1) == 1))
            continue;
        QStringList w = mots(k);
        if (w.size() == 1)
            w += mots(k + 1);
        if (w.size() != 2)
            continue;
        const QString a = forme(w[0]);
        const QString b = forme(w[1]);
        // The address may name the first name only as the CV writes it, with another surname
        // (a maiden name): the known first name over or before a surname in capitals.
        if ((a == cles[0] || (a == cles[1] && EstPrenom(w[0]))) && b != cles[0] && b != cles[1] && w[1].size() > 1
            && majuscules(w[1]) && EstMotNom(w[1])) {
            nom = upper(w[1]);
            prenom = w[0];
            return;
        }
        if (!((a == cles[0] && b == cles[1]) || (a == cles[1] && b == cles[0])))
            continue;
        // The surname: the one word in capitals, else the address's second word.
        int s = b == cles[1] ? 1 : 0;
        if (majuscules(w[0]) != majuscules(w[1]))
            s = majuscules(w[0]) ? 0 : 1;
        nom = upper(w[s]);
        prenom = w[1 - s];
        return;
    }
    // The first name and the surname in capitals on lines of their own, apart: a class's
    // header whose details the reading order set between them ("Antoine" … "POIRIER-DUMAS").
    qsizetype lignePrenom = -1, ligneNom = -1;
    for (qsizetype k = 0; k < lignes.size() && k < 40 && (lignePrenom < 0 || ligneNom < 0); ++k) {
        const QStringList w = mots(k);
        if (w.size() != 1)
            continue;
        if (lignePrenom < 0 && forme(w[0]) == cles[0] && !majuscules(w[0]))
            lignePrenom = k;
        else if (ligneNom < 0 && forme(w[0]) == cles[1] && majuscules(w[0]) && EstMotNom(w[0]))
            ligneNom = k;
    }
    if (lignePrenom >= 0 && ligneNom >= 0) {
        nom = upper(mots(ligneNom)[0]);
        prenom = mots(lignePrenom)[0];
    }
}

// A compound surname whose hyphen the reading lost at a line's end ("ROYERDELORME", "DUBOIS-"
// with "LAMBERT" read elsewhere): the e-mail address writes it whole ("royer-delorme@…"),
// and the surname takes the address's hyphen and, when cut, the rest of its letters.
void AnalyseIdentite::traitDuNom()
{
    QString& nom = f(C::Nom);
    const QString& email = f(C::Email);
    const qsizetype arobase = email.indexOf(u'@');
    if (nom.size() < 3 || arobase < 3 || nom.contains(u' ') || (nom.contains(u'-') && !nom.endsWith(u'-')))
        return;
    static const QRegularExpression points(QStringLiteral("[._]"));
    const QString lettres = formeAvecTraits(nom);
    for (const QString& partie : formeAvecTraits(email.left(arobase)).split(points, Qt::SkipEmptyParts)) {
        const qsizetype trait = partie.indexOf(u'-');
        if (trait < 2 || trait + 2 >= partie.size() || partie.count(u'-') != 1)
            continue;
        if (nom.endsWith(u'-') && partie.startsWith(lettres)) {
            nom += partie.mid(trait + 1);
            return;
        }
        if (lettres.size() == nom.size() && QString(partie).remove(u'-') == lettres) {
            nom.insert(trait, u'-');
            return;
        }
    }
}

// A surname with a particle or an apostrophe, as the CV writes it ("Le Goff", "D'ALMEIDA",
// "de La Fontaine", "N'Diaye"): the e-mail address gives its letters run together
// ("yasmine.legoff@…", "y.ndiaye@…"), and a reading that took the name from there, or that
// stopped at the particle ("VAN" of "VAN DAMME"), gives the surname the head writes whole. A
// typographic apostrophe (a word processor's, TeX's) is the plain one a person types.
void AnalyseIdentite::nomCommeEcrit()
{
    QString& nom = f(C::Nom);
    nom.replace(u'\u2019', u'\'');
    nom.replace(u'\u02BC', u'\'');
    if (nom.size() < 2 || nom.contains(u'?'))
        return;
    const auto lettres = [](QStringView t) { return lettresDuNom(t); };
    const QString adresse = lettres(left(f(C::Email), pos(f(C::Email), u"@") - 1));
    // "BER-TRAND": a reading that joined a line TeX's hyphenation cut ("BER-" / "TRAND") keeps
    // the hyphen, where the address writes one word ("alexandre.bertrand@…"). A half of three
    // letters at most is a syllable, not a name of a compound ("MARCHAND-VIDAL" stays, whatever
    // its address runs together).
    // The last word of a surname with particles too ("DE LA FON-TAINE").
    const qsizetype dernierMot = nom.lastIndexOf(u' ') + 1;
    if (const qsizetype trait = nom.indexOf(u'-', dernierMot); trait > dernierMot && nom.count(u'-') == 1) {
        const QString a = lettres(QStringView(nom).sliced(dernierMot, trait - dernierMot));
        const QString b = lettres(QStringView(nom).sliced(trait + 1));
        const QString local = formeAvecTraits(left(f(C::Email), pos(f(C::Email), u"@") - 1));
        if ((a.size() <= 3 || b.size() <= 3) && a.size() >= 2 && b.size() >= 2 && adresse.contains(a + b)
            && !local.contains(a + u'-' + b) && !(EstPrenom(a) && EstPrenom(b)))
            nom.remove(trait, 1);
        return;
    }
    const bool particuleSeule = particuleNom(nom);
    if (!particuleSeule && (nom.contains(u' ') || nom.contains(u'\'')))
        return;
    const QString cle = lettres(nom);
    // The words of the head, an apostrophe kept inside its word.
    QStringList mots;
    {
        QString mot;
        const qsizetype fin = std::min<qsizetype>(source_.size(), 1500);
        for (qsizetype k = 0; k <= fin; ++k) {
            const QChar c = k < fin ? source_[k] : QChar(u' ');
            if (c.isLetter() || c == u'\'' || c == u'\u2019' || c == u'-') {
                mot += c;
                continue;
            }
            if (!mot.isEmpty())
                mots << mot;
            mot.clear();
        }
    }
    const auto ecrit = [](const QStringList& m) {
        QString r = m.join(u' ').toUpper();
        r.replace(u'\u2019', u'\'');
        return r;
    };
    // A surname that a line's end cut inside the word, read from its second half ("CHAL" of
    // "MAR-CHAL", "NIER" of "GAR-" / "NIER", the first half taken for a compound first name's:
    // "Clémence-Ber" and "TRAND"): the address writes the whole word.
    QString& prenom = f(C::Prenom);
    if (!nom.contains(u' ') && !nom.contains(u'-') && cle.size() >= 2) {
        const qsizetype traitPrenom = prenom.lastIndexOf(u'-');
        if (traitPrenom > 0) {
            const QString moitie = prenom.mid(traitPrenom + 1);
            if (moitie.size() <= 3 && adresse.contains(lettres(moitie) + cle) && !EstPrenom(moitie)) {
                nom = (moitie + nom).toUpper();
                prenom.truncate(traitPrenom);
                return;
            }
        }
        for (qsizetype i = 0; i < mots.size(); ++i) {
            const QString& m = mots[i];
            // A word the text writes as a name, in capitals, not the address's own words
            // ("kevin-chevalier@…").
            if (m.size() < 2 || !m[0].isUpper() || !m[1].isUpper())
                continue;
            QString entier;
            if (m.endsWith(u'-') && i + 1 < mots.size() && lettres(mots[i + 1]) == cle)
                entier = m.chopped(1) + mots[i + 1];
            else if (const qsizetype t = m.indexOf(u'-'); t > 0 && m.count(u'-') == 1 && lettres(m.mid(t + 1)) == cle)
                entier = QString(m).remove(u'-');
            // Two first names are a compound first name ("ANNE-SOPHIE").
            const qsizetype t = m.indexOf(u'-');
            if (entier.isEmpty() || lettres(entier) == cle || !adresse.contains(lettres(entier))
                || (EstPrenom(m.left(t)) && EstPrenom(lettres(entier).mid(lettres(m.left(t)).size()))))
                continue;
            nom = entier.toUpper();
            return;
        }
    }
    // "VAN DAMME MEHDI" read as the first name "Van" and the surname "DAMME": the particle
    // opens the surname, and the first name is the known one beside them.
    if (particuleNom(prenom)) {
        for (qsizetype i = 0; i + 1 < mots.size(); ++i) {
            if (lettres(mots[i]) != lettres(prenom) || lettres(mots[i + 1]) != cle)
                continue;
            const QString apres = i + 2 < mots.size() ? mots[i + 2] : QString();
            const QString avant = i > 0 ? mots[i - 1] : QString();
            const QString vrai = EstPrenom(apres) ? apres : EstPrenom(avant) ? avant : QString();
            if (!vrai.isEmpty()) {
                nom = ecrit({mots[i], mots[i + 1]});
                prenom = vrai;
                return;
            }
        }
    }
    for (qsizetype i = 0; i < mots.size(); ++i) {
        const bool elision = mots[i].size() > 2 && (mots[i][1] == u'\'' || mots[i][1] == u'\u2019');
        if (!mots[i][0].isUpper() && !particuleNom(mots[i]) && !elision)
            continue;
        // "D'ALMEIDA", "N'Diaye": one word whose apostrophe the letters lost.
        if (!particuleSeule && (mots[i].contains(u'\'') || mots[i].contains(u'\u2019')) && lettres(mots[i]) == cle) {
            nom = ecrit({mots[i]});
            return;
        }
        for (qsizetype n = 2; n <= 4 && i + n <= mots.size(); ++n) {
            const QStringList suite = mots.mid(i, n);
            if (!std::all_of(suite.begin(), suite.end() - 1, [](const QString& m) { return particuleNom(m); })
                || !EstMotNom(suite.last()) || !suite.last()[0].isUpper())
                continue;
            const QString ensemble = lettres(suite.join(QString()));
            if (particuleSeule ? (lettres(suite[0]) == cle && adresse.contains(ensemble)) : ensemble == cle) {
                nom = ecrit(suite);
                // A first name the address gives as its initial ("k.delafontaine@…") is the
                // known first name the line writes beside the surname.
                if (prenom.size() <= 1) {
                    const QString apres = i + n < mots.size() ? mots[i + n] : QString();
                    const QString avant = i > 0 ? mots[i - 1] : QString();
                    const QString vrai = EstPrenom(apres) ? apres : EstPrenom(avant) ? avant : QString();
                    if (!vrai.isEmpty() && (prenom.isEmpty() || NormaliserMajuscules(vrai).startsWith(NormaliserMajuscules(prenom))))
                        prenom = NomPropre(vrai);
                }
                return;
            }
        }
    }
}

// First names that are common French surnames too ("RENAUD NATHALIE", "Nathalie BERTRAND"):
// beside a first name that is only one, they are the surname.
static bool prenomEtNom(QStringView mot)
{
    static const QStringView kPrenomsNoms[] = {
        u"ARNAUD", u"BERNARD", u"BERTRAND", u"CLEMENT", u"DAVID", u"DENIS", u"ETIENNE", u"FRANCOIS", u"GERARD",
        u"GERMAIN", u"GILLES", u"GUILLAUME", u"GUY", u"HENRY", u"HERVE", u"HUBERT", u"JULIEN", u"LAMBERT",
        u"LAURENT", u"LEON", u"LUCAS", u"MARC", u"MARTIN", u"MATHIEU", u"MICHEL", u"NICOLAS", u"PASCAL", u"PAUL",
        u"PHILIPPE", u"PIERRE", u"RENAUD", u"RICHARD", u"ROBERT", u"ROGER", u"ROLAND", u"SIMON", u"THOMAS",
        u"VICTOR", u"VINCENT", u"XAVIER"};
    const QString forme = NormaliserMajuscules(mot);
    return std::find(std::begin(kPrenomsNoms), std::end(kPrenomsNoms), QStringView(forme)) != std::end(kPrenomsNoms);
}

// A name read surname first where the surname is a first name only ("NATHALIE" of "RENAUD
// NATHALIE", "ANNE-SOPHIE BERTRAND", "Laura N'Diaye"): the other word, no first name or one
// that French surnames share, is the surname, when the head writes the two words side by side.
void AnalyseIdentite::ordreDuNom()
{
    QString& nom = f(C::Nom);
    QString& prenom = f(C::Prenom);
    if (nom.contains(u' ') || prenom.contains(u' ') || nom.isEmpty() || prenom.isEmpty() || !EstPrenom(nom)
        || prenomEtNom(nom) || (EstPrenom(prenom) && !prenomEtNom(prenom)))
        return;
    const QString a = NormaliserMajuscules(nom), b = NormaliserMajuscules(prenom);
    const QString tete = QLatin1Char(' ') + NormaliserMajuscules(source_.left(1500)) + QLatin1Char(' ');
    if (!tete.contains(QLatin1Char(' ') + a + QLatin1Char(' ') + b + QLatin1Char(' '))
        && !tete.contains(QLatin1Char(' ') + b + QLatin1Char(' ') + a + QLatin1Char(' ')))
        return;
    const QString ancien = nom;
    nom = prenom.toUpper();
    prenom = NomPropre(ancien);
}

void AnalyseIdentite::verificationNom()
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

void AnalyseIdentite::sexe()
{
    step([&] {
        // A feminine job title that begins a line near the top of the CV ("Assistante de
        // direction") tells a woman; the word inside a sentence ("encadrement d'une
        // assistante") tells nothing of the one who writes it.
        const auto enTeteDeLigne = [&](QStringView mot) -> qsizetype {
            const QString seul = mot.toString() + u' ';
            if (travail_.startsWith(seul))
                return 1;
            const qsizetype p = pos(travail_, QStringLiteral(" RC ") + seul);
            return p > 0 ? p + 4 : 0;
        };
        const qsizetype consultante = enTeteDeLigne(u"CONSULTANTE");
        const qsizetype assistante = enTeteDeLigne(u"ASSISTANTE");
        // The first of the two that appears.
        qsizetype titre = consultante;
        if (titre == 0 || (assistante > 0 && assistante < titre))
            titre = assistante;
        const bool femme = holds(travail_, u" MARIEE ") || holds(travail_, u" NEE ")
                           || EstPrenomFeminin(f(C::Prenom)) || (titre > 0 && titre < 100);
        f(C::Sexe) = femme ? QStringLiteral("F") : QStringLiteral("M");
    });
}

void AnalyseIdentite::accentsPrenom()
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
QString AnalyseIdentite::accentsDuTexte(const QString& prenom) const
{
    // The words of the first name, in the search form, and the spelling the CV first gives
    // each one, capitalised (an empty text when that spelling has no accent).
    struct Mot {
        QString cle;
        QString ecrit;
        bool vu = false;
    };
    QList<Mot> mots;
    qsizetype d = 0;
    for (qsizetype i = 0; i <= prenom.size(); ++i) {
        if (i < prenom.size() && prenom[i] != u' ' && prenom[i] != u'-')
            continue;
        if (i - d >= 2) {
            const QString cle = NormaliserMajuscules(QStringView(prenom).sliced(d, i - d));
            if (std::none_of(mots.begin(), mots.end(), [&](const Mot& m) { return m.cle == cle; }))
                mots.append({cle, QString()});
        }
        d = i + 1;
    }
    qsizetype restants = mots.size();
    const auto retenir = [&](qsizetype debut, qsizetype fin) {
        if (fin - debut < 2 || !source_[debut].isUpper())
            return;
        // A word whose first letter, written without accent, opens no key is none of them.
        const char16_t premiere = source_[debut].unicode();
        if (premiere < 0x80
            && std::none_of(mots.begin(), mots.end(), [&](const Mot& m) { return !m.vu && m.cle.startsWith(QChar(premiere)); }))
            return;
        const QStringView mot = QStringView(source_).sliced(debut, fin - debut);
        const QString cle = NormaliserMajuscules(mot);
        for (Mot& m : mots) {
            if (m.vu || m.cle != cle)
                continue;
            // The first capitalised spelling decides: a name written "Marie" stays so when a
            // later line says "Marié".
            const bool accent = std::any_of(mot.begin(), mot.end(), [](QChar c) { return c.unicode() > 127; });
            m.ecrit = accent ? NomPropre(mot) : QString();
            m.vu = true;
            --restants;
        }
    };
    qsizetype debut = -1;
    for (qsizetype i = 0; i <= source_.size() && restants > 0; ++i) {
        const bool lettre = i < source_.size() && source_[i].isLetter();
        if (lettre && debut < 0)
            debut = i;
        else if (!lettre && debut >= 0) {
            retenir(debut, i);
            debut = -1;
        }
    }
    QString r;
    d = 0;
    for (qsizetype i = 0; i <= prenom.size(); ++i) {
        if (i < prenom.size() && prenom[i] != u' ' && prenom[i] != u'-')
            continue;
        const QString mot = prenom.mid(d, i - d);
        QString ecrit;
        if (mot.size() >= 2) {
            const QString cle = NormaliserMajuscules(mot);
            for (const Mot& m : mots)
                if (m.cle == cle)
                    ecrit = m.ecrit;
        }
        r += ecrit.isEmpty() ? mot : ecrit;
        if (i < prenom.size())
            r += prenom[i];
        d = i + 1;
    }
    return r;
}

}
