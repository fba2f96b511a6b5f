#include "companies/EnregistrementSociete.h"

#include "shared/Seams.h"

#include "companies/SaisieIdentite.h"

#include "database/ColonnesSociete.h"
#include "database/ColonnesTable.h"
#include "database/SharedDatabase.h"
#include "events/EventText.h"
#include "shared/Clock.h"
#include "shared/Files.h"
#include "shared/Helpers.h"
#include "shared/MessageBox.h"
#include "shared/ProgramState.h"
#include "shared/settings/KeysChamps.h"
#include "shared/TextForms.h"
#include "shared/Triggers.h"
#include "users/Rights.h"

#include <QVariant>
#include <cmath>
#include <vector>

namespace orv {

namespace {

// The columns of the card's update, in its order.
const std::vector<const societe::Colonne*>& colonnesEcritesCarte()
{
    static const std::vector<const societe::Colonne*> l = colonnes::placees(societe::colonnes(), &societe::Colonne::edition);
    return l;
}

// A client date left empty keeps the date the base holds.
constexpr QLatin1StringView kDateClient("DateClient");

// Every field of the card as the user knows it: for the question about a field another
// workstation changed, and for a number or a date the save refuses.
QString libelleChampCarte(const QString& colonne)
{
    if (colonne.size() == 5 && colonne.startsWith(QLatin1String("Free"))) {
        const int i = colonne.right(1).toInt() - 1;
        if (i >= 0 && i < int(std::size(keys::LibellesFreeSociete)))
            return readSetting(*keys::LibellesFreeSociete[i]);
        return QStringLiteral("Personnalisable");
    }
    const societe::Colonne* c = societe::colonne(colonne);
    return c && c->libelleConflit ? QString::fromUtf8(c->libelleConflit) : colonne;
}

// A value of the base as the card's field shows it.
QString texteChampCarte(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    const int t = v.metaType().id();
    if (t == QMetaType::QDateTime || t == QMetaType::QDate)
        return shortDateText(v.toDate());
    if (t == QMetaType::Double) {
        const double d = v.toDouble();
        if (d == std::floor(d) && std::fabs(d) < 9.0e15)
            return QString::number(static_cast<qint64>(d));
    }
    return v.toString();
}

}

ValeursColonnes colonnesCarte(const ChampsCarte& c, ErreurChampCarte* erreur)
{
    ValeursColonnes out;
    for (const societe::Colonne* col : colonnesEcritesCarte()) {
        const QString nom = QString::fromLatin1(col->nom);
        const QString texte = c.value(nom);
        QVariant v;
        switch (col->kind) {
        case ColumnKind::Integer:
            if (!lireNombreCarte(texte, v)) {
                if (erreur && erreur->champ.isEmpty())
                    *erreur = {nom, false};
                v = texte;
            }
            break;
        case ColumnKind::DateTime: {
            if (texte.trimmed().isEmpty()) {
                if (nom == kDateClient)
                    continue;
                v = QVariant(QMetaType::fromType<QDateTime>());
                break;
            }
            const QDate d = readEventDate(texte.trimmed());
            if (!d.isValid()) {
                if (erreur && erreur->champ.isEmpty())
                    *erreur = {nom, true};
                v = texte;
            } else {
                v = QDateTime(d, QTime(0, 0));
            }
            break;
        }
        default:
            v = couperTexte(texte, cv::coupeSaisie(*col));
            break;
        }
        out.append({nom, v, QString()});
    }
    return out;
}

SauvegardeCarte& sauvegardeCarte()
{
    static SauvegardeCarte s;
    return s;
}

bool lireNombreCarte(const QString& texte, QVariant& valeur)
{
    QString t = texte.trimmed();
    if (t.isEmpty()) {
        valeur = QVariant(QMetaType::fromType<qint64>());
        return true;
    }
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 9.0e15)
        return false;
    // The columns hold whole numbers: both engines store the same rounded value.
    valeur = static_cast<qint64>(std::llround(d));
    return true;
}

