#include "candidates/card/EditionCV.h"

#include "candidates/intake/AdresseCV.h"
#include "candidates/intake/AssistImport.h"
#include "candidates/intake/FormesStockees.h"
#include "candidates/intake/ImportFichiers.h"
#include "candidates/intake/Secteurs.h"
#include "candidates/card/ValeursCV.h"
#include "database/ColonnesCV.h"
#include "cvanalysis/CvRecord.h"
#include "cvanalysis/FormModifCVFields.h"
#include "cvanalysis/IdentiteCV.h"
#include "cvanalysis/LignesCV.h"
#include "cvanalysis/ScoreCV.h"
#include "cvanalysis/Lexique.h"
#include "cvanalysis/SectionsCV.h"
#include "cvanalysis/SiteEmploi.h"
#include "cvanalysis/TermesCV.h"
#include "cvanalysis/TexteAnalyse.h"
#include "database/JournalSynchro.h"
#include "database/SharedDatabase.h"
#include "database/StoredFiles.h"
#include "documents/LectureFic.h"
#include "documents/NiveauEtudes.h"
#include "documents/Pays.h"
#include "shared/Ages.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/Logs.h"
#include "shared/Phone.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysCandidats.h"
#include "shared/TextForms.h"
#include "shell/FormAssistImportFields.h"
#include "users/Rights.h"

#include <QDir>
#include <QFileInfo>

