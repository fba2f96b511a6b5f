#include "vacancies/AnalyseAnnonce.h"

#include "candidates/CVWebSites.h"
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

const QString kMarqueurLigne = QStringLiteral(" RC ");

// The rule tables: the last keyword found in the text gives the value.
struct RegleMotCle {
    const char16_t* motCle;
    const char16_t* valeur;
};

QString derniereRegle(const QString& texte, std::initializer_list<RegleMotCle> regles)
{
    QString v;
    for (const RegleMotCle& r : regles)
        if (texte.contains(QStringView(r.motCle)))
            v = QString::fromUtf16(r.valeur);
    return v;
}

// The piece after the first line marker of the `largeur` characters from `debut`; the
// characters themselves when no marker follows.
QString ligneSuivanteDans(const QString& texte, qsizetype debut, qsizetype largeur)
{
    const QString fenetre = texte.mid(debut, largeur);
    const QStringList pieces = fenetre.split(kMarqueurLigne);
    return pieces.size() > 1 ? pieces[1] : fenetre;
}

QString premierMotAnnonce(const QString& texte)
{
    const qsizetype p = texte.indexOf(QLatin1Char(' '));
    return p < 0 ? texte : texte.left(p);
}

bool vide(const FicheAO& f, const char* nom) { return f[QString::fromLatin1(nom)].isEmpty(); }
void poser(FicheAO& f, const char* nom, const QString& v) { f.setValeur(QString::fromLatin1(nom), v); }

void poserDateCreation(FicheAO& f, const QString& texte, const QDate& aujourdhui)
{
    const QDateTime d = lireDateFiche(texte);
    poser(f, "DateCreation", d.isValid() ? shortDateText(d.date()) : texte);
    DateCreation_Change(f, aujourdhui);
}

void poserDiplome(FicheAO& f, const QString& v)
{
    poser(f, "Diplome", v);
    Diplome_Change(f);
}

// The company rules of one line, while the label is empty.
QString societeDeLigne(const QString& L, const QStringList& lignes, qsizetype i, const ContexteAnalyse& ctx)
{
    QString s;
    if (L.startsWith(QStringLiteral("EMPLOIS POUR "))) {
        s = L.mid(13);
        const qsizetype p = s.indexOf(QStringLiteral("DONT"));
        if (p >= 0)
            s = s.left(qMax<qsizetype>(0, p - 1));
    }
    if (s.isEmpty() && (L.left(7) == QLatin1String("SOCIETE") || L.left(7) == QLatin1String("ENTREPR")
                        || L.left(9) == QLatin1String("ANNONCEUR"))) {
        if (L.size() < 13) {
            if (i + 1 < lignes.size())
                s = lignes[i + 1].trimmed();
        } else {
            s = L.mid(8);
        }
    }
    if (s.isEmpty() && L.contains(QStringLiteral("WWW"))
        && (ctx.motReseau.isEmpty() || !L.contains(ctx.motReseau.toUpper()))) {
        const qsizetype debut = L.indexOf(QStringLiteral("WWW")) + 4;
        const qsizetype fin = L.indexOf(QLatin1Char(' '), debut);
        if (debut <= L.size())
            s = fin < 0 ? L.mid(debut) : L.mid(debut, fin - debut);
    }
    return s;
}

}  // namespace

