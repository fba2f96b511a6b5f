/*
 * Fills the fields of a vacancy card from its advertisement text with fixed keyword rules.
 * AnalyserAnnonce turns the text into one upper-case string whose lines are separated by a marker,
 * then runs passes in turn: rules on single lines, rules on the whole text, defaults, company, and
 * a last cleaning of the title. The passes share the card: most rules write only to an empty
 * field, so whatever fills a field first wins and the order of the calls is the order of
 * precedence. ContexteAnalyse brings in the date, the user, the vocabulary and the sector lookup,
 * and AttenteAnalyse tells the caller when to run an analysis.
 */
#include "vacancies/AnalyseAnnonce.h"

#include "candidates/web/CVWebSites.h"
#include "cvanalysis/EmailIntitule.h"
#include "cvanalysis/NormaliserTermes.h"
#include "cvanalysis/TermesCV.h"
#include "documents/SecteursReferentiel.h"
#include "platform/Paths.h"
#include "platform/Cp1252.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>

namespace orv {

using namespace analyse_annonce;

namespace {

// Upper case, so that it survives the conversion to the search form in preparerAnnonce. The spaces
// belong to it: a word that merely contains RC does not split a line.
const QString kMarqueurLigneAnnonce = QStringLiteral(" RC ");

// The rule tables: the last keyword found in the text gives the value.
struct RegleMotCleAnnonce {
    // Matched case-sensitively against the prepared text, so it must be written in upper case and
    // without accents. Spaces around a keyword restrict it to a whole word.
    const char16_t* motCle;
    const char16_t* valeur;
};

// The order of the table decides, not the position in the text: each rule that matches overwrites
// the one before. With the level rules BAC+5, BAC+2, BAC+3, a text naming both BAC+5 and BAC+2
// gives "2". No match gives an empty string.
QString derniereRegleAnnonce(const QString& texte, std::initializer_list<RegleMotCleAnnonce> regles)
{
    QString v;
    for (const RegleMotCleAnnonce& r : regles)
        if (texte.contains(QStringView(r.motCle)))
            v = QString::fromUtf16(r.valeur);
    return v;
}

// The piece after the first line marker of the `largeur` characters from `debut`; the
// characters themselves when no marker follows.
QString ligneSuivanteDans(const QString& texte, qsizetype debut, qsizetype largeur)
{
    // The marker must lie wholly inside the window to count. From " REF RC 1234 RC PARIS" the
    // pieces are " REF", "1234" and "PARIS", and "1234" is returned.
    const QString fenetre = texte.mid(debut, largeur);
    const QStringList pieces = fenetre.split(kMarqueurLigneAnnonce);
    return pieces.size() > 1 ? pieces[1] : fenetre;
}

QString premierMotAnnonce(const QString& texte)
{
    const qsizetype p = texte.indexOf(QLatin1Char(' '));
    return p < 0 ? texte : texte.left(p);
}

bool champVideAnnonce(const FicheAO& f, const char* nom) { return f[QString::fromLatin1(nom)].isEmpty(); }
void poserChampAnnonce(FicheAO& f, const char* nom, const QString& v) { f.setValeur(QString::fromLatin1(nom), v); }

// A text that cannot be read as a date is stored as it stands. DateCreation_Change runs after the
// write because it works on the card.
void poserDateCreation(FicheAO& f, const QString& texte, const QDate& aujourdhui)
{
    const QDateTime d = lireDateFiche(texte);
    poserChampAnnonce(f, "DateCreation", d.isValid() ? shortDateText(d.date()) : texte);
    DateCreation_Change(f, aujourdhui);
}

// Goes through Diplome_Change so that the level follows the diploma at once, before later rules
// look at whether the level is empty.
void poserDiplome(FicheAO& f, const QString& v)
{
    poserChampAnnonce(f, "Diplome", v);
    Diplome_Change(f);
}

// The company rules of one line, while the label is empty.
QString societeDeLigne(const QString& L, const QStringList& lignes, qsizetype i, const ContexteAnalyse& ctx)
{
    QString s;
    // The prefix is 13 characters long. In "EMPLOIS POUR ACME DONT 3 " the rest is "ACME DONT 3 ",
    // DONT stands at 5, and the first 4 characters give "ACME"; qMax covers a DONT at the very
    // start.
    if (L.startsWith(QStringLiteral("EMPLOIS POUR "))) {
        s = L.mid(13);
        const qsizetype p = s.indexOf(QStringLiteral("DONT"));
        if (p >= 0)
            s = s.left(qMax<qsizetype>(0, p - 1));
    }
    if (s.isEmpty() && (L.left(7) == QLatin1String("SOCIETE") || L.left(7) == QLatin1String("ENTREPR")
                        || L.left(9) == QLatin1String("ANNONCEUR"))) {
        // A short line is only the label, its value having been split off by the colon: "SOCIETE "
        // has 8 characters, so the next line is the name. "SOCIETE ACME FRANCE " is longer and
        // gives what follows the first 8 characters.
        if (L.size() < 13) {
            if (i + 1 < lignes.size())
                s = lignes[i + 1].trimmed();
        } else {
            s = L.mid(8);
        }
    }
    // An address of the professional network says nothing about the employer, so such a line is
    // passed over. An empty network word must be tested first, since every string contains the
    // empty string.
    if (s.isEmpty() && L.contains(QStringLiteral("WWW"))
        && (ctx.motReseau.isEmpty() || !L.contains(ctx.motReseau.toUpper()))) {
        // Skips WWW and the character after it; the name then runs to the next space, or to the
        // end of the line.
        const qsizetype debut = L.indexOf(QStringLiteral("WWW")) + 4;
        const qsizetype fin = L.indexOf(QLatin1Char(' '), debut);
        if (debut <= L.size())
            s = fin < 0 ? L.mid(debut) : L.mid(debut, fin - debut);
    }
    return s;
}

}  // namespace

// Later lines win over earlier ones, and names are compared without regard to case. A line without
// "=", with nothing before it or with an empty value changes nothing, so the word already in the
// context stays.
void lireMotsAnalyse(const QString& texteFichier, ContexteAnalyse& ctx)
{
    for (const QString& ligne : texteFichier.split(QLatin1Char('\n'))) {
        const QString l = ligne.trimmed();
        if (l.startsWith(QLatin1Char('#')))
            continue;
        // Only the first "=" separates, so a value may itself contain one.
        const qsizetype eg = l.indexOf(QLatin1Char('='));
        if (eg <= 0)
            continue;
        const QString nom = l.left(eg).trimmed();
        const QString valeur = l.mid(eg + 1).trimmed();
        if (valeur.isEmpty())
            continue;
        if (nom.compare(CleMotReseau, Qt::CaseInsensitive) == 0)
            ctx.motReseau = valeur.toUpper();
        else if (nom.compare(CleMotSiteEmplois, Qt::CaseInsensitive) == 0)
            ctx.motSiteEmplois = valeur.toLower();
    }
}

ContexteAnalyse contexteAnalyseProgramme(const QString& termesCompetences)
{
    ContexteAnalyse ctx;
    ctx.aujourdhui = Clock::today();
    ctx.monService = state().MonService;
    ctx.utilisateur = state().Utilisateur;
    ctx.termesCompetences = termesCompetences;
    // A file that cannot be opened leaves the default words of ContexteAnalyse in place, and at
    // most 256 KiB of it is read.
    QFile f(QDir(platform::programFolder()).filePath(FichierSitesWeb));
    if (f.open(QIODevice::ReadOnly))
        lireMotsAnalyse(platform::decodeUtf8OrCp1252(f.read(256 * 1024)), ctx);
    ctx.secteurs = [](const QString& texte) { return CalculSecteursReferentiel(texte); };
    return ctx;
}

QString preparerAnnonce(const QString& brut)
{
    // The order of the replacements matters. Line ends are first brought to one form, and the
    // break put after H/F must exist before CR LF becomes a marker. "Lieu : Paris" ends up as the
    // two lines LIEU and PARIS, which is why many rules take their value from the following line.
    QString t = brut;
    // Whatever line ends the text came with, the rules read CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), kCrLf);
    t.replace(QStringLiteral(":"), kMarqueurLigneAnnonce);
    t.replace(QStringLiteral("   "), kMarqueurLigneAnnonce);
    // The bracketed form loses its brackets first, otherwise the break would fall between H/F and
    // its closing bracket.
    t.replace(QStringLiteral("(H/F)"), QStringLiteral("H/F"));
    t.replace(QStringLiteral("H/F"), QStringLiteral("H/F") + kCrLf);
    t.replace(QStringLiteral(" - "), kMarqueurLigneAnnonce);
    t.replace(kCrLf, kMarqueurLigneAnnonce);
    t = NormaliserMajuscules(t);
    // Done twice because replace does not look again at what it has just written: three markers in
    // a row become two on the first pass and one on the second.
    t.replace(QStringLiteral(" RC RC "), kMarqueurLigneAnnonce);
    t.replace(QStringLiteral(" RC RC "), kMarqueurLigneAnnonce);
    return t;
}

void Diplome_Change(FicheAO& fiche)
{
    // A level already present, typed or found, is kept.
    if (!champVideAnnonce(fiche, "NiveauEtude"))
        return;
    const QString d = NormaliserMajuscules(fiche[QStringLiteral("Diplome")]);
    if (d.contains(QStringLiteral("INGENIEUR")) || d.contains(QStringLiteral("GRANDES")))
        poserChampAnnonce(fiche, "NiveauEtude", QStringLiteral("5"));
}

bool AttenteAnalyse::tick(const QString& texteCourant)
{
    // Ticks count only while the text differs from the last one analysed, so an unchanged card
    // never comes due. Each call to changement starts the count again, and the tenth tick without
    // one makes the analysis due.
    if (texteCourant != analyse_)
        ++tops_;
    if (tops_ != 10)
        return false;
    analyse_ = texteCourant;
    tops_ = 0;
    return true;
}

namespace {

// The fields that a line of the offer names: the title, the company, the place, the pay, the
// reference and the date.
void lireLignesAnnonce(FicheAO& f, const QStringList& lignes, const ContexteAnalyse& ctx)
{
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        // The added space lets keywords that end in a space, such as "BASE A ", match at the end
        // of a line too. It also counts in the length tests below.
        const QString L = lignes[i].trimmed() + QLatin1Char(' ');
        const QString suivante = i + 1 < lignes.size() ? lignes[i + 1].trimmed() : QString();
        const bool aSuivante = i + 1 < lignes.size();
        // An empty result leaves the field empty, so the following lines are tried until one
        // yields a title. The company works the same way.
        if (champVideAnnonce(f, "Fonction")) {
            QString titre = ExtraireIntitulePoste(L);
            titre.remove(QStringLiteral(" Rc"));
            poserChampAnnonce(f, "Fonction", titre);
        }
        if (champVideAnnonce(f, "RaisonSociale"))
            poserChampAnnonce(f, "RaisonSociale", societeDeLigne(L, lignes, i, ctx));
        if (champVideAnnonce(f, "Lieu")) {
            const qsizetype p = L.indexOf(QStringLiteral(" LOCALISATION EST "));
            if (p >= 0)
                poserChampAnnonce(f, "Lieu", L.mid(p + 18).trimmed());
        }
        // The place is expected on the following line, so the last line of the text cannot supply
        // it.
        if (champVideAnnonce(f, "Lieu") && aSuivante
            && (L.contains(QStringLiteral("BASE A ")) || L.startsWith(QStringLiteral("LIEU"))
                || L.startsWith(QStringLiteral("REGION")) || L.startsWith(QStringLiteral("LOCA"))))
            poserChampAnnonce(f, "Lieu", suivante);
        if (champVideAnnonce(f, "Tarif") && aSuivante && L.startsWith(QStringLiteral("SALAIRE")))
            poserChampAnnonce(f, "Tarif", suivante);
        if (champVideAnnonce(f, "ReferenceAO") && (L.startsWith(QStringLiteral("REF")) || L.startsWith(QStringLiteral("NUM")))) {
            // A long line is taken to hold the reference itself, as its last word; a short one is
            // only the label, as REF in "Ref : 1234", and the next line holds the value.
            if (L.size() > 25) {
                const QString l = L.trimmed();
                poserChampAnnonce(f, "ReferenceAO", l.mid(l.lastIndexOf(QLatin1Char(' ')) + 1));
            } else if (aSuivante) {
                poserChampAnnonce(f, "ReferenceAO", suivante);
            }
        }
        if (champVideAnnonce(f, "DateCreation") && EstDate(L))
            poserDateCreation(f, L.trimmed(), ctx.aujourdhui);
    }
}

// The skills, contract, diploma, hours and level of study that the offer's words name. The
// text keeps "BAC+5" written as one word for what follows.
void lireTermesAnnonce(FicheAO& f, QString& t, const ContexteAnalyse& ctx)
{
    // Only the first 800 characters are searched. The vocabulary has a space on both sides of each
    // term, so a word must equal a whole term to be kept.
    if (champVideAnnonce(f, "Competences") && !ctx.termesCompetences.isEmpty()) {
        QString competences;
        const QStringList mots = NormaliserTermes(t.left(800)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& w : mots)
            if (ctx.termesCompetences.contains(QLatin1Char(' ') + w + QLatin1Char(' ')) && !competences.contains(w))
                competences += w + QLatin1Char(' ');
        poserChampAnnonce(f, "Competences", competences);
    }
    if (champVideAnnonce(f, "TypeContrat")) {
        QString v = derniereRegleAnnonce(t, {{u"STAGE", u"CDD"}, {u"INTERIM", u"INTERIM"}});
        // These tests come after the table and override it: an offer with both STAGE and CDI gives
        // CDI. The CDD test is last, so an offer naming both contracts gives CDD.
        if (t.contains(QStringLiteral("CONTRAT A DUREE INDETERMINEE")) || t.contains(QStringLiteral(" CDI ")))
            v = QStringLiteral("CDI");
        if (t.contains(QStringLiteral("CONTRAT A DUREE DETERMINEE")) || t.contains(QStringLiteral(" CDD ")))
            v = QStringLiteral("CDD");
        poserChampAnnonce(f, "TypeContrat", v);
    }
    // Must come before the level rules below: an engineering or "Grandes écoles" diploma sets the
    // level to 5, and a BAC+3 elsewhere in the text then no longer changes it.
    if (champVideAnnonce(f, "Diplome")) {
        const QString v = derniereRegleAnnonce(t, {{u"INGENIEUR", u"Ingénieur"},
                                            {u" HEC ", u"HEC"},
                                            {u" MASTER1 ", u"MASTER"},
                                            {u" MASTER2 ", u"MASTER"},
                                            {u"GRANDE ECOLE", u"Grandes écoles"},
                                            {u"ECOLE DE COMMERCE", u"Ecole de commerce"}});
        if (!v.isEmpty())
            poserDiplome(f, v);
    }
    // Brings "BAC + 5" and "BAC +5" to the "BAC+5" that the level rules look for. The text is the
    // caller's, so the later passes see this form as well.
    t.replace(QStringLiteral(" + "), QStringLiteral("+"));
    t.replace(QStringLiteral(" +"), QStringLiteral("+"));
    if (champVideAnnonce(f, "Horaires"))
        poserChampAnnonce(f, "Horaires", derniereRegleAnnonce(t, {{u"TEMPS PLEIN", u"Temps plein"}, {u"35H", u"Temps plein"},
                                               {u"MI TEMPS", u"Mi-temps"}}));
    if (champVideAnnonce(f, "NiveauEtude"))
        poserChampAnnonce(f, "NiveauEtude", derniereRegleAnnonce(t, {{u"BAC+5", u"5"}, {u"BAC+2", u"2"}, {u"BAC+3", u"3"}}));
}

// The date, the field's defaults, the diploma and the domain; a place or a company too long
// for its column is cut or dropped.
void completerAnnonce(FicheAO& f, const QString& t, const QString& brut, const ContexteAnalyse& ctx)
{
    if (champVideAnnonce(f, "DateCreation")) {
        const qsizetype p = t.indexOf(QStringLiteral(" LE "));
        if (p >= 0) {
            // Ten characters hold a date with a four-digit year. With a two-digit year, "12/03/24
            // A" has a space at index 8 and is cut to "12/03/24". If the words after the first "
            // LE " are no date, today is used.
            QString d = t.mid(p + 4, 10);
            if (d.size() >= 9 && d[8] == QLatin1Char(' '))
                d = d.left(8);
            poserDateCreation(f, EstDate(d) ? d : shortDateText(ctx.aujourdhui), ctx.aujourdhui);
        }
    }
    if (champVideAnnonce(f, "DateCreation"))
        poserChampAnnonce(f, "DateCreation", shortDateText(ctx.aujourdhui));
    if (champVideAnnonce(f, "TypeAO"))
        poserChampAnnonce(f, "TypeAO", QStringLiteral("En concurrence"));
    if (champVideAnnonce(f, "EtatAO"))
        poserChampAnnonce(f, "EtatAO", QStringLiteral("Ouvert"));
    if (champVideAnnonce(f, "Utilisateur"))
        poserChampAnnonce(f, "Utilisateur", ctx.monService.isEmpty() ? ctx.utilisateur : ctx.monService);
    // Set before the diploma search that follows, so a diploma found there meets a filled level
    // and leaves it at "0".
    if (champVideAnnonce(f, "NiveauEtude"))
        poserChampAnnonce(f, "NiveauEtude", QStringLiteral("0"));
    if (champVideAnnonce(f, "Diplome")) {
        const QString d = ExtraireDiplome(t);
        if (!d.isEmpty())
            poserDiplome(f, premierMotAnnonce(d.trimmed()));
    }
    // The lookup gets the original text, not the prepared one, and only the first sector of its
    // list is kept. A context without a lookup leaves the domain empty.
    if (champVideAnnonce(f, "DomaineAO") && ctx.secteurs) {
        QString d = ctx.secteurs(brut);
        const qsizetype p = d.indexOf(QLatin1Char(';'));
        if (p >= 0)
            d = d.left(p);
        poserChampAnnonce(f, "DomaineAO", d);
    }
    if (champVideAnnonce(f, "Duree"))
        poserChampAnnonce(f, "Duree", QStringLiteral("0"));
    // Clearing the name reopens the field for the company rules of completerSocieteAnnonce, which
    // runs next.
    if (f[QStringLiteral("RaisonSociale")].size() > 50)
        poserChampAnnonce(f, "RaisonSociale", QString());
    if (champVideAnnonce(f, "NumContact"))
        poserChampAnnonce(f, "NumContact", QStringLiteral("-1"));
    if (champVideAnnonce(f, "Tarif"))
        poserChampAnnonce(f, "Tarif", QStringLiteral("0"));
    // "SAINT DENIS LA PLAINE 93" has 24 characters and becomes "SAINT".
    if (f[QStringLiteral("Lieu")].size() > 20)
        poserChampAnnonce(f, "Lieu", premierMotAnnonce(f[QStringLiteral("Lieu")]));
}

// The company from the e-mail or the phrases that name it, the contact from the e-mail, and
// the reference after " REF"; the undetermined company when nothing names one.
void completerSocieteAnnonce(FicheAO& f, const QString& t, const ContexteAnalyse& ctx)
{
    // The undetermined mark counts as empty here, so a new analysis can replace it once an e-mail
    // is known. From here on each company rule runs only if those before it found nothing, and the
    // mark comes back at the end if all fail.
    if (champVideAnnonce(f, "RaisonSociale") || f[QStringLiteral("RaisonSociale")] == Indetermine)
        poserChampAnnonce(f, "RaisonSociale", SocieteDepuisEmail(f[QStringLiteral("Email")]));
    if (champVideAnnonce(f, "NomContact") && !champVideAnnonce(f, "Email")) {
        const QString email = f[QStringLiteral("Email")];
        const qsizetype at = email.indexOf(QLatin1Char('@'));
        if (at >= 0)
            poserChampAnnonce(f, "NomContact", NomPropre(NormaliserMajuscules(email.left(at))));
    }
    if (champVideAnnonce(f, "ReferenceAO")) {
        const qsizetype p = t.indexOf(QStringLiteral(" REF"));
        if (p >= 0)
            poserChampAnnonce(f, "ReferenceAO", ligneSuivanteDans(t, p, 50));
    }
    // On a page of the job board, recognised by its link in the remarks, the name is the piece
    // after the first marker: "RC ACME RC PARIS" gives "ACME".
    if (champVideAnnonce(f, "RaisonSociale") && !ctx.motSiteEmplois.isEmpty()
        && lienAnnonce(f[QStringLiteral("Remarques")]).toLower().contains(ctx.motSiteEmplois.toLower())) {
        const QStringList pieces = t.left(50).split(QStringLiteral("RC "));
        if (pieces.size() > 1)
            poserChampAnnonce(f, "RaisonSociale", pieces[1].trimmed());
    }
    if (champVideAnnonce(f, "RaisonSociale")) {
        const qsizetype p = t.indexOf(QStringLiteral("ECRIRE A"));
        if (p >= 0)
            poserChampAnnonce(f, "RaisonSociale", ligneSuivanteDans(t, p, 50));
    }
    if (champVideAnnonce(f, "RaisonSociale")) {
        const qsizetype p = t.indexOf(QStringLiteral(" EST "));
        if (p >= 0) {
            // Takes the word just before the first " EST ": "LA SOCIETE ACME EST" gives "ACME".
            const QString avant = t.left(p).right(30);
            poserChampAnnonce(f, "RaisonSociale", avant.mid(avant.lastIndexOf(QLatin1Char(' ')) + 1));
        }
    }
    if (champVideAnnonce(f, "RaisonSociale")) {
        const qsizetype p = t.indexOf(QStringLiteral(" LE GROUPE "));
        if (p >= 0) {
            // The piece starts with a space, so the split gives an empty string, LE, GROUPE and
            // then the name, at index 3.
            const QStringList pieces = t.mid(p, 30).split(QLatin1Char(' '));
            if (pieces.size() > 3)
                poserChampAnnonce(f, "RaisonSociale", pieces[3]);
        }
    }
    if (champVideAnnonce(f, "RaisonSociale"))
        poserChampAnnonce(f, "RaisonSociale", Indetermine);
}

// The title without the marks of a job board, and the languages the offer names.
void nettoyerFonctionAnnonce(FicheAO& f, const QString& t)
{
    // Runs on a title that was already on the card as well, not only on one found by this
    // analysis.
    QString titre = f[QStringLiteral("Fonction")];
    titre.remove(QStringLiteral("RC "));
    titre.remove(QStringLiteral("H/F"));
    titre = titre.trimmed();
    poserChampAnnonce(f, "Langues", ExtraireTermesFamille(QStringLiteral("Langues"), t));
    titre.replace(QStringLiteral(" E "), QStringLiteral(" "));
    // Puts back a lost apostrophe: "Chef d Equipe" becomes "Chef d'Equipe".
    titre.replace(QStringLiteral(" d "), QStringLiteral(" d'"));
    titre.remove(QStringLiteral("Rc"));
    poserChampAnnonce(f, "Fonction", titre.trimmed());
}

}

// A text that is too short returns before anything is written, so the card stays as it was.
bool AnalyserAnnonce(FicheAO& f, const ContexteAnalyse& ctx)
{
    const QString brut = f[QStringLiteral("TexteOriginal")];
    if (brut.size() < 5)
        return false;
    // Read from the original text, before the preparation changes its case and colons. It must be
    // known before completerSocieteAnnonce, which derives the company and the contact from it.
    if (champVideAnnonce(f, "Email"))
        poserChampAnnonce(f, "Email", ExtraireEmail(brut));

    QString t = preparerAnnonce(brut);
    // Split before lireTermesAnnonce rewrites the plus signs in t, so the line rules see the text
    // without that change.
    const QStringList lignes = t.split(kMarqueurLigneAnnonce);

    lireLignesAnnonce(f, lignes, ctx);
    lireTermesAnnonce(f, t, ctx);
    completerAnnonce(f, t, brut, ctx);
    completerSocieteAnnonce(f, t, ctx);
    nettoyerFonctionAnnonce(f, t);
    return true;
}

}
