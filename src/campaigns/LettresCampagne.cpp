/*
 * Turns the ticked lines of a recipient tree into letters by two routes: HTML bodies joined into
 * one previewed page, or a word-processing document filled and printed once per letter. Both
 * routes select nodes with donneLettre and take the fields from the node's text with
 * lireLigneLettre. A contact number in the text sends the letter through the program's merge;
 * without one, the fields cut from the text are put in directly. SuiviLettres supplies the steps
 * to run before and after each letter, and its terminer closes the run by recounting the
 * campaign's letters from its events.
 */
#include "campaigns/LettresCampagne.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/ExecutionCampagne.h"
#include "campaigns/TextesCampagne.h"
#include "database/SqlDialect.h"
#include "platform/Paths.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/MessageBox.h"
#include "shared/PagePrinter.h"
#include "shared/TreeNodes.h"
#include "platform/TextControl.h"
#include "templates/ModelBinderOrv.h"
#include "templates/MergeValues.h"
#include "templates/ModelesManager.h"
#include "templates/RemplacerTout.h"
#include "templates/TablesModeles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orv::campagnes {

ChampsLettre lireLigneLettre(const QString& ligne)
{
    ChampsLettre c;
    const qsizetype crochet = ligne.indexOf(QLatin1Char('['));
    // Without "[" numContact keeps its -1, which later selects filling from the line. With "[", a
    // number that is missing or too large gives 0, so such a line still goes through the contact
    // merge.
    if (crochet >= 0) {
        qsizetype i = crochet + 1;
        while (i < ligne.size() && ligne[i].isDigit())
            ++i;
        bool ok = false;
        const qint64 n = ligne.mid(crochet + 1, i - crochet - 1).toLongLong(&ok);
        c.numContact = ok ? n : 0;
    }
    // Turning " (" into " - " makes the name part 0 and the address parts 1 to 5. With "Anne Roux,
    // Gérante (1 rue Haute -  - 69001 - Lyon - Acme - Roux)[12]", part 1 is the street, part 2 is
    // empty, part 3 is 69001, part 4 Lyon and part 5 Acme. The empty second address keeps its
    // place, and parts absent from a short line read as empty strings.
    const QStringList parties = QString(ligne).replace(QStringLiteral(" ("), QStringLiteral(" - ")).split(QStringLiteral(" - "));
    QString nom = parties.value(0).trimmed();
    // The job after the comma goes before the name is cut at its first blank: "Anne Roux, Gérante"
    // gives "Anne" and "Roux". A name of one word is kept as the surname, with no first name.
    if (const qsizetype v = nom.indexOf(QLatin1Char(',')); v >= 0)
        nom = nom.left(v);
    if (const qsizetype b = nom.indexOf(QLatin1Char(' ')); b >= 0) {
        c.prenom = nom.left(b);
        c.nom = nom.mid(b + 1);
    } else {
        c.nom = nom;
    }
    c.adresse1 = parties.value(1);
    c.adresse2 = parties.value(2);
    c.cp = parties.value(3);
    c.ville = parties.value(4).remove(QLatin1Char(')'));
    c.raisonSociale = parties.value(5).remove(QLatin1Char(')'));
    return c;
}

namespace {

// A letter filled from its line writes the name and the street as the merge of a contact does.
ChampsLettre enCassePropre(ChampsLettre c)
{
    c.nom = properName(c.nom);
    c.adresse1 = properAddress(c.adresse1);
    c.adresse2 = properAddress(c.adresse2);
    return c;
}

}

bool donneLettre(const TreeNodes& arbre, const QString& cle)
{
    return arbre.checked(cle) && arbre.childCount(cle) == 0 && arbre.text(cle).contains(QLatin1Char('('));
}

QString lettreHtml(const QString& corps, const ChampsLettre& c, const FusionLettre& fusion)
{
    QString t = corpsAEnvoyer(corps);
    // Contact number 0 counts as a contact here. Without a merge function the body comes back with
    // its tokens unfilled.
    if (c.numContact >= 0)
        return fusion ? fusion(t, qint32(c.numContact)) : t;
    const ChampsLettre p = enCassePropre(c);
    // "#nommaj#" is built from the name as read, not from its recased form. The job and the
    // country have no field in ChampsLettre, so their tokens are blanked rather than left showing
    // in the letter.
    const std::pair<const char*, QString> jetons[] = {
        {"#nom#", p.nom},           {"#nommaj#", c.nom.toUpper()}, {"#prenom#", c.prenom},
        {"#adresse1#", p.adresse1}, {"#adresse2#", p.adresse2},    {"#cp#", c.cp},
        {"#ville#", c.ville},       {"#date#", shortDateText(Clock::today())},
        {"#fonction#", QString()},  {"#pays#", QString()},         {"#raisonsociale#", c.raisonSociale},
    };
    for (const auto& [jeton, valeur] : jetons)
        t.replace(QLatin1String(jeton), valeur);
    return t;
}