namespace orv {

namespace {
// The error log's label of a save the base refused.
const QString kLabelValider = QStringLiteral("FormModifCV.Valider");

// The fields read from the row, in an order where a field's reaction comes before the field
// it would rewrite (CP before CPays).
const QStringList& champsCV()
{
    static const QStringList l = cv::colonnesSelon(&cv::ColonneCV::edition);
    return l;
}

QString texteValeur(const QVariant& v)
{
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().time() == QTime(0, 0) ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                    : v.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return v.toString();
}

std::function<void()>& avantIndexation()
{
    static std::function<void()> f;
    return f;
}

// The CV's words, inside the save's open transaction, on either engine.
bool indexer(Database& db, const QString& contenu, qint64 num, bool nouveauCV)
{
    if (avantIndexation())
        avantIndexation()();
    return MajLexiqueDansTransaction(db, contenu, num, {}, nouveauCV);
}
}

void EditionCV::setAvantIndexation(std::function<void()> f) { avantIndexation() = std::move(f); }

void EditionCV::setSection(int i, const QString& texte)
{
    if (i < 0 || i > 8)
        return;
    QString t = texte;
    if (i < 8)
        t.replace(u'|', u'/');
    if (sections_[i] == t)
        return;
    sections_[i] = t;
    if (i == 0)
        champs_[QStringLiteral("Fonction")] = t;
    if (!sections_[0].isEmpty())
        indicateurs_[0] = Indicateur::Valider;
}

void EditionCV::setChamp(const QString& nom, const QString& valeur)
{
    QString v = valeur;
    if (nom == u"CPays" || nom == u"Situation")
        v = v.toUpper();
    auto it = champs_.find(nom);
    if (it != champs_.end() && it.value() == v)
        return;
    champs_.insert(nom, v);
    if (nom == u"CP") {
        bool nombre = false;
        const int cp = v.toInt(&nombre);
        if (nombre && cp > 10000 && v.size() == 5)
            champs_[QStringLiteral("CPays")] = QStringLiteral("FR");
    } else if (nom == u"DateNaissance") {
        if (EstDate(v)) {
            const QDateTime d = intake::dateDeChamp(v);
            if (d.isValid())
                champs_[QStringLiteral("Age")] = QString::number(ageRevolu(d.date(), Clock::today()));
        }
    } else if (nom == u"Situation") {
        const QString l = libelleSituation(v);
        if (!l.isEmpty())
            champs_[QStringLiteral("LSituation")] = l;
    }
}

QString EditionCV::libelleSituation(const QString& code)
{
    // The wordings are the system's own, misspellings included.
    static const QHash<QString, QString> libelles = {
        {QStringLiteral("C"), QStringLiteral("Célibataire")}, {QStringLiteral("M"), QStringLiteral("Marié(e)")},
        {QStringLiteral("D"), QStringLiteral("Divrorcé(e)")}, {QStringLiteral("V"), QStringLiteral("Veuf/Veuve)")},
        {QStringLiteral("P"), QStringLiteral("Pacsé(e)")}};
    return libelles.value(code.toUpper());
}

// A phone box still showing the display form of the number loaded gives back that number as
// stored, so a record saved untouched keeps its numbers exactly as they were typed.
QString EditionCV::telephoneAEnregistrer() const
{
    const QString affiche = champs_.value(QStringLiteral("Telephone"));
    return affiche == telephoneCharge_ ? telephoneStocke_ : affiche;
}

QString EditionCV::mobileAEnregistrer() const
{
    const QString affiche = champs_.value(QStringLiteral("Mobile"));
    return affiche == mobileCharge_ ? mobileStocke_ : affiche;
}

void EditionCV::poserIndicateur(int i, bool rempli)
{
    if (!aIndicateur(i))
        return;
    indicateurs_[i] = rempli ? Indicateur::Valider
                             : (i == 1 || i == 4 || i == 6) ? Indicateur::Point : Indicateur::Annuler;
}

bool EditionCV::demanderAvantFermeture() const
{
    return modifie && state().isInteractive();
}

void EditionCV::marquerContenuModifie()
{
    marquerModifie();
    modifie = true;
}

namespace {
QString finsDeLigne(QString t)
{
    return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\r\n"));
}
void reduireSautsDeLigne(QString& t, int fois)
{
    for (int k = 0; k < fois; ++k)
        t.replace(QStringLiteral("\r\n\r\n\r\n"), QStringLiteral("\r\n\r\n"));
}
}

bool EditionCV::texteDiffere(const QString& texte) const
{
    return finsDeLigne(texte) != finsDeLigne(texteAnalyse_);
}

QString EditionCV::disposerTexteOriginal(const QString& texte)
{
    const QStringList lignes = finsDeLigne(texte).split(QStringLiteral("\r\n"));
    const qsizetype n = lignes.size() - 1;
    QString sortie;
    sortie.reserve(texte.size() + 64);
    QString precedente;
    for (qsizetype i = 0; i <= n; ++i) {
        QString ligne = lignes[i].trimmed();
        if (ligne == precedente)
            continue;
        precedente = ligne;
        if (i < 150) {
            if (EstLignePeriode(ligne))
                sortie += QStringLiteral("\r\n");
            // A single line has no relative position: it counts as the first.
            if (EstTitreSection(ligne, n > 0 ? double(i) / double(n) : 0.0)) {
                sortie += QStringLiteral("\r\n");
                ligne = ligne.toUpper();
            }
            if (EstLignePuce(ligne))
                sortie += u'\t';
        }
        sortie += ligne + QStringLiteral("\r\n");
    }
    reduireSautsDeLigne(sortie, 2);
    return sortie;
}

void EditionCV::coller(const QString& pressePapier)
{
    modifie = true;
    if (pressePapier.isEmpty())
        return;
    QString t = finsDeLigne(sections_[8]);
    for (QString ligne : finsDeLigne(pressePapier).split(QStringLiteral("\r\n"))) {
        if (EstLignePeriode(ligne))
            t += QStringLiteral("\r\n");
        if (EstTitreSection(ligne, 0.0)) {
            t += QStringLiteral("\r\n");
            ligne = ligne.toUpper();
        }
        if (EstLignePuce(ligne))
            t += u'\t';
        t += ligne + QStringLiteral("\r\n");
    }
    reduireSautsDeLigne(t, 3);
    sections_[8] = t;
}

void EditionCV::vider()
{
    champs_.clear();
    sections_ = QStringList(9);
    texteAnalyse_.clear();
    numContactCV_ = 0;
    telephoneStocke_.clear();
    mobileStocke_.clear();
    telephoneCharge_.clear();
    mobileCharge_.clear();
    sexeInitial_.clear();
    nomFichierCharge_.clear();
    champsSaisis_.clear();
    for (ValeursChargees& v : chargees_)
        v.oublier();
    modifie = false;
    for (int i = 0; i < 9; ++i)
        poserIndicateur(i, false);
}

bool EditionCV::charger(Database& db, qint64 num)
{
    vider();
    Recordset rs = db.openRecordset(QStringLiteral("Select * from CV where Num = ?"), {num}, ReadOnly);
    if (!rs.isOpen() || rs.Eof())
        return false;
    champs_[QStringLiteral("Num")] = QString::number(num);
    for (const QString& c : champsCV())
        setChamp(c, texteValeur(rs.value(c)));
    numContactCV_ = rs.toLong(QStringLiteral("NumContact"));
    const QStringList parts = rs.text(QStringLiteral("ContenuCV")).split(u'|');
    for (int i = 1; i < 9; ++i)
        sections_[i] = parts.value(i);
    // Text past the ninth separator belongs to the CV text as received.
    if (parts.size() > 9)
        sections_[8] = parts.mid(8).join(u'|').chopped(parts.last().isEmpty() ? 1 : 0);
    // The title box shows the row's job title, not the stored title section.
    sections_[0] = champs_.value(QStringLiteral("Fonction"));
    for (int i = 0; i < 9; ++i)
        poserIndicateur(i, sections_[i].size() >= 3);
    rs.Close();
    // Each box shows the column it is saved to: the contact's mobile in "Mobile", the company
    // row's number in "Telephone", whatever kind of number each holds. Sorting them by their
    // look here would move a number into the other box, and the save would then erase it.
    Recordset ct = db.openRecordset(QStringLiteral("Select Mobile from Contacts where Num = ?"),
                                    {numContactCV_}, ReadOnly);
    if (ct.isOpen() && !ct.Eof())
        mobileStocke_ = ct.text(QStringLiteral("Mobile"));
    mobileCharge_ = FormaterTelephone(mobileStocke_, 0);
    champs_[QStringLiteral("Mobile")] = mobileCharge_;
    JournaliserDebug(QStringLiteral("Formassistimport - numchange"), QStringLiteral("Nom - Prenom - Mobile value"),
                     champs_.value(QStringLiteral("Nom")) + u' ' + champs_.value(QStringLiteral("Prenom"))
                         + QStringLiteral(" - ") + champs_.value(QStringLiteral("Mobile")));
    Recordset soc = db.openRecordset(QStringLiteral("Select * from Societes where Num = ?"),
                                     {champs_.value(QStringLiteral("NumSoc")).toLongLong()}, ReadOnly);
    if (soc.isOpen() && !soc.Eof()) {
        for (const char* c : {"Adresse1", "Adresse2", "Ville", "Email"})
            champs_[QString::fromLatin1(c)] = soc.text(QString::fromLatin1(c));
        telephoneStocke_ = soc.text(QStringLiteral("Telephone"));
    }
    telephoneCharge_ = FormaterTelephone(telephoneStocke_, 0);
    champs_[QStringLiteral("Telephone")] = telephoneCharge_;
    // The analysis result of the CV text as received.
    const QString recu = sections_[8];
    champs_[QStringLiteral("LangueDoc")] = LangueTexte(recu);
    const TexteAnalyse analyse(recu);
    const bool lettre = EstLettreMotivation(analyse, QString());
    if (!lettre && EstCV(analyse, QString()))
        champs_[QStringLiteral("TypeDoc")] = QStringLiteral("CV");
    else if (lettre)
        champs_[QStringLiteral("TypeDoc")] = QStringLiteral("LM");
    champs_[QStringLiteral("NbCar")] = QString::number(recu.size());
    sections_[8] = disposerTexteOriginal(recu);
    texteAnalyse_ = sections_[8];
    modifie = false;
    sexeInitial_ = champs_.value(QStringLiteral("Sexe"));
    nomFichierCharge_ = champs_.value(QStringLiteral("NomFichier"));
    AnalMode = -1;
    publierMode();
    reactionNomFichier();
    retenirChargees();
    lireChargees(db);
    return true;
}

void EditionCV::publierMode()
{
    state().setField(fields::FormModifCV::AnalMode, AnalMode);
}

namespace {
bool extensionConnue(const QString& nom, bool avecPdf)
{
    const QString n = nom.toUpper();
    for (const char* e : {".DOC", ".DOCX", ".XT", ".RTF", ".ODT"})
        if (n.contains(QLatin1String(e)))
            return true;
    return avecPdf && n.contains(QStringLiteral(".PDF"));
}
const char* const kLibelleSuivant[] = {"Ré-analyser CV (smart)", "Ré-analyser CV (brut(2))",
                                       "Ré-analyser CV (brut)"};
}

QString EditionCV::fichierDansDossier() const
{
    const QDir dossier(QDir(state().Chemin).filePath(QStringLiteral("PJ/S") + champs_.value(QStringLiteral("NumSoc")).trimmed()));
    const QString nom = champs_.value(QStringLiteral("NomFichier")).toUpper();
    for (const QFileInfo& f : dossier.entryInfoList(QDir::Files, QDir::Name))
        if (f.fileName().toUpper().contains(nom))
            return f.filePath();
    return {};
}

void EditionCV::reactionNomFichier()
{
    const QString nom = champs_.value(QStringLiteral("NomFichier"));
    if (nomFichierCharge_.isEmpty())
        nomFichierCharge_ = nom;
    const int courant = state().fieldInt(fields::Principale::ModePDFCourant);
    auto depart = [&] {
        AnalMode = courant == 0 ? 1 : 0;
        libelleAnalAlt = QString::fromUtf8(kLibelleSuivant[AnalMode == 1 ? 1 : 0]);
        boutonAnalAltVisible = true;
        publierMode();
    };
    if (nom.toUpper().contains(QStringLiteral(".PDF"))) {
        depart();
    } else if (!EstFichiersODBC() && !extensionConnue(nom, false)) {
        if (!fichierDansDossier().isEmpty())
            depart();
    } else {
        boutonAnalAltVisible = false;
    }
}

bool EditionCV::AnalAlt_Click(QString& message)
{
    // Raw: the box's number is the PDF mode itself.
    const int vModePDF = state().settingInt(keys::ModePDF);
    state().setField(fields::Principale::ModePDFCourant, vModePDF);
    const int avant = AnalMode == -1 ? vModePDF : AnalMode;
    AnalMode = avant == 0 ? 1 : avant == 1 ? 2 : 0;
    // The caption names the mode of the following click.
    libelleAnalAlt = QString::fromUtf8(AnalMode == 0 ? kLibelleSuivant[1] : AnalMode == 1 ? kLibelleSuivant[2]
                                                                                       : kLibelleSuivant[0]);
    publierMode();
    const QString nom = champs_.value(QStringLiteral("NomFichier"));
    QString chemin;
    if (EstFichiersODBC()) {
        const qint32 numSoc = qint32(champs_.value(QStringLiteral("NumSoc")).toLongLong());
        chemin = RecupFicSocOdbc(numSoc, nom);
        if (chemin.isEmpty()) {
            message = messageDocumentIntrouvable(numSoc, nom);
            return false;
        }
    } else if (!extensionConnue(nom, true)) {
        chemin = fichierDansDossier();
    } else {
        chemin = QDir(state().Chemin).filePath(QStringLiteral("PJ/S") + champs_.value(QStringLiteral("NumSoc")).trimmed()
                                               + u'/' + QFileInfo(nom).fileName());
    }
    if (chemin.isEmpty() || !QFileInfo(chemin).isFile()) {
        message = QStringLiteral("Pas de CV original disponible");
        return false;
    }
    // On screen, the window reads the file in its own mode; without it, in the program's.
    sections_[8] = lectureFic(chemin, FormVisible(fields::FormModifCV::Window) ? std::optional<int>(AnalMode)
                                                                                 : std::nullopt);
    return true;
}

void EditionCV::marquerModifie()
{
    if (!estModifie())
        sections_[7] += QStringLiteral("\r\n") + kContenuModifie;
}

void EditionCV::deverrouiller()
{
    if (!estModifie())
        return;
    // The line break written before the marker stays, as the user may have typed after it.
    sections_[7].remove(kContenuModifie);
    modifie = true;
}

QString EditionCV::texteAnalysable(const QString& texte)
{
    // A text box gives bare line feeds; the analysers read CR LF lines. Two blanks in a row
    // often stand for a lost line break in pasted text.
    QString lignes = finsDeLigne(texte);
    lignes.replace(QStringLiteral("  "), QStringLiteral("\r\n"));
    return lignes;
}

bool EditionCV::prendreAdresse(const QStringList& f, bool garderSaisies)
{
    PartiesAdresse trouvee, actuelle;
    for (size_t k = 0; k < kColonnesAdresse.size(); ++k) {
        // An address the user typed in this window stays whole.
        if (garderSaisies && champsSaisis_.contains(kColonnesAdresse[k]))
            return true;
        trouvee[k] = f.value(int(ChampCV::Adresse1) + int(k));
        actuelle[k] = champs_.value(kColonnesAdresse[k]);
    }
    if (priseAdresse(trouvee, actuelle) != PriseAdresse::Entiere)
        return false;
    for (size_t k = 0; k < kColonnesAdresse.size(); ++k)
        setChamp(kColonnesAdresse[k], trouvee[k]);
    return true;
}

bool EditionCV::reanalyser(bool garderSaisies)
{
    const QString texte = sections_[8];
    if (estModifie() || !texteDiffere(texte))
        return false;
    texteAnalyse_ = texte;
    auto garde = [&](const QString& nom) { return garderSaisies && champsSaisis_.contains(nom); };
    const QString lignes = texteAnalysable(texte);
    champs_[QStringLiteral("NbCar")] = QString::number(lignes.size());
    const QString fonctionSaisie = champs_.value(QStringLiteral("Fonction"));
    const QStringList parts = DecouperSections(lignes).split(u'|');
    for (int i = 0; i < 8 && i < parts.size(); ++i)
        if (!parts[i].isEmpty())
            setSection(i, parts[i]);
    for (int i = 0; i < 8; ++i)
        poserIndicateur(i, !NormaliserMajuscules(sections_[i]).isEmpty());
    const QString titre = parts.value(0);
    const QString fonction = champs_.value(QStringLiteral("Fonction"));
    if (garde(QStringLiteral("Fonction")))
        champs_[QStringLiteral("Fonction")] = fonctionSaisie;
    else if (!titre.isEmpty() && (fonction.isEmpty() || fonction.contains(titre, Qt::CaseInsensitive)))
        champs_[QStringLiteral("Fonction")] = titre.toUpper();

    // The import assistant's file name helps the reading while that window is on screen.
    const std::optional<QString> fichierAffiche =
        FormVisible(fields::FormAssistImport::Window)
            ? std::optional<QString>(state().fieldText(fields::FormAssistImport::NomFichier))
            : std::nullopt;
    const QStringList f = ExtraireIdentiteCV(lignes, {}, fichierAffiche).split(u'|');
    // Position in the identity record -> field; the first four keep a value the user typed
    // unless it contains the analysed one. "???" is the parser's "no name found".
    const char* const noms[] = {"Nom", "Prenom", "Adresse1", "Adresse2", "CP", "Ville", "CPays",
                                "Nationalite", "Telephone", "Mobile", "Email", nullptr, "Sexe",
                                "Situation", "NbEnfants", "DateNaissance", "LieuNaissance"};
    const bool adresseReglee = prendreAdresse(f, garderSaisies);
    for (int i = 0; i < 17 && i < f.size(); ++i) {
        const QString& v = f[i];
        if (adresseReglee && i >= int(ChampCV::Adresse1) && i <= int(ChampCV::Ville))
            continue;
        if (!noms[i] || v.isEmpty() || v == u"???")
            continue;
        const QString nom = QString::fromLatin1(noms[i]);
        const QString actuel = champs_.value(nom);
        if (i < 4 && !actuel.isEmpty() && !actuel.contains(v, Qt::CaseInsensitive))
            continue;
        if (garde(nom) || (nom == u"CPays" && garde(QStringLiteral("CP"))))
            continue;
        setChamp(nom, v);
    }
    if (champs_.value(QStringLiteral("OrigineCV")).isEmpty())
        champs_[QStringLiteral("OrigineCV")] = (QStringLiteral("Copier/Coller ") + DetecterSiteEmploi(lignes)).trimmed();
    return true;
}

QString EditionCV::contenuCV() const
{
    // The boxes give bare line feeds; the stored sections keep the system's CR LF lines.
    QString c;
    for (const QString& s : sections_)
        c += finsDeLigne(s) + u'|';
    return c;
}

QString EditionCV::fonctionAEnregistrer() const
{
    // The job title box as it shows, on one line; the title section when the box is empty.
    for (const QString& t : {champs_.value(QStringLiteral("Fonction")), sections_[0]}) {
        const QString f = QString(t).replace(u'\r', u' ').replace(u'\n', u' ').simplified();
        if (!f.isEmpty())
            return f;
    }
    return QStringLiteral("fonction indéfinie");
}

QString EditionCV::texteAEnregistrer(const QString& nom) const
{
    if (nom == QLatin1String("Nom"))
        return nomStocke(champs_.value(nom));
    if (nom == QLatin1String("Prenom"))
        return prenomStocke(champs_.value(nom));
    if (nom == QLatin1String("Fonction"))
        return fonctionAEnregistrer();
    return champs_.value(nom);
}

ResultatEnregistrement EditionCV::enregistrer(Database& db)
{
    if (!ADroit(13))
        return Outcome::refusal(QStringLiteral("Vous n'avez pas le droit de créer/modifier un CV"));
    const QString dn = champs_.value(QStringLiteral("DateNaissance"));
    if (!dn.isEmpty() && (dn.size() <= 5 || !EstDate(dn)))
        champs_[QStringLiteral("DateNaissance")].clear();
    const QString cpays = champs_.value(QStringLiteral("CPays"));
    if (cpays.size() > 2 || cpays.compare(QStringLiteral("UK"), Qt::CaseInsensitive) == 0)
        champs_[QStringLiteral("CPays")] = CodePays(cpays);
    return champs_.value(QStringLiteral("Num")).isEmpty() ? creer(db) : mettreAJour(db);
}

ResultatEnregistrement EditionCV::creer(Database& db)
{
    const QString aujourdhui = Clock::today().toString(QStringLiteral("dd/MM/yyyy"));
    champs_[QStringLiteral("DateIntegration")] = aujourdhui;
    champs_[QStringLiteral("DateModification")] = aujourdhui;
    const bool import = state().Commande == u"Import";

    if (sections_[8].size() >= 150) {
        // A real CV text: the intake engine creates the candidate, with its duplicate search.
        AssistImport& a = assistImport();
        ProvenanceCV provenance;
        provenance.source = SourceSaisieManuelle;
        // While the window is on screen, the identity typed in its boxes wins over the text's.
        if (FormVisible(fields::FormModifCV::Window))
            provenance.contexte.saisie =
                IdentiteSaisie{champs_.value(QStringLiteral("Nom")), champs_.value(QStringLiteral("Prenom")),
                               champs_.value(QStringLiteral("Email")), champs_.value(QStringLiteral("CP"))};
        // The analysis reads the text as the live analysis did.
        const CandidatAnalyse candidat = publierAnalyse(a.AnalyseCV(texteAnalysable(sections_[8]), provenance));
        const QString& s = candidat.message;
        if (s == statut::Cree) {
            const qint64 num = candidat.num;
            champs_[QStringLiteral("Num")] = QString::number(num);
            if (import)
                ecrireIntegrationOrv5();
            if (!state().isInteractive())
                a.setLabel1(QStringLiteral("Intégration terminée"));
            // The analysis filled the new rows from its own reading of the text: what the
            // boxes show, corrections included, is written over it.
            if (!db.isOpen())
                db = OuvrirBase();
            if (db.isNull() || !db.isOpen())
                return Outcome::refusal(QStringLiteral("Problème de création du CV : ") + db.lastError().description);
            champs_[QStringLiteral("NumSoc")] = QString::number(candidat.numSoc);
            numContactCV_ = candidat.numContact;
            sexeInitial_ = candidat.sexe;
            const ResultatEnregistrement r = mettreAJour(db);
            return r.ok ? ResultatEnregistrement(Outcome::success()) : r;
        }
        // The base's refusal keeps its error; the analysis logged it, so no label goes with it.
        if (s.isEmpty())
            return Outcome::failure(QStringLiteral("Problème de création du CV : ") + candidat.etape, QString(),
                                    candidat.errorNumber, candidat.errorText);
        return Outcome::refusal(QStringLiteral("Non intégré : ") + s);
    }

    const QString nom = champs_.value(QStringLiteral("Nom"));
    const QString prenom = champs_.value(QStringLiteral("Prenom"));
    const QString raison = NormaliserMajuscules(QStringLiteral("PARTICULIER ") + prenom + u' ' + nom);
    // Compared with the forms the company row keeps.
    QString sql = QStringLiteral("Select count(*) from Societes where RaisonSociale = ?");
    QVariantList v{raison.left(50)};
    if (!champs_.value(QStringLiteral("CP")).isEmpty()) {
        sql += QStringLiteral(" and CP = ?");
        v << champs_.value(QStringLiteral("CP")).left(7);
    }
    if (!champs_.value(QStringLiteral("Email")).isEmpty()) {
        sql += QStringLiteral(" and Email = ?");
        v << emailSocieteStocke(champs_.value(QStringLiteral("Email")));
    }
    if (db.scalar(sql, v).toInt() > 0)
    {
        if (state().isInteractive())
            return Outcome::refusal(QStringLiteral("Ce candidat existe déjà dans la base"));
        // A copy started with an argument reports to the import assistant and gives up the entry.
        assistImport().setLabel1(QStringLiteral("Non intégré : Doublon"));
        return {Outcome::refusal(QString()), true};
    }

    const QString contenu = contenuCV();
    const SecteursCV sect = CalculSecteurs(contenu);
    const QString fonction = fonctionAEnregistrer();
    // The contact keeps an empty job title when none was given.
    const QString fonctionContact = fonction == u"fonction indéfinie" ? QString() : fonction;
    // Raw: the box read as a number: only "1" is on here, "-1" and "Vrai" are not.
    const QString owner = state().settingInt(keys::ServicepourCV) == 1 && !state().MonService.isEmpty()
                              ? state().MonService
                              : state().Utilisateur;
    auto c = [&](const char* n) { return champs_.value(QString::fromLatin1(n)); };
    auto echec = [&] {
        const DbError e = db.lastError();
        db.rollback();
        const Outcome r = baseFailure(QStringLiteral("Problème de création du CV : ") + e.description, kLabelValider, e);
        r.log();
        return ResultatEnregistrement(r);
    };
    if (!db.beginTransaction())
        return echec();
    const QDateTime jour(Clock::today(), QTime(0, 0));
    if (!db.execute(QStringLiteral("Insert into Societes (RaisonSociale, Categorie, DateCreation, Adresse1, "
                                   "Adresse2, CP, Ville, Telephone, Email) values (?, 'CANDIDATS', ?, ?, ?, ?, ?, ?, ?)"),
                    {raison.left(50), jour, c("Adresse1").left(60), c("Adresse2").left(50), c("CP").left(7),
                     c("Ville").left(40), c("Telephone").left(20), emailSocieteStocke(c("Email"))}))
        return echec();
    const qint64 numSoc = db.lastInsertId();
    if (!db.execute(QStringLiteral("Insert into Contacts (NumSoc, Nom, Prenom, Fonction, Telephone, Mobile, Email) "
                                   "values (?, ?, ?, ?, ?, ?, ?)"),
                    {numSoc, nomStocke(nom), prenomStocke(prenom), fonctionContact, c("Telephone"), c("Mobile"),
                     emailContactStocke(c("Email"))}))
        return echec();
    const qint64 numContact = db.lastInsertId();
    // The window's fields by their columns' kinds, then what a new row takes of its own.
    QStringList colonnes;
    QVariantList valeurs;
    auto ecrire = [&](const QString& colonne, const QVariant& valeur) {
        colonnes << colonne;
        valeurs << valeur;
    };
    for (const QString& nom : champsCV()) {
        if (nom == QLatin1String("NumSoc"))
            ecrire(nom, numSoc);
        else if (nom == QLatin1String("NiveauBac"))
            ecrire(nom, NiveauEtudes(ExtraireDiplome(contenu)));
        else if (nom == QLatin1String("DateIntegration") || nom == QLatin1String("DateModification"))
            ecrire(nom, jour);
        else if (const std::optional<QVariant> v =
                     cv::valeurSaisieCV(*cv::colonneCV(nom), texteAEnregistrer(nom), cv::SansNombre::Zero))
            ecrire(nom, *v);
    }
    ecrire(QStringLiteral("NumContact"), numContact);
    ecrire(QStringLiteral("ContenuCV"), contenu);
    ecrire(QStringLiteral("Utilisateur"), owner);
    ecrire(QStringLiteral("StatutCV"), QStringLiteral("Saisie manuelle"));
    ecrire(QStringLiteral("Secteur1"), sect.Secteur1);
    ecrire(QStringLiteral("Secteur2"), sect.Secteur2);
    // The shares are written with the user's decimal separator ("66,6666666666667" on a French
    // machine): their whole part is what the column keeps, as the intake stores it.
    ecrire(QStringLiteral("Pourcent1"), int(valLeadingNumber(sect.Pourcent1)));
    ecrire(QStringLiteral("Pourcent2"), int(valLeadingNumber(sect.Pourcent2)));
    if (!db.execute(QStringLiteral("Insert into CV (") + colonnes.join(QStringLiteral(", ")) + QStringLiteral(") values (")
                        + QStringList(colonnes.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + u')',
                    valeurs))
        return echec();
    const qint64 numCV = db.lastInsertId();
    if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                   "Detail) values (?, ?, ?, ?, ?)"),
                    {numSoc, jour, jour, state().Utilisateur, QStringLiteral("Création du CV par saisie manuelle")}))
        return echec();
    // The words go in with the rows: a candidate the base keeps is one the keyword search finds.
    if (!indexer(db, contenu, numCV, true) || !db.commit())
        return echec();
    champs_[QStringLiteral("Num")] = QString::number(numCV);
    champs_[QStringLiteral("NumSoc")] = QString::number(numSoc);
    numContactCV_ = numContact;
    if (import)
        ecrireIntegrationOrv5();
    if (!state().isInteractive())
        assistImport().setLabel1(QStringLiteral("Intégration terminée"));
    return Outcome::success(state().isInteractive() ? QStringLiteral("Création effectuée") : QString());
}

