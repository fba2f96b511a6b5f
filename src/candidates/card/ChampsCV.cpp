#include "candidates/card/ChampsCV.h"

#include "database/ColonnesCV.h"
#include "database/SharedDatabase.h"
#include "database/ValeursChargees.h"

#include "candidates/card/FicheCV.h"
#include "candidates/search/FiltreCV.h"
#include "candidates/card/ValeursCV.h"
#include "database/JournalSynchro.h"
#include "shared/PrincipaleFields.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/TextForms.h"
#include "users/ListesFree.h"
#include "users/Users.h"

#include <algorithm>
#include <cmath>

namespace orv {

namespace champs_cv {

// The card's sector list is the filter's: one list of the 24 sectors.
const QStringList& secteurs()
{
    return SecteursCarteCV();
}

const QStringList& champsAvecListe()
{
    static const QStringList c = [] {
        QStringList l;
        for (const cv::ColonneCV& col : cv::colonnesCV())
            if (col.choix)
                l << QString::fromLatin1(col.nom);
        return l;
    }();
    return c;
}

}  // namespace champs_cv

namespace {

void ajouterUnique(QStringList& l, const QString& v)
{
    if (!l.contains(v))
        l << v;
}

}  // namespace

QStringList valeursListe(const QString& champ, Database& db)
{
    QStringList r;
    if (champ == QLatin1String("Mobilite"))
        return {QStringLiteral("Non"), QStringLiteral("Régionale"), QStringLiteral("Nationale"),
                QStringLiteral("Internationale")};
    if (champ == QLatin1String("Disponibilite"))
        return {QStringLiteral("Disponible"), QStringLiteral("Sous une semaine"), QStringLiteral("Sous un mois"),
                QStringLiteral("Sous 2 mois"),  QStringLiteral("Sous 3 mois"),      QStringLiteral("Non disponible")};
    if (champ == QLatin1String("StatutJuridique"))
        return {QStringLiteral("Salarié"),    QStringLiteral("Intérimaire"),   QStringLiteral("Indépendant"),
                QStringLiteral("Stagiaire"),  QStringLiteral("Vacataire"),     QStringLiteral("Sous-traitant"),
                QStringLiteral("Fonctionnaire")};
    if (champ == QLatin1String("Utilisateur")) {
        // A colleague who joined or was renamed on another workstation is offered too.
        if (db)
            relireListeUtilisateurs(db);
        return state().field(fields::Principale::ListeUtilisateurs).toStringList();
    }
    if (champ == QLatin1String("Free1") || champ == QLatin1String("Free2") || champ == QLatin1String("Free3")) {
        const QString& cle = champ == QLatin1String("Free1")   ? kChampListeFree1CV
                             : champ == QLatin1String("Free2") ? kChampListeFree2CV
                                                               : kChampListeFree3CV;
        const QStringList perso = state().field(cle).toStringList();
        if (!perso.isEmpty()) {
            for (const QString& v : perso)
                ajouterUnique(r, v);
            return r;
        }
        if (!db)
            return r;
        // The column name is one of the three above, never a text from outside.
        Recordset rs = db.openRecordset(QStringLiteral("Select distinct (") + champ
                                        + QStringLiteral(") as Valeur from CV order by 1"));
        QString texte;
        for (; rs.isOpen() && !rs.Eof() && texte.size() < 1000; rs.MoveNext())
            texte += rs.text(QStringLiteral("Valeur")) + QLatin1Char(',');
        if (!texte.isEmpty())
            for (const QString& v : texte.split(QLatin1Char(',')))
                // The piece after the last "," stays as the list's last, empty item.
                if (v.isEmpty() ? r.isEmpty() || !r.last().isEmpty() : !r.contains(v))
                    r << v;
        return r;
    }
    return r;
}

int hauteurListe(int n)
{
    return n < 6 ? 200 * n + 200 : 1290;
}

QString free4Nettoye(const QString& texte)
{
    QString t = texte;
    t.replace(QLatin1Char('"'), QLatin1Char(' '));
    return couperTexte(t, kLargeurFree4);
}

namespace {

// The panel's columns and values, from the fields `champ` gives: every column with a panel
// place the save writes, in the panel's order, by its kind.
ValeursColonnes colonnesAutresInfos(const FicheCV& fiche, const std::function<QString(const QString&)>& champ)
{
    ValeursColonnes c;
    for (const QString& nom : fiche_cv::champsPanneau()) {
        const cv::ColonneCV& col = *cv::colonneCV(nom);
        if (col.boite == cv::Boite::Affichee)
            continue;
        if (nom == QLatin1String("Pretentions")) {
            // The claim: a text still showing the display form stands for the stored claim.
            const QString p = champ(nom);
            const qint64 pretentions = p == fiche.PretentionsAffichees && !fiche.PretentionsStockees.isEmpty()
                                           ? static_cast<qint64>(std::llround(fiche.PretentionsStockees.toDouble()))
                                           : valeurPretentions(p);
            c.append({nom, pretentions, {}});
            continue;
        }
        const QString texte = nom == QLatin1String("Free4") ? free4Nettoye(champ(nom)) : champ(nom);
        if (const std::optional<QVariant> v = cv::valeurSaisieCV(col, texte, cv::SansNombre::Omettre))
            c.append({nom, *v, {}});
    }
    return c;
}

}

Outcome EnregistrerAutresInfos(FicheCV& fiche, Database& db)
{
    const QString instantane = fiche.texteInstantane();
    if (instantane.isEmpty() || instantane == fiche.AutresInfosInitiales)
        return Outcome::success();
    const qint64 num = fiche.num();
    if (num <= 0)
        return Outcome::success();
    fiche.setChamp(QStringLiteral("Free4"), free4Nettoye(fiche.champ(QStringLiteral("Free4"))));
    const ValeursColonnes colonnes =
        colonnesAutresInfos(fiche, [&](const QString& n) { return fiche.champ(n); });
    // Only the fields changed on the card since it was shown: another workstation's change of
    // the others stays, and one it made to a field changed here too is asked about. The
    // snapshot holds the panel's fields in their order.
    ValeursChargees chargees;
    const QStringList initiales = fiche.AutresInfosInitiales.split(QChar(0x1f));
    if (initiales.size() == fiche_cv::champsPanneau().size() + 1) {
        chargees.retenir(num, colonnesAutresInfos(fiche, [&](const QString& n) {
                             return initiales.value(fiche_cv::champsPanneau().indexOf(n));
                         }));
        chargees.retenirStockees(fiche.AutresInfosStockees);
    }
    // A base that cannot be reached: told once by the opening or here, the card keeps what
    // was typed and the next test saves it.
    if (!db)
        return Outcome::refusal(serveurInjoignable() ? QString() : champs_cv::MessageEchec);
    const auto r = chargees.enregistrer(
        db, QStringLiteral("CV"), num, colonnes, QStringLiteral("Num = ?"), {num}, libelleChampAutresInfos,
        sujetFiche(QStringLiteral("Candidat"), fiche.champ(QStringLiteral("Nom")) + u' ' + fiche.champ(QStringLiteral("Prenom"))));
    if (!r.ecrit) {
        // No label: the panel's failures were never filed in the error log.
        return Outcome::failure(notePerteServeur(r.erreur) ? QString() : champs_cv::MessageEchec, QString(),
                                r.erreur.number, r.erreur.description);
    }
    // The fields whose other workstation's value the user took show what the base holds.
    bool pretentionsReprises = false;
    for (const ValeurColonne& v : r.reprises) {
        const QString texte = v.valeur.isNull() ? QString() : v.valeur.toString();
        if (v.colonne == QLatin1String("Pretentions")) {
            pretentionsReprises = true;
            fiche.PretentionsStockees = texte;
            fiche.setChamp(v.colonne, formeAffichagePretentions(texte));
        } else {
            fiche.setChamp(v.colonne, texte);
        }
    }
    if (!pretentionsReprises)
        for (const ValeurColonne& v : colonnes)
            if (v.colonne == QLatin1String("Pretentions"))
                fiche.PretentionsStockees = v.valeur.toString();
    fiche.PretentionsAffichees = fiche.champ(QStringLiteral("Pretentions"));
    fiche.AutresInfosInitiales = fiche.texteInstantane();
    fiche.AutresInfosStockees = chargees.stockees();
    NoterModificationSynchro(QStringLiteral("CV"), static_cast<qint32>(num), QStringLiteral("M"));
    return Outcome::success();
}

QString libelleChampAutresInfos(const QString& colonne)
{
    // The caption the panel shows beside the field: the custom fields' from the settings.
    if (colonne.size() == 5 && colonne.startsWith(QLatin1String("Free"))) {
        const int i = colonne.right(1).toInt();
        if (i >= 1 && i <= 4)
            return libellesLibres().value(i - 1);
    }
    if (const cv::ColonneCV* c = cv::colonneCV(colonne)) {
        if (c->carte.rang > 0)
            return QString::fromUtf8(c->carte.libelle);
        if (c->libelleConflit)
            return QString::fromUtf8(c->libelleConflit);
    }
    return colonne;
}

bool choisirSecteur(Database& db, qint64 num, const QString& secteur)
{
    if (num <= 0 || !db)
        return false;
    return db.execute(QStringLiteral("Update CV set secteur1 = ?, secteur2 = '', pourcent1 = 50,pourcent2 = 0 where Num = ?"),
                      {secteur, num});
}

int niveauCurseur(int top)
{
    top = std::clamp(top, champs_cv::HautCurseur, champs_cv::BasCurseur);
    const double q = (top - champs_cv::HautCurseur) / 220.0;
    const double arrondi = std::nearbyint(q);  // half to even in the default rounding mode
    const int niveau = std::abs(5 - static_cast<int>(arrondi));
    return std::clamp(niveau, 0, 5);
}

int largeurEtudeCurseur(int top)
{
    const double w = (champs_cv::BasCurseur - top) / 2.2;
    return w > 0 ? static_cast<int>(std::lround(w)) : -1;
}

bool enregistrerNiveau(Database& db, qint64 num, int niveau)
{
    if (num <= 0 || !db)
        return false;
    return db.execute(QStringLiteral("Update CV set NiveauBac = ? where Num = ?"), {std::clamp(niveau, 0, 5), num});
}

}