bool SauvegardeCarte::EnregistrerSociete()
{
    // 1. Rights.
    if (!ADroit(0)) {
        AfficherMessage(QStringLiteral("Vous n'avez pas les autorisations de modifier les informations"), 0);
        return false;
    }
    ChampsCarte c = lireChamps ? lireChamps() : ChampsCarte{};
    const QString num = c.value(QStringLiteral("Num"));
    bool ecrit = false;
    if (etat.FicheModifiee && !num.isEmpty()) {
        ChampsCarte modifies;
        auto changer = [&](const QString& k, const QString& v) {
            if (c.value(k) != v) {
                c[k] = v;
                modifies[k] = v;
            }
        };
        // 3.-6.
        if (c.value(QStringLiteral("Free4")).size() > 250) {
            AfficherMessage(QStringLiteral("La quatrième zone personnalisable a été tronquée à 250 caractères"), 0);
            changer(QStringLiteral("Free4"), c.value(QStringLiteral("Free4")).left(250));
        }
        changer(QStringLiteral("Free1"), c.value(QStringLiteral("Free1")).left(50));
        changer(QStringLiteral("Categorie"), c.value(QStringLiteral("Categorie")).toUpper());
        changer(QStringLiteral("RaisonSociale"), c.value(QStringLiteral("RaisonSociale")).toUpper());
        if (c.value(QStringLiteral("DateClient")).isEmpty() && c.value(QStringLiteral("Categorie")).contains(QStringLiteral("CLIENT")))
            changer(QStringLiteral("DateClient"), shortDateText(Clock::today()));
        if (masquerListes)
            masquerListes();
        // 8. Country rule.
        QString cp = c.value(QStringLiteral("CP")), ville = c.value(QStringLiteral("Ville")), pays = c.value(QStringLiteral("Pays"));
        ReglePays(cp, pays, ville);
        changer(QStringLiteral("CP"), cp);
        changer(QStringLiteral("Pays"), pays);
        if (ecrireChamps && !modifies.isEmpty())
            ecrireChamps(modifies);

        // A number or a date that cannot be read would make the whole update fail without a
        // word: the user is told which field, and the card stays to be saved.
        ErreurChampCarte erreur;
        const ValeursColonnes colonnes = colonnesCarte(c, &erreur);
        if (!erreur.champ.isEmpty()) {
            etat.attenteCorrection = true;
            AfficherMessage(QStringLiteral("La zone « ") + libelleChampCarte(erreur.champ)
                                + (erreur.date ? QStringLiteral(" » n'est pas une date : la fiche n'a pas été enregistrée.")
                                               : QStringLiteral(" » n'est pas un nombre : la fiche n'a pas été enregistrée.")),
                            0);
            return false;
        }
        etat.attenteCorrection = false;

        // 9. The row must still be there; 10. one update of the row, of the columns changed on
        // this card since it was shown: another workstation's change of the others stays, and
        // one it made to a field changed here too is asked about.
        etat.saisieGardee = false;
        Database db = base ? base() : OuvrirBase();
        if (db.isNull()) {
            // The opening told why (a server that does not answer, a file that cannot be
            // written): the card keeps what was typed, to be saved again.
            etat.saisieGardee = true;
            return false;
        }
        const qint32 numSoc = num.toInt();
        const ValeursChargees::Resultat r =
            chargees.enregistrer(db, QStringLiteral("Societes"), numSoc, colonnes, QStringLiteral("Num = ?"), {numSoc},
                                 libelleChampCarte, sujetFiche(QStringLiteral("Société"), c.value(QStringLiteral("RaisonSociale"))));
        if (r.ligneAbsente) {
            AfficherMessage(QStringLiteral("Ce contact a été supprimé"), 0);
            return false;
        }
        if (!r.ecrit) {
            etat.saisieGardee = true;
            if (!notePerteServeur(r.erreur))
                AfficherMessage(QStringLiteral("La fiche n'a pas été enregistrée : ") + r.erreur.description, 0);
            return false;
        }
        ecrit = true;
        // The fields whose other workstation's value the user took show what the base holds.
        if (!r.reprises.isEmpty()) {
            ChampsCarte repris;
            for (const ValeurColonne& v : r.reprises) {
                repris[v.colonne] = texteChampCarte(v.valeur);
                c[v.colonne] = repris[v.colonne];
            }
            if (ecrireChamps)
                ecrireChamps(repris);
        }
        // 11. The tree's node follows the new name. The auto-save runs while the name is being
        // typed: each save renames from the name the node shows now, and the tree's cache
        // files, read at the next start, go (they would bring the old name back).
        const QString forme = NormaliserMajuscules(c.value(QStringLiteral("RaisonSociale")));
        if (forme != etat.RaisonSocialeInitiale) {
            if (renommerNoeud)
                renommerNoeud(etat.RaisonSocialeInitiale, forme);
            etat.RaisonSocialeInitiale = forme;
            ViderCacheSocietes();
        }
        // 12. First client date.
        const QString dateClient = c.value(QStringLiteral("DateClient"));
        if (!dateClient.isEmpty() && etat.DateClientInitiale.isEmpty()) {
            ContexteDeclencheur& ctx = contexteDeclencheur();
            ctx.NumSocDeclencheur = numSoc;
            ctx.NumContactDeclencheur = 0;
            DeclencherProcessus(4);
        }
        etat.DateClientInitiale = dateClient;
    }
    // 13. Changed category.
    if (etat.CategorieModifiee) {
        ContexteDeclencheur& ctx = contexteDeclencheur();
        ctx.NumSocDeclencheur = num;
        ctx.NumContactDeclencheur = 0;
        ctx.ValeurDeclencheur = categorieChoisie ? categorieChoisie() : QString();
        DeclencherProcessus(3);
    }
    etat.FicheModifiee = false;
    return ecrit;
}