QString pageLettresHtml(const TreeNodes& arbre, const QString& corps, const FusionLettre& fusion)
{
    QString page;
    const int n = arbre.count();
    for (int i = 1; i <= n; ++i) {
        const QString cle = arbre.keyAt(i);
        if (!donneLettre(arbre, cle))
            continue;
        // Encoding comes after the merge, so that the merged values are encoded along with the
        // body.
        page += EncoderEntites(lettreHtml(corps, lireLigneLettre(arbre.text(cle)), fusion)) + QStringLiteral("\r\n");
        if (i < n)
            page += QStringLiteral("<p style=\"page-break-before: always;\"></p>\r\n");
    }
    return page;
}

bool imprimerLettresHtml(const TreeNodes& arbre, const QString& corps, const FusionLettre& fusion, PrintOutcome* issue)
{
    // Set before anything can fail, so that each early return leaves the caller a defined outcome.
    if (issue)
        *issue = PrintOutcome::NotPrinted;
    const QString fichier = QDir(platform::privateTempFolder()).filePath(QStringLiteral("TempDuranval.html"));
    QSaveFile f(fichier);
    // QSaveFile puts the page under its final name only at commit, so the commit has to succeed
    // before the page is loaded. A failed write leaves an earlier page of that name as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(pageLettresHtml(arbre, corps, fusion).toUtf8()) < 0 || !f.commit()) {
        AfficherMessage(MessageGenerationImpression, 0);
        return false;
    }
    if (!pagePrinter().load(fichier, AttenteLettresMs)) {
        AfficherMessage(MessageGenerationImpression, 0);
        return false;
    }
    const PrintOutcome r = pagePrinter().previewOutcome();
    // A refused print still returns true: the result says that the page was written and loaded,
    // and `issue` says what became of the printing.
    if (r == PrintOutcome::Refused)
        AfficherMessage(MessageImprimanteMuette, 0);
    if (issue)
        *issue = r;
    return true;
}

FusionLettre fusionProgramme()
{
    return [](const QString& texte, qint32 numContact) {
        return RemplacerTout(texte, -1, numContact, 0, 0, 0, false);
    };
}

PrintOutcome imprimerLettrePagePrinter(platform::TextControl& lettre)
{
    // The painting function holds the control by reference and is given one page number per call.
    return pagePrinter().printPainted(lettre.currentPages(),
                                      [&lettre](QPainter& peintre, int page) { lettre.printPage(peintre, page); });
}

bool noterLettresImprimees(Database& db, qint64 numCampagne, int imprimees)
{
    return !db.isNull()
        && db.execute(QStringLiteral("update Campagnes set NbRealise = ? where Num = ?"), {imprimees, numCampagne});
}

ResultatLettres imprimerLettresSurImprimante(const TreeNodes& arbre, const platform::TextControl& modele,
                                             platform::TextControl& lettre, platform::TextControl& brouillon,
                                             const std::function<bool()>& actif,
                                             const std::function<PrintOutcome(platform::TextControl&)>& imprimer,
                                             const std::function<bool(const QString& cle)>& avant,
                                             const std::function<void(const QString& cle, bool imprimee)>& apres)
{
    ResultatLettres r;
    int& n = r.imprimees;
    // The template is copied out once, and each letter reloads that copy: this clears the previous
    // recipient's values and leaves `modele` untouched.
    const QByteArray copie = modele.saveToMemory(platform::TextControl::Own);
    for (int i = 1; i <= arbre.count() && (!actif || actif()); ++i) {
        const QString cle = arbre.keyAt(i);
        if (!donneLettre(arbre, cle))
            continue;
        const ChampsLettre c = lireLigneLettre(arbre.text(cle));
        lettre.loadFromMemory(copie, platform::TextControl::Own);
        // Typed tokens become merge fields first, because both branches below fill fields.
        TxJetonsEnChamps(lettre);
        if (c.numContact >= 0) {
            RemplacerToutTX(lettre, brouillon, -1, qint32(c.numContact), 0, 0, 0);
        } else {
            const ChampsLettre p = enCassePropre(c);
            const std::pair<const char*, QString> champs[] = {
                {"nom", p.nom},           {"nommaj", c.nom.toUpper()}, {"prenom", c.prenom},
                {"adresse1", p.adresse1}, {"adresse2", p.adresse2},    {"cp", c.cp},
                {"ville", c.ville},       {"date", shortDateText(Clock::today())},
                {"fonction", QString()},  {"pays", QString()},
            };
            for (const auto& [nom, valeur] : champs)
                MergeField(lettre, QString::fromLatin1(nom), valeur);
        }
        // Asked once the letter is filled and just before its job, so the record precedes the
        // printing. A refusal ends the run with this letter neither printed nor counted, and `ok`
        // stays true.
        if (avant && !avant(cle))
            break;
        if (imprimer && imprimer(lettre) == PrintOutcome::Refused) {
            // `apres` is told before the loop ends, so that the mark set by `avant` does not stay
            // unconfirmed for a job known to be refused.
            if (apres)
                apres(cle, false);
            r.ok = false;
            AfficherMessage(MessageImprimanteMuette, 0);
            break;
        }
        if (apres)
            apres(cle, true);
        r.cles << cle;
        ++n;
    }
    return r;
}