EditionCV::ColonnesMiseAJour EditionCV::colonnesMiseAJour() const
{
    auto c = [&](const char* n) { return champs_.value(QString::fromLatin1(n)); };
    const QString fonction = fonctionAEnregistrer();
    ColonnesMiseAJour m;
    // Every field of the window read from the row, by its column's kind; a number box that
    // holds no number leaves its column as it was.
    for (const QString& nom : champsCV()) {
        const cv::ColonneCV& col = *cv::colonneCV(nom);
        if (nom == QLatin1String("NumSoc"))
            m.cv.append({nom, c("NumSoc").toLongLong(), {}});
        else if (const std::optional<QVariant> v = cv::valeurSaisieCV(col, texteAEnregistrer(nom), cv::SansNombre::Omettre))
            m.cv.append({nom, *v, {}});
    }
    m.cv.append({QStringLiteral("ContenuCV"), contenuCV(), {}});
    m.societe = {{QStringLiteral("RaisonSociale"),
                  couperTexte(NormaliserMajuscules(QStringLiteral("PARTICULIER ") + c("Prenom") + u' ' + c("Nom")), 50), {}},
                 {QStringLiteral("Adresse1"), couperTexte(c("Adresse1"), 60), {}},
                 {QStringLiteral("Adresse2"), couperTexte(c("Adresse2"), 50), {}},
                 {QStringLiteral("CP"), couperTexte(c("CP"), 7), {}},
                 {QStringLiteral("Ville"), couperTexte(c("Ville"), 40), {}},
                 {QStringLiteral("Email"), emailSocieteStocke(c("Email")), {}},
                 {QStringLiteral("Telephone"), couperTexte(telephoneAEnregistrer(), 20), {}}};
    m.contact = {{QStringLiteral("Fonction"), fonction, {}}, {QStringLiteral("Email"), emailContactStocke(c("Email")), {}}};
    if (c("Sexe") != sexeInitial_)
        m.contact.append({QStringLiteral("Remarques"),
                          c("Sexe").toUpper() == u"F" ? QStringLiteral("Mme;") : QStringLiteral("M;"), {}});
    m.contact.append({{QStringLiteral("Mobile"), mobileAEnregistrer(), {}},
                      {QStringLiteral("Nom"), nomStocke(c("Nom")), {}},
                      {QStringLiteral("Prenom"), prenomStocke(c("Prenom")), {}},
                      {QStringLiteral("Telephone"), telephoneAEnregistrer(), {}}});
    return m;
}

