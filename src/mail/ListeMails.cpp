#include "mail/ListeMails.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLocale>

#include "database/LexiqueMessages.h"
#include "database/SqlDialect.h"
#include "events/EventParsers.h"
#include "mail/MailBase.h"
#include "platform/Cp1252.h"
#include "platform/Paths.h"
#include "shared/AdressesReception.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysMessagerie.h"
#include "shared/settings/KeysSociete.h"
#include "users/Rights.h"

namespace orv {

namespace {

const char* const kLegendesDossiers[] = {
    "Dossiers de messagerie", "Messages reçus", "Messages envoyés", "Courriers indésirables",
    "Dossiers de téléphonie", "Appels reçus", "Appels émis", "Texto émis", "Courriers imprimés",
    "Dossiers courrier postal", "Dossiers texto", "Texto reçus (Par Email)", "Accusés de réception",
    "Facturation / Règlement", "Dossiers actions", "Bon de commande / Devis", "Rendez-vous / Entretien",
    "Evènement", "Divers"};

// Whether `terme` occurs, without case, in `contenu` followed directly by `sujet`, without
// building the joined text (the search runs over every message of a large mailbox).
bool listeContientTerme(const QString& contenu, const QString& sujet, const QString& terme)
{
    if (terme.isEmpty())
        return !(contenu.isEmpty() && sujet.isEmpty());
    if (contenu.contains(terme, Qt::CaseInsensitive) || sujet.contains(terme, Qt::CaseInsensitive))
        return true;
    const qsizetype n = terme.size() - 1;
    if (n <= 0)
        return false;
    const QString jointure = contenu.right(n) + sujet.left(n);
    return jointure.contains(terme, Qt::CaseInsensitive);
}

// The day and time a row shows: from the date's text, "dd/MM" and "hh:mm" (none at midnight,
// whose text has no time part).
void jourEtHeureLigne(const QDateTime& date, QString& jour, QString& heure)
{
    const QString texte = generalDateText(date);
    jour = texte.left(5);
    heure = texte.mid(11, 5);
}

// Rows read from the base at a time while a message folder is listed.
constexpr int kPageListeMails = 400;

// Separators of a message row, by layout.
struct SeparateursLigne {
    QString a, b, c, d;
};

// A search text as a pattern the base matches more widely than the exact test: its own
// wildcard characters escaped, and every character past ASCII any one character.
QString motifRechercheLarge(const QString& terme)
{
    QString m = escapeLikeText(terme);
    for (QChar& c : m) {
        if (c.unicode() >= 0x80)
            c = QLatin1Char('?');
    }
    return m;
}

// One message row of the page when the row belongs to the folder and the search.
template <typename Titre>
void ligneMessage(const Recordset& rs, int dossier, const QString& recherche, const QStringList& adresses,
                  const SeparateursLigne& seps, Titre& titre, QString& corps, int& lignes)
{
    const QString adresse = rs.text(QStringLiteral("emaildestinataire"));
    if (!adresses.contains(adresse, Qt::CaseInsensitive))
        return;
    const QString type = rs.text(QStringLiteral("Type"));
    const QString contenu = rs.text(QStringLiteral("Contenu"));
    if (!messageDansDossier(dossier, type, contenu))
        return;
    const QString sujet = rs.text(QStringLiteral("Sujet"));
    if (!listeContientTerme(contenu, sujet, recherche))
        return;
    const QDateTime date = rs.toDateTime(QStringLiteral("DateHeure"));
    titre(date.date());
    QString jour, heure;
    jourEtHeureLigne(date, jour, heure);
    const QString lien = QStringLiteral("<a href='#") + QString::number(rs.toLong(QStringLiteral("Num"))) + QStringLiteral("'>");
    corps += QStringLiteral("<TR>\r\n<TD style='BORDER-BOTTOM: #E0E0E0 1pt solid' VALIGN='TOP'>") + lien
           + QStringLiteral("<FONT SIZE=1 FACE='ARIAL' COLOR=#FF1010>") + echapperHtml(libelleLigne(type)) + seps.a + jour
           + seps.b + heure + QStringLiteral("</FONT></a></TD>\r\n<TD style='BORDER-BOTTOM: #E0E0E0 1pt solid'>") + lien
           + QStringLiteral("<FONT  SIZE=2 FACE='ARIAL'><B>") + echapperHtml(sujet) + seps.c
           + echapperHtml(rs.text(QStringLiteral("nomExpediteur"))) + seps.d + echapperHtml(rs.text(QStringLiteral("ResultatMAJ")))
           + QStringLiteral("&nbsp;</FONT></FONT></a></TD>\r\n</TR>\r\n");
    ++lignes;
}

}  // namespace

QString legendeDossier(int index)
{
    if (index < 0 || index > 18)
        return QString();
    return QString::fromUtf8(kLegendesDossiers[index]);
}

bool dossierTitre(int index) { return index == 0 || index == 4 || index == 9 || index == 10 || index == 14; }

QString libelleLigne(const QString& type)
{
    if (type.isEmpty() || type == QLatin1String("CAND"))
        return QStringLiteral("MAIL");
    return type.left(4);
}

bool messageDansDossier(int dossier, const QString& type, const QString& contenu)
{
    const bool appel = contenu.contains(QLatin1String("appel "), Qt::CaseInsensitive);
    switch (dossier) {
    case 1:
        return (type.isEmpty() || type == QLatin1String("CAND")) && (contenu.size() > 1000 || !appel);
    case 3:
        return type == QLatin1String("DELETED") || type == QLatin1String("NEWS") || type == QLatin1String("SPAM");
    case 5:
        return type.isEmpty() && appel && !contenu.contains(QLatin1String("appel vers"), Qt::CaseInsensitive)
            && contenu.size() < 1000;
    case 12:
        return type == QLatin1String("A/R");
    default:
        return false;
    }
}

bool evenementDansDossier(int dossier, const QString& detail, const QString& utilisateur)
{
    const QString d = detail.toLower();
    auto a = [&d](const char* mot) { return d.contains(QString::fromUtf8(mot)); };
    switch (dossier) {
    case 2:
        return a("envoi e-mail") || (a("envoi auto") && a("exécuté"));
    case 6:
        return (a("appel télé") || a("appel vers")) && utilisateur != QLatin1String("Systeme");
    case 7:
        return (a("texto") || a("sms")) && a("envo");
    case 8:
        return a("courrier") || a("impression fact") || a("impression devis");
    case 11:
        return a("sms") && (a("reçu") || a("de "));
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
        return TypeActionDepuisTexte(d) == legendeDossier(dossier);
    default:
        return false;
    }
}

bool UtilisateurSelectionne(const QString& texte, const QStringList& coches)
{
    if (texte.isEmpty())
        return true;
    const ProgramState& st = state();
    const QString monEmail = readSetting(keys::MonEmail);
    const QString emailSociete = readSetting(keys::EmailSociete);
    const QString raison = readSetting(keys::RaisonSociale);
    const bool toutVoir = ADroit(11) && ADroit(12);
    for (const QString& entree : coches) {
        if (texte == entree)
            return true;
        if (entree == st.Utilisateur && !monEmail.isEmpty() && texte.compare(monEmail, Qt::CaseInsensitive) == 0)
            return true;
        if (entree.compare(raison, Qt::CaseInsensitive) == 0 && !emailSociete.isEmpty()
            && texte.compare(emailSociete, Qt::CaseInsensitive) == 0)
            return true;
        if (toutVoir && !entree.isEmpty()) {
            const qsizetype pos = texte.indexOf(entree, 0, Qt::CaseInsensitive);
            if (pos >= 0 && pos <= 3)
                return true;
        }
    }
    return false;
}

QList<EntreeUtilisateur> utilisateursMessagerie(const QStringList& nomsPrincipale)
{
    const ProgramState& st = state();
    const QString raison = readSetting(keys::RaisonSociale);
    const bool autrui = ADroit(12);
    QList<EntreeUtilisateur> liste;
    bool firmeAjoutee = false;
    for (const QString& nom : nomsPrincipale) {
        if (nom.trimmed().isEmpty())
            continue;
        if (!(nom == raison || nom == st.Utilisateur || nom == QLatin1String("Systeme") || autrui))
            continue;
        const bool firme = nom.compare(raison, Qt::CaseInsensitive) == 0;
        liste.append({nom, firme || nom == st.Utilisateur});
        firmeAjoutee = firmeAjoutee || firme;
    }
    for (qsizetype i = 1; i < liste.size(); ++i) {
        if (liste[i - 1].nom == liste[i].nom) {
            liste[i - 1].coche = liste[i - 1].coche || liste[i].coche;
            liste.removeAt(i);
            --i;
        }
    }
    // The firm's mailbox is always there, once the firm has a name: a base whose firm is not
    // named yet would show an empty ticked row.
    if (!firmeAjoutee && !raison.trimmed().isEmpty())
        liste.append({raison, true});
    return liste;
}

QString titreJour(const QDate& jour)
{
    return QLocale(QLocale::French, QLocale::France).toString(jour, QStringLiteral("dddd dd MMMM"));
}

QString echapperHtml(const QString& texte)
{
    QString r;
    r.reserve(texte.size() + 16);
    for (const QChar c : texte) {
        switch (c.unicode()) {
        case '&': r += QLatin1String("&amp;"); break;
        case '<': r += QLatin1String("&lt;"); break;
        case '>': r += QLatin1String("&gt;"); break;
        default: r += c;
        }
    }
    return r;
}

QString referencesHorsCp1252(const QString& page)
{
    QString r;
    r.reserve(page.size());
    for (qsizetype i = 0; i < page.size(); ++i) {
        const QChar c = page[i];
        if (c.unicode() < 0x80 || platform::cp1252Byte(c.unicode())) {
            r += c;
        } else if (c.isHighSurrogate() && i + 1 < page.size() && page[i + 1].isLowSurrogate()) {
            r += QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(c, page[i + 1]));
            ++i;
        } else {
            r += QStringLiteral("&#%1;").arg(c.unicode());
        }
    }
    return r;
}

