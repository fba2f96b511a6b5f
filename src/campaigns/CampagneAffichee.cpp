/*
 * Keeps the displayed campaign's fields consistent while it is set up, opened, saved, started or
 * deleted. Num decides the path: while it is empty, InitListe builds a selection of recipients,
 * and once it holds a key the tree is built from that campaign instead. Saving hands the fields
 * and the ticked tree to CreerCampagne, then reads the new row back through copier, as opening
 * does. NbRealise and EtatCampagne are tied by a rule that also reads NbDestinataires, so that
 * field has to be current before setNbRealise is called.
 */
#include "campaigns/CampagneAffichee.h"

#include "campaigns/ArbreDestinataires.h"
#include "campaigns/CreationCampagne.h"
#include "campaigns/ListeCampagnes.h"
#include "campaigns/TextesCampagne.h"
#include "shared/Clock.h"
#include "shared/MessageBox.h"
#include "shared/TreeNodes.h"

namespace orv::campagnes {

QString messageSansDestinataire(const QString& typeModele)
{
    const QString debut = QStringLiteral("Pas de destinataire : Aucun contact dans la base ne possède ");
    if (typeModele == TypePhoning)
        return debut + QStringLiteral("de numéro de téléphone");
    if (typeModele == TypeCourrier)
        return debut + QStringLiteral("d'adresse postale");
    if (typeModele == TypeSms)
        return debut + QStringLiteral("de mobile");
    // Fallback for every type not matched above, so an unknown type also gets the e-mail wording.
    return debut + QStringLiteral("d'Email");
}

void CampagneAffichee::setNbRealise(const QString& nbRealise)
{
    // The rule returns a count as well as a state, and NbRealise takes that returned count rather
    // than the argument.
    const RegleEtat r = appliquerRegleEtat(nbRealise, NbDestinataires, EtatCampagne);
    NbRealise = r.nbRealise;
    EtatCampagne = r.etat;
}

bool CampagneAffichee::setTypeModele(const QString& typeModele)
{
    if (typeModele == TypeModele)
        return false;
    TypeModele = typeModele;
    TypeCampagne = genreCampagne(typeModele);
    Sujet.clear();
    return true;
}

bool CampagneAffichee::nouvelleCampagne(const QString& typeModele, const QString& utilisateur, int nbListes,
                                        bool filtreVisible)
{
    NumCampagne.clear();
    // Set here as well as in setTypeModele, which returns early when the type is unchanged. After
    // supprimer, TypeCampagne is empty but TypeModele is kept, so a new campaign of the same type
    // would otherwise have no kind text.
    TypeCampagne = genreCampagne(typeModele);
    Utilisateur = utilisateur;
    DateCampagne = Clock::now();
    NbDestinataires.clear();
    setNbRealise(QString());
    // Must follow setNbRealise, which assigns a state too and would overwrite this one.
    EtatCampagne = EtatEnCreation;
    setTypeModele(typeModele);
    Num.clear();
    // With the threshold at 30000, 30001 records and no filter window give false; exactly 30000
    // still gives true.
    return !(nbListes > SeuilFiltreDestinataires && !filtreVisible);
}

void CampagneAffichee::InitListe(Database& db, TreeNodes& arbre, const QString& filtre, bool filtreVisible)
{
    if (Num.isEmpty()) {
        NbDestinataires = QStringLiteral("0");
        construireArbreSelection(db, arbre, TypeModele, filtre, filtreVisible);
        return;
    }
    // TypeCampagne and DateCampagne must already be loaded. When no count comes back, NbRealise
    // keeps the value the caller left.
    const std::optional<int> r =
        construireArbreCampagne(db, arbre, nombreEnTete(Num), TypeCampagne, DateCampagne.date());
    if (r)
        setNbRealise(QString::number(*r));
}

void CampagneAffichee::cocher(TreeNodes& arbre, const QString& cle, bool coche)
{
    propagerCoche(arbre, cle, coche);
    // Counted after the tick has been passed down, so the recipients below the node are included.
    // CreerCampagne refuses a count of zero.
    NbDestinataires = QString::number(compterDestinataires(arbre));
}

// A null column, or an invalid date, leaves the field at its present value. NbDestinataires is
// loaded before NbRealise because the state rule reads it.
void CampagneAffichee::copier(Database& db, qint64 num)
{
    const std::optional<EnregistrementCampagne> e = lireCampagne(db, num);
    if (!e)
        return;
    Num = QString::number(e->Num);
    if (e->DateCampagne.isValid())
        DateCampagne = e->DateCampagne.toDateTime();
    if (!e->Utilisateur.isNull())
        Utilisateur = e->Utilisateur.toString();
    if (!e->NbDestinataires.isNull())
        NbDestinataires = e->NbDestinataires.toString();
    if (!e->NbRealise.isNull())
        setNbRealise(e->NbRealise.toString());
    if (!e->TypeModele.isNull())
        setTypeModele(e->TypeModele.toString());
    if (!e->Modele.isNull())
        Modele = e->Modele.toString();
    if (!e->Stats.isNull())
        Stats = e->Stats.toString();
}

bool CampagneAffichee::ouvrir(Database& db, const QString& cleNoeud, TreeNodes& arbre)
{
    arbre.clear();
    const std::optional<qint64> num = numeroNoeudCampagne(cleNoeud);
    if (!num)
        return false;
    // Set before the read, so InitListe treats the campaign as saved even if its row is missing.
    Num = QString::number(*num);
    copier(db, *num);
    NumCampagne = Num;
    // Replaces the count copier has just read; InitListe then sets the one drawn from the events,
    // if it gets one.
    setNbRealise(QStringLiteral("0"));
    InitListe(db, arbre, QString(), false);
    return true;
}

bool CampagneAffichee::enregistrer(Database& db, TreeNodes& arbre, TreeNodes* liste,
                                   const std::function<void(const QString&)>& progression,
                                   qint32* numSocDestinataire)
{
    if (!Num.isEmpty()) {
        AfficherMessage(MessageDejaEnregistree, 0);
        return false;
    }
    const ResultatCreation r =
        CreerCampagne(db, arbre, {NbDestinataires, Modele, TypeModele, TypeCampagne, Stats, Utilisateur}, progression);
    if (!r.message.isEmpty()) {
        AfficherMessage(r.message, 0);
        return false;
    }
    // Done before success is tested, so the company is also passed on when recipients were walked
    // but the transaction failed.
    if (numSocDestinataire && r.destinataires > 0)
        *numSocDestinataire = static_cast<qint32>(r.numSocDernier);
    if (!r.numCampagne) {
        if (liste)
            InitListeCampagnes(db, *liste);
        return false;
    }
    return suivreEnregistrement(db, *r.numCampagne, arbre, liste, progression);
}

bool CampagneAffichee::suivreEnregistrement(Database& db, qint64 num, TreeNodes& arbre, TreeNodes* liste,
                                           const std::function<void(const QString&)>& progression)
{
    NumCampagne = QString::number(num);
    if (progression)
        progression(QStringLiteral("Réinitialisation liste"));
    if (liste)
        InitListeCampagnes(db, *liste);
    if (progression)
        progression(QString());
    copier(db, num);
    InitListe(db, arbre, QString(), false);
    // When called from enregistrer, Num is empty on entry, so it is filled here only if copier
    // found the row.
    return !Num.isEmpty();
}

bool CampagneAffichee::supprimer(Database& db, TreeNodes& arbre, TreeNodes* liste)
{
    if (Num.isEmpty()) {
        AfficherMessage(MessageAucuneCampagne, 0);
        return false;
    }
    if (AfficherMessage(QuestionSuppression, 4) != ReponseOui)
        return false;
    // Num is still needed as the key here, and a failed deletion returns with the fields and the
    // tree untouched.
    if (!SupprimerCampagne(db, nombreEnTete(Num)))
        return false;
    if (liste)
        InitListeCampagnes(db, *liste);
    Utilisateur.clear();
    DateCampagne = QDateTime();
    NbDestinataires.clear();
    setNbRealise(QString());
    EtatCampagne.clear();
    arbre.clear();
    Sujet.clear();
    Num.clear();
    TypeCampagne.clear();
    return true;
}

bool CampagneAffichee::demarrer()
{
    if (Num.isEmpty()) {
        AfficherMessage(MessageEnregistrerDabord, 0);
        return false;
    }
    ArretCampagne = false;
    return true;
}

void CampagneAffichee::arreter()
{
    ArretCampagne = true;
    EnvoiActif = false;
}

}