// The database and the tree are held by reference and must outlive this object. nouvelle_ is
// settled here and stays true once avant has given the campaign a number; terminer needs it to
// know that this run created the campaign.
SuiviLettres::SuiviLettres(Database& db, const TreeNodes& arbre, qint64 numCampagne, DemandeCreation demande)
    : db_(db), arbre_(arbre), numCampagne_(numCampagne), demande_(std::move(demande)), nouvelle_(numCampagne <= 0)
{
}

bool SuiviLettres::avant(const QString& cle)
{
    if (db_.isNull())
        return false;
    // Runs for the first letter only: once the number is set, later calls skip the creation. The
    // event numbers then come from evenements_, filled by node key.
    if (numCampagne_ <= 0) {
        const ResultatCreation r = CreerCampagne(db_, arbre_, demande_);
        if (!r.message.isEmpty())
            AfficherMessage(r.message, 0);
        if (!r.numCampagne)
            return false;
        numCampagne_ = *r.numCampagne;
        evenements_ = r.evenementsParCle;
    }
    qint64 evenement = evenements_.value(cle);
    // For a campaign that was already saved, the node's own key carries the event number, and
    // evenements_ is empty.
    if (!nouvelle_)
        if (const std::optional<Cle> k = lireCle(cle))
            evenement = k->premier;
    // A letter without an event (a line without coordinate) has nothing to record.
    return evenement <= 0 || ajouterMarqueEvenement(db_, evenement, MarqueImpressionNonConfirmee);
}

void SuiviLettres::apres(const QString& cle, bool faite)
{
    qint64 evenement = evenements_.value(cle);
    if (!nouvelle_)
        if (const std::optional<Cle> k = lireCle(cle))
            evenement = k->premier;
    // Counts letters without an event too, so that terminer does not delete a campaign whose made
    // letters had nothing to record.
    if (faite)
        ++faites_;
    // The event is found as in avant, and the unconfirmed mark set there is passed as the one to
    // be replaced.
    if (evenement > 0)
        confirmerMarqueEvenement(db_, evenement, faite ? MarqueImprimee : MarqueNonImprimee, MarqueImpressionNonConfirmee);
}

qint64 SuiviLettres::terminer()
{
    if (numCampagne_ <= 0 || db_.isNull())
        return 0;
    if (nouvelle_ && faites_ == 0) {
        SupprimerCampagne(db_, numCampagne_);
        // Back to 0, so that enregistree() no longer reports the deleted campaign as saved.
        numCampagne_ = 0;
        return 0;
    }
    // What the campaign holds made, this run's letters and those of the runs before it.
    int faites = 0;
    // The stars let the campaign's marker stand anywhere in Detail, while escaping keeps the
    // marker's own characters from acting as wildcards.
    Recordset rs = db_.openRecordset(QStringLiteral("select Detail from Evenements where Detail like ?"),
                                     {QStringLiteral("*") + escapeLikeText(marqueurCampagne(numCampagne_)) + QStringLiteral("*")},
                                     ReadOnly | ForwardOnly);
    for (; rs.isOpen() && !rs.Eof(); rs.MoveNext())
        faites += etatNoeudEvenement(rs.text(QStringLiteral("Detail")), genreCampagne(TypeCourrier)).traite ? 1 : 0;
    rs.Close();
    noterLettresImprimees(db_, numCampagne_, faites);
    return numCampagne_;
}

QString questionLettresNonConfirmees(int n)
{
    return (n > 1 ? QStringLiteral("%1 lettres d'une exécution interrompue ont peut-être déjà été imprimées : "
                                   "l'impression n'a pas été confirmée.\nLes imprimer de nouveau ?")
                  : QStringLiteral("%1 lettre d'une exécution interrompue a peut-être déjà été imprimée : "
                                   "l'impression n'a pas été confirmée.\nL'imprimer de nouveau ?"))
        .arg(n);
}

void fusionnerOffreTraitementTexte(Database& db, platform::TextControl& tx, qint64 numAO)
{
    // The tokens typed into the template show as the fields each letter will fill.
    TxJetonsEnChamps(tx);
    // The tokens above are converted even when no vacancy is given; only the filling stops here.
    if (numAO <= 0 || !DocContainsFieldSection(tx, QString()))
        return;
    Recordset rs = db ? db.openRecordset(QStringLiteral("select * from AO where Num = ?"), {numAO}, ReadOnly) : Recordset();
    if (rs.isOpen() && !rs.Eof()) {
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.value(i);
            // A null column is passed over, which leaves its field in the document unfilled.
            if (v.isNull())
                continue;
            QString nom = rs.fieldName(i);
            // A column "Ville" fills the field "VilleAO", while a name already ending in "AO" is
            // used unchanged.
            if (!nom.endsWith(QLatin1String("AO")))
                nom += QLatin1String("AO");
            MergeField(tx, nom, v.toString());
        }
    }
    MergeField(tx, QStringLiteral("datedebutAO"), QString());
    MergeField(tx, QStringLiteral("datedefinAO"), QString());
}

}