void lireMotsAnalyse(const QString& texteFichier, ContexteAnalyse& ctx)
{
    for (const QString& ligne : texteFichier.split(QLatin1Char('\n'))) {
        const QString l = ligne.trimmed();
        if (l.startsWith(QLatin1Char('#')))
            continue;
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
    QFile f(QDir(platform::programFolder()).filePath(FichierSitesWeb));
    if (f.open(QIODevice::ReadOnly))
        lireMotsAnalyse(platform::decodeUtf8OrCp1252(f.read(256 * 1024)), ctx);
    ctx.secteurs = [](const QString& texte) { return CalculSecteursReferentiel(texte); };
    return ctx;
}

QString preparerAnnonce(const QString& brut)
{
    QString t = brut;
    // Whatever line ends the text came with, the rules read CR LF.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    t.replace(QLatin1Char('\n'), kCrLf);
    t.replace(QStringLiteral(":"), kMarqueurLigne);
    t.replace(QStringLiteral("   "), kMarqueurLigne);
    t.replace(QStringLiteral("(H/F)"), QStringLiteral("H/F"));
    t.replace(QStringLiteral("H/F"), QStringLiteral("H/F") + kCrLf);
    t.replace(QStringLiteral(" - "), kMarqueurLigne);
    t.replace(kCrLf, kMarqueurLigne);
    t = NormaliserMajuscules(t);
    t.replace(QStringLiteral(" RC RC "), kMarqueurLigne);
    t.replace(QStringLiteral(" RC RC "), kMarqueurLigne);
    return t;
}

void Diplome_Change(FicheAO& fiche)
{
    if (!vide(fiche, "NiveauEtude"))
        return;
    const QString d = NormaliserMajuscules(fiche[QStringLiteral("Diplome")]);
    if (d.contains(QStringLiteral("INGENIEUR")) || d.contains(QStringLiteral("GRANDES")))
        poser(fiche, "NiveauEtude", QStringLiteral("5"));
}

bool AttenteAnalyse::tick(const QString& texteCourant)
{
    if (texteCourant != analyse_)
        ++tops_;
    if (tops_ != 10)
        return false;
    analyse_ = texteCourant;
    tops_ = 0;
    return true;
}

bool AnalyserAnnonce(FicheAO& f, const ContexteAnalyse& ctx)
{
    const QString brut = f[QStringLiteral("TexteOriginal")];
    if (brut.size() < 5)
        return false;
    if (vide(f, "Email"))
        poser(f, "Email", ExtraireEmail(brut));

    QString t = preparerAnnonce(brut);
    const QStringList lignes = t.split(kMarqueurLigne);

    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const QString L = lignes[i].trimmed() + QLatin1Char(' ');
        const QString suivante = i + 1 < lignes.size() ? lignes[i + 1].trimmed() : QString();
        const bool aSuivante = i + 1 < lignes.size();
        if (vide(f, "Fonction")) {
            QString titre = ExtraireIntitulePoste(L);
            titre.remove(QStringLiteral(" Rc"));
            poser(f, "Fonction", titre);
        }
        if (vide(f, "RaisonSociale"))
            poser(f, "RaisonSociale", societeDeLigne(L, lignes, i, ctx));
        if (vide(f, "Lieu")) {
            const qsizetype p = L.indexOf(QStringLiteral(" LOCALISATION EST "));
            if (p >= 0)
                poser(f, "Lieu", L.mid(p + 18).trimmed());
        }
        if (vide(f, "Lieu") && aSuivante
            && (L.contains(QStringLiteral("BASE A ")) || L.startsWith(QStringLiteral("LIEU"))
                || L.startsWith(QStringLiteral("REGION")) || L.startsWith(QStringLiteral("LOCA"))))
            poser(f, "Lieu", suivante);
        if (vide(f, "Tarif") && aSuivante && L.startsWith(QStringLiteral("SALAIRE")))
            poser(f, "Tarif", suivante);
        if (vide(f, "ReferenceAO") && (L.startsWith(QStringLiteral("REF")) || L.startsWith(QStringLiteral("NUM")))) {
            if (L.size() > 25) {
                const QString l = L.trimmed();
                poser(f, "ReferenceAO", l.mid(l.lastIndexOf(QLatin1Char(' ')) + 1));
            } else if (aSuivante) {
                poser(f, "ReferenceAO", suivante);
            }
        }
        if (vide(f, "DateCreation") && EstDate(L))
            poserDateCreation(f, L.trimmed(), ctx.aujourdhui);
    }

    if (vide(f, "Competences") && !ctx.termesCompetences.isEmpty()) {
        QString competences;
        const QStringList mots = NormaliserTermes(t.left(800)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (const QString& w : mots)
            if (ctx.termesCompetences.contains(QLatin1Char(' ') + w + QLatin1Char(' ')) && !competences.contains(w))
                competences += w + QLatin1Char(' ');
        poser(f, "Competences", competences);
    }
    if (vide(f, "TypeContrat")) {
        QString v = derniereRegle(t, {{u"STAGE", u"CDD"}, {u"INTERIM", u"INTERIM"}});
        if (t.contains(QStringLiteral("CONTRAT A DUREE INDETERMINEE")) || t.contains(QStringLiteral(" CDI ")))
            v = QStringLiteral("CDI");
        if (t.contains(QStringLiteral("CONTRAT A DUREE DETERMINEE")) || t.contains(QStringLiteral(" CDD ")))
            v = QStringLiteral("CDD");
        poser(f, "TypeContrat", v);
    }
    if (vide(f, "Diplome")) {
        const QString v = derniereRegle(t, {{u"INGENIEUR", u"Ingénieur"},
                                            {u" HEC ", u"HEC"},
                                            {u" MASTER1 ", u"MASTER"},
                                            {u" MASTER2 ", u"MASTER"},
                                            {u"GRANDE ECOLE", u"Grandes écoles"},
                                            {u"ECOLE DE COMMERCE", u"Ecole de commerce"}});
        if (!v.isEmpty())
            poserDiplome(f, v);
    }
    t.replace(QStringLiteral(" + "), QStringLiteral("+"));
    t.replace(QStringLiteral(" +"), QStringLiteral("+"));
    if (vide(f, "Horaires"))
        poser(f, "Horaires", derniereRegle(t, {{u"TEMPS PLEIN", u"Temps plein"}, {u"35H", u"Temps plein"},
                                               {u"MI TEMPS", u"Mi-temps"}}));
    if (vide(f, "NiveauEtude"))
        poser(f, "NiveauEtude", derniereRegle(t, {{u"BAC+5", u"5"}, {u"BAC+2", u"2"}, {u"BAC+3", u"3"}}));
    if (vide(f, "DateCreation")) {
        const qsizetype p = t.indexOf(QStringLiteral(" LE "));
        if (p >= 0) {
            QString d = t.mid(p + 4, 10);
            if (d.size() >= 9 && d[8] == QLatin1Char(' '))
                d = d.left(8);
            poserDateCreation(f, EstDate(d) ? d : shortDateText(ctx.aujourdhui), ctx.aujourdhui);
        }
    }
    if (vide(f, "DateCreation"))
        poser(f, "DateCreation", shortDateText(ctx.aujourdhui));
    if (vide(f, "TypeAO"))
        poser(f, "TypeAO", QStringLiteral("En concurrence"));
    if (vide(f, "EtatAO"))
        poser(f, "EtatAO", QStringLiteral("Ouvert"));
    if (vide(f, "Utilisateur"))
        poser(f, "Utilisateur", ctx.monService.isEmpty() ? ctx.utilisateur : ctx.monService);
    if (vide(f, "NiveauEtude"))
        poser(f, "NiveauEtude", QStringLiteral("0"));
    if (vide(f, "Diplome")) {
        const QString d = ExtraireDiplome(t);
        if (!d.isEmpty())
            poserDiplome(f, premierMotAnnonce(d.trimmed()));
    }
    if (vide(f, "DomaineAO") && ctx.secteurs) {
        QString d = ctx.secteurs(brut);
        const qsizetype p = d.indexOf(QLatin1Char(';'));
        if (p >= 0)
            d = d.left(p);
        poser(f, "DomaineAO", d);
    }
    if (vide(f, "Duree"))
        poser(f, "Duree", QStringLiteral("0"));
    if (f[QStringLiteral("RaisonSociale")].size() > 50)
        poser(f, "RaisonSociale", QString());
    if (vide(f, "NumContact"))
        poser(f, "NumContact", QStringLiteral("-1"));
    if (vide(f, "Tarif"))
        poser(f, "Tarif", QStringLiteral("0"));
    if (f[QStringLiteral("Lieu")].size() > 20)
        poser(f, "Lieu", premierMotAnnonce(f[QStringLiteral("Lieu")]));
    if (vide(f, "RaisonSociale") || f[QStringLiteral("RaisonSociale")] == Indetermine)
        poser(f, "RaisonSociale", SocieteDepuisEmail(f[QStringLiteral("Email")]));
    if (vide(f, "NomContact") && !vide(f, "Email")) {
        const QString email = f[QStringLiteral("Email")];
        const qsizetype at = email.indexOf(QLatin1Char('@'));
        if (at >= 0)
            poser(f, "NomContact", NomPropre(NormaliserMajuscules(email.left(at))));
    }
    if (vide(f, "ReferenceAO")) {
        const qsizetype p = t.indexOf(QStringLiteral(" REF"));
        if (p >= 0)
            poser(f, "ReferenceAO", ligneSuivanteDans(t, p, 50));
    }
    if (vide(f, "RaisonSociale") && !ctx.motSiteEmplois.isEmpty()
        && lienAnnonce(f[QStringLiteral("Remarques")]).toLower().contains(ctx.motSiteEmplois.toLower())) {
        const QStringList pieces = t.left(50).split(QStringLiteral("RC "));
        if (pieces.size() > 1)
            poser(f, "RaisonSociale", pieces[1].trimmed());
    }
    if (vide(f, "RaisonSociale")) {
        const qsizetype p = t.indexOf(QStringLiteral("ECRIRE A"));
        if (p >= 0)
            poser(f, "RaisonSociale", ligneSuivanteDans(t, p, 50));
    }
    if (vide(f, "RaisonSociale")) {
        const qsizetype p = t.indexOf(QStringLiteral(" EST "));
        if (p >= 0) {
            const QString avant = t.left(p).right(30);
            poser(f, "RaisonSociale", avant.mid(avant.lastIndexOf(QLatin1Char(' ')) + 1));
        }
    }
    if (vide(f, "RaisonSociale")) {
        const qsizetype p = t.indexOf(QStringLiteral(" LE GROUPE "));
        if (p >= 0) {
            const QStringList pieces = t.mid(p, 30).split(QLatin1Char(' '));
            if (pieces.size() > 3)
                poser(f, "RaisonSociale", pieces[3]);
        }
    }
    if (vide(f, "RaisonSociale"))
        poser(f, "RaisonSociale", Indetermine);

    QString titre = f[QStringLiteral("Fonction")];
    titre.remove(QStringLiteral("RC "));
    titre.remove(QStringLiteral("H/F"));
    titre = titre.trimmed();
    poser(f, "Langues", ExtraireTermesFamille(QStringLiteral("Langues"), t));
    titre.replace(QStringLiteral(" E "), QStringLiteral(" "));
    titre.replace(QStringLiteral(" d "), QStringLiteral(" d'"));
    titre.remove(QStringLiteral("Rc"));
    poser(f, "Fonction", titre.trimmed());
    return true;
}

}