namespace {

// The messages of a mail folder, a page at a time, newest first; true when rows were read.
template <typename Titre>
bool listerMessages(Database& base, const EtatMessagerie& etat, int dossier, const QStringList& adresses, Titre& titre,
                    QString& corps, int& lignes)
{
    bool lignesLues = false;
    const bool uneLigne = etat.DispositionVerticale == 1;
    const SeparateursLigne seps{
        uneLigne ? QStringLiteral("</FONT><FONT SIZE=1 FACE='ARIAL'>&nbsp;")
                 : QStringLiteral("</FONT><FONT SIZE=1 FACE='ARIAL'><br>"),
        uneLigne ? QStringLiteral("&nbsp;") : QStringLiteral("<br>"),
        uneLigne ? QStringLiteral("&nbsp;</B><FONT COLOR=#A0A0A0>") : QStringLiteral("</B><br><FONT COLOR=#A0A0A0>"),
        uneLigne ? QStringLiteral("&nbsp;<FONT SIZE=1 COLOR=#01A001>") : QStringLiteral("<br><FONT SIZE=1 COLOR=#01A001>")};
    // The addresses are compared without case: a setting written with capitals still
    // lists the user's own mail. The rows are read a page at a time, newest first,
    // until the folder's rows are listed: a large mailbox is never read whole to show
    // its newest messages. A search first narrows the rows in the base with a pattern
    // that can only find more than the exact test made here (every character past
    // ASCII left to a wildcard, so that case and accents never hide a row).
    QStringList egalites;
    QVariantList valeurs;
    for (const QString& a : adresses) {
        egalites << QStringLiteral("UCase(emaildestinataire) = ?");
        valeurs << a.toUpper();
    }
    QString condition = QLatin1Char('(') + egalites.join(QStringLiteral(" or ")) + QLatin1Char(')');
    bool aucunCandidat = false;
    if (!etat.Recherche.isEmpty()) {
        // The word index names the few messages that can hold the text; without it
        // (nothing to look up, or messages it has not read yet) every row is tested.
        if (const std::optional<QList<qint64>> candidats = candidatsRecherche(base, etat.Recherche)) {
            aucunCandidat = candidats->isEmpty();
            QStringList nums;
            nums.reserve(candidats->size());
            for (const qint64 n : *candidats)
                nums << QString::number(n);
            if (!aucunCandidat)
                condition += QStringLiteral(" and Num in (") + nums.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        // The join of content and subject is matched by its two sides and by the
        // few characters around the seam, so the base never copies whole contents.
        const QString motif = QLatin1Char('*') + motifRechercheLarge(etat.Recherche) + QLatin1Char('*');
        const int bord = int(std::max<qsizetype>(etat.Recherche.size() - 1, 1));
        condition += QStringLiteral(" and (Contenu like ? or Sujet like ? or (Right(Contenu, %1) & Left(Sujet, %1)) like ?)")
                         .arg(bord);
        valeurs << motif << motif << motif;
    }
    const QString colonnes = QStringLiteral("Select TOP %1 Num, DateHeure, emaildestinataire, Sujet, Contenu, Type, "
                                            "nomExpediteur, ResultatMAJ from Messages where ")
                                 .arg(kPageListeMails)
                           + condition;
    // First the dated rows by date, then the undated ones, as a sort on the date
    // gives them.
    for (int phase = 0; phase < 2 && !aucunCandidat && lignes < kLignesMessagesMax; ++phase) {
        bool premierePage = true;
        QDateTime derniereDate;
        qint64 dernierNum = 0;
        for (;;) {
            QString sql = colonnes + (phase == 0 ? QString() : QStringLiteral(" and DateHeure is null"));
            QVariantList v = valeurs;
            if (!premierePage) {
                if (phase == 0) {
                    sql += QStringLiteral(" and (DateHeure < ? or (DateHeure = ? and Num < ?))");
                    v << derniereDate << derniereDate << dernierNum;
                } else {
                    sql += QStringLiteral(" and Num < ?");
                    v << dernierNum;
                }
            }
            sql += phase == 0 ? QStringLiteral(" order by DateHeure desc, Num desc") : QStringLiteral(" order by Num desc");
            Recordset rs = base.openRecordset(sql, v, ReadOnly | ForwardOnly);
            int lues = 0;
            while (rs.isOpen() && !rs.Eof() && lignes < kLignesMessagesMax) {
                ++lues;
                lignesLues = true;
                derniereDate = rs.toDateTime(QStringLiteral("DateHeure"));
                dernierNum = rs.toLong(QStringLiteral("Num"));
                if (phase == 0 && rs.isNull(QStringLiteral("DateHeure"))) {
                    rs.MoveNext();  // listed with the undated rows
                    continue;
                }
                ligneMessage(rs, dossier, etat.Recherche, adresses, seps, titre, corps, lignes);
                rs.MoveNext();
            }
            rs.Close();
            premierePage = false;
            if (lues < kPageListeMails || lignes >= kLignesMessagesMax)
                break;
        }
    }
    return lignesLues;
}

// The events of the folders of events; true when rows were read.
template <typename Titre>
bool listerEvenements(Database& base, const EtatMessagerie& etat, int dossier, Titre& titre, QString& corps,
                      int& lignes)
{
    // Events of the last 30 days: on a server from midnight 30 days ago to midnight
    // tonight, in the embedded base from this moment 30 days ago to this moment tomorrow.
    const QDateTime maintenant = Clock::now();
    QDateTime debut = maintenant.addDays(-30), fin = maintenant.addDays(1);
    if (base.isMySql()) {
        debut = QDateTime(Clock::today().addDays(-30), QTime(0, 0));
        fin = QDateTime(Clock::today().addDays(1), QTime(0, 0));
    }
    Recordset rs = base.openRecordset(
        QStringLiteral("Select Num, NumSoc, DateEvenement, Utilisateur, Detail from Evenements where "
                       "DateEvenement > ? and DateEvenement < ? order by DateEvenement desc, Num desc"),
        {debut, fin}, ReadOnly | ForwardOnly);
    const bool lignesLues = rs.isOpen() && !rs.Eof();
    QHash<qint64, QString> societes;
    while (rs.isOpen() && !rs.Eof()) {
        const QString utilisateur = rs.text(QStringLiteral("Utilisateur"));
        const QString detail = rs.text(QStringLiteral("Detail"));
        if (UtilisateurSelectionne(utilisateur, etat.UtilisateursCoches)
            && evenementDansDossier(dossier, detail, utilisateur)) {
            const QDateTime date = rs.toDateTime(QStringLiteral("DateEvenement"));
            titre(date.date());
            QString jour, heure;
            jourEtHeureLigne(date, jour, heure);
            const qint64 numSoc = rs.toLong(QStringLiteral("NumSoc"));
            auto it = societes.constFind(numSoc);
            if (it == societes.constEnd()) {
                QString nom = base.scalar(QStringLiteral("Select RaisonSociale from Societes where Num = ?"),
                                          {numSoc}).toString();
                nom.remove(QStringLiteral("PARTICULIER"));
                it = societes.insert(numSoc, nom);
            }
            const QString lien = QStringLiteral("<a href='#") + QString::number(rs.toLong(QStringLiteral("Num")))
                               + QStringLiteral("'>");
            corps += QStringLiteral("<TR>\r\n<TD VALIGN='TOP'>") + lien
                   + QStringLiteral("<FONT SIZE=1 FACE='ARIAL' COLOR=#FF1010>EVNT</FONT><FONT SIZE=1 FACE='ARIAL'><br>")
                   + jour + QStringLiteral("<br>") + heure + QStringLiteral("</FONT></a></TD>\r\n<TD>") + lien
                   + QStringLiteral("<FONT  SIZE=2 FACE='ARIAL'><B>") + echapperHtml(TypeActionDepuisTexte(detail))
                   + QStringLiteral("<BR>") + echapperHtml(it.value())
                   + QStringLiteral("</B><br><FONT COLOR=#A0A0A0>") + echapperHtml(utilisateur)
                   + QStringLiteral("</FONT></FONT></a></TD>\r\n</TR>\r\n");
            ++lignes;
        }
        rs.MoveNext();
    }
    rs.Close();
    return lignesLues;
}

}

ListeConstruite ConstruireListeMails(Database base, EtatMessagerie& etat, int dossier)
{
    ListeConstruite res;
    const AdressesReception a = adressesReception();
    if (a.monEmail.isEmpty() && a.emailSociete.isEmpty()) {
        res.adresseManquante = true;
        return res;
    }
    // An empty address setting lists the rows without address (the calls the caller
    // identification writes); an empty login names nothing of its own.
    QStringList adresses{a.monEmail, a.emailSociete};
    if (!a.login.isEmpty())
        adresses << a.login;
    res.chemin = QDir(platform::privateTempFolder()).filePath(QStringLiteral("ListeMails.html"));
    etat.NumSocEnCours = -1;
    etat.NumContactEnCours = -1;
    QFile::remove(res.chemin);
    etat.BoutonsCandidature = false;
    etat.DossierListe = dossier;
    etat.LegendeSociete = QStringLiteral("Consulter la société");
    etat.LegendeContact = QStringLiteral("Consulter le contact");

    QDate jourCourant = Clock::today();
    QString corps;
    auto titre = [&](const QDate& jour) {
        if (jour == jourCourant || !jour.isValid())
            return;
        jourCourant = jour;
        corps += QStringLiteral("<TR><TD COLSPAN=2><FONT SIZE=1 FACE='ARIAL' COLOR=#808080><br>") + titreJour(jour)
               + QStringLiteral("<hr></TD></TR>\r\n");
    };

    bool lignesLues = false;
    if (!base.isNull() && (base.isOpen() || base.open())) {
        if (EtatMessagerie::dossierMessages(dossier))
            lignesLues = listerMessages(base, etat, dossier, adresses, titre, corps, res.lignes);
        else
            lignesLues = listerEvenements(base, etat, dossier, titre, corps, res.lignes);
    }
    if (lignesLues) {
        // The rows are links to "#<Num>"; scripts are off in the list, so the hover colour
        // and the whole-cell links are the style's.
        res.page = QStringLiteral("<HTML><HEAD><meta charset=\"windows-1252\"><style>"
                                  "a{color:inherit;text-decoration:none;display:block}"
                                  "tr:hover{background-color:#FFDDAA}td:first-child{white-space:nowrap;width:1%}</style></HEAD>"
                                  "<BODY><TABLE width=100%>\r\n")
                 + corps + QStringLiteral("</TABLE></BODY></HTML>");
    }
    EcrireFichier(res.chemin, referencesHorsCp1252(res.page), 0);
    res.construite = true;
    return res;
}

}
