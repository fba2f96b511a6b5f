/*
 * Links the company list to the windows around it and holds the small text conversions used with
 * it. A single FenetresSocietes table carries the functions that other modules install, and
 * callers reach them through fenetresSocietes(). ContexteListe wraps the list logic with two
 * replaceable functions, one to rebuild and one to change view. The conversions keep no state
 * between calls.
 */
#include "companies/FenetresSocietes.h"

#include "shared/Seams.h"

#include "companies/ListeSocietes.h"
#include "database/SharedDatabase.h"
#include "shared/ProgramState.h"

namespace orv {

FenetresSocietes& fenetresSocietes()
{
    // Built on the first call, so code running during static initialisation can use the table
    // whatever the order of the source files.
    static FenetresSocietes f;
    return f;
}

// Both functions capture this: a copy of the object would carry functions still acting on the
// original. The list is held by reference and must outlive the context.
ContexteListe::ContexteListe(ListeSocietes& l) : liste(l)
{
    InitListe = [this] { liste.InitListe(); };
    choisirTri = [this](int mode) {
        EtatListeSocietes& e = liste.etat();
        if (e.ModeTri == mode)
            return;
        e.ModeTri = mode;
        e.GroupeOuvert.clear();
        e.ListeSelection.clear();
        liste.arbre().clear();
        // Calls the member as it stands at that moment, so a rebuild installed later by the screen
        // is used here too. It must not be empty, since calling an empty std::function throws.
        InitListe();
    };
}

Database ContexteListe::base() const
{
    return liste.base();
}

QList<qint32> numerosSelection(const QString& selection)
{
    QList<qint32> out;
    for (const QString& t : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        // toInt also fails beyond 32 bits, so such a number is skipped like a word. Repeats stay:
        // "12 x 34 12 " gives 12, 34, 12.
        const qint32 n = t.toInt(&ok);
        if (ok)
            out << n;
    }
    return out;
}

// An empty list gives an empty text, which a caller must not place in "in ()".
QString listeSql(const QList<qint32>& numeros)
{
    QStringList t;
    for (qint32 n : numeros)
        t << QString::number(n);
    return t.join(QLatin1Char(','));
}

// Blanks go first, even between digits, so "1 234.5" reads as 1234.5. A comma ends the number:
// "3,5" gives 3.
double valeurVal(const QString& texte)
{
    QString s;
    for (const QChar c : texte)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            s += c;
    // "&H1F" gives 1 * 16 + 15 = 31, and "&O18" stops at the 8 and gives 1. The prefix must come
    // first; after a sign it is not recognised and the result is 0.
    if (s.startsWith(QLatin1String("&H"), Qt::CaseInsensitive) || s.startsWith(QLatin1String("&O"), Qt::CaseInsensitive)) {
        const int base = s.at(1).toUpper() == QLatin1Char('H') ? 16 : 8;
        qint64 v = 0;
        for (qsizetype i = 2; i < s.size(); ++i) {
            const int d = s.at(i).isDigit() ? s.at(i).digitValue()
                                             : (base == 16 && s.at(i).toUpper() >= QLatin1Char('A')
                                                        && s.at(i).toUpper() <= QLatin1Char('F')
                                                    ? s.at(i).toUpper().unicode() - 'A' + 10
                                                    : -1);
            if (d < 0 || d >= base)
                break;
            v = v * base + d;
        }
        return static_cast<double>(v);
    }
    QString n;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        n += s[i++];
    bool chiffres = false;
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        n += s[i++];
        chiffres = true;
    }
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        n += s[i++];
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            n += s[i++];
            chiffres = true;
        }
    }
    if (!chiffres)
        return 0.0;
    if (i < s.size() && (s[i].toUpper() == QLatin1Char('E') || s[i].toUpper() == QLatin1Char('D'))) {
        QString e = QStringLiteral("e");
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == QLatin1Char('+') || s[j] == QLatin1Char('-')))
            e += s[j++];
        bool exp = false;
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128) {
            e += s[j++];
            exp = true;
        }
        if (exp)
            n += e;
    }
    bool ok = false;
    const double v = n.toDouble(&ok);
    return ok ? v : 0.0;
}

QString champCarte(const QString& nom)
{
    return state().fieldText(nom);
}

// The names are typed by hand, so a function added to the struct needs its own line here.
void FenetresSocietes::seams(SeamList& l) const
{
    l.add("AfficherItem", AfficherItem);
    l.add("EnregistrerSociete", EnregistrerSociete);
    l.add("FicheModifiee", FicheModifiee);
    l.add("Recherche_GotFocus", Recherche_GotFocus);
    l.add("InfoSaisie_Click", InfoSaisie_Click);
    l.add("oublierCarteSurvolee", oublierCarteSurvolee);
    l.add("montrerIdentite", montrerIdentite);
    l.add("flasherCategorie", flasherCategorie);
    l.add("setCategorieCarte", setCategorieCarte);
    l.add("basculerListeCategories", basculerListeCategories);
    l.add("ouvrirSiteWeb", ouvrirSiteWeb);
    l.add("fermerFenetresCarte", fermerFenetresCarte);
    l.add("AfficherParam", AfficherParam);
    l.add("FormMailing", FormMailing);
    l.add("FormMailingInitListe", FormMailingInitListe);
    l.add("FormMailingTypeCampagne", FormMailingTypeCampagne);
    l.add("FormEnvoiMail2", FormEnvoiMail2);
    l.add("FormAppelTel", FormAppelTel);
    l.add("GenerateNewEmptyDoc", GenerateNewEmptyDoc);
    l.add("GenerateDoc", GenerateDoc);
    l.add("FormFusion", FormFusion);
    l.add("FormCVAfficherItem", FormCVAfficherItem);
    l.add("FormAO", FormAO);
    l.add("FormAffectation", FormAffectation);
    l.add("ImprimerDossierSociete", ImprimerDossierSociete);
    l.add("ImporterVCard", ImporterVCard);
    l.add("ImprimerRequete", ImprimerRequete);
    l.add("fermerFormNewCal", fermerFormNewCal);
    l.add("fermerFormJourCalendrier", fermerFormJourCalendrier);
    l.add("choisirFichierVCard", choisirFichierVCard);
}

namespace {
// The constant exists for its initialiser, which registers the table at program start. The lambda
// looks the table up when run, so it lists the functions installed by then.
const bool seamsFenetresSocietes = registerSeams("fenetresSocietes", [](SeamList& l) { fenetresSocietes().seams(l); });
}

}
