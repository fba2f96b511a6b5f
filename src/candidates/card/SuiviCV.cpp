#include "candidates/card/SuiviCV.h"

#include "candidates/card/OutilsCV.h"
#include "events/EventStore.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "platform/SafeName.h"
#include "shared/Clock.h"
#include "shared/Helpers.h"
#include "shared/HtmlText.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysAgendas.h"
#include "templates/RemplacerTout.h"

#include <QFileInfo>
#include <QUrlQuery>

namespace orv::suivi_cv {

namespace {
const QString CRLF = QStringLiteral("\r\n");

QString formulaire(const QString& dossierProgramme)
{
    const QString fond = QUrl::fromLocalFile(dossierProgramme + QStringLiteral("/images/fondsaisie.jpg")).toString();
    return QStringLiteral("<FORM style=\"background-image:url('") + fond.toHtmlEscaped()
           + QStringLiteral("'); margin-left:68px\" method=\"GET\">") + CRLF
           + QStringLiteral("<FONT SIZE=1 color=#505050><br>&nbsp;&nbsp;&nbsp;&nbsp;Saisie rapide : Action, évènement, "
                            "information.</FONT><br>")
           + CRLF + QStringLiteral("&nbsp;&nbsp;<input type=\"texte\" name=\"texte\" size=\"54\">") + CRLF
           + QStringLiteral("<input type=\"submit\" value=\"Ok\"><br>&nbsp;") + CRLF + QStringLiteral("</FORM>") + CRLF;
}

int hex(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

// The form encoding undone: every "%XX" a byte, "+" a space; a "%" without two hex digits
// stays as it is.
QString decoderFormulaire(const QString& valeur)
{
    QByteArray octets;
    for (qsizetype i = 0; i < valeur.size(); ++i) {
        const QChar c = valeur[i];
        if (c == QLatin1Char('+')) {
            octets += ' ';
        } else if (c == QLatin1Char('%') && i + 2 < valeur.size() && hex(valeur[i + 1]) >= 0 && hex(valeur[i + 2]) >= 0) {
            octets += static_cast<char>(hex(valeur[i + 1]) * 16 + hex(valeur[i + 2]));
            i += 2;
        } else {
            octets += QString(c).toUtf8();
        }
    }
    return platform::decodeUtf8OrCp1252(octets);
}
}

QString fichierSuivi() { return platform::privateTempFolder() + QStringLiteral("/Duranval.html"); }

QString pageSuivi(const ContenuSuivi& c)
{
    QString p = QStringLiteral("<html><head><meta charset=\"utf-8\"></head><font face=Arial size=4>SUIVI DU CANDIDAT ")
                + c.prenom.toUpper().toHtmlEscaped() + QLatin1Char(' ') + c.nom.toUpper().toHtmlEscaped()
                + QStringLiteral("<hr>") + CRLF;
    if (c.antechrono)
        p += formulaire(c.dossierProgramme) + c.historique;
    else
        p += c.historique + CRLF + formulaire(c.dossierProgramme);
    p += QStringLiteral("<hr><font size=1>le ") + shortDateText(c.jour) + QStringLiteral(" par ")
         + c.utilisateur.toHtmlEscaped() + QStringLiteral("</font></font></html>") + CRLF;
    return p;
}

QString ecrireSuivi()
{
    const outils_cv::Carte carte = outils_cv::carteAffichee();
    ContenuSuivi c;
    c.prenom = carte.Prenom;
    c.nom = carte.Nom;
    c.utilisateur = state().Utilisateur;
    c.dossierProgramme = state().CheminInitial;
    // Raw: the box read as a number: only "1" is on here, "-1" and "Vrai" are not.
    c.antechrono = state().settingInt(keys::AnteChrono) == 1;
    c.jour = Clock::today();
    try {
        c.historique = RemplacerTout(QStringLiteral("#suividetail#"), 0, 0, 0, 0, 0, false);
    } catch (...) {
        // A history that cannot be read leaves the page with its title, form and footer.
    }
    const QString chemin = fichierSuivi();
    if (!platform::writeFileAtomically(chemin, pageSuivi(c).toUtf8()))
        return QString();
    return chemin;
}

QString saisieRapide(const QUrl& adresse)
{
    if (!adresse.isLocalFile() || QFileInfo(adresse.toLocalFile()).fileName() != QLatin1String("Duranval.html"))
        return QString();
    const QString requete = adresse.query(QUrl::FullyEncoded);
    // The one field of the form; its value is everything after the first "=".
    if (!requete.startsWith(QLatin1String("texte=")))
        return QString();
    // The page is UTF-8, so the form carries every character itself: no entity or "=XX"
    // decoding after it, which would change a typed "R&amp;D" or "salaire=45K".
    QString t = decoderFormulaire(requete.mid(6));
    t.replace(QChar(0x20AC), QStringLiteral("Eur"));
    return t;
}

qint32 enregistrerSaisieRapide(const QString& texte, qint32 numSoc)
{
    if (numSoc <= 0 || texte.size() < 3)
        return 0;
    return CreerEvenement(texte, numSoc, QString());
}

}
