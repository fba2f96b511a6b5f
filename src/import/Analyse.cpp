#include "import/Analyse.h"

#include "import/Colonnes.h"
#include "import/Reconnaissance.h"
#include "import/Sources.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/TextForms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <map>

namespace orv::import {

const QString kMotsEntete = QStringLiteral(
    " NOM PRENOM ADRESSE CP VILLE COURRIEL FONCTION CONTACT EMAIL TELEPHONE PHONE MAIL SOCIETE "
    "AGENCE ENTREPRISE MOBILE RAISON SOCIALE ADRESSE1 SIRET SIREN APE Num NAM ADDRESS");

namespace {

const QString kAnalyseCrLf = QStringLiteral("\r\n");
constexpr int kAnalyseEnregistrementsMax = 27;
constexpr qsizetype kAnalyseApercuMax = 20000;
constexpr qsizetype kAnalyseLigneLfMax = 5000;
constexpr int kAnalyseRangsClasseur = 28;

void messageAnalyse(const QString& suite)
{
    AfficherMessage(state().fieldText(fields::Principale::Caption) + suite, 0);
}

// The physical lines of a text: a line ends at CR or CR LF; an LF alone does not end one.
QStringList lignesPhysiques(const QString& texte)
{
    QStringList lignes;
    qsizetype debut = 0;
    const qsizetype n = texte.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (texte[i] == u'\r') {
            lignes << texte.mid(debut, i - debut);
            if (i + 1 < n && texte[i + 1] == u'\n')
                ++i;
            debut = i + 1;
        }
    }
    if (debut < n)
        lignes << texte.mid(debut);
    return lignes;
}

// The start of a text source as the analysis reads it: its first kOctetsLusMax bytes, which
// hold the preview's records and the table's lines many times over. A file is never read
// whole here: its size must not show in what the analysis costs.
struct DebutSource {
    QString texte;
    bool entier = false;  // the file ends within what was read
};

bool lireDebutAnalyse(const QString& chemin, DebutSource& debut)
{
    QFile f(chemin);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray b = f.read(kOctetsLusMax);
    if (f.error() != QFileDevice::NoError)
        return false;
    debut.entier = f.atEnd();
    QByteArrayView lus(b);
    const bool utf16 = b.startsWith("\xFF\xFE") || b.startsWith("\xFE\xFF");
    if (!debut.entier && !utf16)
        lus = platform::withoutCutUtf8Tail(lus);
    bool ok = true;
    debut.texte = decoderTexteSource(lus.toByteArray(), &ok);
    return ok;
}

// Writes the converted copy beside the source, or in the private temporary folder when the
// source's folder takes no file, block by block: the whole file is copied, never held. Returns
// its path, empty on failure.
QString ecrireCopieCrLf(const QString& source)
{
    constexpr qint64 kBloc = 256 * 1024;
    QString cible = cheminCopieCrLf(source);
    for (int essai = 0; essai < 2; ++essai) {
        QFile::remove(cible);
        QFile in(source);
        QSaveFile f(cible);
        bool ok = in.open(QIODevice::ReadOnly) && f.open(QIODevice::WriteOnly);
        bool crAvant = false;
        while (ok && !in.atEnd()) {
            const QByteArray b = in.read(kBloc);
            if (b.isEmpty()) {
                ok = in.error() == QFileDevice::NoError;
                break;
            }
            // A CR at the end of the block before goes with an LF at the start of this one.
            QByteArray converti = convertirEnCrLf(b);
            if (crAvant && b.startsWith('\n'))
                converti.remove(0, 1);
            crAvant = b.endsWith('\r');
            ok = f.write(converti) == converti.size();
        }
        if (ok && in.error() == QFileDevice::NoError && f.commit())
            return cible;
        cible = QDir(platform::privateTempFolder()).filePath(QFileInfo(cible).fileName());
    }
    return {};
}

QString separateurSaisi(const QString& saisie)
{
    if (saisie.compare(QLatin1StringView("TAB"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("\t");
    if (saisie.compare(QLatin1StringView("RC"), Qt::CaseInsensitive) == 0)
        return kAnalyseCrLf;
    return saisie;
}

QString saisieSeparateur(const QString& sep)
{
    if (sep == QLatin1StringView("\t"))
        return QStringLiteral("TAB");
    if (sep == kAnalyseCrLf)
        return QStringLiteral("RC");
    return sep;
}

QString casePrevisu(const QString& texte)
{
    return texte.left(12).leftJustified(12, u' ') + u'|';
}

}

QByteArray convertirEnCrLf(const QByteArray& octets)
{
    QByteArray r;
    r.reserve(octets.size() + octets.size() / 20 + 2);
    for (qsizetype i = 0; i < octets.size(); ++i) {
        if (octets[i] == '\n' && (i == 0 || octets[i - 1] != '\r'))
            r += '\r';
        r += octets[i];
    }
    return r;
}

QString cheminCopieCrLf(const QString& source)
{
    const QFileInfo fi(source);
    QString nom = fi.fileName().toLower();
    const qsizetype p = nom.lastIndexOf(QStringLiteral(".csv"));
    if (p >= 0)
        nom.replace(p, 4, QStringLiteral("-crlf.csv"));
    else
        nom += QStringLiteral("-crlf.csv");
    return fi.dir().filePath(nom);
}

bool ApercuExcel(DefinitionImport& def)
{
    QString erreur;
    auto feuille = ouvrirFeuille(def.fic, &erreur);
    std::map<int, QStringList> rangs;
    bool abime = !feuille;
    if (feuille) {
        int numero = 0;
        QStringList cellules;
        while (feuille->rangSuivant(numero, cellules)) {
            if (numero > kAnalyseRangsClasseur)
                break;
            rangs[numero] = cellules;
        }
        abime = !feuille->erreur().isEmpty();
    }
    if (abime) {
        messageAnalyse(messageClasseurIllisible(feuille ? feuille->erreur() : erreur));
        def.fic.clear();
        def.previsu.clear();
        return false;
    }
    auto cellule = [&](int r, int c) -> QString {  // r and c from 1
        const auto it = rangs.find(r);
        return it == rangs.end() ? QString() : it->second.value(c - 1);
    };
    // The columns: the filled cells at the start of row 1, plus one; 10 when A1 is empty.
    int nb = 1;
    while (nb <= kColonnesImportMax && !cellule(1, nb).isEmpty())
        ++nb;
    if (nb < 2)
        nb = 10;
    def.nbCols = nb;
    // The title row: the first of rows 1 to 27 holding two or more keyword cells.
    int r = 1;
    int trouves = 0;
    while (r < kAnalyseRangsClasseur && trouves < 2) {
        trouves = 0;
        for (int c = 1; c <= nb; ++c) {
            const QString v = u' ' + NormaliserMajuscules(cellule(r, c)) + u' ';
            if (kMotsEntete.contains(v))
                ++trouves;
        }
        ++r;
    }
    int debut = 1;
    if (r == kAnalyseRangsClasseur) {
        def.ligneEnteteExcel = 0;
    } else {
        def.ligneEnteteExcel = r - 1;
        debut = r - 1;
    }
    QString previsu;
    for (int rang = debut; rang <= kAnalyseRangsClasseur; ++rang) {
        for (int c = 1; c <= nb; ++c)
            previsu += cellule(rang, c).trimmed() + u';';
        previsu += kAnalyseCrLf;
    }
    def.previsu = previsu;
    def.separateur = QStringLiteral(";");
    return true;
}

namespace {

// The preview of a text file: its first records as read, converted first into a copy with
// CR LF line ends when the file ends its lines with LF alone. `lignes` are the physical lines.
bool apercuTexte(DefinitionImport& def, QStringList& lignes)
{
    DebutSource debut;
    if (!lireDebutAnalyse(def.fic, debut)) {
        messageAnalyse(QStringLiteral(" ne parvient pas à lire le fichier."));
        return false;
    }
    // No line end in all that was read: the first record alone is larger than anything the
    // program reads of a document. No list is made so; the file is not taken.
    if (!debut.entier && !debut.texte.contains(u'\r') && !debut.texte.contains(u'\n')) {
        messageAnalyse(QStringLiteral(" ne peut pas analyser le fichier ") + QDir::toNativeSeparators(def.fic)
                       + QStringLiteral(" : sa première ligne dépasse ") + nombreEnClair(kOctetsLusMax)
                       + QStringLiteral(" octets. Une liste à importer tient un enregistrement par ligne."));
        return false;
    }
    QString texte = debut.texte;
    // Lines ending with LF alone: more lone LFs than CRs (a few stray CRs included), or a
    // line of the first records runs past 5000 characters. The whole file is converted
    // into a copy that the analysis and the run read; the source is never changed.
    qsizetype lfSeuls = 0;
    for (qsizetype i = 0; i < texte.size(); ++i)
        if (texte[i] == u'\n' && (i == 0 || texte[i - 1] != u'\r'))
            ++lfSeuls;
    bool lfSeul = lfSeuls > 0 && lfSeuls > texte.count(u'\r');
    lignes = lignesPhysiques(texte);
    for (int i = 0; !lfSeul && i < lignes.size() && i < kAnalyseEnregistrementsMax; ++i)
        lfSeul = lignes[i].size() > kAnalyseLigneLfMax && lignes[i].contains(u'\n');
    if (lfSeul) {
        const QString copie = ecrireCopieCrLf(def.fic);
        if (copie.isEmpty() || !lireDebutAnalyse(copie, debut)) {
            messageAnalyse(QStringLiteral(" ne parvient pas à lire le fichier."));
            return false;
        }
        def.fic = copie;
        texte = debut.texte;
        lignes = lignesPhysiques(texte);
    }
    // What was read ends inside a line: that piece is no whole record.
    if (!debut.entier && !lignes.isEmpty() && !texte.endsWith(u'\r') && !texte.endsWith(u'\n'))
        lignes.removeLast();
    int enregistrements = 1;
    int guillemets = 0;
    QString previsu;
    for (const QString& ligne : lignes) {
        if (enregistrements >= kAnalyseEnregistrementsMax + 1 || previsu.size() >= kAnalyseApercuMax)
            break;
        previsu += ligne;
        guillemets += int(ligne.count(u'"'));
        if (guillemets % 2 == 0 || guillemets > 10) {
            previsu += kAnalyseCrLf;
            guillemets = 0;
            ++enregistrements;
        }
    }
    // The end of the file inside a quote ends the record.
    if (guillemets != 0)
        previsu += kAnalyseCrLf;
    def.previsu = previsu;
    return true;
}

// The separator typed, or the one the preview holds most of; gives the number of quotes seen.
int reconnaitreSeparateur(DefinitionImport& def)
{
    int q = 0;
    if (!def.sepaCols.isEmpty()) {
        def.separateur = separateurSaisi(def.sepaCols);
    } else {
        int s = 0, c = 0, t = 0, r = 0;
        for (QChar ch : std::as_const(def.previsu)) {
            switch (ch.unicode()) {
            case u';': ++s; break;
            case u',': ++c; break;
            case u'\t': ++t; break;
            case u'\r': ++r; break;
            case u'"': ++q; break;
            default: break;
            }
        }
        if (s > c && s > t && s >= r) {
            def.sepCols = QStringLiteral("Point-Virgule");
            def.separateur = QStringLiteral(";");
        } else if (c > s && c > t && c > r) {
            def.sepCols = QStringLiteral("Virgule");
            def.separateur = QStringLiteral(",");
        } else if (t > c && t > s && t > r) {
            def.sepCols = QStringLiteral("Tabulation");
            def.separateur = QStringLiteral("\t");
        } else if (r > c && r > t && r > s) {
            def.sepCols = QStringLiteral("RC");
            def.separateur = kAnalyseCrLf;
        }
        def.sepaCols = saisieSeparateur(def.separateur);
    }
    return q;
}

// The target of each column, from the preview's records; the preview then lists the targets.
void reconnaitreCibles(DefinitionImport& def, const QStringList& titres)
{
    QStringList lignesApercu = def.previsu.split(kAnalyseCrLf);
    lignesApercu.removeLast();
    QList<QStringList> champs;
    for (const QString& l : std::as_const(lignesApercu))
        champs << (l.isEmpty() ? QStringList() : couperEnregistrement(l, def.separateur));
    QStringList lignesCibles;
    for (int c = 0; c <= def.nbCols; ++c) {
        QString echantillon;
        for (const QStringList& f : std::as_const(champs))
            if (c < f.size())
                echantillon += f[c] + u';';
        def.correspondances[size_t(c)] = ReconnaitreChamp(echantillon);
        lignesCibles << def.correspondances[size_t(c)] + QStringLiteral(" = ") + titres.value(c);
        appliquerReglesAnalyse(def, c, titres.value(c));
    }
    def.previsu = lignesCibles.join(kAnalyseCrLf) + kAnalyseCrLf;
}

// The preview as a table: the targets, then the first 28 lines of the file.
void tableauApercu(DefinitionImport& def, const QStringList& lignes)
{
    QString table;
    for (int c = 0; c <= def.nbCols; ++c)
        table += casePrevisu(def.correspondances[size_t(c)]);
    table += kAnalyseCrLf;
    for (int i = 0; i < lignes.size() && i < 28; ++i) {
        const QStringList f = couperEnregistrement(lignes[i], def.separateur);
        for (int c = 0; c <= def.nbCols && c < f.size(); ++c)
            table += casePrevisu(f[c]);
        table += kAnalyseCrLf;
    }
    def.previsu = table;
}

}

bool AnalyserFichier(DefinitionImport& def)
{
    if (def.fic.isEmpty())
        return false;
    def.reinitialiserColonnesCles();
    def.previsu.clear();

    const bool classeur = genreFichier(def.fic) != GenreSource::Texte;
    QStringList lignes;  // the physical lines read of a text file
    if (classeur) {
        if (!ApercuExcel(def))
            return false;
    } else {
        if (!apercuTexte(def, lignes))
            return false;
    }
    if (def.previsu.isEmpty())
        return false;

    const int q = reconnaitreSeparateur(def);

    // The title line.
    const qsizetype finPremiere = def.previsu.indexOf(kAnalyseCrLf);
    if (finPremiere >= 0) {
        const QString premiere = NormaliserMajuscules(def.previsu.left(finPremiere));
        int mots = 0;
        for (const QString& m : kMotsEntete.split(u' ', Qt::SkipEmptyParts))
            if (premiere.contains(m))
                ++mots;
        def.enteteCols = mots > 2 ? QStringLiteral("Oui") : QStringLiteral("Non");
    }

    // Columns and format.
    def.premiereLigne = finPremiere >= 0 ? def.previsu.left(finPremiere) : def.previsu;
    const QStringList titres = titresColonnes(def);
    def.nbCols = qMin(int(titres.size()) - 1, kColonnesImportMax - 1);
    def.formatCols = q > 20 ? QStringLiteral("Dos") : QStringLiteral("Windows");
    const QString premiereNormale = NormaliserMajuscules(def.premiereLigne);
    def.modeFinance = premiereNormale.contains(QLatin1StringView("TTC")) && premiereNormale.contains(QLatin1StringView("DATE"));
    if (def.modeFinance)
        def.listeChamps << champsFinance();

    reconnaitreCibles(def, titres);
    if (def.categorieTrouvee.isEmpty()) {
        const QString nom = QFileInfo(def.fic).fileName();
        def.categorie = NormaliserMajuscules(nom.left(qMax<qsizetype>(0, nom.size() - 4)));
    }
    if (classeur) {
        AfficherCorrespondances(def);
        return true;
    }

    appliquerReglesVoisines(def);
    tableauApercu(def, lignes);
    appliquerRegleCleSociete(def);
    AfficherCorrespondances(def);
    return true;
}

}
