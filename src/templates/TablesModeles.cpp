#include "templates/TablesModeles.h"
#include "shared/TextForms.h"

#include "platform/TextControl.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "templates/ListeVariablesFusion.h"
#include "templates/ModelesManager.h"

#include <QRegularExpression>

#include <algorithm>
#include <functional>
#include <vector>

namespace orv {

QString libelleTypeSansMessage(int code)
{
    switch (code) {
    case 0:
        return QStringLiteral("E-mails");
    case 1:
    case 2:
    case 4:
    case 5:
        return QStringLiteral("Documents");
    case 3:
        return QStringLiteral("Support de phoning");
    case 6:
        return QStringLiteral("SMS");
    default:
        return QString();
    }
}

QString LibelleTypeModele(int code)
{
    const QString libelle = libelleTypeSansMessage(code);
    if (libelle.isEmpty())
        AfficherMessage(QStringLiteral("Type de modele inconnu"), 1);
    return libelle;
}

qint16 typeDepuisOption(int option, int typeCopie)
{
    const bool second = typeCopie == 2 || typeCopie == 5;
    switch (option) {
    case OptionEmails:
        return 0;
    case OptionDocument:
        return second ? 5 : 4;
    case OptionPhoning:
        return 3;
    case OptionDocumentsHtml:
        return second ? 2 : 1;
    case OptionSms:
        return 6;
    default:
        return 0;
    }
}

int modeEditeurDeOption(int option)
{
    switch (option) {
    case OptionDocument:
        return EditeurTx;
    case OptionSms:
        return EditeurSms;
    default:
        return EditeurHtml;
    }
}

int optionDeType(int type)
{
    switch (type) {
    case 0:
        return OptionEmails;
    case 1:
    case 2:
        return OptionDocumentsHtml;
    case 3:
        return OptionPhoning;
    case 4:
    case 5:
        return OptionDocument;
    case 6:
        return OptionSms;
    default:
        return -1;
    }
}

QString pageHtmlVide() { return QStringLiteral("<html><head><title></title></head><body></body></html>"); }

ModeleNeuf modeleNeufParOption(int option)
{
    switch (option) {
    case OptionDocument:
        return {4, QString()};
    case OptionPhoning:
        return {3, pageHtmlVide()};
    case OptionDocumentsHtml:
        return {1, pageHtmlVide()};
    case OptionSms:
        return {6, QString()};
    default:
        return {0, pageHtmlVide()};
    }
}

QString compteurSms(QStringView texte)
{
    const qsizetype n = texte.size();
    const qsizetype m = (n + 159) / 160;
    return nombreAccorde(n, QStringLiteral("Caractère"), QStringLiteral("Caractères")) + QStringLiteral(" - ") + QString::number(m)
        + QStringLiteral(" SMS (160 car. = 1 SMS)");
}

bool ContientFormulaire(const QString& html)
{
    if (html.isEmpty())
        return false;
    static const char* const balises[] = {"<checkbox", "<form", "<input", "<select", "<option"};
    for (const char* b : balises)
        if (html.contains(QLatin1String(b), Qt::CaseInsensitive))
            return true;
    return false;
}

QString nomFichierGenere(const QString& nomModele, const QString& nomFichier, const QDate& jour)
{
    const QString base = FiltrerCaracteres(nomFichier);
    const QString date = jour.toString(QStringLiteral("yyyyMMdd"));
    if (nomModele.contains(QLatin1String("CV")))
        return QStringLiteral("CV ") + base + u' ' + date;
    if (nomModele.isEmpty())
        return base + u' ' + date;
    return nomModele + u' ' + base + u' ' + date;
}

namespace {

const QRegularExpression& motifJeton()
{
    static const QRegularExpression re(QStringLiteral("#[A-Za-zéè1-9,'ô]{2,31}#"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

}

QString nomChampAncien(QStringView jeton)
{
    const QRegularExpressionMatch m = motifJeton().match(jeton.toString(), 0, QRegularExpression::NormalMatch,
                                                       QRegularExpression::AnchorAtOffsetMatchOption);
    if (!m.hasMatch() || m.capturedLength() != jeton.size())
        return QString();
    QString nom = jeton.mid(1, jeton.size() - 2).toString().toLower();
    if (nom == QLatin1String("statutjuridique") || nom == QLatin1String("situation")
        || nom == QLatin1String("nbenfants"))
        nom += QStringLiteral("cv");
    return nom;
}

namespace {

// Turns the tokens of the active part for which `nomDe` gives a field name into merge fields
// of that name; a token it gives no name stays as written.
int jetonsEnChamps(platform::TextControl& txte, const std::function<QString(const QString& jeton)>& nomDe)
{
    // Every occurrence of each token, found in one reading of the text (without regard to
    // case, as the control's search finds them), then turned into fields from the end of the
    // document back, so that the positions found stay true while the text changes.
    struct Occurrence {
        int position;
        QString jeton;
    };
    std::vector<Occurrence> occurrences;
    {
        const QString texte = txte.text();
        QStringList jetons;
        auto it = motifJeton().globalMatch(texte);
        while (it.hasNext()) {
            const QString j = it.next().captured();
            bool vu = false;
            for (const QString& autre : jetons)
                if (autre.compare(j, Qt::CaseInsensitive) == 0)
                    vu = true;
            if (!vu && !nomDe(j).isEmpty())
                jetons << j;
        }
        for (const QString& jeton : jetons)
            for (qsizetype p = texte.indexOf(jeton, 0, Qt::CaseInsensitive); p >= 0;
                 p = texte.indexOf(jeton, p + jeton.size(), Qt::CaseInsensitive))
                occurrences.push_back({int(p), jeton});
    }
    std::sort(occurrences.begin(), occurrences.end(),
              [](const Occurrence& a, const Occurrence& b) { return a.position > b.position; });
    int faits = 0;
    int limite = txte.textLength() + 1;
    for (const Occurrence& o : occurrences) {
        // Two tokens sharing characters ("#a#b#"): the later one won.
        if (o.position + o.jeton.size() > limite)
            continue;
        const int longueur = txte.textLength();
        txte.setSelStart(o.position);
        txte.setSelLength(int(o.jeton.size()));
        txte.setSelText(QString());
        if (txte.textLength() != longueur - o.jeton.size()) {
            // A token the control will not let go (inside a protected field) stays as it is.
            JournaliserErreur(QStringLiteral("FormNewModeles.TxReplaceOldFields"), 0, o.jeton);
            continue;
        }
        const QString nom = nomDe(o.jeton);
        JournaliserDebug(QStringLiteral("FormNewModeles.TxReplaceOldFields"), o.jeton, nom);
        InsertFieldTo(txte, nom, false);
        limite = o.position;
        ++faits;
    }
    return faits;
}

}

int TxReplaceOldFields(platform::TextControl& txte) { return jetonsEnChamps(txte, nomChampAncien); }

int TxJetonsEnChamps(platform::TextControl& tx)
{
    // The field of a token is its name in small letters, as the merge of e-mails reads the
    // same token ("#Prenom#", "#nommaj#", "#titrelong#", "#ville#").
    const auto nomDe = [](const QString& jeton) {
        return jetonDeLaListe(jeton) ? jeton.mid(1, jeton.size() - 2).toLower() : QString();
    };
    // A document that holds no "#" at all, as most do, is not searched.
    const int active = tx.activePart();
    int faits = 0;
    for (int part : QList<int>{platform::TextControl::MainText} + platform::TextControl::headerFooterParts())
        if (tx.headerFooterActivate(part) && tx.find(QStringLiteral("#")) >= 0)
            faits += jetonsEnChamps(tx, nomDe);
    tx.headerFooterActivate(active);
    return faits;
}

void TxMisePageDefaut(platform::TextControl& tx)
{
    platform::PageSetup page = tx.pageSetup();
    page.height = 16837;
    page.width = 11906;
    // 15 mm at 56.7 twips a millimetre; the control keeps whole twips.
    const int marge = int(15 * 56.7);
    page.marginTop = page.marginBottom = page.marginLeft = page.marginRight = marge;
    page.landscape = false;
    tx.setPageSetup(page);
}

}
