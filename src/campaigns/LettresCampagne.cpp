#include "campaigns/LettresCampagne.h"

#include "campaigns/TextesCampagne.h"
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

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace orv::campagnes {

ChampsLettre lireLigneLettre(const QString& ligne)
{
    ChampsLettre c;
    const qsizetype crochet = ligne.indexOf(QLatin1Char('['));
    if (crochet >= 0) {
        qsizetype i = crochet + 1;
        while (i < ligne.size() && ligne[i].isDigit())
            ++i;
        bool ok = false;
        const qint64 n = ligne.mid(crochet + 1, i - crochet - 1).toLongLong(&ok);
        c.numContact = ok ? n : 0;
    }
    const QStringList parties = QString(ligne).replace(QStringLiteral(" ("), QStringLiteral(" - ")).split(QStringLiteral(" - "));
    QString nom = parties.value(0).trimmed();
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
    if (c.numContact >= 0)
        return fusion ? fusion(t, qint32(c.numContact)) : t;
    const ChampsLettre p = enCassePropre(c);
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
        page += EncoderEntites(lettreHtml(corps, lireLigneLettre(arbre.text(cle)), fusion)) + QStringLiteral("\r\n");
        if (i < n)
            page += QStringLiteral("<p style=\"page-break-before: always;\"></p>\r\n");
    }
    return page;
}

bool imprimerLettresHtml(const TreeNodes& arbre, const QString& corps, const FusionLettre& fusion, PrintOutcome* issue)
{
    if (issue)
        *issue = PrintOutcome::NotPrinted;
    const QString fichier = QDir(platform::privateTempFolder()).filePath(QStringLiteral("TempDuranval.html"));
    QSaveFile f(fichier);
    if (!f.open(QIODevice::WriteOnly) || f.write(pageLettresHtml(arbre, corps, fusion).toUtf8()) < 0 || !f.commit()) {
        AfficherMessage(MessageGenerationImpression, 0);
        return false;
    }
    if (!pagePrinter().load(fichier, AttenteLettresMs)) {
        AfficherMessage(MessageGenerationImpression, 0);
        return false;
    }
    const PrintOutcome r = pagePrinter().previewOutcome();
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
                                             const std::function<PrintOutcome(platform::TextControl&)>& imprimer)
{
    ResultatLettres r;
    int& n = r.imprimees;
    const QByteArray copie = modele.saveToMemory(platform::TextControl::Own);
    for (int i = 1; i <= arbre.count() && (!actif || actif()); ++i) {
        const QString cle = arbre.keyAt(i);
        if (!donneLettre(arbre, cle))
            continue;
        const ChampsLettre c = lireLigneLettre(arbre.text(cle));
        lettre.loadFromMemory(copie, platform::TextControl::Own);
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
        if (imprimer && imprimer(lettre) == PrintOutcome::Refused) {
            r.refusees = true;
            AfficherMessage(MessageImprimanteMuette, 0);
            break;
        }
        ++n;
    }
    return r;
}

void fusionnerOffreTraitementTexte(Database& db, platform::TextControl& tx, qint64 numAO)
{
    if (numAO <= 0 || !DocContainsFieldSection(tx, QString()))
        return;
    Recordset rs = db ? db.openRecordset(QStringLiteral("select * from AO where Num = ?"), {numAO}, ReadOnly) : Recordset();
    if (rs.isOpen() && !rs.Eof()) {
        for (int i = 0; i < rs.fieldCount(); ++i) {
            const QVariant v = rs.value(i);
            if (v.isNull())
                continue;
            QString nom = rs.fieldName(i);
            if (!nom.endsWith(QLatin1String("AO")))
                nom += QLatin1String("AO");
            MergeField(tx, nom, v.toString());
        }
    }
    MergeField(tx, QStringLiteral("datedebutAO"), QString());
    MergeField(tx, QStringLiteral("datedefinAO"), QString());
}

}
