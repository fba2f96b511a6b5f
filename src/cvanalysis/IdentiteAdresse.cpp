#include "cvanalysis/AnalyseIdentite.h"

#include "cvanalysis/LignesCV.h"
#include "cvanalysis/MotsIdentite.h"
#include "shared/TextForms.h"

#include <algorithm>

// The postal address: street lines, postcode and town (French, British, Swiss and Belgian
// forms), address labels, and the clean-up that follows the word loop.
namespace orv::identitecv {

using namespace cvtext;

// The town ends before a phone number written after it, and before a birth date or a family
// status that a layout in columns set beside it ("21000 DIJON NEE LE 8 AVRIL 1991", "34000
// MONTPELLIER PACSEE 1 ENFANT"). "MARIE" may be the end of a town's name ("Sainte-Marie").
QString AnalyseIdentite::villeSansNumero(const QString& ville)
{
    static const QStringView statuts[] = {u"PACSE", u"PACSEE", u"MARIEE", u"CELIBATAIRE", u"DIVORCE",
                                          u"DIVORCEE", u"VEUF", u"VEUVE", u"MARRIED", u"SINGLE", u"DIVORCED"};
    const qsizetype coupe = debutNumeroApresVille(ville);
    QString r = coupe > 0 ? trimmed(QStringView(ville).first(coupe)) : ville;
    // The label of the number that a table's next cell set after the town ("ANGERS MOB",
    // "LE MANS PHONE") goes with the number, read apart already or not.
    {
        static const QStringView etiquettes[] = {u"TEL", u"TELEPHONE", u"PHONE", u"MOBILE", u"MOB", u"PORTABLE",
                                                 u"FIXE", u"CELL", u"GSM", u"FAX", u"DOMICILE"};
        QStringList w = splitBlanks(r);
        while (w.size() > 1 && std::find(std::begin(etiquettes), std::end(etiquettes), w.last()) != std::end(etiquettes))
            w.removeLast();
        r = w.join(QLatin1Char(' '));
    }
    const QStringList mots = splitBlanks(r);
    for (qsizetype k = 1; k < mots.size(); ++k) {
        const bool naissance = k + 1 < mots.size() && (mots[k] == QLatin1String("NE") || mots[k] == QLatin1String("NEE"))
                               && (mots[k + 1] == QLatin1String("LE") || mots[k + 1] == QLatin1String("EN"));
        if (naissance || std::find(std::begin(statuts), std::end(statuts), mots[k]) != std::end(statuts)) {
            r = QStringList(mots.mid(0, k)).join(QLatin1Char(' '));
            break;
        }
    }
    return r;
}

// Where a postcode written after the street on the same line begins: a word of five
// digits that follows a word holding a letter and is followed by another word; 0 when none.
qsizetype AnalyseIdentite::debutCPApresRue(QStringView ligne)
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
QString AnalyseIdentite::cpVilleLigne(const QString& ligne)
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
void AnalyseIdentite::prendreCPVille(const QString& cpVille)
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

// The line without the heading of the column beside that the reading ran into it after its
// postcode ("74 RUE EMILE ZOLA 80000 EXPERIENCE PROFESSIONNELLE", or the postal line alone,
// "80000 EXPERIENCE PROFESSIONNELLE"): the town is on the next line. `premier` is where the
// postcode may stand, after the street's words on a street line.
static QString sansTitreApresCP(const QString& ligne, qsizetype premier)
{
    // Most lines hold no five digits followed by words: a look at the characters, no split.
    qsizetype chiffres = 0;
    bool groupe = false;
    for (qsizetype k = 0; k < ligne.size() && !groupe; ++k) {
        const QChar ch = ligne[k];
        if (ch >= u'0' && ch <= u'9') {
            ++chiffres;
            continue;
        }
        groupe = chiffres == 5 && ch == u' ' && k + 1 < ligne.size();
        chiffres = 0;
    }
    if (!groupe)
        return ligne;
    const QStringList w = splitBlanks(ligne);
    for (qsizetype k = premier; k + 1 < w.size(); ++k)
        if (w[k].size() == 5 && EstGroupeChiffres(w[k])
            && EstTitreSection(QStringList(w.mid(k + 1)).join(QLatin1Char(' ')), 0.5))
            return QStringList(w.mid(0, k + 1)).join(QLatin1Char(' '));
    return ligne;
}

void AnalyseIdentite::adresseLigne(qsizetype i, const QString& ligneLue)
{
    const QString c = sansTitreApresCP(ligneLue, 2);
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
            // "GALL" of a British street is no part of a surname read already ("Yann LE GALL"):
            // a Breton name would make the CV's numbers British and lose its French mobile.
            const QString& nom = f(C::Nom);
            const bool ligneDuNom = !nom.isEmpty() && holds(l3, NormaliserMajuscules(nom));
            if (holds(l3, u"STREET") || (holds(l3, u"GALL") && !ligneDuNom)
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
                const QString reste = trimmed(QStringView(c).sliced(p));
                QString cpVille = cpVilleLigne(reste);
                // A town's name too short for a postal line ("12 rue Pasteur, 64000 Pau").
                if (cpVille.isEmpty() && reste.indexOf(u' ') == 5 && EstGroupeChiffres(QStringView(reste).first(5))
                    && EstVilleConnue(QStringView(reste).sliced(6)))
                    cpVille = reste;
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
            // A heading or a birth line after the street names no town ("EXPERIENCE
            // PROFESSIONNELLE", "DATE DE NAISSANCE").
            auto pasUneVille = [](const QString& l) {
                return EstTitreSection(l, 0.5) || holds(l, u"NAISSANCE") || l.startsWith(QLatin1String("NE LE"))
                       || l.startsWith(QLatin1String("NEE LE")) || l.startsWith(QLatin1String("BORN"))
                       || l.startsWith(QLatin1String("DATE "));
            };
            // The postcode ends the street line and the town opens the next one: a narrow
            // column wrapped the address after the postcode ("66 rue Saint-Martin, 56100" /
            // "Lorient").
            // The street itself may be wrapped after a linking word ("84 quai des" / "Chartrons,
            // 80000" / "Amiens"): its second line is no town before a postcode.
            step([&] {
                if (surLaLigne)
                    return;
                static const QStringView liaisons[] = {u"DE", u"DES", u"DU", u"LA", u"LE", u"L", u"D", u"AU", u"AUX"};
                const QStringList mots = splitBlanks(c);
                const bool coupee = mots.size() >= 2
                                    && std::find(std::begin(liaisons), std::end(liaisons), mots.last()) != std::end(liaisons);
                const QString rue = coupee ? c + QLatin1Char(' ') + L(i + 1) : c;
                const qsizetype apres = coupee ? 2 : 1;
                const QStringList w = splitBlanks(rue);
                if (w.size() < 3 || w.last().size() != 5 || !EstGroupeChiffres(w.last()))
                    return;
                const QString& suivante = L(i + apres);
                if (suivante.size() < 2 || suivante.size() >= 30 || leadingValue(suivante) != 0)
                    return;
                const QString v = villeSansNumero(suivante);
                if (!EstMotNom(v) && !EstVilleConnue(v))
                    return;
                cp = w.last();
                ville = v;
                adresse1 = trimmed(QStringView(rue).first(rue.lastIndexOf(w.last())));
                surLaLigne = true;
            });
            for (qsizetype j = 1; j <= 4 && !surLaLigne; ++j) {
                if (i + j >= lignes_.size())
                    break;
                step([&] {
                    // The years of a body's dated entry that the reading order set before the
                    // side column's postal line ("2016 2024 69002 LYON") are no part of it.
                    // Two years, a period: one year may be a Swiss postcode ("2000 NEUCHATEL").
                    QString l = sansTitreApresCP(L(i + j), 0);
                    auto annee = [](const QString& m) {
                        return m.size() == 4 && EstGroupeChiffres(m) && leadingValue(m) > 1950 && leadingValue(m) < 2100;
                    };
                    if (QStringList w = splitBlanks(l); w.size() > 3 && annee(w[0]) && annee(w[1]))
                        l = QStringList(w.mid(2)).join(QLatin1Char(' '));
                    QString cpVille = cpVilleLigne(l);
                    // A line too short for a postal line, the town's name short ("64000 PAU").
                    if (cpVille.isEmpty() && l.indexOf(u' ') == 5 && EstGroupeChiffres(QStringView(l).first(5))
                        && EstVilleConnue(QStringView(l).sliced(6)))
                        cpVille = l;
                    // The postcode alone, the town below it, or the town's name cut after its
                    // first word ("85000 LA" / "ROCHE SUR YON"): a column too narrow for both.
                    if (cpVille.isEmpty() && l.size() >= 5 && l.size() <= 12 && EstGroupeChiffres(QStringView(l).first(5))
                        && (l.size() == 5 || l[5] == u' ') && i + j + 1 < lignes_.size()) {
                        const QString& v = L(i + j + 1);
                        const QString debut = mid(l, 7);
                        const QString entiere = trimmed(debut + QLatin1Char(' ') + v);
                        if (v.size() > 1 && v.size() < 30 && leadingValue(v) == 0 && !pasUneVille(v)
                            && (EstVilleConnue(entiere) || (debut.isEmpty() && EstMotNom(villeSansNumero(v)))))
                            cpVille = left(l, 5) + QLatin1Char(' ') + entiere;
                    }
                    if (!cpVille.isEmpty())
                        prendreCPVille(cpVille);
                    else if (!ExtraireAdresse(L(i + j)).isEmpty())
                        adresse2 = L(i + j);
                });
                // A town taken alone earlier (a body's town read before the side column) gives
                // way to the postal line after the street.
                if (!ville.isEmpty() && !cp.isEmpty())
                    break;
            }
            step([&] {
                const QString& l = L(i + 1);
                if (ville.isEmpty() && l.size() > 3 && l.size() < 30 && leadingValue(l) == 0 && !pasUneVille(l))
                    ville = villeSansNumero(l);
            });
            step([&] {
                const QString& l = L(i + 2);
                if (ville.isEmpty() && l.size() > 3 && l.size() < 30 && leadingValue(l) == 0
                    && l != QLatin1String("MOBILE") && !pasUneVille(l))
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

void AnalyseIdentite::etiquettesAdresse(qsizetype i)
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
            adresse1 = concat({W(i + 1), u" ", W(i + 2), u" ", W(i + 3)});
    });
    step([&] { replaceAll(adresse1, u"RC ", u"", Qt::CaseInsensitive); });
    for (qsizetype j = 1; j <= 10; ++j) {
        const qsizetype k = i + j;
        if (k >= mots_.size())
            break;
        step([&] {
            // A British postcode's halves: an outward code holding a digit ("SW1") and an inward
            // one of a digit and two letters ("1AA"); a phone's label and its country code
            // ("MOB. +33") are none.
            const QStringView sortant = W(k);
            const QStringView entrant = W(k + 2);
            const bool britannique = std::any_of(sortant.begin(), sortant.end(), [](QChar c) { return c.isDigit(); })
                                     && entrant.size() == 3 && entrant[0].isDigit() && entrant[1].isLetter()
                                     && entrant[2].isLetter();
            if (britannique && V(k + 2) > 0 && W(k).size() == 3 && W(k + 1) == QLatin1String("RC")
                && W(k + 2).size() == 3) {
                f(C::CP) = concat({W(k), u" ", W(k + 2)});
                f(C::Ville) = W(k - 1).toString();
                f(C::CPays) = QStringLiteral("EN");
            }
        });
        step([&] {
            if (W(k) == QLatin1String("ZIP") && W(k + 1) == QLatin1String("CODE"))
                f(C::CP) = W(k + 2).toString();
        });
        step([&] {
            if (W(k) == QLatin1String("P") && W(k + 1) == QLatin1String("O"))
                f(C::Adresse2) = concat({W(k + 2), u" ", W(k + 3)});
        });
        step([&] {
            const double v = V(k + 1);
            // A state is two letters: the line mark before a postcode line is none.
            if (W(k).size() == 2 && V(k) == 0 && v > 10000 && v < 99000 && W(k) != QLatin1String("RC")) {
                f(C::CP) = W(k + 1).toString();
                f(C::Ville) = W(k).toString();
            }
        });
    }
}

// The town of a postal line: "CEDEX" and its office number are the post's sorting, no part of
// the town ("ANNECY CEDEX", "LYON CEDEX 03"), and a label the next item of the line left after
// it ("RENNES EMAIL", "BORDEAUX E MAIL", "NANTES PORTABLE") is the next item's.
QString AnalyseIdentite::villeSansCedex(const QString& ville)
{
    QStringList mots = splitBlanks(ville);
    if (const qsizetype cedex = mots.indexOf(QStringLiteral("CEDEX")); cedex > 0)
        mots.resize(cedex);
    // A reader that set the word's letters apart ("MARSEILLE CE DEX").
    for (qsizetype k = 1; k + 1 < mots.size(); ++k)
        if (mots[k] == u"CE" && mots[k + 1] == u"DEX")
            mots.resize(k);
    static const QStringView etiquettes[] = {u"EMAIL", u"MAIL", u"E", u"COURRIEL", u"MEL", u"MOBILE", u"MOB",
                                             u"PORTABLE", u"PORT", u"TEL", u"TELEPHONE", u"FIXE", u"DOMICILE"};
    while (mots.size() > 1
           && std::find(std::begin(etiquettes), std::end(etiquettes), QStringView(mots.last())) != std::end(etiquettes))
        mots.removeLast();
    return mots.size() == splitBlanks(ville).size() ? ville : mots.join(QLatin1Char(' '));
}

void AnalyseIdentite::nettoyageAdresse()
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
    step([&] { ville = villeSansCedex(ville); });
    step([&] {
        QString& a = f(C::Adresse1);
        const QString ecrite = adresseDuTexte(a);
        if (!ecrite.isEmpty()) {
            a = ecrite;
            return;
        }
        a = NomPropre(a);
        replaceAll(a, u"Le ", u"le ");
        replaceAll(a, u"De ", u"de ");
        replaceAll(a, u"La ", u"la ");
    });
    step([&] {
        QString& a = f(C::Adresse2);
        if (const QString ecrite = adresseDuTexte(a); !ecrite.isEmpty())
            a = ecrite;
    });
    step([&] { ville = trimmed(ville); });
}

// The address lines are read in the search form, which has lost the accents, hyphens and
// apostrophes the CV writes: the line is taken back as the CV writes it ("7 allée des Pins",
// "12, rue de l'Église", "Place de l'Hôtel-de-Ville") from the first place of the text whose
// words give it, a line break inside it (a street wrapped by a narrow column) as a blank.
// Empty when the text does not hold it so.
QString AnalyseIdentite::adresseDuTexte(const QString& adresse) const
{
    const QStringList cles = splitBlanks(adresse);
    if (cles.isEmpty())
        return QString();
    const auto motChar = [](QChar c) { return c.isLetterOrNumber() || c.isMark(); };
    // The words of the text: their bounds, found once.
    struct Mot {
        qsizetype debut, fin;
    };
    QList<Mot> mots;
    for (qsizetype i = 0; i < source_.size();) {
        if (!motChar(source_[i])) {
            ++i;
            continue;
        }
        qsizetype j = i;
        while (j < source_.size() && motChar(source_[j]))
            ++j;
        mots.append({i, j});
        i = j;
    }
    SearchForm forme;
    const auto egal = [&](const Mot& m, const QString& cle) {
        const QStringView mot = QStringView(source_).sliced(m.debut, m.fin - m.debut);
        // Most words differ at their first letter, read without folding when it is plain.
        const QChar premier = mot[0];
        if (premier.unicode() < 0x80 && premier.toUpper() != cle[0])
            return false;
        return NormaliserMajuscules(mot, forme) == cle;
    };
    for (qsizetype k = 0; k + cles.size() <= mots.size(); ++k) {
        qsizetype n = 0;
        while (n < cles.size() && egal(mots[k + n], cles[n]))
            ++n;
        if (n < cles.size())
            continue;
        QString ecrite = source_.mid(mots[k].debut, mots[k + n - 1].fin - mots[k].debut);
        ecrite.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        ecrite.replace(QLatin1Char('\n'), QLatin1Char(' '));
        ecrite.replace(QLatin1Char('\t'), QLatin1Char(' '));
        return ecrite.simplified();
    }
    return QString();
}

}