void EditionCV::retenirChargees()
{
    const qint64 num = champs_.value(QStringLiteral("Num")).toLongLong();
    const ColonnesMiseAJour m = colonnesMiseAJour();
    chargees_[0].retenir(num, m.cv);
    chargees_[1].retenir(num, m.societe);
    chargees_[2].retenir(num, m.contact);
}

void EditionCV::lireChargees(Database& db)
{
    const QString parNum = QStringLiteral("Num = ?");
    chargees_[0].lireBase(db, QStringLiteral("CV"), parNum, {champs_.value(QStringLiteral("Num")).toLongLong()});
    chargees_[1].lireBase(db, QStringLiteral("Societes"), parNum, {champs_.value(QStringLiteral("NumSoc")).toLongLong()});
    chargees_[2].lireBase(db, QStringLiteral("Contacts"), parNum, {numContactCV_});
}

QString libelleChampEditionCV(const QString& colonne)
{
    // The company's and the contact's fields the window saves; the candidate's are named by
    // their column.
    static const QHash<QString, QString> libelles{
        {QStringLiteral("RaisonSociale"), QStringLiteral("Société")},
        {QStringLiteral("Adresse1"), QStringLiteral("Adresse")},
        {QStringLiteral("Adresse2"), QStringLiteral("Adresse (suite)")},
        {QStringLiteral("Email"), QStringLiteral("E-mail")},
        {QStringLiteral("Telephone"), QStringLiteral("Téléphone")},
        {QStringLiteral("Remarques"), QStringLiteral("Civilité")},
    };
    if (const cv::ColonneCV* c = cv::colonneCV(colonne); c && c->libelleConflit)
        return QString::fromUtf8(c->libelleConflit);
    return libelles.value(colonne, colonne);
}

