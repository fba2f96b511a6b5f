/*
 * Works out what the home page shows: a guide page or the dashboard, the dashboard's figures, the
 * tip, the target of a guide link, the page size and its pictures. The functions take the
 * database, the user and the moment from the caller and keep no results between calls. The counts
 * go through one helper that answers -1 on failure, and each caller decides what that becomes. The
 * four week counts feed the trend, whose value selects the weather picture. A guide address is
 * first reduced to a key, which is then looked up in a fixed table.
 */
#include "shell/TableauAccueil.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <cmath>

#include "platform/Cp1252.h"
#include "shell/NomsFenetres.h"
#include "shared/FormAssistImportSocFields.h"
#include "shared/FormParametresFields.h"
#include "shell/FormAssistImportFields.h"

namespace orv::accueil {

namespace {

// Keeps "nothing found" (0) apart from "could not be read" (-1): a missing database, an invalid
// result or a value that does not convert to a number all give -1.
qint64 compter(Database& db, const QString& sql, const QVariantList& valeurs)
{
    if (!db)
        return -1;
    const QVariant v = db.scalar(sql, valeurs);
    bool ok = false;
    const qint64 n = v.toLongLong(&ok);
    return v.isValid() && ok ? n : -1;
}

}

Choix choisir(int ecran, qint64 nbSoc, bool societeOuverte)
{
    Choix c;
    // Tested first, so screen 2 gets its guide section whatever the company count is.
    if (ecran == 2) {
        c.sorte = Choix::Guide;
        c.page = QStringLiteral("Guide.html");
        c.ancre = QStringLiteral("rB");
    } else if (nbSoc == 0) {
        // With a count of 0, any other screen leaves `c` at `Rien`: neither guide nor dashboard.
        // An unreadable count (-1) is not 0, so it goes on to the branches below.
        if (ecran == 5 || ecran == 0) {
            c.sorte = Choix::Guide;
            c.page = ecran == 5 ? QStringLiteral("GuideOrv.html") : QStringLiteral("Guide.html");
        }
    } else if (ecran == 0 && societeOuverte) {
        c.sorte = Choix::Guide;
        c.page = QStringLiteral("Guide.html");
        c.ancre = QStringLiteral("rSE");
        c.cadreVisible = true;
    } else {
        c.sorte = Choix::Tableau;
    }
    return c;
}

qint64 societesDeLaBase(Database& db)
{
    return compter(db, QStringLiteral("Select Count(*) as NB from Societes"), {});
}

bool candidatsDansLaBase(Database& db)
{
    // An unreadable count (-1) is taken as no candidates.
    return compter(db, QStringLiteral("Select Count(*) as NB from CV"), {}) > 0;
}

qint64 actionsDuJour(Database& db, const QString& utilisateur, const QDateTime& maintenant)
{
    // The values bind to the question marks in order. The upper bound is excluded: an action dated
    // exactly one day ahead is not counted.
    return compter(db,
                   QStringLiteral("Select count(*) as NB from Evenements where Utilisateur = ? and DateEvenement >= ? "
                                  "and DateEvenement < ? and DateCreationEvt < DateEvenement"),
                   {utilisateur, maintenant, maintenant.addDays(1)});
}

qint64 nouvellesCandidatures(Database& db, const QDateTime& maintenant)
{
    return compter(db, QStringLiteral("Select count(*) as NB from CV where DateIntegration >= ?"),
                   {maintenant.addDays(-5)});
}

Semaines activiteHebdomadaire(Database& db, const QString& utilisateur, const QDateTime& maintenant)
{
    Semaines s;
    const QString sql = QStringLiteral(
        "Select count(*) as NB from Evenements where Utilisateur = ? and DateEvenement < ? and DateEvenement >= ?");
    // Each span excludes its end and includes its start, and the next one ends where it started,
    // so no event counts twice. The first covers eight days (now - 7 to now + 1), the other three
    // seven days each, back to now - 28.
    QDateTime fin = maintenant.addDays(1);
    QDateTime debut = maintenant.addDays(-7);
    for (int i = 0; i < 4; ++i) {
        // A failed count (-1) becomes 0 here, since a negative week would distort the total and
        // the trend.
        s.w[i] = qMax<qint64>(0, compter(db, sql, {utilisateur, fin, debut}));
        fin = debut;
        debut = debut.addDays(-7);
    }
    return s;
}

QString texteCandidatures(qint64 n)
{
    const QString duree = QStringLiteral(" durant les 5 derniers jours.");
    if (n < 0)
        return QStringLiteral(" nouvelles candidatures reçues/intégrées") + duree;
    return nombreAccorde(n, QStringLiteral("nouvelle candidature reçue/intégrée"),
                         QStringLiteral("nouvelles candidatures reçues/intégrées"))
           + duree;
}

int tendance(const Semaines& s)
{
    const qint64 total = s.total();
    // Also keeps the division below from dividing by zero.
    if (total <= 0)
        return 0;
    // Recent weeks weigh for, older ones against, the outer two double. Weeks 4, 2, 1, 1 give (8 +
    // 2 - 1) - 2 = 7, then 200 × 7 / 32 = 43.75, floored to 43. With all events in the first week
    // it reaches 100, with all in the last -100. Floor goes downwards: -43.75 becomes -44.
    const double v = 200.0 * double((2 * s.w[0] + s.w[1] - s.w[2]) - 2 * s.w[3]) / double(4 * total);
    return int(std::floor(v));
}

int imageMeteo(int t)
{
    // Each threshold belongs to the better picture: 10 gives 1, 0 gives 2, -10 gives 3 and -11
    // gives 4.
    if (t >= 10)
        return 1;
    if (t >= 0)
        return 2;
    if (t >= -10)
        return 3;
    return 4;
}

void lireAstuces(const QString& fichier, Astuces& a)
{
    QFile f(fichier);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QString texte = platform::decodeUtf8OrCp1252(f.readAll());
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList lignes = texte.split(QLatin1Char('\n'));
    // A final line break leaves one empty piece after the split, which is not a tip. Empty lines
    // inside the file do keep a slot.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    // Starts at 1 because slot 0 stays unused; an existing but empty file therefore ends with a
    // count of 1, not 0.
    a.nombre = 1;
    for (const QString& l : std::as_const(lignes)) {
        if (a.nombre > 20)
            break;  // the table holds twenty tips
        a.textes[a.nombre++] = l;
    }
}

int indexAstuce(int nombre, int seconde)
{
    // With a count of 21, second 59 gives 20.65, so slot 20; second 3 gives 1.05, so slot 1;
    // second 2 gives 0.7, hence 0, which is replaced by 8.
    const int i = int(std::floor(double(nombre) * double(seconde) / 60.0));
    return i == 0 ? 8 : qBound(0, i, 20);
}

QString cleLienGuide(const QString& adresse, const QString& dossierProgramme)
{
    const qsizetype diese = adresse.indexOf(QLatin1Char('#'));
    if (diese < 0)
        return QString();
    const QString cle = adresse.mid(diese + 1);
    if (cle.size() <= 5)
        return QString();
    // Links act only from the program's own guide pages, never from a page met elsewhere.
    const QUrl url(adresse.left(diese));
    // Only an address with the file scheme passes; a bare path without a scheme is refused too.
    if (!url.isLocalFile())
        return QString();
    const QString page = QFileInfo(url.toLocalFile()).absoluteFilePath();
    const QDir dossier(dossierProgramme);
    if (page != dossier.absoluteFilePath(QStringLiteral("Guide.html"))
        && page != dossier.absoluteFilePath(QStringLiteral("GuideOrv.html")))
        return QString();
    return cle;
}

namespace {

struct LigneGuide {
    QString cle;
    LienGuide lien;
};

const QList<LigneGuide>& tableGuide()
{
    // Built at the first call and kept, so the lookup and the key list share one order. The
    // numbers after the window are the settings page, then the source option. A new key needs more
    // than five characters, or cleLienGuide drops it before the lookup.
    static const QList<LigneGuide> table = {
        {QStringLiteral("FormRepriseCSV"), {fenetre::RepriseCSV, 0, 0}},
        {QStringLiteral("FormWeb"), {fenetre::NewWeb, 0, 0}},
        {QStringLiteral("FormParametres"), {fenetre::Parametres, 0, 0}},
        {QStringLiteral("FormNouveau"), {fenetre::AssistImportSoc, 0, 3}},
        {QStringLiteral("FormRepriseOutlook"), {fenetre::AssistImportSoc, 0, 1}},
        {QStringLiteral("FormRepriseMails"), {fenetre::AssistImportSoc, 0, 3}},
        {QStringLiteral("FormProcessus"), {fenetre::Processus, 0, 0}},
        {QStringLiteral("FormParamMAJBase"), {fenetre::Parametres, 10, 0}},
        {QStringLiteral("FormParamTel"), {fenetre::Parametres, 5, 0}},
        {QStringLiteral("FormParamBase"), {fenetre::Parametres, 8, 0}},
        {QStringLiteral("FormAssistImport"), {fenetre::AssistImport, 0, 0}},
    };
    return table;
}

}

LienGuide lienGuide(const QString& cle)
{
    for (const LigneGuide& l : tableGuide())
        if (cle == l.cle)
            return l.lien;
    return {};
}

QStringList clesLiensGuide()
{
    QStringList cles;
    for (const LigneGuide& l : tableGuide())
        cles << l.cle;
    return cles;
}

Taille taillePage(double largeurPrincipale, double hauteurPrincipale)
{
    Taille t{largeurPrincipale / 1.8, hauteurPrincipale / 1.8};
    // The order decides which limit wins. A main window of 10000 × 6000 gives 5556 × 3333, raised
    // to 9000 × 5500, then cut by the 0.7 rule to 7000 × 4200.
    t.largeur = qMin(qMax(t.largeur, 9000.0), 14600.0);
    t.hauteur = qMax(t.hauteur, 5500.0);
    t.largeur = qMin(t.largeur, 0.7 * largeurPrincipale);
    t.hauteur = qMin(t.hauteur, 0.7 * hauteurPrincipale);
    return t;
}

ImagesFond imagesFond(int ecran)
{
    const auto img = [](const char* nom) { return QStringLiteral("images/") + QLatin1String(nom); };
    // Screens above 5 share the background of screen 5 but get no edge pictures.
    if (ecran >= 5)
        return {img("FondAccueilCV.jpg"), ecran == 5 ? img("FondAccueilCV-b.jpg") : QString(),
                ecran == 5 ? img("FondAccueilCom-d.jpg") : QString()};
    switch (ecran) {
    case 1: return {img("FondAccueilCal.jpg"), {}, {}};
    case 2: return {img("FondAccueilCom.jpg"), img("FondAccueilCom-b.jpg"), img("FondAccueilCom-d.jpg")};
    case 0: return {img("FondAccueilLC.jpg"), img("FondAccueilLC-b.jpg"), img("FondAccueilCV-d.jpg")};
    default: return {};
    }
}

}
