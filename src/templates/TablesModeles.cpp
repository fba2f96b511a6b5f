#include "templates/TablesModeles.h"

#include "platform/TextControl.h"
#include "shared/HtmlText.h"
#include "shared/Logs.h"
#include "shared/MessageBox.h"
#include "templates/ModelesManager.h"

#include <QRegularExpression>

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
    return QString::number(n) + QStringLiteral(" Caractères - ") + QString::number(m)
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

int TxReplaceOldFields(platform::TextControl& txte)
{
    int faits = 0;
    QStringList jetons;
    {
        const QString texte = txte.text();
        auto it = motifJeton().globalMatch(texte);
        while (it.hasNext())
            jetons << it.next().captured();
    }
    for (const QString& jeton : jetons) {
        for (;;) {
            const int pos = txte.find(jeton, 0, 16);
            if (pos < 0)
                break;
            const int longueur = txte.textLength();
            txte.setSelStart(pos);
            txte.setSelLength(int(jeton.size()));
            txte.setSelText(QString());
            // A token the control will not let go (inside a protected field) would keep the
            // search turning on the same text.
            if (txte.textLength() != longueur - jeton.size()) {
                JournaliserErreur(QStringLiteral("FormNewModeles.TxReplaceOldFields"), 0, jeton);
                break;
            }
            const QString nom = nomChampAncien(jeton);
            JournaliserDebug(QStringLiteral("FormNewModeles.TxReplaceOldFields"), jeton, nom);
            InsertFieldTo(txte, nom, false);
            ++faits;
        }
    }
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