ResultatEnregistrement EditionCV::mettreAJour(Database& db)
{
    const QString contenu = contenuCV();
    const QString fonction = fonctionAEnregistrer();
    champs_[QStringLiteral("Fonction")] = fonction;
    auto c = [&](const char* n) { return champs_.value(QString::fromLatin1(n)); };
    const qint64 num = c("Num").toLongLong();
    const qint64 numSoc = c("NumSoc").toLongLong();
    auto echecErreur = [&](const DbError& e) {
        db.rollback();
        // A server that went away is told once, as such; the window keeps what was typed.
        const Outcome r = baseFailure(notePerteServeur(e) ? QString() : QStringLiteral("Problème de mise à jour du CV : ") + e.description,
                                      kLabelValider, e);
        r.log();
        return ResultatEnregistrement(r);
    };
    auto echec = [&] { return echecErreur(db.lastError()); };
    // Only what was changed in the window since the candidate was loaded is written: another
    // workstation's change of the other columns stays. A field it changed that was changed
    // here too is asked about once for the three rows, before anything is written.
    const ColonnesMiseAJour toutes = colonnesMiseAJour();
    const QString parNum = QStringLiteral("Num = ?");
    PreparationEnregistrement p[3] = {
        chargees_[0].preparer(db, QStringLiteral("CV"), num, toutes.cv, parNum, {num}, libelleChampEditionCV),
        chargees_[1].preparer(db, QStringLiteral("Societes"), num, toutes.societe, parNum, {numSoc}, libelleChampEditionCV),
        chargees_[2].preparer(db, QStringLiteral("Contacts"), num, toutes.contact, parNum, {numContactCV_}, libelleChampEditionCV)};
    QList<ConflitColonne> conflits;
    for (const PreparationEnregistrement& x : p) {
        if (!x.lu)
            return echecErreur(x.erreur);
        conflits << x.conflits;
    }
    if (p[0].ligneAbsente)
        return Outcome::refusal(QStringLiteral("Ce candidat a été supprimé"));
    const bool garder = garderMesValeurs(
        conflits, QStringLiteral("depuis l'ouverture de la fiche"), QStringLiteral("Le champ"),
        sujetFiche(QStringLiteral("Candidat"), champs_.value(QStringLiteral("Nom")) + u' ' + champs_.value(QStringLiteral("Prenom"))));
    for (PreparationEnregistrement& x : p)
        x.choisir(garder);
    if (!db.beginTransaction())
        return echec();
    if (!ecrireColonnes(db, QStringLiteral("CV"), p[0].aEcrire, parNum, {num}))
        return echec();
    if (!ecrireColonnes(db, QStringLiteral("Societes"), p[1].aEcrire, parNum, {numSoc}))
        return echec();
    if (!ecrireColonnes(db, QStringLiteral("Contacts"), p[2].aEcrire, parNum, {numContactCV_}))
        return echec();
    if (!nomFichierCharge_.isEmpty() && nomFichierCharge_ != c("NomFichier")) {
        const QDateTime jour(Clock::today(), QTime(0, 0));
        if (!db.execute(QStringLiteral("Insert into Evenements (NumSoc, DateEvenement, DateCreationEvt, Utilisateur, "
                                       "Detail) values (?, ?, ?, ?, ?)"),
                        {numSoc, jour, jour, state().Utilisateur,
                         QStringLiteral("Mise à jour du CV à partir de ") + c("NomFichier")}))
            return echec();
        // The notices of the last days that announced this newer CV are marked as dealt with.
        const QString analyse = QStringLiteral("Mise à jour candidat par analyse CV");
        const QString disponible = QStringLiteral("Mise à jour disponible, CV");
        Recordset rs = db.openRecordset(QStringLiteral("Select Num, Detail from Evenements where NumSoc = ? and "
                                                       "DateCreationEvt >= ? and (Detail like ? or Detail like ?)"),
                                        {numSoc, QDateTime(Clock::today().addDays(-5), QTime(0, 0)),
                                         u'%' + analyse + u'%', u'%' + disponible + u'%'},
                                        ReadOnly);
        QList<std::pair<qint64, QString>> notices;
        for (; rs.isOpen() && !rs.Eof(); rs.MoveNext()) {
            QString d = rs.text(QStringLiteral("Detail"));
            if (d.contains(analyse))
                d.replace(analyse, QStringLiteral("Mise à jour candidat, par analyse CV"));
            else
                d.replace(disponible, QStringLiteral("Mise à jour disponible; CV"));
            notices.append({rs.toLong(QStringLiteral("Num")), d});
        }
        rs.Close();
        for (const auto& [n, d] : notices)
            if (!db.execute(QStringLiteral("Update Evenements set Detail = ? where Num = ?"), {d, n}))
                return echec();
    }
    // The new text's words replace the old ones in the same transaction: a save cut short
    // leaves the candidate as it was, found by the words it had.
    if (!indexer(db, contenu, num, false) || !db.commit())
        return echec();
    // What the window shows is now stored: a further save compares with it, and the values
    // taken from the other workstation are those the window stands for.
    chargees_[0].enregistre(num, toutes.cv, p[0]);
    chargees_[1].enregistre(num, toutes.societe, p[1]);
    chargees_[2].enregistre(num, toutes.contact, p[2]);
    for (const PreparationEnregistrement& x : p)
        for (const ValeurColonne& v : x.reprises)
            if (v.colonne != QLatin1String("ContenuCV") && v.colonne != QLatin1String("RaisonSociale")
                && v.colonne != QLatin1String("Remarques") && champs_.contains(v.colonne))
                champs_[v.colonne] = texteValeur(v.valeur);
    NoterModificationSynchro(QStringLiteral("CV"), qint32(num), QStringLiteral("M"));
    return Outcome::success();
}

}