void SauvegardeCarte::Valider_Click()
{
    etat.FicheModifiee = true;
    EnregistrerSociete();
    // Nothing saved for want of the base: the card and the lists stay as they are, and the
    // next "Valider" saves.
    if (etat.saisieGardee)
        return;
    if (etat.CategorieModifiee && reconstruireListe)
        reconstruireListe();
    const QString num = lireChamps ? lireChamps().value(QStringLiteral("Num")) : QString();
    if (!num.isEmpty() && afficher)
        afficher(num.toInt());
    etat.CategorieModifiee = false;
}

void SauvegardeCarte::Timer1_Timer()
{
    // A save that could not reach the base waits for the user's "Valider": retried on its own
    // it would tell the outage again at every pause in the typing.
    if (state().isAuto() || !etat.FicheModifiee || etat.attenteCorrection || etat.saisieGardee)
        return;
    if (++etat.CompteurSauvegarde > 10) {
        etat.CompteurSauvegarde = 0;
        EnregistrerSociete();
        // A value the user must correct, or a base that could not be reached, keeps the card
        // to be saved.
        if (!etat.attenteCorrection && !etat.saisieGardee)
            etat.FicheModifiee = false;
    }
}

void SauvegardeCarte::toucheChampPerso()
{
    etat.FicheModifiee = true;
    etat.CompteurSauvegarde = 0;
    etat.attenteCorrection = false;
}

void SauvegardeCarte::toucheDateClient()
{
    etat.FicheModifiee = true;
    etat.attenteCorrection = false;
}

void SauvegardeCarte::Proprietaire_Entree()
{
    if (lireChamps && ecrireChamps) {
        const QString p = lireChamps().value(QStringLiteral("Proprietaire"));
        if (p != p.toUpper())
            ecrireChamps({{QStringLiteral("Proprietaire"), p.toUpper()}});
    }
    if (masquerListes)
        masquerListes();
    etat.FicheModifiee = true;
    EnregistrerSociete();
    ViderCacheSocietes();
    if (focusFree1)
        focusFree1();
}

void SauvegardeCarte::societeAffichee(const QString& raisonSociale, const QString& dateClient)
{
    etat.CategorieModifiee = false;
    etat.RaisonSocialeInitiale = raisonSociale;
    etat.DateClientInitiale = dateClient;
    etat.attenteCorrection = false;
    etat.saisieGardee = false;
}

void SauvegardeCarte::retenirChamps(const ChampsCarte& champs, const QHash<QString, QVariant>& ligneStockee)
{
    const qint32 num = champs.value(QStringLiteral("Num")).toInt();
    if (num <= 0) {
        chargees.oublier();
        return;
    }
    const ValeursColonnes colonnes = colonnesCarte(champs);
    chargees.retenir(num, colonnes);
    // The row as stored, so the save tells another workstation's change by the base's own values.
    QHash<QString, QVariant> stockees;
    bool toutes = !ligneStockee.isEmpty();
    for (const ValeurColonne& v : colonnes) {
        if (!toutes || !v.expression.isEmpty())
            continue;
        const auto it = ligneStockee.constFind(v.colonne.toLower());
        if (it == ligneStockee.constEnd())
            toutes = false;
        else
            stockees.insert(v.colonne, *it);
    }
    if (toutes) {
        chargees.retenirStockees(stockees);
    } else if (base) {
        Database db = base();
        chargees.lireBase(db, QStringLiteral("Societes"), QStringLiteral("Num = ?"), {num});
    }
}

void SauvegardeCarte::seams(SeamList& l) const
{
    l.add("lireChamps", lireChamps);
    l.add("ecrireChamps", ecrireChamps);
    l.add("renommerNoeud", renommerNoeud);
    l.add("categorieChoisie", categorieChoisie);
    l.add("masquerListes", masquerListes);
    l.add("reconstruireListe", reconstruireListe);
    l.add("afficher", afficher);
    l.add("focusFree1", focusFree1);
    l.add("base", base);
}

namespace {
const bool seamsSauvegardeCarte = registerSeams("sauvegardeCarte", [](SeamList& l) { sauvegardeCarte().seams(l); });
}

}
